/*
 * Shows search results in a list whose row widgets are made in batches. show() replaces the
 * results and builds all their names at once, while addRows() appends widgets from where rows_
 * ends. found_ and names_ therefore share one index with the list, and rows_ covers only the first
 * part of it. Scrolling and move() both ask for more rows, and an activated row sends its index
 * through chosen_.
 */
#include "BookSearchList.h"

#include <gtk/gtk.h>
#include <glibmm/markup.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>

#include "FindStatus.h"

#include <algorithm>

namespace {
// `markup` is parsed as Pango markup, so callers escape any plain text they put into it.
Gtk::Label* label(const std::string& markup)
{
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_markup(markup);
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_margin(6);
    return label;
}
}  // namespace

BookSearchList::BookSearchList()
{
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    // As high as its rows need up to the maximum below, and scrolled beyond that.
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
    // The next page of rows once the end of those made comes into view.
    scrolled_ = get_vadjustment()->signal_value_changed().connect([this] {
        auto adjustment = get_vadjustment();
        // Asks one page early: with a page of 300 and an upper end of 1000, from a value of 400
        // on.
        if (adjustment->get_value() + 2 * adjustment->get_page_size() >= adjustment->get_upper()) addRows(RowsAtOnce);
    });
}

BookSearchList::~BookSearchList() { scrolled_.disconnect(); }

void BookSearchList::show(const std::vector<BookSearch::Found>& found)
{
    // rows_ holds bare pointers, so it is emptied together with the list.
    for (Gtk::ListBoxRow* row : rows_) list_.remove(*row);
    rows_.clear();
    names_.clear();
    found_ = found;
    for (const BookSearch::Found& document : found_) {
        const auto& snippet = document.snippet;
        names_.push_back(document.title + ", " + FindStatus::matchesText(document.matches) + ": " + snippet.before +
                         snippet.match + snippet.after);
    }
    // The new results are in place by now, as moving the adjustment can run the scroll handler,
    // which makes rows from found_ and names_.
    get_vadjustment()->set_value(0);
    addRows(RowsAtOnce);
    set_visible(!found_.empty());
}

void BookSearchList::addRows(std::size_t count)
{
    // Goes on after the last row made, and does nothing once each result has its row.
    for (std::size_t i = rows_.size(); i < found_.size() && count; ++i, --count) {
        // One label a row: the title and the count, and under them the snippet with the match in bold.
        const BookSearch::Found& document = found_[i];
        const auto& snippet = document.snippet;
        auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
        row->set_child(*label("<b>" + Glib::Markup::escape_text(document.title) + "</b>  <small>" +
                              FindStatus::matchesText(document.matches) + "</small>\n" +
                              Glib::Markup::escape_text(snippet.before) + "<b>" +
                              Glib::Markup::escape_text(snippet.match) + "</b>" +
                              Glib::Markup::escape_text(snippet.after)));
        gtk_accessible_update_property(GTK_ACCESSIBLE(row->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, names_[i].c_str(),
                                       -1);
        list_.append(*row);
        rows_.push_back(row);
    }
}

int BookSearchList::selected() const
{
    const Gtk::ListBoxRow* row = list_.get_selected_row();
    return row ? row->get_index() : -1;
}

std::string BookSearchList::move(int step)
{
    if (found_.empty()) return "";
    const int from = selected();
    // With no selection any step lands on row 0. Among 5 rows, a step of 1 from row 4 stays on row
    // 4.
    const int to = from < 0 ? 0 : std::clamp(from + step, 0, size() - 1);
    select(to);
    return names_[static_cast<std::size_t>(to)];
}

std::string BookSearchList::name(int row) const
{
    return row >= 0 && row < size() ? names_[static_cast<std::size_t>(row)] : "";
}

Gtk::Widget* BookSearchList::row(int index) const
{
    return index >= 0 && index < made() ? rows_[static_cast<std::size_t>(index)] : nullptr;
}

// `index` must lie within found_, as move() ensures: the row is used below without a further
// check.
void BookSearchList::select(int index)
{
    // Makes a full batch, or more where the row lies further on: with 20 rows made, index 20 asks
    // for 20 and index 45 for 26.
    if (static_cast<std::size_t>(index) >= rows_.size())
        addRows(std::max(RowsAtOnce, static_cast<std::size_t>(index) + 1 - rows_.size()));
    Gtk::ListBoxRow& row = *rows_[static_cast<std::size_t>(index)];
    list_.select_row(row);
    // Into view, the focus staying in the entry.
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(GTK_WIDGET(row.gobj()), GTK_WIDGET(list_.gobj()), &bounds)) return;
    auto adjustment = get_vadjustment();
    // Scrolls by the least that shows the row: with a value of 0 and a page of 300, a bottom of
    // 340 sets the value to 40.
    const double top = bounds.origin.y, bottom = top + bounds.size.height;
    if (top < adjustment->get_value())
        adjustment->set_value(top);
    else if (bottom > adjustment->get_value() + adjustment->get_page_size())
        adjustment->set_value(bottom - adjustment->get_page_size());
}
