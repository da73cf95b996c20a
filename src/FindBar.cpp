#include "FindBar.h"

#include <gtk/gtk.h>

#include "Accessibility.h"
#include "BuildSettings.h"

namespace {
constexpr const char* PageEntryName = "Найти на странице";
constexpr const char* BookEntryName = "Найти в книге";

void name(Gtk::Widget& widget, const char* text)
{
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text, -1);
}

bool isReturn(guint key) { return key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter; }
}  // namespace

FindBar::FindBar(Browser& browser) : FindBar(browser, BookSearchIndex::carried()) {}

FindBar::FindBar(Browser& browser, std::string_view packedIndex) : browser_(browser), index_(packedIndex)
{
    // A search of the book typed while the index was being unpacked is answered now.
    index_.signal_ready().connect([this] {
        if (isOpen() && mode_ == Mode::Book && !searched_.empty()) searchBook(searched_);
    });
    entry_.set_width_chars(28);
    entry_.set_search_delay(100);
    name(entry_, PageEntryName);
    previous_.set_icon_name("go-up-symbolic");
    previous_.set_tooltip_text("Предыдущее совпадение");
    name(previous_, "Предыдущее совпадение");
    next_.set_icon_name("go-down-symbolic");
    next_.set_tooltip_text("Следующее совпадение");
    name(next_, "Следующее совпадение");
    close_.set_icon_name("window-close-symbolic");
    close_.set_tooltip_text("Закрыть поиск");
    close_.add_css_class("flat");
    name(close_, "Закрыть поиск");
    // The keys of the entry do what the buttons do; Tab goes from the entry to the list, if
    // any, and on to the page.
    for (Gtk::Button* button : {&previous_, &next_, &close_}) {
        button->set_focusable(false);
        button->set_focus_on_click(false);
    }
    count_.add_css_class("dim-label");
    count_.set_width_chars(10);
    box_.append(entry_);
    box_.append(previous_);
    box_.append(next_);
    box_.append(count_);
    box_.append(close_);
    column_.append(box_);
    column_.append(results_);
    set_child(column_);
    set_show_close_button(false);  // its own has no name a screen reader could say
    set_visible(false);            // nor is the closed bar announced
    connect_entry(entry_);         // Escape in the entry closes the bar

    entry_.signal_search_changed().connect([this] { search(); });
    entry_.signal_activate().connect([this] {
        if (mode_ == Mode::Book)
            choose(std::max(results_.selected(), 0));
        else
            next();
    });
    entry_.signal_next_match().connect([this] { next(); });
    entry_.signal_previous_match().connect([this] { previous(); });
    previous_.signal_clicked().connect([this] { previous(); });
    next_.signal_clicked().connect([this] { next(); });
    close_.signal_clicked().connect([this] { close(); });
    results_.signal_chosen().connect([this](int row) { choose(row); });
    keys_ = Gtk::EventControllerKey::create();
    keys_->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            const bool shift = (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            if (shift && isReturn(key)) {
                previous();
                return true;
            }
            // Down and Up go through the list while the focus stays in the entry.
            if (mode_ == Mode::Book && (key == GDK_KEY_Down || key == GDK_KEY_KP_Down)) {
                next();
                return true;
            }
            if (mode_ == Mode::Book && (key == GDK_KEY_Up || key == GDK_KEY_KP_Up)) {
                previous();
                return true;
            }
            return false;
        },
        false);
    entry_.add_controller(keys_);
    mode_changed_ = property_search_mode_enabled().signal_changed().connect([this] {
        if (get_search_mode()) return;
        set_visible(false);
        browser_.endFind();
        status_.searching(true);
        searched_.clear();
        results_.show({});
        found_.clear();
        showStatus();
        closed_.emit();
    });
}

FindBar::~FindBar() { mode_changed_.disconnect(); }

void FindBar::open(Mode mode)
{
    if (mode == Mode::Book) index_.prepare();
    const bool wasOpen = isOpen(), modeChanged = mode != mode_;
    setMode(mode);
    set_visible(true);
    set_search_mode(true);
    entry_.grab_focus();
    entry_.select_region(0, -1);
    // Opened again on the same text, or in the other mode: its matches are shown again.
    if ((!wasOpen || modeChanged) && !entry_.get_text().empty()) {
        searched_.clear();
        search();
    }
}

void FindBar::close() { set_search_mode(false); }

void FindBar::setMode(Mode mode)
{
    if (mode == mode_) return;
    if (mode_ == Mode::Page) browser_.endFind();
    mode_ = mode;
    name(entry_, mode == Mode::Book ? BookEntryName : PageEntryName);
    // GTK 4.8's search entry has the property, not the entry's function gtkmm calls.
    g_object_set(entry_.gobj(), "placeholder-text", mode == Mode::Book ? BookEntryName : "", nullptr);
    if (mode == Mode::Page) {
        results_.show({});
        found_.clear();
    }
}

void FindBar::search()
{
    const std::string text = entry_.get_text();
    // The text the bar took from the chosen document is already being found: the entry tells
    // of it when it is set (and, on GTK 4.8, of the empty text it passes through) and later again.
    if (adopting_ || text == searched_) return;
    searched_ = text;
    status_.searching(text.empty());
    showStatus();
    const unsigned search = ++searches_;
    if (mode_ == Mode::Book) {
        searchBook(text);
        return;
    }
    if (text.empty()) {
        browser_.endFind();
        return;
    }
    browser_.findInPage(text, [this, search](unsigned matches) {
        if (search == searches_) answer(matches);
    });
}

void FindBar::searchBook(const std::string& text)
{
    // Until the index is ready the bar says nothing; its answer comes once it is.
    const BookSearch* book = index_.search();
    found_ = book && !text.empty() ? book->search(text) : std::vector<BookSearch::Found>{};
    results_.show(found_);
    if (!text.empty() && index_.pending()) return;
    unsigned matches = 0;
    for (const BookSearch::Found& document : found_) matches += document.matches;
    status_.foundInBook(matches, static_cast<unsigned>(found_.size()));
    showStatus();
}

void FindBar::choose(int row)
{
    if (mode_ != Mode::Book || row < 0 || row >= static_cast<int>(found_.size())) return;
    const BookSearch::Found document = found_[static_cast<std::size_t>(row)];
    // From here the bar finds in the page, starting with the document's own spelling of the
    // match, which the page's find surely takes for the same words.
    setMode(Mode::Page);
    searched_ = document.spelling;
    adopting_ = true;
    entry_.set_text(document.spelling);
    adopting_ = false;
    entry_.set_position(-1);
    status_.searching(false);
    showStatus();
    const unsigned search = ++searches_;
    chosen_.emit(document.document);
    browser_.findOnceLoaded(document.spelling, [this, search](unsigned matches) {
        if (search == searches_) answer(matches);
    });
}

void FindBar::answer(unsigned matches)
{
    status_.found(matches);
    showStatus();
}

void FindBar::next()
{
    if (mode_ == Mode::Book) {
        if (const std::string name = results_.move(1); !name.empty()) Accessibility::announce(entry_, name);
        return;
    }
    if (!status_.matches()) return;
    browser_.findAgain(true);
    status_.next();
    showStatus();
}

void FindBar::previous()
{
    if (mode_ == Mode::Book) {
        if (const std::string name = results_.move(-1); !name.empty()) Accessibility::announce(entry_, name);
        return;
    }
    if (!status_.matches()) return;
    browser_.findAgain(false);
    status_.previous();
    showStatus();
}

void FindBar::showStatus()
{
    const bool changed = status_.text() != std::string(count_.get_text());
    count_.set_text(status_.text());
    count_.set_visible(!status_.text().empty());  // an empty label would be announced by its type
    if (status_.notFound())
        entry_.add_css_class("error");
    else
        entry_.remove_css_class("error");
    // A reader hears the count as it changes ("2 из 5", "Не найдено") while the focus stays in the entry.
    if (changed && !status_.text().empty()) Accessibility::announce(entry_, status_.text());
}
