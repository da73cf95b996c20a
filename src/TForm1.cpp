#include "TForm1.h"

#include <cstring>
#include <functional>
#include <stdexcept>

#include <giomm/resource.h>
#include <glibmm/miscutils.h>
#include <gtkmm/settings.h>

#include "Accessibility.h"
#include "BookTexts.h"
#include "BuildSettings.h"
#include "FormStyle.h"
#include "PanelFold.h"
#include "platform/Mailer.h"
#include "platform/ResAddress.h"
#include "platform/SoftwareRendering.h"
#include "platform/WindowPlacement.h"

int SavedSideWidth = 0;

namespace {
constexpr const char* NewsAddress = "http://" BOOK_PUBLISHER_SITE_HOST BOOK_TEXT_FIRST_SECTION_PATH;
constexpr const char* BusinessAddress = "http://" BOOK_PUBLISHER_SITE_HOST BOOK_TEXT_SECOND_SECTION_PATH;
constexpr const char* AdvertisingSubject = "Размещение рекламы в электронной книге";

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
    keyboard_.reset();
    framePlacement_.disconnect();
    for (auto& watch : visibilityWatch_) watch.disconnect();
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

void TForm1::loadPicture()
{
    auto picture = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/image/picture.jpg");
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(picture->get_data(size));
    Image2.loadJpeg(std::string_view(bytes, size));
}

void TForm1::addActions()
{
    // The window's commands: each is the window action "win." + name and runs its handler.
    // The element whose layout row names the action is the sender; a click on it activates
    // the action, and the action is enabled only while that element is shown.
    // Left unformatted: clang-format 14 would write "Gtk::Widget & sender" in the function type.
    // clang-format off
    const std::pair<const char*, std::function<void(Gtk::Widget& sender)>> commands[] = {
        {"enter-book", [this](Gtk::Widget& sender) { Label11Click(sender); }},
        {"advert", [this](Gtk::Widget& sender) { Image2Click(sender); }},
        {"news", [this](Gtk::Widget& sender) { Label5Click(sender); }},
        {"business", [this](Gtk::Widget& sender) { Label6Click(sender); }},
        {FormLayout::N7Action, [this](Gtk::Widget&) { N7Click(); }},
        {"print", [this](Gtk::Widget& sender) { Label9Click(sender); }},
        {"mail", [this](Gtk::Widget& sender) { Memo1Click(sender); }},
    };
    // clang-format on
    actions_ = Gio::SimpleActionGroup::create();
    for (const auto& [name, handler] : commands) {
        const ElementSpec* element = nullptr;
        for (const ElementSpec* spec : FormLayout::elements())
            if (spec->action && std::strcmp(spec->action, name) == 0) element = spec;
        Gtk::Widget& sender = element ? widget(*element) : static_cast<Gtk::Widget&>(PopupMenu1.popover());
        shownActions_.push_back({actions_->add_action(name, [handler, &sender] { handler(sender); }), element});
    }
    for (const ElementSpec* spec : FormLayout::elements()) {
        if (!spec->action) continue;
        if (!actions_->lookup_action(spec->action))
            throw std::logic_error(std::string(spec->name) + " names no window action");
        onClick(widget(*spec), spec->action);
    }
    insert_action_group("win", actions_);

    for (const ElementSpec* spec : FormLayout::elements())
        visibilityWatch_.push_back(
            widget(*spec).property_visible().signal_changed().connect([this] { enableShownActions(); }));
    enableShownActions();
}

void TForm1::connectSignals()
{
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
}

void TForm1::attachKeyboard()
{
    std::vector<KeyboardController::Stop> stops;
    for (const ElementSpec* spec : FormLayout::readingOrder()) stops.push_back({&widget(*spec)});
    keyboard_ = std::make_unique<KeyboardController>(
        KeyboardController::Parts{.window = *this,
                                  .anchor = client_,
                                  .stops = std::move(stops),
                                  .cover = enter,
                                  .coverEntry = Label11,
                                  .page = WebBrowser1.widget(),
                                  .menu = PopupMenu1,
                                  .browserArea = browserArea_,
                                  .browser = WebBrowser1,
                                  .printAction = std::string("win.") + FormLayout::Label9.action,
                                  .coverAction = std::string("win.") + FormLayout::N7Action});
}

ControlHost& TForm1::host(const ElementSpec* parent)
{
    return parent ? dynamic_cast<ControlHost&>(widget(*parent)) : client_;
}

bool TForm1::shown(const ElementSpec& spec)
{
    for (const ElementSpec* s = &spec; s; s = s->parent)
        if (!widget(*s).get_visible()) return false;
    return true;
}

void TForm1::enableShownActions()
{
    for (auto& [action, element] : shownActions_) action->set_enabled(!element || shown(*element));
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
    gesture->signal_released().connect([this, &element, action](int presses, double x, double y) {
        if (presses != 1 || x < 0 || y < 0 || x >= element.get_width() || y >= element.get_height()) return;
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

void TForm1::Label11Click(Gtk::Widget&) { OpenInReadingView(ResAddress::forRunningExecutable("p0")); }

void TForm1::Image2Click(Gtk::Widget&) { OpenInReadingView(ResAddress::forRunningExecutable("advert")); }

void TForm1::Label5Click(Gtk::Widget&) { OpenInReadingView(NewsAddress); }

void TForm1::Label6Click(Gtk::Widget&) { OpenInReadingView(BusinessAddress); }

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

void TForm1::Label9Click(Gtk::Widget&) { commands_->Print(*this); }

void TForm1::Memo1Click(Gtk::Widget&) { Mailer::compose(BOOK_ADVERTISING_CONTACT_ADDRESS, AdvertisingSubject); }
