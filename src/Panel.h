#pragma once
#include <gtkmm/label.h>

#include "ControlHost.h"

// A panel: a coloured area with a raised edge (single or double) and an optional caption
// centred in it.
class Panel : public ControlHost {
public:
    explicit Panel(const ElementSpec& spec);
    ~Panel() override;

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void drawDecoration(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) override;
    DecorationEdges decorationEdges() const override;

private:
    Edge edge_;
    Gtk::Label caption_;
};
