#include "platform/PageWindow.h"

#include <stdexcept>

#include <gtkmm/shortcutcontroller.h>

PageWindow::PageWindow(WebKitWebView* initiator, PageGuard::OpenSeparate openSeparate)
{
    // A related view shares the initiator's session and settings, and its web process when the
    // page keeps its opener (WebKit starts a new one for a target="_blank" form's reply).
    auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", initiator, nullptr);
    if (!view) throw std::runtime_error("The web view of a new window cannot be created");
    view_ = GObjectHolder<WebKitWebView>(WEBKIT_WEB_VIEW(view));
    guard_ = std::make_unique<PageGuard>(view_.get(), NavigationPolicy::View::Separate, std::move(openSeparate));

    set_default_size(900, 700);
    set_hide_on_close(true);
    set_child(*Glib::wrap(GTK_WIDGET(view_.get())));
    updateTitle();

    // Ctrl+W and Escape close the window, before the page sees the keys.
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    auto close = Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
        this->close();
        return true;
    });
    shortcuts->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_w, Gdk::ModifierType::CONTROL_MASK), close));
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape), close));
    add_controller(shortcuts);

    auto title = +[](GObject*, GParamSpec*, gpointer self) { static_cast<PageWindow*>(self)->updateTitle(); };
    handlers_.emplace_back(view_.get(), "notify::title", G_CALLBACK(title), this);
    handlers_.emplace_back(view_.get(), "notify::uri", G_CALLBACK(title), this);
    // Shown once WebKit has the page under way.
    handlers_.emplace_back(view_.get(), "ready-to-show",
                           G_CALLBACK(+[](gpointer self) { static_cast<PageWindow*>(self)->present(); }), this,
                           G_CONNECT_SWAPPED);
    // The page's own window.close().
    handlers_.emplace_back(view_.get(), "close",
                           G_CALLBACK(+[](gpointer self) { static_cast<PageWindow*>(self)->close(); }), this,
                           G_CONNECT_SWAPPED);
}

PageWindow::~PageWindow()
{
    handlers_.clear();
    guard_.reset();
    unset_child();
}

void PageWindow::updateTitle()
{
    const char* title = webkit_web_view_get_title(view_.get());
    const char* address = webkit_web_view_get_uri(view_.get());
    set_title(title && *title ? title : address ? address : "");
}
