/*
 * Shows a page's script dialog as a GTK window and carries the reader's reply back to WebKit. The
 * constructor takes a reference to the dialog, builds the message, the optional entry and the
 * buttons, and routes OK, cancel, Escape and closing to answer(). That method gives the reply,
 * drops the reference and runs the owner's callback. A null dialog_ marks the window as answered,
 * so the first answer is the one that counts.
 */
#include "platform/ScriptDialog.h"

#include <utility>

#include <glibmm/miscutils.h>
#include <gtkmm/eventcontrollerkey.h>

#include "platform/WindowPlacement.h"

ScriptDialog::ScriptDialog(WebKitScriptDialog* dialog, Gtk::Window* parent, std::function<void()> answered)
    : dialog_(webkit_script_dialog_ref(dialog)),
      answered_(std::move(answered)),
      box_(Gtk::Orientation::VERTICAL, 12),
      buttons_(Gtk::Orientation::HORIZONTAL, 8),
      cancel_("Отмена"),
      ok_("OK")
{
    const auto type = webkit_script_dialog_get_dialog_type(dialog_);
    set_title(Glib::get_application_name());
    set_name(WidgetName);
    set_resizable(false);
    set_modal(true);
    if (parent) set_transient_for(*parent);

    // A long message scrolls inside the window instead of making it taller than the book's.
    message_.set_text(webkit_script_dialog_get_message(dialog_));
    message_.set_wrap(true);
    message_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    message_.set_max_width_chars(50);
    message_.set_selectable(true);
    message_.set_xalign(0);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_propagate_natural_height(true);
    // Half the parent's height when that is above 240, so a window 600 high allows 300 before the
    // text scrolls; a lower parent, or none, gives 200.
    scroller_.set_max_content_height(parent && parent->get_height() > 240 ? parent->get_height() / 2 : 200);
    scroller_.set_child(message_);
    box_.set_margin(16);
    box_.append(scroller_);

    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        entry_.set_text(webkit_script_dialog_prompt_get_default_text(dialog_));
        // Enter in the entry activates the default widget, set below to OK, and so ends in
        // answer(true).
        entry_.set_activates_default(true);
        box_.append(entry_);
    }
    buttons_.set_halign(Gtk::Align::END);
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT) buttons_.append(cancel_);
    buttons_.append(ok_);
    box_.append(buttons_);
    set_child(box_);
    set_default_widget(ok_);

    ok_.signal_clicked().connect([this] { answer(true); });
    cancel_.signal_clicked().connect([this] { answer(false); });
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            answer(false);
            return true;
        },
        false);
    add_controller(keys);
    signal_close_request().connect(
        [this] {
            answer(false);
            // Returning true stops GTK's own close handling, which would destroy the window under
            // its owner; answer() has hidden it by then.
            return true;
        },
        false);
    // Over the book's window, wherever a window manager would put it.
    if (parent) signal_map().connect([this, parent] { WindowPlacement::centreOver(*this, *parent); }, true);
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT)
        entry_.grab_focus();
    else
        ok_.grab_focus();
}

ScriptDialog::~ScriptDialog()
{
    answered_ = nullptr;  // the owner is taking it apart
    answer(false);
}

void ScriptDialog::answer(bool accepted)
{
    // Later calls end here, among them the destructor's after a reply was given.
    if (!dialog_) return;
    const auto type = webkit_script_dialog_get_dialog_type(dialog_);
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog_, accepted);
    // A prompt not set answers null, as cancelled.
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT && accepted)
        webkit_script_dialog_prompt_set_text(dialog_, entry_.get_text().c_str());
    webkit_script_dialog_close(dialog_);
    webkit_script_dialog_unref(std::exchange(dialog_, nullptr));
    // The book's window takes input again at once, not only once this one is gone.
    set_modal(false);
    set_visible(false);
    // Moved out of the member before the call, so it runs once at most and no member is read after
    // it.
    if (answered_) std::exchange(answered_, nullptr)();
}
