#include "GroupFrame.h"

#include <gdkmm/cursor.h>
#include <glibmm/main.h>
#include <gtkmm/root.h>

namespace {
constexpr int CaptionLeft = 8;
}

GroupFrame::GroupFrame(const ElementSpec& spec)
{
    set_name(spec.name);
    caption_.set_text(spec.text);
    caption_.add_css_class("caption");
    caption_.set_can_target(false);
    caption_.set_parent(*this);

    // A drag gesture, not a click: a click gives up once the pointer has moved a few pixels,
    // and the hold goes on until the release.
    drag_ = Gtk::GestureDrag::create();
    drag_->set_button(GDK_BUTTON_PRIMARY);
    drag_->signal_drag_begin().connect([this](double x, double y) {
        if (pick(x, y) != this) {  // presses on the labels inside are theirs
            drag_->set_state(Gtk::EventSequenceState::DENIED);
            return;
        }
        set_cursor("no-drop");
    });
    drag_->signal_drag_end().connect([this](double, double) { endHold(); });
    drag_->signal_cancel().connect([this](Gdk::EventSequence*) { endHold(); });
    add_controller(drag_);
    restCursor_ = spec.handCursor ? "pointer" : "";
}

GroupFrame::~GroupFrame()
{
    afterRelease_.disconnect();
    caption_.unparent();
}

void GroupFrame::endHold()
{
    set_cursor(restCursor_);
    // GTK chooses the cursor again only when the pointer next moves: until then the held
    // no-drop cursor would stay over whatever the button was released on. Once the release
    // has been handled (and the frame no longer holds the pointer), setting the window's own
    // cursor makes GTK choose it for the widget under the pointer now.
    afterRelease_.disconnect();
    afterRelease_ = Glib::signal_idle().connect([this] {
        if (auto* window = dynamic_cast<Gtk::Widget*>(get_root())) {
            const auto own = window->get_cursor();
            window->set_cursor(Gdk::Cursor::create("default"));
            window->set_cursor(own);
        }
        return false;
    });
}

void GroupFrame::size_allocate_vfunc(int width, int height, int baseline)
{
    ControlHost::size_allocate_vfunc(width, height, baseline);
    int minW = 0, natW = 0, minH = 0, natH = 0, ignore = 0;
    caption_.measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, ignore, ignore);
    caption_.measure(Gtk::Orientation::VERTICAL, natW, minH, natH, ignore, ignore);
    caption_.size_allocate(Gtk::Allocation(CaptionLeft, 0, natW, natH), -1);
}

void GroupFrame::drawDecoration(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height)
{
    int minH = 0, natH = 0, ignore = 0;
    caption_.measure(Gtk::Orientation::VERTICAL, -1, minH, natH, ignore, ignore);
    const double top = natH / 2 + 0.5;
    // Etched: a shadow line with a highlight line one pixel below and to the right.
    cr->set_line_width(1);
    cr->set_source_rgb(0x80 / 255.0, 0x80 / 255.0, 0x80 / 255.0);
    cr->rectangle(0.5, top, width - 2, height - top - 1.5);
    cr->stroke();
    cr->set_source_rgb(1, 1, 1);
    cr->rectangle(1.5, top + 1, width - 2, height - top - 1.5);
    cr->stroke();
}

ControlHost::DecorationEdges GroupFrame::decorationEdges() const
{
    // The two etched lines: the top pair runs through the middle of the caption.
    int minH = 0, natH = 0, ignore = 0;
    caption_.measure(Gtk::Orientation::VERTICAL, -1, minH, natH, ignore, ignore);
    return {natH / 2 + 2, 2, 2, 2};
}
