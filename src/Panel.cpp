#include "Panel.h"

namespace {
void bevel(const Cairo::RefPtr<Cairo::Context>& cr, double inset, int width, int height)
{
    // Light from the top left: highlight on the top and left, shadow on the bottom and right.
    const double l = inset + 0.5, t = inset + 0.5, r = width - inset - 0.5, b = height - inset - 0.5;
    cr->set_line_width(1);
    cr->set_source_rgb(1, 1, 1);
    cr->move_to(l, b);
    cr->line_to(l, t);
    cr->line_to(r, t);
    cr->stroke();
    cr->set_source_rgb(0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
    cr->move_to(r, t);
    cr->line_to(r, b);
    cr->line_to(l, b);
    cr->stroke();
}
}  // namespace

Panel::Panel(const ElementSpec& spec) : edge_(spec.edge)
{
    set_name(spec.name);
    setBackground(spec.background);
    caption_.set_text(spec.text);
    caption_.add_css_class("caption");
    caption_.set_visible(*spec.text != '\0');
    caption_.set_can_target(false);  // presses go to the panel
    caption_.set_parent(*this);
}

Panel::~Panel() { caption_.unparent(); }

void Panel::size_allocate_vfunc(int width, int height, int baseline)
{
    ControlHost::size_allocate_vfunc(width, height, baseline);
    if (!caption_.get_visible()) return;
    int minW = 0, natW = 0, minH = 0, natH = 0, ignore = 0;
    caption_.measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, ignore, ignore);
    caption_.measure(Gtk::Orientation::VERTICAL, natW, minH, natH, ignore, ignore);
    // Centred; a caption wider than the panel sticks out on both sides and is clipped.
    caption_.size_allocate(Gtk::Allocation((width - natW) / 2, (height - natH) / 2, natW, natH), -1);
}

void Panel::drawDecoration(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height)
{
    if (edge_ == Edge::None) return;
    bevel(cr, 0, width, height);
    if (edge_ == Edge::DoubleRaised) bevel(cr, 1, width, height);
}

ControlHost::DecorationEdges Panel::decorationEdges() const
{
    const int width = edge_ == Edge::DoubleRaised ? 2 : edge_ == Edge::Raised ? 1 : 0;
    return {width, width, width, width};
}
