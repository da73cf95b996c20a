// The search of the whole book on a large generated book: 300 documents, about 20 MB of HTML
// in Russian with Greek and Latin passages. Makes the index as the build does, then times the
// search of words from one letter to a phrase, common and rare, as the find bar runs it at
// each change of the text; also the index packed as the executable carries it, and the time to
// unpack it. Reports; asserts nothing.
// With --list (on a display) it also times the find bar's list of the documents found, filled
// and laid out until the main loop is idle, as the reader sees it at the next frame.
//   bench-book-search [--documents N] [--megabytes M] [--rounds R] [--list]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <glibmm/main.h>
#include <gdkmm/frameclock.h>
#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include "BookSearch.h"
#include "BookSearchList.h"
#include "TextIndex.h"

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const std::vector<std::string> Words = {
    "книга",   "рынок",  "партнёр", "сведения", "предприятие", "статистика", "ёлка",    "причал",  "северный",
    "при",     "и",      "в",       "на",       "что",         "отчёт",      "надёжный", "её",      "всё",
    "Москва",  "регион", "закон",   "данные",   "поставщик",   "покупатель", "цена",     "объём",   "доход",
    "Ελλάδα",  "λιμάνι", "φάρος",   "café",     "harbour",     "tide",       "déjà",     "naïve",   "東京"};

// One document of about `bytes` bytes: a title, a style, a script and paragraphs of words.
std::string document(int number, std::size_t bytes, std::mt19937& random)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Глава " + std::to_string(number) +
                       "</title>\n<style>p { margin: 0 0 1em }</style>\n<script>var chapter = " +
                       std::to_string(number) + ";</script></head>\n<body><h1>Глава " + std::to_string(number) +
                       "</h1>\n";
    std::uniform_int_distribution<std::size_t> pick(0, Words.size() - 1);
    while (html.size() < bytes) {
        html += "<p>";
        for (int w = 0; w < 60; ++w) {
            const std::string& word = Words[pick(random)];
            if (w % 17 == 5)
                html += "<b>" + word + "</b> ";
            else if (w % 23 == 11)
                html += "<a href=\"chapter" + std::to_string(number + 1) + ".html\">" + word + "</a> ";
            else
                html += word + (w % 9 == 8 ? ", " : " ");
        }
        html += "&mdash; конец абзаца.</p>\n";
    }
    // One word no other document has.
    html += "<p>Маркер" + std::to_string(number) + "</p>\n</body></html>\n";
    return html;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    int documents = 300, rounds = 30;
    double megabytes = 20;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--list") list = true;
        if (i + 1 >= argc) continue;
        if (option == "--documents") documents = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--megabytes") megabytes = std::max(0.1, std::atof(argv[i + 1]));
        if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    std::mt19937 random(19);
    const std::size_t each = static_cast<std::size_t>(megabytes * 1e6 / documents);
    std::vector<std::string> html;
    std::size_t total = 0;
    for (int d = 0; d < documents; ++d) {
        html.push_back(document(d, each, random));
        total += html.back().size();
    }

    auto start = Clock::now();
    std::vector<TextIndex::Document> texts;
    for (int d = 0; d < documents; ++d)
        texts.push_back(TextIndex::fromHtml("chapter" + std::to_string(d) + ".html", html[std::size_t(d)]));
    const std::string index = TextIndex::write(texts);
    const double made = millisecondsSince(start);

    start = Clock::now();
    const BookSearch search(index);
    const double read = millisecondsSince(start);

    std::printf("book: %d documents, %.1f MB of HTML; index %.1f MB, made in %.0f ms (build time), read in %.2f ms\n",
                documents, total / 1e6, index.size() / 1e6, made, read);
    // The index as the executable carries it (make-book packs it at level 9), and the time to
    // unpack it as the program does before its first search, in the background.
    std::string packed;
    for (int level : {1, 6, 9}) {
        start = Clock::now();
        std::string at = TextIndex::pack(index, level);
        const double took = millisecondsSince(start);
        std::printf("packed at zlib level %d: %.2f MB (%.1f %% of the index), in %.0f ms (build time)\n", level,
                    at.size() / 1e6, 100.0 * at.size() / index.size(), took);
        if (level == 9) packed = std::move(at);
    }
    std::vector<double> unpacking;
    for (int r = 0; r < std::min(rounds, 10); ++r) {
        start = Clock::now();
        const auto unpacked = BookSearch::unpack(packed);
        unpacking.push_back(millisecondsSince(start));
    }
    std::printf("unpacked and read (the program's background work): median %.0f ms, longest %.0f ms\n",
                median(unpacking), *std::max_element(unpacking.begin(), unpacking.end()));
    std::printf("%-22s %10s %10s %12s %12s\n", "words", "documents", "matches", "median ms", "longest ms");
    const char* queries[] = {"и",         "пр",     "при",      "ПАРТНЕР", "елка",    "надежный отчет", "маркер299",
                             "маркер0",   "Щъщъ",   "ελλαδα",   "CAFE",    "deja",    "東京",           "конец абзаца."};
    double worst = 0;
    for (const char* words : queries) {
        std::vector<double> times;
        std::size_t found = 0;
        unsigned matches = 0;
        for (int r = 0; r < rounds; ++r) {
            start = Clock::now();
            const auto result = search.search(words);
            times.push_back(millisecondsSince(start));
            found = result.size();
            matches = 0;
            for (const auto& document : result) matches += document.matches;
        }
        worst = std::max(worst, *std::max_element(times.begin(), times.end()));
        std::printf("%-22s %10zu %10u %12.2f %12.2f\n", words, found, matches, median(times),
                    *std::max_element(times.begin(), times.end()));
    }
    std::printf("longest search: %.2f ms (one frame at 60 Hz: 16.7 ms)\n", worst);
    if (!list) return 0;

    // The list as the find bar shows it, in a window of its own.
    auto application = Gtk::Application::create("example.bench.BookSearch", Gio::Application::Flags::NON_UNIQUE);
    application->register_application();
    Gtk::Window window;
    BookSearchList results;
    window.set_child(results);
    window.set_default_size(520, 400);
    window.present();
    auto idle = [] {
        auto context = Glib::MainContext::get_default();
        while (context->iteration(false)) {
        }
    };
    idle();
    // The list's rows made in the call, then the frame that shows them: from its update to the
    // end of its painting (layout, drawing), which is what the reader waits for beyond the search.
    Glib::RefPtr<Gdk::FrameClock> clock = window.get_frame_clock();
    Clock::time_point updateAt, paintedAt;
    bool painted = false;
    clock->signal_update().connect([&] { updateAt = Clock::now(); });
    struct Painted {
        Clock::time_point* at;
        bool* painted;
    } afterPaint{&paintedAt, &painted};
    g_signal_connect(clock->gobj(), "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                         auto* done = static_cast<Painted*>(data);
                         *done->at = Clock::now();
                         *done->painted = true;
                     }),
                     &afterPaint);
    std::printf("%-22s %6s %14s %14s\n", "words (list)", "rows", "made ms", "frame ms");
    for (const char* words : queries) {
        const auto found = search.search(words);
        std::vector<double> made, frame;
        for (int r = 0; r < std::min(rounds, 10); ++r) {
            results.show({});
            idle();
            painted = false;
            start = Clock::now();
            results.show(found);
            made.push_back(millisecondsSince(start));
            updateAt = Clock::now();
            window.queue_draw();
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            while (!painted && Clock::now() < deadline) Glib::MainContext::get_default()->iteration(true);
            frame.push_back(std::chrono::duration<double, std::milli>(paintedAt - updateAt).count());
        }
        std::printf("%-22s %6zu %14.2f %14.2f\n", words, found.size(), median(made), median(frame));
    }
    return 0;
}
