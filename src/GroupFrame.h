#pragma once
#include <gtkmm/gesturedrag.h>
#include <gtkmm/label.h>

#include "ControlHost.h"

// A group frame: an etched rectangle with its caption on the top edge. A left press on
// the frame itself starts a drag that can be dropped nowhere: the pointer shows the
// no-drop cursor until the button is released, and the release does nothing.
class GroupFrame : public ControlHost {
public:
    explicit GroupFrame(const ElementSpec& spec);
    ~GroupFrame() override;

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void drawDecoration(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) override;
    DecorationEdges decorationEdges() const override;

private:
    void endHold();

    Gtk::Label caption_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    Glib::ustring restCursor_;
    sigc::connection afterRelease_;
};
