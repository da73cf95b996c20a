// The floors of the start-up benchmark: the least a gtkmm program drawn by GTK's cairo renderer
// does to show a window, one panel of the cover's colour at the book's window size. Built three
// times: without WebKit; linked with WebKit as the book is (FLOOR_WITH_WEBKIT), so that its
// libraries are loaded and relocated at start, with no web view made; and with a web view
// filling the window (FLOOR_WITH_WEB_VIEW), made as the book makes its own (no hardware
// acceleration, the document viewer's cache model, an ephemeral session) and showing the page
// file named by the first argument: the least memory any program showing that page with
// WebKitGTK holds.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtkmm/application.h>
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>
#if defined(FLOOR_WITH_WEBKIT) || defined(FLOOR_WITH_WEB_VIEW)
#include <webkit/webkit.h>
#endif

#include "DesignedLayout.h"

int main(int argc, char* argv[])
{
#ifdef FLOOR_WITH_WEBKIT
    if (webkit_get_major_version() == 0) return 1;
#endif
#ifdef FLOOR_WITH_WEB_VIEW
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE-FILE\n", argv[0]);
        return 2;
    }
    const std::string page = std::string("file://") + argv[1];
#else
    (void)argc;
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
#ifdef FLOOR_WITH_WEB_VIEW
        WebKitWebContext* context = webkit_web_context_new();
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
        GtkWidget* view =
            GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session, nullptr));
        g_object_unref(context);  // the view holds both
        g_object_unref(session);
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        gtk_widget_set_hexpand(view, TRUE);
        gtk_widget_set_vexpand(view, TRUE);
        gtk_box_append(panel->gobj(), view);
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page.c_str());
#endif
        window->set_child(*panel);
        app->add_window(*window);
        window->set_visible(true);
    });
    char* arguments[] = {argv[0], nullptr};
    return app->run(1, arguments);
}
