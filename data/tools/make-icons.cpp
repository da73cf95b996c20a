// make-icons SOURCE.png SIZE:TARGET.png ...: the book's icon at the sizes of the desktop's
// icon theme. The icon is a small picture of flat colours: it is enlarged pixel by pixel to the
// first whole multiple at or above each size, then smoothed down to that size where needed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {
GdkPixbuf* iconAt(GdkPixbuf* source, int size)
{
    const int width = gdk_pixbuf_get_width(source);
    const int factor = (size + width - 1) / width;
    GdkPixbuf* blown = gdk_pixbuf_scale_simple(source, width * factor, width * factor, GDK_INTERP_NEAREST);
    if (width * factor == size) return blown;
    GdkPixbuf* icon = gdk_pixbuf_scale_simple(blown, size, size, GDK_INTERP_HYPER);
    g_object_unref(blown);
    return icon;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icons SOURCE.png SIZE:TARGET.png ...\n");
        return 2;
    }
    GError* error = nullptr;
    GdkPixbuf* source = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!source) {
        std::fprintf(stderr, "make-icons: %s: %s\n", argv[1], error->message);
        return 1;
    }
    if (gdk_pixbuf_get_width(source) != gdk_pixbuf_get_height(source)) {
        std::fprintf(stderr, "make-icons: %s: the icon is not square\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string target = argv[i];
        const auto colon = target.find(':');
        const int size = colon == std::string::npos ? 0 : std::atoi(target.substr(0, colon).c_str());
        if (size <= 0) {
            std::fprintf(stderr, "make-icons: not SIZE:TARGET.png: %s\n", argv[i]);
            return 2;
        }
        GdkPixbuf* icon = iconAt(source, size);
        const std::string path = target.substr(colon + 1);
        const gboolean saved = gdk_pixbuf_save(icon, path.c_str(), "png", &error, nullptr);
        g_object_unref(icon);
        if (!saved) {
            std::fprintf(stderr, "make-icons: %s: %s\n", path.c_str(), error->message);
            return 1;
        }
    }
    g_object_unref(source);
    return 0;
}
