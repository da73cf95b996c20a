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
#include "ClientArea.h"
#include "CommandElement.h"
#include "ContentsList.h"
#include "ContextMenuOpener.h"
#include "ControlHost.h"
#include "Element.h"
#include "FormLayout.h"
#include "GroupFrame.h"
#include "HintController.h"
#include "HistoryInput.h"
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

    // Handlers of the window's events and commands. Each command is a window action ("win."
    // and its name, see addActions) that clicks, keys, the menu and accessibility activate.
    void FormShow();
    void Label11Click();
    void Image2Click();
    void Label5Click();
    void Label6Click();
    void N7Click();
    void Timer1Timer();
    void Label9Click();
    void Memo1Click();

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
    ContentsList& contents() { return contents_; }
    // The window's actions, added to the window as "win.".
    const Glib::RefPtr<Gio::SimpleActionGroup>& actions() const { return actions_; }

private:
    // Where a command applies; its action is disabled elsewhere, and while the menu is open.
    enum class Applies { Always, OnCover, Reading, Finding, GoesBack, GoesForward };
    struct Command {
        const char* name;
        void (TForm1::*handler)();
        Applies applies;
        std::vector<Glib::ustring> accels;
    };
    static std::vector<Command> commands();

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
    void onClick(Gtk::Widget& element, const char* action);
    void enableActions();
    void setAccels();

    // The commands of the keyboard alone.
    void openMenu();
    void openFind();
    void openBookFind();
    void openFoundDocument(const std::string& document);
    void findNext();
    void findPrevious();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    void toggleFullScreen();
    // The reading view's history and the book's contents.
    void goBack();
    void goForward();
    void toggleContents();
    void openContentsEntry(const BookContents::Entry& entry);

    ClientArea client_;      // the window's client area, which holds the elements
    ElementIndex elements_;  // each layout row's widget, filled by the elements below as they are made
    Element<Panel> Panel1{elements_, FormLayout::Panel1};         // the header with the book's title
    Element<Panel> Panel3{elements_, FormLayout::Panel3};         // the publisher's imprint at the bottom
    WebBrowser WebBrowser1;                                       // the web view that shows the book's pages
    BrowserArea browserArea_{WebBrowser1.widget(), WebBrowser1};  // WebBrowser1's place: the page under the find bar
    Element<Panel> Panel6{elements_, FormLayout::Panel6};  // the right panel, which folds away in the reading view
    CommandElement<Element<Memo>> Memo1{elements_, FormLayout::Memo1};  // the contact for advertisers; writes to it
    Element<Panel> Panel2{elements_, FormLayout::Panel2};               // the left panel: the publisher's service
    Element<Gtk::Label> Label1{elements_, FormLayout::Label1};          // the service's advertising, first line
    Element<Gtk::Label> Label2{elements_, FormLayout::Label2};          // its second line
    Element<Gtk::Label> Label3{elements_, FormLayout::Label3};          // its third line
    Element<Gtk::Label> Label4{elements_, FormLayout::Label4};          // the service's name: a hand cursor, no command
    CommandElement<Element<Picture>> Image2{elements_, FormLayout::Image2};     // the picture; opens the advert page
    Element<Shape> Shape1{elements_, FormLayout::Shape1};                       // the hatched rule under the picture
    CommandElement<Element<Gtk::Label>> Label9{elements_, FormLayout::Label9};  // "print the page", while reading
    Element<GroupFrame> GroupBox1{elements_, FormLayout::GroupBox1};            // the frame of the two online sections
    CommandElement<Element<Gtk::Label>> Label5{elements_, FormLayout::Label5};  // the news section
    CommandElement<Element<Gtk::Label>> Label6{elements_, FormLayout::Label6};  // the business-offers section
    Element<Panel> enter{elements_, FormLayout::enter};  // the cover, lying over the page until the book is entered
    Element<Gtk::Label> Label8{elements_, FormLayout::Label8};                    // the cover's title, first line
    Element<Gtk::Label> Label10{elements_, FormLayout::Label10};                  // the author
    CommandElement<Element<Gtk::Label>> Label11{elements_, FormLayout::Label11};  // ">>": enters the book
    Element<Gtk::Label> Label7{elements_, FormLayout::Label7};                    // the title's second line
    PopupMenu PopupMenu1;  // the context menu with its one item N7, "back to the cover"
    Timer Timer1;          // the fold of Panel6, one step a tick

    Browser* commands_;                             // where Navigate and Print go: WebBrowser1 or a test's
    HintController hints_;                          // the elements' hints
    ContextMenuOpener menuOpener_;                  // PopupMenu1 on a right press anywhere
    Glib::RefPtr<Gtk::CssProvider> style_;          // the layout's fonts and colours
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;  // the commands, as "win."
    std::vector<std::pair<Glib::RefPtr<Gio::SimpleAction>, Applies>> applies_;  // each action and where it applies
    std::vector<Glib::RefPtr<Gtk::GestureClick>> clicks_;  // a click on an element activates its action
    std::vector<sigc::connection> stateWatch_;             // what enables the actions: the view, the find bar, the menu
    bool placed_ = false;                                  // centred once, at the first show
    sigc::connection framePlacement_;                      // centring again once the frame is known
    Accessibility::FirstFocus firstFocus_{*this};          // the focused element told again once readers hear
    sigc::connection applicationSet_;                      // the accelerators go to the application the window joins
    std::unique_ptr<KeyboardController> keyboard_;  // the focus as the views change, the ring, the menu from keys
    ContentsList contents_{[this](const BookContents::Entry& entry) { openContentsEntry(entry); }};  // F9's list
    std::unique_ptr<HistoryInput> historyInput_;  // the mouse's back and forward buttons, BackSpace
};
