/*
 * Fills a popover list from the book's contents resource and reports the entry the user picks. The
 * resource is read on the first call of show() or entries(), and each entry becomes one row, so a
 * row's index is also its entry's index. Activating a row only notes the choice and starts the
 * closing; the popover's closed signal then either passes the entry on or gives the focus back.
 * attach() has to come before show(), which otherwise does nothing.
 */
#include "ContentsList.h"

#include <giomm/resource.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "BuildSettings.h"

namespace {
constexpr const char* ContentsName = "Содержание";
constexpr int IndentPerLevel = 14;
// As the context menu: without a compositor the theme's shadow and rounded corners show black.
constexpr const char* Style =
    "popover.contents > contents { padding: 4px; border-radius: 0; box-shadow: none;"
    " border-color: mix(@theme_base_color, @theme_fg_color, 0.25); }\n"
    "popover.contents row { padding: 3px 8px; }\n";

void nameAccessible(Gtk::Widget& widget, const char* name)
{
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
}
}  // namespace

ContentsList::ContentsList(Open open) : open_(std::move(open))
{
    popover_.add_css_class("contents");
    popover_.set_has_arrow(false);
    popover_.set_position(Gtk::PositionType::BOTTOM);
    popover_.set_halign(Gtk::Align::START);
    popover_.set_autohide(true);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_propagate_natural_height(true);
    scroller_.set_propagate_natural_width(true);
    scroller_.set_max_content_height(440);
    scroller_.set_min_content_width(280);
    scroller_.set_max_content_width(460);
    list_.set_selection_mode(Gtk::SelectionMode::BROWSE);
    list_.set_activate_on_single_click(true);
    nameAccessible(list_, ContentsName);
    nameAccessible(popover_, ContentsName);
    scroller_.set_child(list_);
    popover_.set_child(scroller_);

    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        const int at = row ? row->get_index() : -1;
        if (at < 0 || at >= static_cast<int>(entries_.size())) return;
        // The pointer stays good until the popover has closed, because fill() builds entries_ once
        // and nothing changes it afterwards.
        chosen_ = &entries_[at];
        popover_.popdown();
    });
    closed_ = popover_.signal_closed().connect([this] {
        // Both fields are emptied before open_ runs, so a choice or a focus target from this
        // showing cannot leak into the next closing.
        const BookContents::Entry* chosen = std::exchange(chosen_, nullptr);
        Gtk::Widget* before = std::exchange(focusBefore_, nullptr);
        if (chosen) {
            open_(*chosen);
        } else if (before && before->is_drawable()) {
            before->grab_focus();
        }
    });
}

ContentsList::~ContentsList()
{
    // Disconnected first, so that closing the popover during teardown neither calls open_ nor
    // moves the focus.
    closed_.disconnect();
    if (style_) Gtk::StyleContext::remove_provider_for_display(popover_.get_display(), style_);
    // set_parent() in attach() is undone by hand here, so the anchor must outlive this object.
    if (anchor_) popover_.unparent();
}

void ContentsList::attach(Gtk::Widget& anchor)
{
    anchor_ = &anchor;
    popover_.set_parent(anchor);
    style_ = Gtk::CssProvider::create();
    style_->load_from_data(Style);
    Gtk::StyleContext::add_provider_for_display(popover_.get_display(), style_,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

const std::vector<BookContents::Entry>& ContentsList::entries()
{
    fill();
    return entries_;
}

void ContentsList::fill()
{
    if (filled_) return;
    // Set before the read, so a failed lookup leaves the list empty and is not tried again.
    filled_ = true;
    // Read once, when first asked for: the cover needs none of it.
    try {
        auto data = Gio::Resource::lookup_data_global(BOOK_RESOURCE_PREFIX "/data/contents");
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(data->get_data(size));
        entries_ = BookContents::read(std::string_view(bytes, size));
    } catch (const Glib::Error&) {
        // A book built without contents: an empty list.
    }
    for (const auto& entry : entries_) {
        auto* label = Gtk::make_managed<Gtk::Label>(entry.title);
        label->set_xalign(0);
        label->set_ellipsize(Pango::EllipsizeMode::END);
        // Depth 0 starts at the edge; depth 2 gives a margin of 2 * 14 = 28 pixels.
        label->set_margin_start(entry.depth * IndentPerLevel);
        if (entry.depth == 0) label->add_css_class("heading");
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_child(*label);
        nameAccessible(*row, entry.title.c_str());
        list_.append(*row);
    }
}

void ContentsList::show()
{
    if (!anchor_) return;
    fill();
    // When show() is called on an open list, the focus is already inside it; saving it again would
    // lose the widget to return to.
    if (!isOpen()) {
        auto* root = dynamic_cast<Gtk::Window*>(anchor_->get_root());
        focusBefore_ = root ? root->get_focus() : nullptr;
    }
    popover_.set_pointing_to(Gdk::Rectangle(8, 7, 1, 1));
    popover_.popup();
    // An empty list has no first row, and the popover then comes up with nothing selected.
    if (auto* first = list_.get_row_at_index(0)) {
        list_.select_row(*first);
        first->grab_focus();
    }
}

void ContentsList::close() { popover_.popdown(); }
