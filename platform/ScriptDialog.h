#pragma once
#include <functional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

// The window in which one of the book's own documents asks the reader something (alert,
// confirm, prompt): modal over the book's window and centred on it, whatever the browser area
// does meanwhile. The page waits until it is answered; closing it in any way (Escape, the
// program loading another page) is a cancel.
class ScriptDialog : public Gtk::Window {
public:
    // The widget name it goes by, for those outside the WebKit module, where its class is.
    static constexpr const char* WidgetName = "BookScriptDialog";

    // Holds `dialog` until it is answered. `answered` is called once the page has its answer.
    ScriptDialog(WebKitScriptDialog* dialog, Gtk::Window* parent, std::function<void()> answered);
    // Unanswered, the page is told "cancelled".
    ~ScriptDialog() override;
    ScriptDialog(const ScriptDialog&) = delete;
    ScriptDialog& operator=(const ScriptDialog&) = delete;

    void answer(bool accepted);

    const Gtk::Label& message() const { return message_; }
    Gtk::Button& okButton() { return ok_; }
    Gtk::Entry& entry() { return entry_; }

private:
    WebKitScriptDialog* dialog_;
    std::function<void()> answered_;
    Gtk::Box box_, buttons_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Label message_;
    Gtk::Entry entry_;
    Gtk::Button cancel_, ok_;
};
