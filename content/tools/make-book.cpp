// make-book: builds the stored form of one of the book's documents from its UTF-8 source.
//   make-book p0|advert --host HOST --contact ADDRESS INPUT OUTPUT
#include "BookEncoder.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: make-book p0|advert --host HOST --contact ADDRESS INPUT OUTPUT\n"
                 "  p0      the book's text: ASCII with numeric character references, windows-1252\n"
                 "  advert  the advert page: windows-1251\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string kind, host, contact, input, output;
    bool haveHost = false, haveContact = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--host" || arg == "--contact") && i + 1 < argc) {
            (arg == "--host" ? host : contact) = argv[++i];
            (arg == "--host" ? haveHost : haveContact) = true;
        } else if (kind.empty()) {
            kind = arg;
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return usage();
        }
    }
    if ((kind != "p0" && kind != "advert") || !haveHost || !haveContact || input.empty() || output.empty())
        return usage();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "make-book: cannot read " << input << "\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string stored;
    try {
        BookEncoder encoder({host, contact});
        stored = kind == "p0" ? encoder.encodeBook(source) : encoder.encodeAdvert(source);
    } catch (const BookEncoder::Error& e) {
        std::cerr << "make-book: " << input << ": " << e.what() << "\n";
        return 1;
    }

    // Write beside the target and rename, so a failed run never leaves a half-written document.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
        if (!out) {
            std::cerr << "make-book: cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::cerr << "make-book: cannot replace " << output << ": " << ec.message() << "\n";
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    return 0;
}
