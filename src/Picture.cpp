#include "Picture.h"

#include <gdkmm/memorytexture.h>
#include <gtkmm/snapshot.h>

#include "platform/JpegImage.h"

Picture::Picture(const ElementSpec& spec)
{
    set_name(spec.name);
    set_overflow(Gtk::Overflow::HIDDEN);
}

void Picture::loadJpeg(std::string_view bytes)
{
    const auto image = JpegImage::decode(bytes);
    auto data = Glib::Bytes::create(image.rgb().data(), image.rgb().size());
    texture_ = Gdk::MemoryTexture::create(image.width(), image.height(), Gdk::MemoryTexture::Format::R8G8B8, data,
                                          static_cast<gsize>(image.stride()));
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
}
