#include "TForm1.h"

#include <cstring>
#include <stdexcept>

#include <gdkmm/seat.h>
#include <giomm/resource.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <gtkmm/settings.h>

#include "BuildSettings.h"
#include "FormLayout.h"
#include "FormStyle.h"
#include "PanelFold.h"
#include "Scaling.h"
#include "platform/Mailer.h"
#include "platform/ResAddress.h"
#include "platform/WindowPlacement.h"

int SavedSideWidth = 0;

namespace {
constexpr const char* NewsAddress = "http://" BOOK_PUBLISHER_SITE_HOST "/online_from_books/news";
constexpr const char* BusinessAddress = "http://" BOOK_PUBLISHER_SITE_HOST "/online_from_books/business";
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
    : Panel1(FormLayout::Panel1),
      Panel3(FormLayout::Panel3),
      Panel6(FormLayout::Panel6),
      Memo1(FormLayout::Memo1),
      Panel2(FormLayout::Panel2),
      Image2(FormLayout::Image2),
      Shape1(FormLayout::Shape1),
      GroupBox1(FormLayout::GroupBox1),
      enter(FormLayout::enter),
      PopupMenu1(FormLayout::PopupMenu1Item, [this] { N7Click(); }),
      Timer1(FormLayout::Timer1Interval),
      commands_(commands ? commands : &WebBrowser1)
{
    namespace L = FormLayout;
    // The window is drawn in software (cairo), as the browser area's pages are: it is a still
    // frame of panels and text, and a GL renderer would first cost its own start-up (shaders,
    // buffers) before the cover could appear. Set on the display before any surface is made;
    // a renderer the user chose with GSK_RENDERER is kept.
    if (!Glib::getenv("GSK_RENDERER").size())
        g_object_set_data(G_OBJECT(get_display()->gobj()), "gsk-renderer", const_cast<char*>("cairo"));
    set_title(L::Form1.caption);
    set_icon_name("MAINICON");
    set_default_size(L::Form1.clientWidth, L::Form1.clientHeight);
    client_.set_name("Form1");
    client_.setBackground(L::Form1.background);
    client_.setNaturalSize(L::Form1.clientWidth, L::Form1.clientHeight);
    set_child(client_);

    Scaling scaling(screenDensity(), L::Form1.designDensity, L::Form1.designTextHeight);
    scaling.setMeasuredTextHeight(
        textHeight(*this, L::Form1.defaultFont, scaling.defaultFontHeight(L::Form1.defaultFont.pixelHeight)));
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(FormStyle::css(scaling) + HintStyle);
    Gtk::StyleContext::add_provider_for_display(get_display(), style_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    // The element tree, in creation order: each child goes to its parent at its place.
    const std::map<std::string, ControlHost*> hosts = {
        {"Form1", &client_}, {"Panel1", &Panel1}, {"Panel3", &Panel3}, {"Panel6", &Panel6},
        {"Panel2", &Panel2}, {"GroupBox1", &GroupBox1}, {"enter", &enter},
    };
    const std::pair<const ElementSpec*, Gtk::Widget*> tree[] = {
        {&L::Panel1, &Panel1}, {&L::Panel3, &Panel3}, {&L::WebBrowser1, &WebBrowser1.widget()},
        {&L::Panel6, &Panel6}, {&L::Memo1, &Memo1}, {&L::Panel2, &Panel2}, {&L::Label1, &Label1},
        {&L::Label2, &Label2}, {&L::Label3, &Label3}, {&L::Label4, &Label4}, {&L::Image2, &Image2},
        {&L::Shape1, &Shape1}, {&L::Label9, &Label9}, {&L::GroupBox1, &GroupBox1}, {&L::Label5, &Label5},
        {&L::Label6, &Label6}, {&L::enter, &enter}, {&L::Label8, &Label8}, {&L::Label10, &Label10},
        {&L::Label11, &Label11}, {&L::Label7, &Label7},
    };
    static_assert(std::size(tree) == L::ElementCount);
    for (const auto& [spec, widget] : tree) {
        widget->set_name(spec->name);  // the stylesheet finds each element by its name
        if (spec->kind == ElementKind::Label) dynamic_cast<Gtk::Label&>(*widget).set_text(spec->text);
        hosts.at(spec->parent)->add(*widget, scaling.rect(spec->bounds), spec->align, spec->autoSize);
        widget->set_visible(spec->visible);
        if (spec->handCursor) widget->set_cursor("pointer");
        if (spec->hint) hints_.add(*widget, spec->hint);
        byName_[spec->name] = widget;
    }

    auto picture = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/image/picture.jpg");
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(picture->get_data(size));
    Image2.loadJpeg(std::string_view(bytes, size));

    onClick(Label11, &TForm1::Label11Click);
    onClick(Image2, &TForm1::Image2Click);
    onClick(Label5, &TForm1::Label5Click);
    onClick(Label6, &TForm1::Label6Click);
    onClick(Label9, &TForm1::Label9Click);
    onClick(Memo1, &TForm1::Memo1Click);
    Timer1.signal_timer().connect([this] { Timer1Timer(); });
    signal_show().connect([this] { FormShow(); });
    signal_realize().connect([this] { WindowPlacement::centreOnScreen(*this); });
    signal_map().connect([this] {
        if (!placed_) framePlacement_ = WindowPlacement::centreWithFrame(*this);
        placed_ = true;  // later shows keep the position
    });

    // Every right press over the window's elements opens the menu at the pointer, before the
    // element under the pointer sees the press.
    // The raw press, not a gesture: a gesture whose press the menu's grab took over would wait
    // for a release it never gets and let the next press pass.
    rightPress_ = Gtk::EventControllerLegacy::create();
    rightPress_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    rightPress_->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            const auto type = event->get_event_type();
            if ((type != Gdk::Event::Type::BUTTON_PRESS && type != Gdk::Event::Type::BUTTON_RELEASE) ||
                event->get_button() != GDK_BUTTON_SECONDARY)
                return false;
            if (type == Gdk::Event::Type::BUTTON_PRESS) {
                try {
                    double x = 0, y = 0, cx = 0, cy = 0;
                    event->get_position(x, y);
                    translate_coordinates(client_, x, y, cx, cy);
                    // Opened once the press has been dispatched: a popup that grabs the pointer
                    // in the middle of the press is closed again at once.
                    menuOpening_.disconnect();
                    menuOpening_ = Glib::signal_idle().connect([this, cx, cy] {
                        try {
                            PopupMenu1.popupAt(cx, cy);
                        } catch (...) {
                        }
                        return false;
                    });
                } catch (...) {
                    // Failures of opening the menu are not shown.
                }
            }
            return true;  // the element under the pointer never sees the right button
        },
        false);
    add_controller(rightPress_);
    WebBrowser1.onContextMenu([this] { openPopupAtPointer(); });

    PopupMenu1.attach(client_);
    hints_.attach(*this, client_);
    // WebKit's web process starts under the cover, so ">>" does not wait for it.
    WebBrowser1.Prewarm();
}

TForm1::~TForm1()
{
    framePlacement_.disconnect();
    menuOpening_.disconnect();
    Gtk::StyleContext::remove_provider_for_display(get_display(), style_);
    // Elements are members and die before their hosts would let go of them: undo the tree
    // from the leaves up first.
    for (ControlHost* host : std::initializer_list<ControlHost*>{&enter, &GroupBox1, &Panel2, &Panel6, &Panel3,
                                                                 &Panel1, &client_})
        host->removeAll();
    unset_child();
}

Gtk::Widget& TForm1::element(const char* name) { return *byName_.at(name); }

void TForm1::onClick(Gtk::Widget& element, Handler handler)
{
    // A click is a press and release of the left button over the same element; the second
    // press of a double-click is no click.
    auto gesture = Gtk::GestureClick::create();
    gesture->set_button(GDK_BUTTON_PRIMARY);
    gesture->signal_released().connect([this, &element, handler](int presses, double x, double y) {
        if (presses != 1 || x < 0 || y < 0 || x >= element.get_width() || y >= element.get_height()) return;
        (this->*handler)(element);
    });
    element.add_controller(gesture);
    clicks_.push_back(gesture);
}

void TForm1::openPopupAtPointer()
{
    try {
        auto surface = get_surface();
        auto seat = get_display()->get_default_seat();
        if (!surface || !seat) return;
        double x = 0, y = 0;
        Gdk::ModifierType mask;
        surface->get_device_position(seat->get_pointer(), x, y, mask);
        double cx = x, cy = y;
        translate_coordinates(client_, x, y, cx, cy);
        PopupMenu1.popupAt(cx, cy);
    } catch (...) {
        // As for a right press: failures of opening the menu are not shown.
    }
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
