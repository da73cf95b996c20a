#include "ControlHost.h"

#include <algorithm>
#include <stdexcept>

#include <gtkmm/popover.h>
#include <gtkmm/snapshot.h>

#include "AlignLayout.h"

ControlHost::ControlHost() { set_overflow(Gtk::Overflow::HIDDEN); }

ControlHost::~ControlHost() { removeAll(); }

void ControlHost::removeAll()
{
    for (auto& child : children_) child.widget->unparent();
    children_.clear();
}

void ControlHost::add(Gtk::Widget& child, const Rect& bounds, Align align, bool autoSize)
{
    children_.push_back({&child, bounds, align, autoSize, bounds});
    child.set_parent(*this);
}

ControlHost::Child* ControlHost::find(const Gtk::Widget& widget)
{
    for (auto& child : children_)
        if (child.widget == &widget) return &child;
    throw std::logic_error("not a child of this host");
}

const ControlHost::Child* ControlHost::find(const Gtk::Widget& widget) const
{
    return const_cast<ControlHost*>(this)->find(widget);
}

int ControlHost::childWidth(const Gtk::Widget& child) const { return find(child)->bounds.width; }

void ControlHost::setChildWidth(const Gtk::Widget& child, int width)
{
    find(child)->bounds.width = width;
    queue_allocate();
}

Rect ControlHost::childPlacement(const Gtk::Widget& child) const { return find(child)->placed; }

void ControlHost::setBackground(Colour colour)
{
    background_ = colour;
    queue_draw();
}

void ControlHost::setNaturalSize(int width, int height)
{
    naturalWidth_ = width;
    naturalHeight_ = height;
    queue_resize();
}

Gtk::SizeRequestMode ControlHost::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void ControlHost::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const
{
    // Children never constrain the host: it clips them instead.
    minimum = 0;
    natural = orientation == Gtk::Orientation::HORIZONTAL ? naturalWidth_ : naturalHeight_;
    minimumBaseline = naturalBaseline = -1;
}

void ControlHost::size_allocate_vfunc(int width, int height, int)
{
    std::vector<AlignLayout::Child> request;
    request.reserve(children_.size());
    for (const auto& child : children_) request.push_back({child.align, child.bounds});
    const auto placed = AlignLayout::arrange(width, height, request);

    for (std::size_t i = 0; i < children_.size(); ++i) {
        auto& child = children_[i];
        Rect r = placed[i];
        int minW = 0, natW = 0, minH = 0, natH = 0, ignore = 0;
        child.widget->measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, ignore, ignore);
        if (child.autoSize) r.width = natW;
        child.widget->measure(Gtk::Orientation::VERTICAL, r.width, minH, natH, ignore, ignore);
        if (child.autoSize) r.height = natH;
        // A child is never squeezed below its minimum; the host clips what sticks out.
        r.width = std::max({r.width, minW, 0});
        r.height = std::max({r.height, minH, 0});
        child.placed = r;
        // A child wholly clipped away (the folded panel, a place below a short window) is not on
        // show: neither drawn nor reached with Tab.
        const bool onShow =
            r.width > 0 && r.height > 0 && r.left < width && r.top < height && r.right() > 0 && r.bottom() > 0;
        child.widget->set_child_visible(onShow);
        if (onShow && child.widget->get_visible())
            child.widget->size_allocate(Gtk::Allocation(r.left, r.top, r.width, r.height), -1);
    }
    // Popovers anchored here (menus, hints) are placed by their parent's allocation.
    for (auto* widget = get_first_child(); widget; widget = widget->get_next_sibling())
        if (auto* popover = dynamic_cast<Gtk::Popover*>(widget)) popover->present();
}

void ControlHost::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const int width = get_width(), height = get_height();
    if (width > 0 && height > 0) {
        // The background is a colour node and the decoration is drawn in strips along the
        // edges: a cairo node the size of the widget would be drawn and uploaded anew at every
        // change of the layout (each tick of the fold), and at the first frame.
        const bool painted = background_ != ParentColour;
        const double r = ((background_ >> 16) & 0xFF) / 255.0, g = ((background_ >> 8) & 0xFF) / 255.0,
                     b = (background_ & 0xFF) / 255.0;
        if (painted) snapshot->append_color(Gdk::RGBA(r, g, b), Gdk::Rectangle(0, 0, width, height));
        const DecorationEdges e = decorationEdges();
        std::vector<Gdk::Rectangle> strips;
        if (e.top + e.bottom >= height || e.left + e.right >= width) {
            strips.emplace_back(0, 0, width, height);
        } else {
            const int middle = height - e.top - e.bottom;
            for (const Gdk::Rectangle& strip :
                 {Gdk::Rectangle(0, 0, width, e.top), Gdk::Rectangle(0, height - e.bottom, width, e.bottom),
                  Gdk::Rectangle(0, e.top, e.left, middle), Gdk::Rectangle(width - e.right, e.top, e.right, middle)})
                if (strip.get_width() > 0 && strip.get_height() > 0) strips.push_back(strip);
        }
        for (const auto& strip : strips) {
            auto cr = snapshot->append_cairo(strip);
            if (painted) {
                cr->set_source_rgb(r, g, b);  // the decoration blends with the background as before
                cr->paint();
            }
            drawDecoration(cr, width, height);
        }
    }
    Gtk::Widget::snapshot_vfunc(snapshot);
}

void ControlHost::drawDecoration(const Cairo::RefPtr<Cairo::Context>&, int, int) {}

ControlHost::DecorationEdges ControlHost::decorationEdges() const { return {}; }
