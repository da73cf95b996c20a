#include "Memo.h"

#include <gtkmm/snapshot.h>
#include <gtkmm/stylecontext.h>

namespace {
std::vector<Glib::ustring> splitLines(const std::string& text)
{
    std::vector<Glib::ustring> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    lines.emplace_back(text.substr(start));
    return lines;
}

// Sets the largest size of `font`, no larger than its own, at which the layout's text is
// no wider than `width`; returns the text's width then.
int shrinkToWidth(Pango::Layout& layout, Pango::FontDescription font, int width, int textWidth)
{
    const bool absolute = font.get_size_is_absolute();
    int size = static_cast<int>(static_cast<long long>(font.get_size()) * width / textWidth);
    for (int height = 0; size > PANGO_SCALE; size -= PANGO_SCALE / 16) {
        absolute ? font.set_absolute_size(size) : font.set_size(size);
        layout.set_font_description(font);
        layout.get_pixel_size(textWidth, height);
        if (textWidth <= width) break;
    }
    return textWidth;
}
}  // namespace

Memo::Memo(const ElementSpec& spec) : lines_(splitLines(spec.text))
{
    set_name(spec.name);
    set_text(spec.text);  // what assistive technologies read
    set_justify(Gtk::Justification::CENTER);
    set_xalign(0.5);
    set_yalign(0);
    set_overflow(Gtk::Overflow::HIDDEN);
}

void Memo::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                         int& naturalBaseline) const
{
    Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    minimum = 0;
    minimumBaseline = naturalBaseline = -1;  // lines are placed from the top, not on a baseline
}

void Memo::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const int width = get_width();
    if (width <= 0) return;
    const Gdk::RGBA colour = get_style_context()->get_color();
    const Pango::FontDescription font = get_pango_context()->get_font_description();
    int top = 0;
    for (const auto& line : lines_) {
        auto layout = create_pango_layout(line);
        int textWidth = 0, lineHeight = 0;
        layout->get_pixel_size(textWidth, lineHeight);
        const int baseline = layout->get_baseline();
        if (textWidth > width) textWidth = shrinkToWidth(*layout, font, width, textWidth);
        // Every line keeps its place; a smaller one sits on the same baseline.
        graphene_point_t at = {static_cast<float>((width - textWidth) / 2),
                               static_cast<float>(top + (baseline - layout->get_baseline()) / PANGO_SCALE)};
        snapshot->save();
        gtk_snapshot_translate(snapshot->gobj(), &at);
        snapshot->append_layout(layout, colour);
        snapshot->restore();
        top += lineHeight;
    }
}
