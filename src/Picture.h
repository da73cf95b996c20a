#pragma once
#include <gdkmm/texture.h>
#include <gtkmm/widget.h>

#include "LayoutTypes.h"
#include "platform/JpegImage.h"

// A picture drawn at its natural size from the element's top-left corner, neither
// stretched nor centred; what lies outside the element is cut off. With the keyboard's focus,
// it draws the focus ring over itself.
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
    Colour pixelAt(int x, int y) const;

    Colour background_;  // beside the picture, where it is smaller than the element
    JpegImage image_;
    Glib::RefPtr<Gdk::Texture> texture_;
    Glib::RefPtr<Gdk::Texture> ring_;  // the keyboard's focus ring, made for the element's size
};
