#pragma once
#include <map>
#include <string>

#include <gtkmm/cssprovider.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "ControlHost.h"
#include "GroupFrame.h"
#include "HintController.h"
#include "Memo.h"
#include "Panel.h"
#include "Picture.h"
#include "PopupMenu.h"
#include "Shape.h"
#include "Timer.h"
#include "platform/WebBrowser.h"

// The width of Panel6 recorded when the window is shown; going back to the cover restores it.
extern int SavedSideWidth;

// The main window: the publisher's frame of panels around the browser area, with the cover
// lying over the browser until the reader enters the book.
class TForm1 : public Gtk::Window {
public:
    // `commands` replaces the browser area's commands (tests); by default they go to WebBrowser1.
    explicit TForm1(Browser* commands = nullptr);
    ~TForm1() override;

    // Handlers, each taking the element that raised the event.
    void FormShow();
    void Label11Click(Gtk::Widget& sender);
    void Image2Click(Gtk::Widget& sender);
    void Label5Click(Gtk::Widget& sender);
    void Label6Click(Gtk::Widget& sender);
    void N7Click();
    void Timer1Timer();
    void Label9Click(Gtk::Widget& sender);
    void Memo1Click(Gtk::Widget& sender);

    void OpenInReadingView(const std::string& address);

    // Read access for tests and the benchmark.
    int panel6Width() const { return client_.childWidth(Panel6); }
    bool coverShown() const { return enter.get_visible(); }
    bool printLinkShown() const { return Label9.get_visible(); }
    bool timerEnabled() const { return Timer1.enabled(); }
    ControlHost& client() { return client_; }
    Gtk::Widget& element(const char* name);
    WebBrowser& browser() { return WebBrowser1; }
    HintController& hints() { return hints_; }
    PopupMenu& popupMenu() { return PopupMenu1; }
    Timer& timer() { return Timer1; }

private:
    using Handler = void (TForm1::*)(Gtk::Widget&);
    void onClick(Gtk::Widget& element, Handler handler);
    void openPopupAtPointer();

    ControlHost client_;  // the window's client area
    Panel Panel1, Panel3;
    WebBrowser WebBrowser1;
    Panel Panel6;
    Memo Memo1;
    Panel Panel2;
    Gtk::Label Label1, Label2, Label3, Label4;
    Picture Image2;
    Shape Shape1;
    Gtk::Label Label9;
    GroupFrame GroupBox1;
    Gtk::Label Label5, Label6;
    Panel enter;
    Gtk::Label Label8, Label10, Label11, Label7;
    PopupMenu PopupMenu1;
    Timer Timer1;

    Browser* commands_;
    HintController hints_;
    Glib::RefPtr<Gtk::CssProvider> style_;
    std::vector<Glib::RefPtr<Gtk::GestureClick>> clicks_;
    Glib::RefPtr<Gtk::EventControllerLegacy> rightPress_;
    std::map<std::string, Gtk::Widget*> byName_;
    bool placed_ = false;
    sigc::connection framePlacement_, menuOpening_;
};
