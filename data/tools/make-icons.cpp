// make-icons MAINICON.png [--large=ICON] SIZE:TARGET.png ...: the book's icon at the sizes of the
// desktop's icon theme. MAINICON.png is the icon at its own size (the window's, 32 pixels). The
// larger sizes come from ICON where the book gives one: an SVG drawn at each size, or a larger
// square PNG smoothed down. Without it they come from MAINICON.png, a small picture of flat
// colours: enlarged pixel by pixel to the first whole multiple at or above each size, then
// smoothed down to that size where needed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

GdkPixbuf* blownUp(GdkPixbuf* source, int size)
{
    const int width = gdk_pixbuf_get_width(source);
    const int factor = (size + width - 1) / width;
    GdkPixbuf* blown = gdk_pixbuf_scale_simple(source, width * factor, width * factor, GDK_INTERP_NEAREST);
    if (width * factor == size) return blown;
    GdkPixbuf* icon = gdk_pixbuf_scale_simple(blown, size, size, GDK_INTERP_HYPER);
    g_object_unref(blown);
    return icon;
}

// A square image, or null with the reason said.
GdkPixbuf* loadSquare(const char* path, int size = -1)
{
    GError* error = nullptr;
    GdkPixbuf* image =
        size > 0 ? gdk_pixbuf_new_from_file_at_size(path, size, size, &error) : gdk_pixbuf_new_from_file(path, &error);
    if (!image) {
        std::fprintf(stderr, "make-icons: %s: %s\n", path, error->message);
        if (endsWith(path, ".svg"))
            std::fprintf(stderr, "make-icons: drawing an SVG icon needs GdkPixbuf's SVG loader (librsvg2-common)\n");
        g_error_free(error);
        return nullptr;
    }
    if (gdk_pixbuf_get_width(image) != gdk_pixbuf_get_height(image)) {
        std::fprintf(stderr, "make-icons: %s: the icon is not square\n", path);
        g_object_unref(image);
        return nullptr;
    }
    return image;
}

struct Sources {
    GdkPixbuf* small;       // MAINICON.png
    const char* large;      // ICON, or null
    GdkPixbuf* largeImage;  // ICON when it is a PNG
};

GdkPixbuf* iconAt(const Sources& sources, int size)
{
    if (size == gdk_pixbuf_get_width(sources.small)) return gdk_pixbuf_copy(sources.small);
    if (!sources.large) return blownUp(sources.small, size);
    if (!sources.largeImage) return loadSquare(sources.large, size);  // drawn at the size
    if (gdk_pixbuf_get_width(sources.largeImage) < size) return blownUp(sources.largeImage, size);
    return gdk_pixbuf_scale_simple(sources.largeImage, size, size, GDK_INTERP_HYPER);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-icons MAINICON.png [--large=ICON] SIZE:TARGET.png ...\n");
        return 2;
    }
    Sources sources{loadSquare(argv[1]), nullptr, nullptr};
    if (!sources.small) return 1;
    int first = 2;
    const std::string option = "--large=";
    if (std::string(argv[2]).rfind(option, 0) == 0) {
        sources.large = argv[2] + option.size();
        first = 3;
        if (!endsWith(sources.large, ".svg")) {
            sources.largeImage = loadSquare(sources.large);
            if (!sources.largeImage) return 1;
            if (gdk_pixbuf_get_width(sources.largeImage) <= gdk_pixbuf_get_width(sources.small)) {
                std::fprintf(stderr, "make-icons: %s: a larger icon than %s is needed\n", sources.large, argv[1]);
                return 1;
            }
        }
    }
    for (int i = first; i < argc; ++i) {
        const std::string target = argv[i];
        const auto colon = target.find(':');
        const int size = colon == std::string::npos ? 0 : std::atoi(target.substr(0, colon).c_str());
        if (size <= 0) {
            std::fprintf(stderr, "make-icons: not SIZE:TARGET.png: %s\n", argv[i]);
            return 2;
        }
        GdkPixbuf* icon = iconAt(sources, size);
        if (!icon) return 1;
        if (gdk_pixbuf_get_width(icon) != size) {
            std::fprintf(stderr, "make-icons: %s: not drawn at %d pixels\n", sources.large, size);
            g_object_unref(icon);
            return 1;
        }
        const std::string path = target.substr(colon + 1);
        GError* error = nullptr;
        const gboolean saved = gdk_pixbuf_save(icon, path.c_str(), "png", &error, nullptr);
        g_object_unref(icon);
        if (!saved) {
            std::fprintf(stderr, "make-icons: %s: %s\n", path.c_str(), error->message);
            return 1;
        }
    }
    if (sources.largeImage) g_object_unref(sources.largeImage);
    g_object_unref(sources.small);
    return 0;
}
