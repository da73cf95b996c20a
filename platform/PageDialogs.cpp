#include "platform/PageDialogs.h"

#include <exception>

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "platform/GObjectHolder.h"
#include "platform/MainLoopFailure.h"
#include "platform/NavigationPolicy.h"
#include "platform/ScriptDialog.h"
#include "platform/ViewInput.h"
#include "platform/WebPrinter.h"

namespace {
Gtk::Window* windowOf(WebKitWebView* view)
{
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    return root && GTK_IS_WINDOW(root) ? Glib::wrap(GTK_WINDOW(root)) : nullptr;
}
}  // namespace

PageDialogs::PageDialogs(WebKitWebView* view, ViewInput& input)
    : view_(view),
      input_(input),
      dialogSignal_(view, "script-dialog", G_CALLBACK(scriptDialog), this),
      printSignal_(view, "print", G_CALLBACK(print), this),
      loadSignal_(view, "load-changed", G_CALLBACK(loadChanged), this)
{}

PageDialogs::~PageDialogs()
{
    printLater_.disconnect();
    open_.reset();
}

void PageDialogs::dismiss()
{
    if (open_) open_->answer(false);
}

gboolean PageDialogs::scriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self)
{
    auto* dialogs = static_cast<PageDialogs*>(self);
    const auto type = webkit_script_dialog_get_dialog_type(dialog);
    // A page is always left when the reader or the program goes elsewhere.
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        return TRUE;
    }
    if (!dialogs->bookPage_) {
        // Not shown: a confirm is refused, a prompt gets null.
        if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return TRUE;
    }
    try {
        dialogs->open_.reset();
        dialogs->open_ = std::make_unique<ScriptDialog>(dialog, windowOf(view), [dialogs] {
            // Taken apart once its own signal has returned.
            Glib::signal_idle().connect_once([gone = std::shared_ptr<ScriptDialog>(std::move(dialogs->open_))] {});
        });
        dialogs->open_->present();
    } catch (...) {
        dialogs->open_.reset();  // cancelled
        MainLoopFailure::report(std::current_exception());
    }
    return TRUE;
}

void PageDialogs::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
{
    if (event != WEBKIT_LOAD_COMMITTED) return;
    const char* address = webkit_web_view_get_uri(view);
    static_cast<PageDialogs*>(self)->bookPage_ = NavigationPolicy::scheme(address ? address : "") == "res";
}

gboolean PageDialogs::print(WebKitWebView*, WebKitPrintOperation*, gpointer self)
{
    auto* dialogs = static_cast<PageDialogs*>(self);
    // Answered at once, so the page goes on; the dialog comes from the main loop.
    if (dialogs->input_.takeWindow() && !dialogs->printLater_.connected())
        dialogs->printLater_ = Glib::signal_idle().connect([dialogs] {
            dialogs->showPrintDialog();
            return false;
        });
    return TRUE;
}

void PageDialogs::showPrintDialog()
{
    // The dialog runs a loop of its own, in which the page's window may close: what it uses
    // stays until it returns.
    auto printer = std::make_shared<WebPrinter>(view_);
    auto view = std::make_shared<GObjectHolder<GObject>>(GObjectHolder<GObject>::share(G_OBJECT(view_)));
    GObjectHolder<GObject> window;
    if (Gtk::Window* parent = windowOf(view_)) window = GObjectHolder<GObject>::share(G_OBJECT(parent->gobj()));
    printer->runDialog(window ? GTK_WINDOW(window.get()) : nullptr);
    // A print under way ends on its own; its printer goes once it has.
    if (printer->inProgress())
        Glib::signal_timeout().connect([printer, view] { return printer->inProgress() > 0; }, 500);
}
