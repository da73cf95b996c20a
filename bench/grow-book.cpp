// grow-book: makes a book FACTOR times the size of a stored P0 for the growth benchmark, by
// repeating the book's own paragraphs (those without links) before the subscription form. The
// stored form is kept: the result passes the same check as the real book.
//   grow-book FACTOR --host HOST --contact ADDRESS INPUT OUTPUT
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "StoredFormCheck.h"

namespace {
int usage()
{
    std::cerr << "usage: grow-book FACTOR --host HOST --contact ADDRESS INPUT OUTPUT\n";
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
}  // namespace

int main(int argc, char** argv)
{
    std::string host, contact, input, output;
    int factor = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--host" || arg == "--contact") && i + 1 < argc) (arg == "--host" ? host : contact) = argv[++i];
        else if (!factor) factor = std::atoi(arg.c_str());
        else if (input.empty()) input = arg;
        else if (output.empty()) output = arg;
        else return usage();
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
