#include "TForm1.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <giomm/resource.h>
#include <glibmm/miscutils.h>
#include <glibmm/uriutils.h>
#include <gtkmm/application.h>
#include <gtkmm/settings.h>

#include "Accessibility.h"
#include "BookTexts.h"
#include "BuildSettings.h"
#include "FormStyle.h"
#include "PanelFold.h"
#include "ZoomSteps.h"
#include "platform/Mailer.h"
#include "platform/ExecutablePath.h"
#include "platform/ResAddress.h"
#include "platform/ResResolver.h"
#include "platform/SoftwareRendering.h"
#include "platform/WindowPlacement.h"

int SavedSideWidth = 0;

namespace {
constexpr const char* NewsAddress = "http://" BOOK_PUBLISHER_SITE_HOST BOOK_TEXT_FIRST_SECTION_PATH;
constexpr const char* BusinessAddress = "http://" BOOK_PUBLISHER_SITE_HOST BOOK_TEXT_SECOND_SECTION_PATH;
constexpr const char* AdvertisingSubject = "Размещение рекламы в электронной книге";
// The keys and the wheel zoom through the same commands.
constexpr const char* ZoomInAction = "zoom-in";
constexpr const char* ZoomOutAction = "zoom-out";
// The mouse's buttons and BackSpace go back and forward through the same commands.
constexpr const char* BackAction = "back";
constexpr const char* ForwardAction = "forward";

int screenDensity()
{
    const int xftDpi = Gtk::Settings::get_default()->property_gtk_xft_dpi().get_value();
    return xftDpi > 0 ? (xftDpi + 512) / 1024 : 96;
}

// Height of "0" in the window's default font at the given pixel height.
int textHeight(Gtk::Widget& widget, const FontSpec& font, int pixelHeight)
{
    auto layout = widget.create_pango_layout("0");
    Pango::FontDescription description;
    description.set_family(FormStyle::pangoFamilies(font.family));
    description.set_absolute_size(pixelHeight * PANGO_SCALE);
    layout->set_font_description(description);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    return height;
}

constexpr const char* HintStyle =
    "popover.hint > contents { padding: 3px 6px; background-color: rgba(0, 0, 0, 0.8); color: white;"
    " border-radius: 5px; box-shadow: none; }\n"
    "popover.hint label { font-family: \"DejaVu Sans\", sans-serif; font-size: 12px; }\n";
}  // namespace

TForm1::TForm1(Browser* commands)
    : PopupMenu1(FormLayout::PopupMenu1Item, [this] { actions_->activate_action(FormLayout::N7Action); }),
      Timer1(FormLayout::Timer1Interval),
      commands_(commands ? commands : &WebBrowser1),
      menuOpener_(PopupMenu1)
{
    // First the step that can fail on its input, while no element is in the tree yet to be undone.
    loadPicture();
    loadReadingOrder();
    chooseRenderer();
    setUpWindow();
    buildElements(loadStyle());
    addActions();
    connectSignals();
    attachPopups();
    attachKeyboard();
    // WebKit's web process starts under the cover, so ">>" does not wait for it.
    WebBrowser1.prewarm();
}

TForm1::~TForm1()
{
    historyInput_.reset();
    keyboard_.reset();
    commands_->onShownAddressChanged(nullptr);
    framePlacement_.disconnect();
    applicationSet_.disconnect();
    for (auto& watch : stateWatch_) watch.disconnect();
    Gtk::StyleContext::remove_provider_for_display(get_display(), style_);
    // Elements are members and die before their hosts would let go of them: undo the tree
    // from the leaves up first.
    const auto all = FormLayout::elements();
    for (auto spec = all.rbegin(); spec != all.rend(); ++spec)
        if (auto* host = dynamic_cast<ControlHost*>(&widget(**spec))) host->removeAll();
    client_.removeAll();
    unset_child();
}

void TForm1::chooseRenderer()
{
    // The window is drawn in software (cairo), as the browser area's pages are: it is a still
    // frame of panels and text, and a GL renderer would first cost its own start-up (shaders,
    // buffers) before the cover could appear. Set on the display before any surface is made;
    // a renderer the user chose with GSK_RENDERER is kept.
    if (SoftwareRendering::chosen())
        g_object_set_data(G_OBJECT(get_display()->gobj()), "gsk-renderer", const_cast<char*>("cairo"));
}

void TForm1::setUpWindow()
{
    const FormSpec& form = FormLayout::Form1;
    set_title(form.caption);
    set_icon_name(BOOK_APPLICATION_ID);
    // The window takes the client area's natural size: a title bar the toolkit draws itself
    // (Wayland) comes on top of it, where a default size would include it.
    client_.set_name("Form1");
    client_.setBackground(form.background);
    client_.setNaturalSize(form.clientWidth, form.clientHeight);
    set_child(client_);
}

Scaling TForm1::loadStyle()
{
    const FormSpec& form = FormLayout::Form1;
    Scaling scaling(screenDensity(), form.designDensity, form.designTextHeight);
    scaling.setMeasuredTextHeight(
        textHeight(*this, form.defaultFont, scaling.defaultFontHeight(form.defaultFont.pixelHeight)));
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(FormStyle::css(scaling) + HintStyle);
    Gtk::StyleContext::add_provider_for_display(get_display(), style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return scaling;
}

void TForm1::buildElements(const Scaling& scaling)
{
    // The browser area is the engine's own widget under the find bar; every other element
    // entered itself.
    elements_[&FormLayout::WebBrowser1] = &browserArea_;
    // In creation order: each element goes to its parent, at its place.
    for (const ElementSpec* spec : FormLayout::elements()) {
        Gtk::Widget& element = widget(*spec);
        element.set_name(spec->name);  // the stylesheet finds each element by its name
        if (spec->kind == ElementKind::Label) dynamic_cast<Gtk::Label&>(element).set_text(spec->text);
        host(spec->parent).add(element, scaling.rect(spec->bounds), spec->align, spec->autoSize);
        element.set_visible(spec->visible);
        if (spec->handCursor) element.set_cursor("pointer");
        if (spec->hint) hints_.add(element, spec->hint);
        Accessibility::describe(element, *spec);
        if (spec->action) CommandElements::bind(element, std::string("win.") + spec->action);
    }
    Accessibility::describe(client_);
    // Reading order among siblings that do not overlap; what is drawn stays the same.
    for (const ElementSpec* spec : FormLayout::elements())
        if (spec->readsAfter) widget(*spec).insert_after(*widget(*spec).get_parent(), widget(*spec->readsAfter));
}

void TForm1::loadReadingOrder()
{
    try {
        auto order = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/data/order");
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(order->get_data(size));
        readingOrder_ = ReadingOrder(std::string_view(bytes, size));
    } catch (const Gio::ResourceError&) {  // a bundle without one: no reading order
    }
}

void TForm1::loadPicture()
{
    auto picture = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/image/picture.jpg");
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(picture->get_data(size));
    Image2.loadJpeg(std::string_view(bytes, size));
}

std::vector<TForm1::Command> TForm1::commands()
{
    using namespace FormLayout;
    // clang-format off
    return {
        // The commands of the elements: a click, Return or Space on the element, or its
        // accessible "activate" action.
        {EnterBookAction, &TForm1::Label11Click, Applies::OnCover, {}},
        {AdvertAction, &TForm1::Image2Click, Applies::Always, {}},
        {NewsAction, &TForm1::Label5Click, Applies::Always, {}},
        {BusinessAction, &TForm1::Label6Click, Applies::Always, {}},
        {PrintAction, &TForm1::Label9Click, Applies::Reading, {"<Control>p"}},
        {MailAction, &TForm1::Memo1Click, Applies::Always, {}},
        // The menu's item, and the menu itself from the keyboard.
        {N7Action, &TForm1::N7Click, Applies::Always, {"<Alt>Home"}},
        {"menu", &TForm1::openMenu, Applies::Always, {"<Shift>F10", "Menu"}},
        // The keyboard's own.
        {"find", &TForm1::openFind, Applies::Reading, {"<Control>f"}},
        {"find-next", &TForm1::findNext, Applies::Finding, {"F3", "<Control>g"}},
        {"find-previous", &TForm1::findPrevious, Applies::Finding, {"<Shift>F3", "<Control><Shift>g"}},
        // The search of every document of the book, in the find bar's second mode.
        {"find-in-book", &TForm1::openBookFind, Applies::Reading, {"<Control><Shift>f"}},
        {ZoomInAction, &TForm1::zoomIn, Applies::Reading, {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
        {ZoomOutAction, &TForm1::zoomOut, Applies::Reading, {"<Control>minus", "<Control>KP_Subtract"}},
        {"zoom-reset", &TForm1::zoomReset, Applies::Reading, {"<Control>0", "<Control>KP_0"}},
        {"fullscreen", &TForm1::toggleFullScreen, Applies::Always, {"F11"}},
        // The book's reading order, from one of its documents on show, as readers of paged books do.
        {"next-document", &TForm1::nextDocument, Applies::NextInOrder, {"<Control>Page_Down", "<Control>KP_Page_Down"}},
        {"previous-document", &TForm1::previousDocument, Applies::PreviousInOrder, {"<Control>Page_Up", "<Control>KP_Page_Up"}},
        // Back and forward through the reading view's history, and the book's contents.
        {BackAction, &TForm1::goBack, Applies::GoesBack, {"<Alt>Left", "<Alt>KP_Left", "Back"}},
        {ForwardAction, &TForm1::goForward, Applies::GoesForward, {"<Alt>Right", "<Alt>KP_Right", "Forward"}},
        {"contents", &TForm1::toggleContents, Applies::Reading, {"F9"}},
        // The same as closing the window: no prompt, the program ends.
        {"close", &TForm1::close, Applies::Always, {"<Control>w", "<Control>q"}},
    };
    // clang-format on
}

void TForm1::addActions()
{
    // Each command is the window action "win." + its name. A click on an element activates
    // the action its layout row names, and so do Return and Space on it (CommandElement).
    actions_ = Gio::SimpleActionGroup::create();
    for (const Command& command : commands())
        applies_.emplace_back(actions_->add_action(command.name, sigc::mem_fun(*this, command.handler)),
                              command.applies);
    for (const ElementSpec* spec : FormLayout::elements()) {
        if (!spec->action) continue;
        if (!actions_->lookup_action(spec->action))
            throw std::logic_error(std::string(spec->name) + " names no window action");
        onClick(widget(*spec), spec->action);
    }
    insert_action_group("win", actions_);

    // The accelerators are the application's, set once the window belongs to one.
    applicationSet_ = property_application().signal_changed().connect([this] { setAccels(); });
    setAccels();

    // The view, the find bar and the menu decide which commands apply.
    const auto changed = [this] { enableActions(); };
    stateWatch_.push_back(enter.property_visible().signal_changed().connect(changed));
    stateWatch_.push_back(findBar().property_search_mode_enabled().signal_changed().connect(changed));
    stateWatch_.push_back(PopupMenu1.popover().property_visible().signal_changed().connect(changed));
    if (!readingOrder_.empty()) commands_->onShownAddressChanged(changed);  // the document on show
    // So do the pages before and after the one on show; the contents do not outlast the view.
    // Once a page of the reading view is in the view (WebKit loaded, the book shown), the
    // search's index is unpacked in the background, once, before the first search.
    commands_->onHistoryChanged([this] {
        enableActions();
        if (!enter.get_visible()) findBar().prepareBook();
    });
    stateWatch_.push_back(enter.property_visible().signal_changed().connect([this] {
        if (enter.get_visible()) contents_.close();
    }));
    enableActions();
}

void TForm1::setAccels()
{
    if (auto application = get_application())
        for (const Command& command : commands())
            application->set_accels_for_action(std::string("win.") + command.name, command.accels);
}

void TForm1::enableActions()
{
    const bool cover = enter.get_visible(), finding = findBar().isOpen(), menu = PopupMenu1.open();
    for (auto& [action, applies] : applies_) {
        bool enabled = applies == Applies::Always || (applies == Applies::OnCover ? cover : !cover);
        if (applies == Applies::Finding) enabled = enabled && finding;
        if (applies == Applies::NextInOrder || applies == Applies::PreviousInOrder)
            enabled = enabled && inReadingOrder(applies == Applies::NextInOrder);
        if (applies == Applies::GoesBack) enabled = enabled && commands_->canGoBack();
        if (applies == Applies::GoesForward) enabled = enabled && commands_->canGoForward();
        // The menu is modal: nothing but its item runs while it is open.
        if (menu && action->get_name() != FormLayout::N7Action) enabled = false;
        action->set_enabled(enabled);
    }
}

void TForm1::connectSignals()
{
    findBar().signal_document_chosen().connect([this](const std::string& document) { openFoundDocument(document); });
    Timer1.signal_timer().connect([this] { Timer1Timer(); });
    signal_show().connect([this] { FormShow(); });
    signal_realize().connect([this] { WindowPlacement::centreOnScreen(*this); });
    signal_map().connect([this] {
        if (!placed_) framePlacement_ = WindowPlacement::centreWithFrame(*this);
        placed_ = true;  // later shows keep the position
    });
}

void TForm1::attachPopups()
{
    // Every right press over the window's elements opens the menu at the pointer, and so does
    // the browser area's own menu request.
    menuOpener_.attach(*this, client_);
    WebBrowser1.onContextMenu([this] { menuOpener_.openAtPointer(); });
    hints_.attach(*this, client_);
    contents_.attach(browserArea_);
}

void TForm1::attachKeyboard()
{
    // Tab goes through the window's parts in reading order, and inside each from the top down.
    std::vector<Gtk::Widget*> parts;
    for (const ElementSpec* spec : FormLayout::ReadingOrder) parts.push_back(&widget(*spec));
    client_.setFocusOrder(std::move(parts));

    keyboard_ = std::make_unique<KeyboardController>(KeyboardController::Parts{
        .window = *this,
        .anchor = client_,
        .cover = enter,
        .coverEntry = Label11,
        .page = WebBrowser1.widget(),
        .menu = PopupMenu1,
        .browserArea = browserArea_,
        .wheelZoom =
            [this](bool larger) {
                const char* action = larger ? ZoomInAction : ZoomOutAction;
                if (!actions_->get_action_enabled(action)) return false;
                actions_->activate_action(action);
                return true;
            },
    });
    historyInput_ = std::make_unique<HistoryInput>(*this, [this](bool forward) {
        const char* action = forward ? ForwardAction : BackAction;
        if (!actions_->get_action_enabled(action)) return false;
        actions_->activate_action(action);
        return true;
    });
}

ControlHost& TForm1::host(const ElementSpec* parent)
{
    return parent ? dynamic_cast<ControlHost&>(widget(*parent)) : client_;
}

Gtk::Widget& TForm1::element(const char* name)
{
    const ElementSpec* spec = FormLayout::find(name);
    if (!spec) throw std::out_of_range(std::string("no element ") + name);
    return widget(*spec);
}

void TForm1::onClick(Gtk::Widget& element, const char* action)
{
    // A click is a press and release of the left button over the same element; the second
    // press of a double-click is no click.
    auto gesture = Gtk::GestureClick::create();
    gesture->set_button(GDK_BUTTON_PRIMARY);
    const auto inside = [&element](double x, double y) {
        return x >= 0 && y >= 0 && x < element.get_width() && y < element.get_height();
    };
    // Where the press was, while its button is down: the window can cancel the gesture before
    // the release (seen as WebKit's first page came under the cover), and the release then
    // comes to it unpaired; over the element, without a drag between, it is still the click.
    auto pressedAt = std::make_shared<std::optional<std::pair<double, double>>>();
    gesture->signal_pressed().connect([pressedAt](int presses, double x, double y) {
        if (presses == 1)
            *pressedAt = std::pair(x, y);
        else
            pressedAt->reset();
    });
    gesture->signal_released().connect([this, inside, pressedAt, action](int presses, double x, double y) {
        pressedAt->reset();
        if (presses == 1 && inside(x, y)) actions_->activate_action(action);
    });
    gesture->signal_unpaired_release().connect(
        [this, &element, inside, pressedAt, action](double x, double y, guint button, Gdk::EventSequence*) {
            const auto press = std::exchange(*pressedAt, std::nullopt);
            const int threshold = element.get_settings()->property_gtk_dnd_drag_threshold().get_value();
            if (button != GDK_BUTTON_PRIMARY || !press || !inside(x, y) || std::abs(x - press->first) > threshold ||
                std::abs(y - press->second) > threshold)
                return;
            actions_->activate_action(action);
        });
    element.add_controller(gesture);
    clicks_.push_back(gesture);
}

void TForm1::FormShow() { SavedSideWidth = client_.childWidth(Panel6); }

void TForm1::OpenInReadingView(const std::string& address)
{
    commands_->Navigate(address);
    Timer1.setEnabled(true);
    Label9.set_visible(true);
    enter.set_visible(false);
}

void TForm1::Label11Click() { OpenInReadingView(ResAddress::forRunningExecutable("p0")); }

void TForm1::Image2Click() { OpenInReadingView(ResAddress::forRunningExecutable("advert")); }

void TForm1::Label5Click() { OpenInReadingView(NewsAddress); }

void TForm1::Label6Click() { OpenInReadingView(BusinessAddress); }

void TForm1::N7Click()
{
    Label9.set_visible(false);
    enter.set_visible(true);
    client_.setChildWidth(Panel6, SavedSideWidth);
}

void TForm1::Timer1Timer()
{
    client_.setChildWidth(Panel6, PanelFold::nextWidth(client_.childWidth(Panel6)));
    if (PanelFold::finished(client_.childWidth(Panel6))) Timer1.setEnabled(false);
}

void TForm1::Label9Click() { commands_->Print(*this); }

void TForm1::Memo1Click() { Mailer::compose(BOOK_ADVERTISING_CONTACT_ADDRESS, AdvertisingSubject); }

void TForm1::openMenu() { keyboard_->openMenu(); }

void TForm1::openFind() { findBar().open(); }

void TForm1::openBookFind() { findBar().open(FindBar::Mode::Book); }

// A document chosen from the search of the whole book; the find bar finds its match once it has loaded.
void TForm1::openFoundDocument(const std::string& document)
{
    OpenInReadingView(ResAddress::forRunningExecutable(document));
}

void TForm1::findNext() { findBar().next(); }

void TForm1::findPrevious() { findBar().previous(); }

void TForm1::zoomIn() { WebBrowser1.setZoomLevel(ZoomSteps::larger(WebBrowser1.zoomLevel())); }

void TForm1::zoomOut() { WebBrowser1.setZoomLevel(ZoomSteps::smaller(WebBrowser1.zoomLevel())); }

void TForm1::zoomReset() { WebBrowser1.setZoomLevel(ZoomSteps::Default); }

void TForm1::toggleFullScreen() { is_fullscreen() ? unfullscreen() : fullscreen(); }

std::optional<std::string> TForm1::inReadingOrder(bool forward) const
{
    if (readingOrder_.empty()) return std::nullopt;
    try {
        // The document on show, by its path in the book, as the res handler reads its address.
        const auto shown = ResResolver::pathIn(commands_->shownAddress(), ExecutablePath::current());
        const auto* path = std::get_if<std::string>(&shown);
        if (!path) return std::nullopt;  // a web page, or nothing yet
        return forward ? readingOrder_.next(*path) : readingOrder_.previous(*path);
    } catch (const std::system_error&) {  // no path of its own: none of the book's documents is on show
        return std::nullopt;
    }
}

void TForm1::nextDocument()
{
    if (const auto next = inReadingOrder(true)) OpenInReadingView(ResAddress::forRunningExecutable(*next));
}

void TForm1::previousDocument()
{
    if (const auto previous = inReadingOrder(false)) OpenInReadingView(ResAddress::forRunningExecutable(*previous));
}

void TForm1::goBack() { commands_->goBack(); }

void TForm1::goForward() { commands_->goForward(); }

void TForm1::toggleContents() { contents_.isOpen() ? contents_.close() : contents_.show(); }

void TForm1::openContentsEntry(const BookContents::Entry& entry)
{
    std::string address = ResAddress::forRunningExecutable(entry.document);
    if (!entry.fragment.empty()) address += "#" + Glib::uri_escape_string(entry.fragment, "!$&'()*+,;=:@/?", false);
    if (entry.heading >= 0)
        commands_->NavigateToHeading(address, static_cast<unsigned>(entry.heading));
    else
        commands_->Navigate(address);
    // On to the page, where the reader goes on reading.
    WebBrowser1.widget().child_focus(Gtk::DirectionType::TAB_FORWARD);
}
