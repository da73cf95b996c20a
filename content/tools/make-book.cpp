// make-book: the publisher's tool, run by the build and by hand.
//   make-book p0|advert --host HOST --contact ADDRESS INPUT OUTPUT   store one document
//   make-book texts BOOK_INI OUTPUT                                   the window's texts as a header
//   make-book picture INPUT OUTPUT                                    check the picture, then copy it
//   make-book size FILE...                                            report the stored size
//   make-book new DIR                                                 start a book from the default one
//   make-book new --from-epub BOOK.epub DIR                           a book made from an EPUB
//   make-book order BOOK_INI OUTPUT                                   the reading order, as data/order
#include "BookDescription.h"
#include "BookEncoder.h"
#include "EpubBookFolder.h"
#include "EpubPublication.h"
#include "ReadingOrderKey.h"
#include "StoredPicture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#ifndef BOOK_DEFAULT_DIR
#error "BOOK_DEFAULT_DIR names the default book's folder"
#endif

namespace fs = std::filesystem;

namespace {

// Above this the executable and the reader's start grow noticeably; said, not refused.
constexpr std::uintmax_t LargeBook = 5 * 1000 * 1000;

// What a book's folder holds besides further documents.
const std::vector<std::string> BookFiles = {"book.ini", "book.html", "advert.html", "picture.jpg", "MAINICON.png"};

int usage() {
    std::cerr << "usage: make-book p0|advert --host HOST --contact ADDRESS INPUT OUTPUT\n"
                 "       make-book texts BOOK_INI OUTPUT\n"
                 "       make-book picture INPUT OUTPUT\n"
                 "       make-book size FILE...\n"
                 "       make-book new DIR\n"
                 "       make-book new --from-epub BOOK.epub DIR\n"
                 "       make-book order BOOK_INI OUTPUT\n"
                 "  p0       a document of the book: ASCII with numeric character references, windows-1252\n"
                 "  advert   the advert page: windows-1251\n"
                 "  texts    the window's texts from the book's description, as a C++ header\n"
                 "  picture  the picture, when it is a JPEG of 3 colour components that decodes whole, scaled\n"
                 "           down to what the panel shows at the largest scale when it is larger\n"
                 "  size     the size the book stores in the executable\n"
                 "  new      a new book's folder, a copy of the default book to edit; --from-epub: the EPUB's\n"
                 "           files, with book.ini from its package\n"
                 "  order    the reading order book.ini's [Book] ReadingOrder gives, for the program\n";
    return 2;
}

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string readFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw Failure(path + ": a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path + ": cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames, so a failed run never leaves a half-written file.
// Leaves an unchanged file alone, so that what includes it is not rebuilt for nothing.
void writeFile(const std::string& output, const std::string& bytes) {
    std::error_code ec;
    if (fs::exists(output, ec)) {
        try {
            if (readFile(output) == bytes) return;
        } catch (const Failure&) {
        }
    }
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw Failure("cannot write " + temporary);
    }
    fs::rename(temporary, output, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw Failure("cannot replace " + output + ": " + ec.message());
    }
}

int storeDocument(int argc, char** argv) {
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
    const std::string source = readFile(input);
    std::string stored;
    try {
        BookEncoder encoder({host, contact});
        stored = kind == "p0" ? encoder.encodeBook(source) : encoder.encodeAdvert(source);
    } catch (const BookEncoder::Error& e) {
        throw Failure(input + ": " + e.what());
    }
    writeFile(output, stored);
    return 0;
}

int writeTexts(const std::string& description, const std::string& output) {
    try {
        writeFile(output, BookDescription::load(description).header());
    } catch (const BookDescription::Error& e) {
        throw Failure(e.what());
    }
    return 0;
}

int checkPicture(const std::string& input, const std::string& output) {
    std::error_code ec;
    const auto size = fs::file_size(input, ec);
    if (const auto fault = StoredPicture::sizeFault(ec ? 0 : size); !fault.empty())  // before it is read
        throw Failure(input + ": " + fault);
    try {
        const StoredPicture picture(readFile(input));
        if (picture.scaled()) {
            const auto [width, height] = picture.source();
            const auto [storedWidth, storedHeight] = picture.stored();
            std::cout << "make-book: " << input << ": " << width << " × " << height << " pixels, stored as "
                      << storedWidth << " × " << storedHeight << ": what the panel shows at scale "
                      << StoredPicture::LargestScale << ", the largest the window supports ("
                      << StoredPicture::Panel.width << " × " << StoredPicture::Panel.height
                      << " at scale 1, from the top-left corner)\n";
        }
        writeFile(output, picture.bytes());
    } catch (const StoredPicture::Error& e) {
        throw Failure(input + ": " + e.what());
    }
    return 0;
}

std::string shortSize(std::uintmax_t bytes) {
    char text[32];
    if (bytes >= 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, bytes < 10000 ? "%.1f KB" : "%.0f KB", static_cast<double>(bytes) / 1e3);
    return text;
}

int reportSize(int argc, char** argv) {
    std::uintmax_t total = 0;
    std::string parts;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        const auto size = fs::file_size(argv[i], ec);
        if (ec) throw Failure(std::string(argv[i]) + ": " + ec.message());
        total += size;
        parts += (parts.empty() ? "" : ", ") + fs::path(argv[i]).filename().string() + " " + shortSize(size);
    }
    std::cout << "make-book: the book stores " << shortSize(total) << " in the executable (" << parts << ")\n";
    if (total > LargeBook)
        std::cout << "make-book: warning: a book of " << shortSize(total) << " makes an executable at least as large,\n"
                     "  and the reader's start and memory grow with it; consider smaller pictures and documents\n";
    return 0;
}

int newBook(const std::string& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_empty(folder, ec))
        throw Failure(folder + ": already exists and is not empty; name a new folder");
    fs::create_directories(folder, ec);
    if (ec) throw Failure(folder + ": cannot be made: " + ec.message());
    for (const auto& name : BookFiles) {
        fs::copy_file(fs::path(BOOK_DEFAULT_DIR) / name, fs::path(folder) / name, ec);
        if (ec) throw Failure(folder + "/" + name + ": cannot be copied: " + ec.message());
    }
    std::cout << "A new book in " << folder << ". Edit book.ini, book.html and advert.html, replace\n"
              << "picture.jpg and MAINICON.png, then build it:\n"
              << "  cmake -S <sources> -B build-book -DBOOK_DIR=" << fs::absolute(folder).string() << "\n"
              << "  cmake --build build-book\n";
    return 0;
}

// The EPUB's book, and the reading order: read and checked here, at build time.
int newBookFromEpub(const std::string& epub, const std::string& folder)
{
    try {
        const EpubPublication publication(epub);
        const auto report = EpubBookFolder::write(publication, folder, BOOK_DEFAULT_DIR);
        std::cout << "A new book in " << folder << ", made from " << epub << ":\n";
        for (const auto& line : report) std::cout << "  " << line << "\n";
        std::cout << "Then build it:\n"
                  << "  cmake -S <sources> -B build-book -DBOOK_DIR=" << fs::absolute(folder).string() << "\n"
                  << "  cmake --build build-book\n";
    } catch (const EpubPublication::Error& e) {
        throw Failure(e.what());
    }
    return 0;
}

int writeOrder(const std::string& description, const std::string& output)
{
    const std::string data = readFile(description);
    try {
        const auto order =
            ReadingOrderKey::parse(data, description, fs::path(description).parent_path().string());
        writeFile(output, ReadingOrderKey::stored(order, ReadingOrderKey::start(data)));
    } catch (const ReadingOrderKey::Error& e) {
        throw Failure(e.what());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "texts" && argc == 4) return writeTexts(argv[2], argv[3]);
        if (command == "picture" && argc == 4) return checkPicture(argv[2], argv[3]);
        if (command == "size" && argc > 2) return reportSize(argc, argv);
        if (command == "new" && argc == 3) return newBook(argv[2]);
        if (command == "new" && argc == 5 && std::string(argv[2]) == "--from-epub")
            return newBookFromEpub(argv[3], argv[4]);
        if (command == "order" && argc == 4) return writeOrder(argv[2], argv[3]);
        if (command == "p0" || command == "advert") return storeDocument(argc, argv);
    } catch (const Failure& e) {
        std::cerr << "make-book: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "make-book: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
