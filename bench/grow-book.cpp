// grow-book: makes a book FACTOR times the size of a stored P0 for the growth benchmark, by
// repeating the book's own paragraphs (those without links) before the subscription form. The
// stored form is kept: the result passes the same check as the real book.
//   grow-book FACTOR --host HOST --contact ADDRESS INPUT OUTPUT
// Or a large book folder for the kit, from a small book's folder (its book.ini, advert,
// picture and icon): a start document that links to DOCUMENTS chapters of about BYTES in all,
// kept in the folder chapters/, the first link a block at the top of the page, as in the second
// sample book.
//   grow-book folder --documents N --bytes BYTES TEMPLATE_FOLDER OUTPUT_FOLDER
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "StoredFormCheck.h"

namespace {
int usage()
{
    std::cerr << "usage: grow-book FACTOR --host HOST --contact ADDRESS INPUT OUTPUT\n"
                 "       grow-book folder --documents N --bytes BYTES TEMPLATE_FOLDER OUTPUT_FOLDER\n";
    return 2;
}

// The paragraphs before `end` that hold no link, each with the line break after it.
std::string linkFreeParagraphs(const std::string& book, std::size_t end)
{
    std::string found;
    for (std::size_t at = book.find("<p"); at < end; at = book.find("<p", at)) {
        const char next = book[at + 2];
        const std::size_t close = book.find("</p>", at);
        if ((next != '>' && next != ' ') || close == std::string::npos || close > end) {
            at += 2;
            continue;
        }
        const std::string paragraph = book.substr(at, close + 4 - at);
        if (paragraph.find("<a ") == std::string::npos) found += paragraph + "\n\n";
        at = close + 4;
    }
    return found;
}

// Plain ASCII prose, the same for every run.
std::string prose(std::size_t bytes, unsigned seed)
{
    static const char* const words[] = {"harbour", "tide",  "lantern", "chart",  "coast", "north", "pier",
                                        "channel", "sound", "beacon",  "shoal",  "cape",  "bay",   "current",
                                        "depth",   "reef",  "mooring", "fathom", "cove",  "light", "keeper"};
    std::string text;
    unsigned state = seed * 2654435761u + 1;
    while (text.size() < bytes) {
        text += "<p>";
        for (int sentence = 0; sentence < 6; ++sentence) {
            for (int word = 0; word < 12; ++word) {
                state = state * 1103515245u + 12345u;
                std::string next = words[(state >> 16) % (sizeof words / sizeof *words)];
                if (word == 0) next[0] = static_cast<char>(next[0] - 'a' + 'A');
                text += next + (word == 11 ? ". " : " ");
            }
        }
        text += "</p>\n";
    }
    return text;
}

std::string chapterName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "chapter%03d", n);
    return name;
}

const char* const Head =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";

int largeFolder(int argc, char** argv)
{
    long documents = 0, bytes = 0;
    std::string from, to;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--documents" && i + 1 < argc)
            documents = std::atol(argv[++i]);
        else if (arg == "--bytes" && i + 1 < argc)
            bytes = std::atol(argv[++i]);
        else if (from.empty())
            from = arg;
        else if (to.empty())
            to = arg;
        else
            return usage();
    }
    if (documents < 1 || bytes < 1 || from.empty() || to.empty()) return usage();
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(to) / "chapters");
    for (const char* file : {"advert.html", "picture.jpg", "MAINICON.png"})
        fs::copy_file(fs::path(from) / file, fs::path(to) / file, fs::copy_options::overwrite_existing);
    // Another executable and desktop identity, so that it installs beside the small book.
    std::ifstream ini(fs::path(from) / "book.ini");
    std::ofstream outIni(fs::path(to) / "book.ini", std::ios::trunc);
    for (std::string line; std::getline(ini, line);) {
        if (line.rfind("ExecutableName=", 0) == 0) line += " Large";
        if (line.rfind("ApplicationId=", 0) == 0) line += "Large";
        outIni << line << "\n";
    }

    const std::string style =
        "<style type=\"text/css\">\nbody { margin: 0 }\n"
        ".opening { height: 150px; background-color: #B03A2E; color: #FFFFFF }\n"
        "a.chapter { display: block; height: 120px; background-color: #2E86C1; color: #FFFFFF }\n"
        "</style>\n";
    std::ofstream index(fs::path(to) / "book.html", std::ios::trunc);
    index << Head << "<title>The large atlas</title>\n"
          << style << "</head>\n<body>\n"
          << "<div class=\"opening\"><h1>The large atlas</h1></div>\n"
          << "<p><a class=\"chapter\" href=\"chapters/" << chapterName(documents / 2 + 1) << ".html\">Chapter "
          << documents / 2 + 1 << "</a></p>\n<p>";
    for (long n = 1; n <= documents; ++n)
        index << "<a href=\"chapters/" << chapterName(n) << ".html\">" << n << "</a>\n";
    index << "</p>\n<p><a href=\"http://@PUBLISHER_SITE_HOST@/atlas/\" target=\"_blank\">the atlas online</a> · "
          << "<a href=\"mailto:@ADVERTISING_CONTACT_ADDRESS@\">write to us</a></p>\n</body>\n</html>\n";
    for (long n = 1; n <= documents; ++n) {
        std::ofstream chapter(fs::path(to) / "chapters" / (chapterName(n) + ".html"), std::ios::trunc);
        chapter << Head << "<title>Chapter " << n << "</title>\n"
                << style << "</head>\n<body>\n"
                << "<div class=\"opening\"><h1>Chapter " << n << "</h1></div>\n"
                << "<p><a href=\"../book.html\">Back to the beginning</a> · <a href=\""
                << chapterName(n % documents + 1) << ".html\">On</a></p>\n"
                << prose(static_cast<std::size_t>(bytes / documents), static_cast<unsigned>(n)) << "</body>\n</html>\n";
        if (!chapter) return 1;
    }
    return index && outIni ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "folder") return largeFolder(argc, argv);
    std::string host, contact, input, output;
    int factor = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--host" || arg == "--contact") && i + 1 < argc)
            (arg == "--host" ? host : contact) = argv[++i];
        else if (!factor)
            factor = std::atoi(arg.c_str());
        else if (input.empty())
            input = arg;
        else if (output.empty())
            output = arg;
        else
            return usage();
    }
    if (factor < 1 || host.empty() || contact.empty() || input.empty() || output.empty()) return usage();

    std::ifstream in(input, std::ios::binary);
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t form = book.rfind("<table align=\"center\"");
    const std::string paragraphs = form == std::string::npos ? "" : linkFreeParagraphs(book, form);
    if (paragraphs.empty()) {
        std::cerr << "grow-book: " << input << " has no form or no paragraph without links\n";
        return 1;
    }

    std::string grown = book.substr(0, form);
    const std::size_t wanted = book.size() * static_cast<std::size_t>(factor);
    while (grown.size() + (book.size() - form) < wanted) grown += paragraphs;
    grown += book.substr(form);

    const auto violations = StoredFormCheck({host, contact, ""}).checkBook(grown);
    for (const auto& v : violations) std::cerr << "grow-book: " << v << "\n";
    if (!violations.empty()) return 1;

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(grown.data(), static_cast<std::streamsize>(grown.size()));
    return out ? 0 : 1;
}
