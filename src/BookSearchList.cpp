#include "BookSearchList.h"

#include <gtk/gtk.h>
#include <glibmm/markup.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>

namespace {
std::string countText(unsigned matches)
{
    const unsigned tens = matches % 100, ones = matches % 10;
    const char* noun = ones == 1 && tens != 11                                 ? "совпадение"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "совпадения"
                                                                             : "совпадений";
    return std::to_string(matches) + " " + noun;
}

Gtk::Label* label(const std::string& text, bool markup = false)
{
    auto* label = Gtk::make_managed<Gtk::Label>();
    if (markup)
        label->set_markup(text);
    else
        label->set_text(text);
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    return label;
}
}  // namespace

BookSearchList::BookSearchList()
{
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_propagate_natural_height(true);
    set_max_content_height(300);
    set_size_request(480, -1);
    list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    list_.set_activate_on_single_click(true);
    list_.add_css_class("boxed-list");
    gtk_accessible_update_property(GTK_ACCESSIBLE(list_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Найдено в книге", -1);
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) { chosen_.emit(row->get_index()); });
    set_child(list_);
    set_visible(false);
}

void BookSearchList::show(const std::vector<BookSearch::Found>& found)
{
    for (Gtk::ListBoxRow* row : rows_) list_.remove(*row);
    rows_.clear();
    names_.clear();
    for (const BookSearch::Found& document : found) {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
        box->set_margin(6);
        auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
        auto* title = label("<b>" + Glib::Markup::escape_text(document.title) + "</b>", true);
        title->set_hexpand(true);
        auto* count = label(countText(document.matches));
        count->add_css_class("dim-label");
        heading->append(*title);
        heading->append(*count);
        const auto& snippet = document.snippet;
        box->append(*heading);
        box->append(*label(Glib::Markup::escape_text(snippet.before) + "<b>" + Glib::Markup::escape_text(snippet.match) +
                               "</b>" + Glib::Markup::escape_text(snippet.after),
                           true));
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_child(*box);
        const std::string name =
            document.title + ", " + countText(document.matches) + ": " + snippet.before + snippet.match + snippet.after;
        gtk_accessible_update_property(GTK_ACCESSIBLE(row->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
        list_.append(*row);
        rows_.push_back(row);
        names_.push_back(name);
    }
    get_vadjustment()->set_value(0);
    set_visible(!rows_.empty());
}

int BookSearchList::selected() const
{
    const Gtk::ListBoxRow* row = list_.get_selected_row();
    return row ? row->get_index() : -1;
}

std::string BookSearchList::move(int step)
{
    if (rows_.empty()) return "";
    const int from = selected();
    const int to = from < 0 ? 0 : std::clamp(from + step, 0, size() - 1);
    select(to);
    return names_[static_cast<std::size_t>(to)];
}

std::string BookSearchList::name(int row) const
{
    return row >= 0 && row < size() ? names_[static_cast<std::size_t>(row)] : "";
}

void BookSearchList::select(int index)
{
    Gtk::ListBoxRow& row = *rows_[static_cast<std::size_t>(index)];
    list_.select_row(row);
    // Into view, the focus staying in the entry.
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(GTK_WIDGET(row.gobj()), GTK_WIDGET(list_.gobj()), &bounds)) return;
    auto adjustment = get_vadjustment();
    const double top = bounds.origin.y, bottom = top + bounds.size.height;
    if (top < adjustment->get_value())
        adjustment->set_value(top);
    else if (bottom > adjustment->get_value() + adjustment->get_page_size())
        adjustment->set_value(bottom - adjustment->get_page_size());
}
