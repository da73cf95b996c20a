#pragma once
#include <gdkmm/texture.h>
#include <gtkmm/widget.h>

#include "LayoutTypes.h"

// A picture drawn at its natural size from the element's top-left corner, neither
// stretched nor centred; what lies outside the element is cut off.
class Picture : public Gtk::Widget {
public:
    explicit Picture(const ElementSpec& spec);
    // Decodes a JPEG; throws when it cannot be decoded.
    void loadJpeg(std::string_view bytes);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Glib::RefPtr<Gdk::Texture> texture_;
};
