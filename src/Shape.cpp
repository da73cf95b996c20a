/*
 * Draws a white grid and outline over the allocated size, leaving the gaps unpainted. The lines
 * gather in one path, painted by a single stroke.
 */
#include "Shape.h"

#include <gtkmm/snapshot.h>

namespace {
constexpr int HatchSpacing = 8;
}

Shape::Shape(const ElementSpec& spec) { set_name(spec.name); }

void Shape::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                          int& naturalBaseline) const
{
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
}

void Shape::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    const int width = get_width(), height = get_height();
    if (width <= 0 || height <= 0) return;
    auto cr = snapshot->append_cairo(Gdk::Rectangle(0, 0, width, height));
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(1);
    for (int x = 0; x < width; x += HatchSpacing) {
        // The half-pixel offset centres a line one unit wide on a pixel column, where a whole
        // coordinate would straddle two.
        cr->move_to(x + 0.5, 0);
        cr->line_to(x + 0.5, height);
    }
    for (int y = 0; y < height; y += HatchSpacing) {
        cr->move_to(0, y + 0.5);
        cr->line_to(width, y + 0.5);
    }
    // Inset by half the line width, so the outline's outer edge stays inside the element.
    cr->rectangle(0.5, 0.5, width - 1, height - 1);
    cr->stroke();
}
