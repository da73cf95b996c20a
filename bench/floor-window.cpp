// The floors of the start-up benchmark: the least a gtkmm program drawn by GTK's cairo renderer
// does to show a window, one panel of the cover's colour at the book's window size. Built twice:
// without WebKit, and linked with WebKit as the book is (FLOOR_WITH_WEBKIT), so that its
// libraries are loaded and relocated at start; no web view is made.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtkmm/application.h>
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>
#ifdef FLOOR_WITH_WEBKIT
#include <webkit/webkit.h>
#endif

#include "DesignedLayout.h"

int main(int, char* argv[])
{
#ifdef FLOOR_WITH_WEBKIT
    if (webkit_get_major_version() == 0) return 1;
#endif
    // The renderer the book draws its window with, chosen the way any program can.
    setenv("GSK_RENDERER", "cairo", 1);
    auto app = Gtk::Application::create("example.veldorin.BenchFloor", Gio::Application::Flags::NON_UNIQUE);
    std::unique_ptr<Gtk::Window> window;
    app->signal_activate().connect([&] {
        auto style = Gtk::CssProvider::create();
        char css[64];
        std::snprintf(css, sizeof css, "#panel { background-color: #%06X; }", DesignedLayout::Slate);
        style->load_from_data(css);
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), style,
                                                    GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        window = std::make_unique<Gtk::Window>();
        window->set_title("floor");
        window->set_default_size(DesignedLayout::ClientWidth, DesignedLayout::ClientHeight);
        auto* panel = Gtk::make_managed<Gtk::Box>();
        panel->set_name("panel");
        window->set_child(*panel);
        app->add_window(*window);
        window->set_visible(true);
    });
    char* arguments[] = {argv[0], nullptr};
    return app->run(1, arguments);
}
