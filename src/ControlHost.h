#pragma once
#include <vector>

#include <gtkmm/widget.h>

#include "LayoutTypes.h"

// A widget that holds other widgets at fixed places, or aligned to its edges, and paints
// its own background. Children are clipped to it; later children lie above earlier ones.
class ControlHost : public Gtk::Widget {
public:
    ControlHost();
    ~ControlHost() override;

    // `bounds` are relative to this widget's top-left corner. An auto-sized child takes
    // its natural size at the given left and top.
    void add(Gtk::Widget& child, const Rect& bounds, Align align = Align::None, bool autoSize = false);

    int childWidth(const Gtk::Widget& child) const;
    void setChildWidth(const Gtk::Widget& child, int width);
    // Where the child was last placed, relative to this widget.
    Rect childPlacement(const Gtk::Widget& child) const;

    // Lets go of every child, so that children may be destroyed before their host.
    void removeAll();

    void setBackground(Colour colour);
    void setNaturalSize(int width, int height);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

    // Painted over the background, under the children.
    virtual void drawDecoration(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
    // How far in from each side the decoration reaches; only these strips are drawn with cairo.
    struct DecorationEdges {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    virtual DecorationEdges decorationEdges() const;

private:
    struct Child {
        Gtk::Widget* widget;
        Rect bounds;
        Align align;
        bool autoSize;
        Rect placed;
    };
    Child* find(const Gtk::Widget& widget);
    const Child* find(const Gtk::Widget& widget) const;

    std::vector<Child> children_;
    Colour background_ = ParentColour;
    int naturalWidth_ = 0, naturalHeight_ = 0;
};
