#pragma once
#include <memory>
#include <string>
#include <vector>

#include <giomm/simpleactiongroup.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "Accessibility.h"
#include "BrowserArea.h"
#include "CommandElement.h"
#include "ContextMenuOpener.h"
#include "ControlHost.h"
#include "Element.h"
#include "FormLayout.h"
#include "GroupFrame.h"
#include "HintController.h"
#include "KeyboardController.h"
#include "Memo.h"
#include "Panel.h"
#include "Picture.h"
#include "PopupMenu.h"
#include "Scaling.h"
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

    // Handlers, each taking the element that raised the event. The commands among them run as
    // the window's actions (see addActions).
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
    FindBar& findBar() { return browserArea_.findBar(); }
    Timer& timer() { return Timer1; }
    // The window's actions, added to the window as "win.".
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return actions_; }

private:
    // The steps of start-up, in their order.
    void chooseRenderer();
    void setUpWindow();
    Scaling loadStyle();
    void buildElements(const Scaling& scaling);
    void loadPicture();
    void addActions();
    void connectSignals();
    void attachPopups();
    void attachKeyboard();

    Gtk::Widget& widget(const ElementSpec& spec) { return *elements_.at(&spec); }
    ControlHost& host(const ElementSpec* parent);
    bool shown(const ElementSpec& spec);
    void onClick(Gtk::Widget& element, const char* action);
    void enableShownActions();

    ControlHost client_;     // the window's client area
    ElementIndex elements_;  // filled by the elements below as they are made
    Element<Panel> Panel1{elements_, FormLayout::Panel1}, Panel3{elements_, FormLayout::Panel3};
    WebBrowser WebBrowser1;
    BrowserArea browserArea_{WebBrowser1.widget(), WebBrowser1};  // WebBrowser1's place: the page and the find bar
    Element<Panel> Panel6{elements_, FormLayout::Panel6};
    CommandElement<Element<Memo>> Memo1{elements_, FormLayout::Memo1};
    Element<Panel> Panel2{elements_, FormLayout::Panel2};
    Element<Gtk::Label> Label1{elements_, FormLayout::Label1}, Label2{elements_, FormLayout::Label2},
        Label3{elements_, FormLayout::Label3}, Label4{elements_, FormLayout::Label4};
    CommandElement<Element<Picture>> Image2{elements_, FormLayout::Image2};
    Element<Shape> Shape1{elements_, FormLayout::Shape1};
    CommandElement<Element<Gtk::Label>> Label9{elements_, FormLayout::Label9};
    Element<GroupFrame> GroupBox1{elements_, FormLayout::GroupBox1};
    CommandElement<Element<Gtk::Label>> Label5{elements_, FormLayout::Label5}, Label6{elements_, FormLayout::Label6};
    Element<Panel> enter{elements_, FormLayout::enter};
    Element<Gtk::Label> Label8{elements_, FormLayout::Label8}, Label10{elements_, FormLayout::Label10};
    CommandElement<Element<Gtk::Label>> Label11{elements_, FormLayout::Label11};
    Element<Gtk::Label> Label7{elements_, FormLayout::Label7};
    PopupMenu PopupMenu1;
    Timer Timer1;

    Browser* commands_;
    HintController hints_;
    ContextMenuOpener menuOpener_;
    Glib::RefPtr<Gtk::CssProvider> style_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    struct ShownAction {
        Glib::RefPtr<Gio::SimpleAction> action;
        const ElementSpec* element;  // nullptr: always enabled
    };
    std::vector<ShownAction> shownActions_;
    std::vector<Glib::RefPtr<Gtk::GestureClick>> clicks_;
    std::vector<sigc::connection> visibilityWatch_;
    bool placed_ = false;
    sigc::connection framePlacement_;
    Accessibility::FirstFocus firstFocus_{*this};
    std::unique_ptr<KeyboardController> keyboard_;
};
