/*
 * Draws a decoded JPEG from the top-left corner and, with visible keyboard focus, a ring computed
 * from the colours beneath it. loadJpeg fills both the decoded bytes, which pixelAt reads for the
 * ring, and the texture that snapshot_vfunc draws. Until it has run nothing is drawn, not even the
 * ring.
 */
#include "Picture.h"

#include <gdkmm/memorytexture.h>
#include <gtkmm/snapshot.h>

#include "FormStyle.h"

Picture::Picture(const ElementSpec& spec) : background_(FormStyle::background(spec))
{
    set_name(spec.name);
    set_overflow(Gtk::Overflow::HIDDEN);
    // The ring comes and goes with the keyboard's focus, which no style rule of the picture's
    // follows.
    signal_state_flags_changed().connect([this](Gtk::StateFlags) { queue_draw(); });
}

void Picture::loadJpeg(std::string_view bytes)
{
    // Decoding comes first: if it throws, the previous picture, texture and ring all stay as they
    // were.
    image_ = JpegImage::decode(bytes);
    auto data = Glib::Bytes::create(image_.rgb().data(), image_.rgb().size());
    texture_ = Gdk::MemoryTexture::create(image_.width(), image_.height(), Gdk::MemoryTexture::Format::R8G8B8, data,
                                          static_cast<gsize>(image_.stride()));
    // The ring was computed from the old picture's pixels, so it is stale even when the element's
    // size has not changed.
    ring_.reset();
    queue_draw();
}

void Picture::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                            int& naturalBaseline) const
{
    minimum = natural = 0;  // the element's size comes from the layout
    minimumBaseline = naturalBaseline = -1;
}

void Picture::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot)
{
    if (!texture_) return;
    snapshot->append_texture(texture_, Gdk::Rectangle(0, 0, texture_->get_width(), texture_->get_height()));
    if (!has_visible_focus()) return;
    const int width = get_width(), height = get_height();
    if (!ring_ || ring_->get_width() != width || ring_->get_height() != height) {
        // A pixel wider than the panels' ring: the shape below the picture covers its last row.
        const auto rgba = FormStyle::ringOver(width, height, FormStyle::RingWidth + 1,
                                              [this](int x, int y) { return pixelAt(x, y); });
        ring_ = Gdk::MemoryTexture::create(width, height, Gdk::MemoryTexture::Format::R8G8B8A8,
                                           Glib::Bytes::create(rgba.data(), rgba.size()), static_cast<gsize>(width) * 4);
    }
    snapshot->append_texture(ring_, Gdk::Rectangle(0, 0, width, height));
}

Colour Picture::pixelAt(int x, int y) const
{
    // The ring spans the whole element, so it can ask for points beyond a smaller picture.
    if (x >= image_.width() || y >= image_.height()) return background_;
    // Rows lie a stride apart with three bytes a pixel: at stride 300, the pixel (2, 1) starts at
    // byte 306.
    const std::uint8_t* rgb = &image_.rgb()[static_cast<std::size_t>(y) * image_.stride() + x * 3];
    return Colour(rgb[0]) << 16 | Colour(rgb[1]) << 8 | rgb[2];
}
