// make-book: the publisher's tool, run by the build and by hand.
//   make-book p0|advert|document [--as-written] [--path PATH] --host HOST --contact ADDRESS INPUT OUTPUT
//                                                 store one document
//   make-book texts BOOK_INI OUTPUT               the window's texts as a header
//   make-book picture INPUT OUTPUT                check the picture, then copy it
//   make-book bundle MANIFEST FRAME OUTPUT        the resource list of the book's files, and the report
//   make-book new DIR                             start a book from the default one
//   make-book index --host HOST --contact ADDRESS DIR OUTPUT FILE NAME...   the search index
//   make-book links [--broken-links stop|warn] [--host H --contact A] [--manifest M --start PATH] DIR REPORT
//                                                 check the references between the book's files
//   make-book new --from-epub BOOK.epub DIR       a book made from an EPUB
//   make-book order BOOK_INI OUTPUT               the reading order, as data/order
//   make-book contents BOOK_DIR OUTPUT            the book's contents (data/contents)
#include "BookContents.h"
#include "BookDescription.h"
#include "BookEncoder.h"
#include "LinkCheck.h"
#include "EpubBookFolder.h"
#include "EpubPublication.h"
#include "ReadingOrderKey.h"
#include "StoredPicture.h"
#include "TextIndex.h"
#include "platform/MarkupText.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <sstream>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <glib.h>

#ifndef BOOK_DEFAULT_DIR
#error "BOOK_DEFAULT_DIR names the default book's folder"
#endif

namespace fs = std::filesystem;

namespace {

// Above this the executable and the reader's start grow noticeably; said, not refused.
constexpr std::uintmax_t LargeBook = 5 * 1000 * 1000;

// What a book's folder holds besides further documents.
const std::vector<std::string> BookFiles = {"book.ini", "book.html", "advert.html", "picture.jpg", "MAINICON.png"};

// Returns the exit status instead of exiting, so that a command can end with "return usage()"
// before it has touched any file.
int usage() {
    std::cerr << "usage: make-book p0|advert|document [--as-written] [--path PATH] --host HOST --contact ADDRESS INPUT OUTPUT\n"
                 "       make-book texts BOOK_INI OUTPUT\n"
                 "       make-book picture INPUT OUTPUT\n"
                 "       make-book bundle MANIFEST FRAME OUTPUT\n"
                 "       make-book new DIR\n"
                 "       make-book index --host HOST --contact ADDRESS DIR OUTPUT FILE NAME [FILE NAME...]\n"
                 "       make-book links [--broken-links stop|warn] [--host HOST --contact ADDRESS]\n"
                 "                       [--manifest MANIFEST --start PATH] DIR REPORT\n"
                 "       make-book new --from-epub BOOK.epub DIR\n"
                 "       make-book order BOOK_INI OUTPUT\n"
                 "       make-book contents BOOK_DIR OUTPUT\n"
                 "  p0       the start document: ASCII with numeric character references, windows-1252;\n"
                 "           with --as-written as written (PATH: where it lies in the book's folder)\n"
                 "  advert   the advert page: windows-1251; with --as-written also as written when\n"
                 "           windows-1251 cannot carry it\n"
                 "  document a further document: like p0, or as written\n"
                 "  texts    the window's texts from the book's description, as a C++ header\n"
                 "  picture  the picture, when it is a JPEG of 3 colour components that decodes whole, scaled\n"
                 "           down to what the panel shows at the largest scale when it is larger\n"
                 "  bundle   the resource list of the files MANIFEST names (alias, stored file, kind, authored\n"
                 "           file per line), text files compressed where that makes them smaller, put into\n"
                 "           FRAME; says what the book stores, by kind\n"
                 "  new      a new book's folder, a copy of the default book to edit\n"
                 "  index    the search index of the documents FILE (in DIR) named NAME in the book\n"
                 "  links    every relative reference of the book's HTML and CSS files leads to a file of the book\n"
                 "           (those MANIFEST stores, or every file of DIR); with warn, broken ones are reported and\n"
                 "           the build goes on; REPORT lists the outside links\n"
                 "  new      a new book's folder, a copy of the default book to edit; --from-epub: the EPUB's\n"
                 "           files, with book.ini from its package\n"
                 "  order    the reading order book.ini's [Book] ReadingOrder gives, for the program\n"
                 "  contents the book's contents: the sections of [Book] Contents= (an EPUB 3 navigation\n"
                 "           document or an EPUB 2 toc.ncx), else each document's title and h1-h3\n";
    // Status 2 marks a wrong command line. A run that was understood but failed ends with 1, from
    // main or from checkLinks.
    return 2;
}

// The one error type the commands throw themselves. The library classes' own errors are caught in
// each command and thrown again as this, mostly to put the file's name before the message; main
// prints it and ends with status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the whole file as bytes, with no newline translation, so that stored sizes and comparisons
// are exact. An empty file gives an empty string; a file that cannot be opened throws.
std::string readFile(const std::string& path) {
    std::error_code ec;
    // Checked first because on Linux a folder can be opened as a stream and then yields no bytes,
    // so it would pass for an empty file.
    if (fs::is_directory(path, ec)) throw Failure(path + ": a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path + ": cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes beside the target and renames, so a failed run never leaves a half-written file. The
// output is new even when its bytes are the same, so that make sees the step done (it would
// run it again, at each build); only the texts header is left alone when unchanged, for the
// sources that include it, and its build step has a stamp of its own.
void writeFile(const std::string& output, const std::string& bytes, bool keepUnchanged = false) {
    std::error_code ec;
    // The comparison reads the old output whole. If it cannot be read, the Failure is swallowed
    // and the file is simply written again, as an unreadable old copy is no reason to stop.
    if (keepUnchanged && fs::exists(output, ec)) {
        try {
            if (readFile(output) == bytes) return;
        } catch (const Failure&) {
        }
    }
    // The temporary lies in the output's own folder, so the rename stays within one file system
    // and does not become a copy.
    const std::string temporary = output + ".tmp";
    {
        // The inner block closes the stream before the rename; without it the last buffered bytes
        // could still be unwritten when the file gets its final name.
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

// Handles p0, advert and document. The options may stand anywhere among the positional arguments,
// which are taken in the order kind, input, output. A fourth positional argument, or an option
// lacking its value at the end, leads to the usage text or is taken as a positional argument.
int storeDocument(int argc, char** argv) {
    std::string kind, host, contact, input, output, path;
    // Whether an option was given is kept apart from its value, so that an empty host or contact
    // is accepted while a forgotten one is refused.
    bool haveHost = false, haveContact = false, asWritten = false;
    // Starts at 1, not 2 as in the other commands, because the command word itself is the
    // document's kind and is collected as the first positional argument.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--host" || arg == "--contact" || arg == "--path") && i + 1 < argc) {
            (arg == "--host" ? host : arg == "--contact" ? contact : path) = argv[++i];
            if (arg != "--path") (arg == "--host" ? haveHost : haveContact) = true;
        } else if (arg == "--as-written") {
            asWritten = true;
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
    // --path is optional and is used only for p0 with --as-written; the other kinds ignore it.
    if ((kind != "p0" && kind != "advert" && kind != "document") || !haveHost || !haveContact || input.empty() ||
        output.empty())
        return usage();
    // The source is read, and below it is encoded in full, before anything is written, so a
    // document the encoder refuses leaves the earlier output in place.
    const std::string source = readFile(input);
    std::string stored, note;
    try {
        BookEncoder encoder({host, contact});
        if (!asWritten)
            stored = kind == "advert" ? encoder.encodeAdvert(source) : encoder.encodeBook(source);
        else if (kind == "advert")
            stored = encoder.storeAdvertAsWritten(source, note);
        else if (kind == "p0")
            stored = encoder.storeStartAsWritten(source, path);
        else
            stored = encoder.storeAsWritten(source);
    } catch (const BookEncoder::Error& e) {
        // The encoder is given only the text and not the input's name, so the name is added here
        // for the message.
        throw Failure(input + ": " + e.what());
    }
    writeFile(output, stored);
    // What the report says of this document beyond its size.
    const std::string notePath = output + ".note";
    std::error_code ec;
    // Only an advert stored as written can set the note. In the other cases a note left by an
    // earlier run has to go, because bundle prints any file named after the stored file plus
    // ".note" in its report.
    if (note.empty())
        fs::remove(notePath, ec);
    else
        writeFile(notePath, fs::path(input).filename().string() + ": " + note);
    return 0;
}

// Turns the book's description into the header. The description is loaded and the header made
// before writeFile is entered, so a faulty description leaves the old header untouched. The last
// argument keeps an unchanged header's time, which spares the sources including it a rebuild.
int writeTexts(const std::string& description, const std::string& output) {
    try {
        writeFile(output, BookDescription::load(description).header(), true);
    } catch (const BookDescription::Error& e) {
        throw Failure(e.what());
    }
    return 0;
}

// Checks in two stages: first the size the file system gives, then the picture itself, which
// StoredPicture examines as it is constructed. The output is written only after both, and holds
// the bytes StoredPicture gives, which need not be the input's when it was scaled.
int checkPicture(const std::string& input, const std::string& output) {
    std::error_code ec;
    // If the size cannot be had, 0 is passed on in its place, since file_size then returns the
    // largest value of its type.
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

// Decimal units, not powers of two. 999 gives "999 B", 1000 gives "1.0 KB", 9500 gives "9.5 KB",
// 12345 gives "12 KB" and 2500000 gives "2.5 MB"; the single decimal is dropped from 10000 bytes
// up to the first megabyte.
std::string shortSize(std::uintmax_t bytes) {
    char text[32];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%ju B", bytes);
    else if (bytes >= 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, bytes < 10000 ? "%.1f KB" : "%.0f KB", static_cast<double>(bytes) / 1e3);
    return text;
}

// The size GResource stores a file in when compressed: zlib at its highest level, as
// glib-compile-resources compresses.
std::uintmax_t compressedSize(const std::string& bytes) {
    // The level has to stay in step with what the resource compiler uses, otherwise the sizes in
    // the report, and the choice made from them in bundle, no longer match what is stored.
    GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
    std::uintmax_t total = 0;
    // Scratch space that is overwritten in each round; only the number of bytes produced is kept.
    // An output of 150000 bytes therefore needs at least three rounds of 65536.
    std::string buffer(65536, '\0');
    std::size_t in = 0;
    // One call may take only part of the input or fill the buffer, so the loop goes on from the
    // offset reached until the converter says it has finished. The whole input is in memory, which
    // is why the end-of-input flag is set from the first call.
    for (;;) {
        gsize read = 0, written = 0;
        const auto flags = G_CONVERTER_INPUT_AT_END;
        GError* error = nullptr;
        const GConverterResult result =
            g_converter_convert(G_CONVERTER(compressor), bytes.data() + in, bytes.size() - in, buffer.data(),
                                buffer.size(), flags, &read, &written, &error);
        if (result == G_CONVERTER_ERROR) {
            g_error_free(error);
            // The largest value can never be smaller than the plain size, so after an error bundle
            // stores the file uncompressed instead of failing.
            total = UINTMAX_MAX;
            break;
        }
        in += read;
        total += written;
        if (result == G_CONVERTER_FINISHED) break;
    }
    g_object_unref(compressor);
    return total;
}

// The kind a file is counted under in the report, by its name.
std::string reportKind(const std::string& alias) {
    // A name without a dot gets an empty extension, as the substring then starts at the name's
    // end. That is why the two documents stored without one, html/P0 and html/ADVERT, are named in
    // the test below.
    std::string extension = alias.substr(alias.rfind('.') == std::string::npos ? alias.size() : alias.rfind('.') + 1);
    // The cast to unsigned char is required: tolower is undefined for negative values, which the
    // bytes of a UTF-8 name have where char is signed.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (alias == "html/P0" || alias == "html/ADVERT" || extension == "html" || extension == "htm" ||
        extension == "xhtml" || extension == "xht")
        return "documents";
    if (extension == "css") return "stylesheets";
    if (extension == "js" || extension == "mjs" || extension == "json") return "scripts";
    if (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "gif" || extension == "webp" ||
        extension == "avif" || extension == "svg" || extension == "ico")
        return "images";
    if (extension == "woff" || extension == "woff2" || extension == "ttf" || extension == "otf") return "fonts";
    // These names are also the keys of the tallies in bundle, whose list of report rows must hold
    // each of them. A kind added here and not there would count in the total but get no row.
    return "other files";
}

// Files whose stored form compresses: text, and fonts that are not compressed already.
bool compressible(const std::string& alias) {
    // Builds on the report's kinds and adds single extensions from "images", "fonts" and "other
    // files". This is only a candidate list: bundle still compresses a file only when that makes
    // it smaller.
    const std::string kind = reportKind(alias);
    std::string extension = alias.substr(alias.rfind('.') + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kind == "documents" || kind == "stylesheets" || kind == "scripts" || extension == "svg" ||
           extension == "ico" || extension == "ttf" || extension == "otf" || extension == "txt" || extension == "xml" ||
           extension == "ncx" || extension == "opf";
}

// Goes through the manifest once, building the resource entries and the report's sums side by
// side, then fills the frame and prints the report. Nothing is written until the whole manifest
// has been read and accepted, so a bad line or a missing file leaves the old list in place.
int bundle(const std::string& manifest, const std::string& frame, const std::string& output) {
    struct Tally {
        int files = 0;
        // Both in bytes: the size of the file as its author left it, and the size it takes in the
        // executable after any compression.
        std::uintmax_t authored = 0, stored = 0;
    };
    // Filled on first use, so a kind without files has no entry and the report leaves its row out.
    std::map<std::string, Tally> kinds;
    Tally all;
    std::string entries, notes;
    std::istringstream lines(readFile(manifest));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        // Splits at tabs and keeps empty fields, so the count of four is a count of tabs: a line
        // with three tabs passes even if a field between them is empty.
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() != 4) throw Failure(manifest + ": a line is not alias, stored file, kind, authored file");
        // Names for the four fields, as references into the vector; they hold only within this
        // round of the loop.
        const auto& [alias, stored, kind, authored] = std::tie(fields[0], fields[1], fields[2], fields[3]);
        // The resource list is UTF-8 XML, and the book's links name files in UTF-8.
        if (!g_utf8_validate(alias.data(), static_cast<gssize>(alias.size()), nullptr))
            throw Failure(authored + ": its name is not UTF-8, which the book's links cannot name: rename it");
        const std::string bytes = readFile(stored);
        std::error_code ec;
        // A missing authored file is not an error here: the sum below counts it as 0 bytes. The
        // error code must be used before the check for a note further down, which sets it again.
        const std::uintmax_t authoredSize = fs::file_size(authored, ec);
        std::uintmax_t storedSize = bytes.size();
        bool compressed = false;
        // The kind "keep" in the manifest switches compression off for that file, whatever its
        // name.
        if (kind != "keep" && compressible(alias)) {
            const std::uintmax_t smaller = compressedSize(bytes);
            // Strictly smaller, so equal sizes stay uncompressed. A file of 1000 bytes that packs
            // to 400 is marked compressed and counted as 400; an empty file stays plain, as its
            // zlib form is longer than nothing.
            compressed = smaller < storedSize;
            if (compressed) storedSize = smaller;
        }
        // The alias and the path are escaped because file names may hold characters such as & that
        // would break the XML. The path is made absolute so that the list does not depend on the
        // folder the resource compiler runs in.
        entries += "    <file alias=\"" + MarkupText::escape(alias) + "\"" +
                   (compressed ? " compressed=\"true\"" : "") + ">" + MarkupText::escape(fs::absolute(stored).string()) +
                   "</file>\n";
        // The book's main picture is counted by its alias, on a row of its own, and so is not part
        // of "images".
        Tally& tally = kinds[alias == "image/picture.jpg" ? "picture" : reportKind(alias)];
        for (Tally* t : {&tally, &all}) {
            ++t->files;
            t->authored += ec ? 0 : authoredSize;
            t->stored += storedSize;
        }
        // Picks up the remark that storing an advert as written may have left beside the stored
        // file.
        if (fs::exists(stored + ".note", ec)) notes += "  " + readFile(stored + ".note") + "\n";
    }
    std::string list = readFile(frame);
    // The line end belongs to the marker, as each entry brings its own. Replacing both leaves no
    // empty line, and with an empty manifest the marker's text simply vanishes.
    const std::string marker = "<!-- BOOK_FILES -->\n";
    const std::size_t at = list.find(marker);
    // A frame without the marker would give a list lacking the book's files, so it stops the build
    // here.
    if (at == std::string::npos) throw Failure(frame + ": no " + marker.substr(0, marker.size() - 1) + " to fill");
    list.replace(at, marker.size(), entries);
    // Written each time: everything made from the list is made again anyway, as its files changed.
    writeFile(output, list, false);

    std::ostringstream report;
    report << "make-book: the book stores " << shortSize(all.stored) << " in the executable (" << all.files
           << (all.files == 1 ? " file, " : " files, ") << shortSize(all.authored) << " as written):\n";
    // The fixed order of the rows; the map alone would give them alphabetically.
    for (const char* kind : {"documents", "stylesheets", "scripts", "images", "fonts", "other files", "picture"}) {
        const auto found = kinds.find(kind);
        if (found == kinds.end()) continue;
        char row[160];
        std::snprintf(row, sizeof row, "  %-12s %5d  %9s as written  %9s stored\n", kind, found->second.files,
                      shortSize(found->second.authored).c_str(), shortSize(found->second.stored).c_str());
        report << row;
    }
    report << notes;
    if (all.stored > LargeBook)
        report << "make-book: warning: a book of " << shortSize(all.stored) << " makes an executable at least as large,\n"
                  "  and the reader's start and memory grow with it; consider smaller pictures and documents\n";
    // Printed last, so the report appears only once the list has been written.
    std::cout << report.str();
    return 0;
}

// Takes a folder that does not exist or is empty, so that no file already there is mixed with the
// copied ones. create_directories also makes missing parents and accepts an existing empty folder.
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


// Every file of the book's folder, as paths relative to it; names starting with "." (a
// version-control folder, an editor's files) are not the book's.
std::vector<std::string> bookFiles(const fs::path& folder)
{
    // The paths use "/" as separator and are sorted, since the directory walk has no fixed order;
    // the link report thus comes out the same from run to run.
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw Failure(folder.string() + ": not a folder");
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            // Skipping the entry alone would still let the walk descend into it, so a hidden
            // folder has to be closed off explicitly.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder).generic_string());
    }
    // An error ends the loop just as the last entry does; without this check a folder that cannot
    // be read would look like a book with few files or none.
    if (ec) throw Failure(folder.string() + ": cannot be read: " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

// The paths under which the book's files are served, from the manifest make-book bundle reads
// (alias, stored file, kind, authored file per line); `authored` gets the authored files' paths
// in the book's folder, once each.
std::vector<std::string> servedFiles(const std::string& manifest, const fs::path& folder,
                                     std::vector<std::string>& authored)
{
    constexpr std::string_view Documents = "html/";
    // Only aliases under "html/" count as served, and without that prefix: "html/css/a.css"
    // becomes "css/a.css". A file stored under another alias is still checked for its own
    // references, through the authored list.
    std::vector<std::string> served;
    std::istringstream lines(readFile(manifest));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            // For the last field tab is npos, and the huge length that results is cut by substr to
            // the rest of the line.
            fields.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        if (fields.size() != 4) throw Failure(manifest + ": a line is not alias, stored file, kind, authored file");
        if (fields[0].starts_with(Documents)) served.push_back(fields[0].substr(Documents.size()));
        // A purely textual step that does not look at the disk: the authored paths and the folder
        // must both be absolute or both relative, otherwise the result is empty.
        const std::string path = fs::path(fields[3]).lexically_relative(folder).generic_string();
        // One authored file may be stored under more than one alias; it is checked once, so its
        // broken references are not reported twice.
        if (std::find(authored.begin(), authored.end(), path) == authored.end()) authored.push_back(path);
    }
    return served;
}

// Finds the references in the book's files and sorts them into broken ones and those leading
// outside. With "stop" a broken one ends the run with status 1 and no report; otherwise the report
// holds the "broken:" lines followed by the "outside:" lines.
int checkLinks(int argc, char** argv)
{
    std::string mode = "stop", folder, output, host, contact, manifest, start = "book.html";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--broken-links" && i + 1 < argc)
            mode = argv[++i];
        else if (arg == "--host" && i + 1 < argc)
            host = argv[++i];
        else if (arg == "--contact" && i + 1 < argc)
            contact = argv[++i];
        else if (arg == "--manifest" && i + 1 < argc)
            manifest = argv[++i];
        else if (arg == "--start" && i + 1 < argc)
            start = argv[++i];
        else if (folder.empty())
            folder = arg;
        else if (output.empty())
            output = arg;
        else
            return usage();
    }
    if ((mode != "stop" && mode != "warn") || folder.empty() || output.empty()) return usage();
    // What the book serves, and the files whose references are checked.
    std::vector<std::string> served, checked;
    // Without a manifest the folder stands for the book: each file found is both a possible target
    // and a candidate for checking. With one, the targets are the names the stored files are
    // served under, while the files read are the authored ones.
    if (manifest.empty()) {
        served = checked = bookFiles(folder);
    } else {
        served = servedFiles(manifest, folder, checked);
        // The start document, the advert page and the picture are reached by their names too.
        for (const std::string& name : {start, std::string("advert.html"), std::string("picture.jpg")})
            served.push_back(name);
    }
    // The set of targets is complete before the first file is checked, so a file may refer to one
    // that comes later. The one report gathers the findings of all files.
    const LinkCheck check(served);
    LinkCheck::Report report;
    for (const auto& file : checked)
        if (LinkCheck::checks(file)) check.check(file, readFile((fs::path(folder) / file).string()), report);

    // Puts the folder before each file name in the messages without doubling a slash the caller
    // already gave.
    const std::string shownFolder = folder.ends_with('/') ? folder : folder + "/";
    const bool stop = mode == "stop";
    std::string text;
    for (const auto& finding : report.broken) {
        const std::string line = LinkCheck::message(finding, shownFolder + finding.file);
        (stop ? std::cerr : std::cout) << "make-book: " << (stop ? "" : "warning: ") << line << "\n";
        text += "broken: " + line + "\n";
    }
    if (!report.broken.empty()) {
        const std::string count = std::to_string(report.broken.size()) +
                                  (report.broken.size() == 1 ? " reference leads" : " references lead");
        if (stop) {
            std::cerr << "make-book: " << count << " to no file of the book; mend "
                      << (report.broken.size() == 1 ? "it" : "them")
                      << ", or build anyway with BrokenLinks=warn under [Book] in book.ini\n";
            std::error_code ec;
            // The old report is removed as well, so that a build tool looking for this output does
            // not take the failed step for done.
            fs::remove(output, ec);
            return 1;
        }
        std::cout << "make-book: warning: " << count << " to no file of the book (BrokenLinks=warn)\n";
    }
    // Each outside address once, as the stored documents give it, with how often and where it is
    // first written.
    auto filled = [&](std::string address) {
        for (const auto& [placeholder, value] : {std::pair{std::string("@PUBLISHER_SITE_HOST@"), host},
                                                 std::pair{std::string("@ADVERTISING_CONTACT_ADDRESS@"), contact}})
            for (std::size_t at; !value.empty() && (at = address.find(placeholder)) != std::string::npos;)
                address.replace(at, placeholder.size(), value);
        return address;
    };
    // Keyed by the filled address, so two links written differently but leading to the same
    // address count as one; the pair holds the count and the first place. The map also puts the
    // addresses in order.
    std::map<std::string, std::pair<int, std::string>> outside;
    for (const auto& finding : report.external) {
        auto& [count, place] = outside[filled(finding.target.path)];
        // The count is tested before it is raised, so only the first finding sets the place. An
        // address met three times is shown with its first file and line, then "3 times".
        if (count++ == 0) place = finding.file + ":" + std::to_string(finding.line);
    }
    if (!outside.empty()) {
        std::cout << "make-book: " << report.external.size() << (report.external.size() == 1 ? " link to " : " links to ")
                  << outside.size() << (outside.size() == 1 ? " address" : " addresses")
                  << " outside the book, not checked:\n";
        for (const auto& [address, seen] : outside) {
            const std::string line = "  " + address + "  (" + seen.second +
                                     (seen.first > 1 ? ", " + std::to_string(seen.first) + " times" : "") + ")";
            std::cout << "make-book:" << line << "\n";
            text += "outside:" + line + "\n";
        }
    }
    writeFile(output, text);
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

// The description is read once, and both the order and the start document are taken from those
// same bytes. Its folder is passed on too; for a bare "book.ini" that is an empty path.
int writeOrder(const std::string& description, const std::string& output)
{
    const std::string data = readFile(description);
    try {
        // The order is parsed in full before the output is touched, so a faulty key leaves the
        // earlier file in place.
        const auto order =
            ReadingOrderKey::parse(data, description, fs::path(description).parent_path().string());
        writeFile(output, ReadingOrderKey::stored(order, ReadingOrderKey::start(data)));
    } catch (const ReadingOrderKey::Error& e) {
        throw Failure(e.what());
    }
    return 0;
}

// A document's text in UTF-8, for its titles and headings: converted from the encoding it
// declares; what cannot be read becomes U+FFFD.
std::string asUtf8(const std::string& bytes) {
    std::string text = bytes;
    const std::string encoding = BookEncoder::declaredEncoding(bytes);
    // Documents that declare nothing, or UTF-8, skip the conversion and go straight to the repair
    // below.
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") {
        gsize written = 0;
        // A null result, from an unknown encoding or bytes that do not fit it, is not an error:
        // the original bytes stay, and the ones that are not UTF-8 are replaced further down.
        if (gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", encoding.c_str(),
                                         nullptr, &written, nullptr)) {
            text.assign(converted, written);
            g_free(converted);
        }
    }
    // The byte order mark is valid UTF-8 and would survive the repair, so it is taken off here and
    // cannot become part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    text = valid;
    g_free(valid);
    return text;
}

// The book's contents, from [Book] Contents= when book.ini names a navigation document, else from
// its documents (every *.html of the folder but the advert page), the start document first.
int writeContents(const std::string& folder, const std::string& output) {
    // These defaults hold when book.ini cannot be loaded or lacks a key; neither case is an error
    // here.
    std::string start = "book.html", navigation, reading;
    GKeyFile* ini = g_key_file_new();
    if (g_key_file_load_from_file(ini, (fs::path(folder) / "book.ini").c_str(), G_KEY_FILE_NONE, nullptr)) {
        // Each key is paired with the address of its variable, so one loop fills all three and a
        // key that is not found leaves its default alone.
        for (auto [key, value] :
             {std::pair{"Start", &start}, std::pair{"Contents", &navigation}, std::pair{"ReadingOrder", &reading}})
            if (gchar* text = g_key_file_get_string(ini, "Book", key, nullptr)) {
                *value = text;
                // GLib hands over ownership of the string, so it is freed once it has been copied.
                g_free(text);
            }
    }
    g_key_file_free(ini);
    std::vector<std::string> readingOrder;
    // Splits at semicolons and drops empty pieces. With "a.html;;b.html;" the pieces start at 0, 7
    // and 8: the second is empty and skipped, and the start then moves to 15, the length, which
    // ends the loop. The minimum handles a last piece without a semicolon.
    for (std::size_t from = 0; from < reading.size();) {
        const std::size_t end = std::min(reading.find(';', from), reading.size());
        if (end > from) readingOrder.push_back(reading.substr(from, end - from));
        from = end + 1;
    }

    // Normalising first brings out a path that leaves the folder by a detour: "a/../../x" becomes
    // "../x" and is refused, while "a/../toc.ncx" becomes "toc.ncx" and is accepted.
    const fs::path named = fs::path(navigation).lexically_normal();
    if (!navigation.empty() && (named.is_absolute() || named.empty() || *named.begin() == ".."))
        throw Failure(folder + "/book.ini: [Book] Contents=" + navigation + ": not a file of the book's folder");
    std::vector<BookContents::Document> documents;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = fs::relative(it->path(), folder).generic_string();
        // The lower-case copy serves only the tests of the name; the document is listed under its
        // path as written, which its links have to match.
        std::string lower = path;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Hidden files and folders (".git") are not the book's.
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // The whole relative path is compared, so only the advert page at the top of the folder is
        // left out; a file of that name in a subfolder counts as a document.
        if (!it->is_regular_file() || lower == "advert.html") continue;
        if (!lower.ends_with(".html") && !lower.ends_with(".htm") && !lower.ends_with(".xhtml")) continue;
        documents.push_back({path, asUtf8(readFile(it->path().string()))});
    }
    // Tells a walk cut short by an error from one that reached the end, so that incomplete
    // contents are not written.
    if (ec) throw Failure(folder + ": cannot be read: " + ec.message());
    try {
        const auto entries = navigation.empty()
                                 ? BookContents::fromDocuments(documents, start, readingOrder)
                                 : BookContents::fromNavigation(
                                       navigation, readFile((fs::path(folder) / navigation).string()), documents, start);
        writeFile(output, BookContents::write(entries));
    } catch (const BookContents::Error& e) {
        throw Failure(folder + "/" + e.what());
    }
    return 0;
}

// The search index: each document's text as its page shows it, from the authored document
// with the publisher's values filled in.
int writeIndex(int argc, char** argv) {
    std::string host, contact;
    std::vector<std::string> rest;
    bool haveHost = false, haveContact = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--host" || arg == "--contact") && i + 1 < argc) {
            (arg == "--host" ? host : contact) = argv[++i];
            (arg == "--host" ? haveHost : haveContact) = true;
        } else {
            rest.push_back(arg);
        }
    }
    // An odd count means a file without a name. Six arguments, folder, output, a.html, A, b.html,
    // B, give two documents, at i = 2 and i = 4. The folder and the output alone are accepted and
    // give an index of no documents.
    if (!haveHost || !haveContact || rest.size() < 2 || rest.size() % 2) return usage();
    const fs::path folder = rest[0];
    std::vector<TextIndex::Document> documents;
    try {
        // One encoder with the same two values serves all documents. The text is brought to UTF-8
        // before the values are filled in, and only then is it read as HTML.
        const BookEncoder encoder({host, contact});
        // Pairs: a document's path in the folder and its name in the book.
        for (std::size_t i = 2; i < rest.size(); i += 2)
            documents.push_back(
                TextIndex::fromHtml(rest[i + 1], encoder.substitute(asUtf8(readFile((folder / rest[i]).string())))));
    } catch (const BookEncoder::Error& e) {
        throw Failure(e.what());
    }
    // The unpacked form is kept beside the packed one because the message below states the size of
    // both.
    const std::string index = TextIndex::write(documents);
    // Packed: the program unpacks it once, in the background, before its first search.
    const std::string packed = TextIndex::pack(index);
    writeFile(rest[1], packed);
    std::cout << "make-book: the search index of " << documents.size()
              << (documents.size() == 1 ? " document" : " documents") << " stores " << shortSize(packed.size())
              << " in the executable besides the book's files (" << shortSize(index.size()) << " unpacked)\n";
    return 0;
}

}  // namespace

// Picks the command by its name and, where the number of arguments is fixed, by that number too,
// so a wrong count falls through to the usage text at the end. The commands with options get the
// whole argument list and check it themselves.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "texts" && argc == 4) return writeTexts(argv[2], argv[3]);
        if (command == "picture" && argc == 4) return checkPicture(argv[2], argv[3]);
        if (command == "bundle" && argc == 5) return bundle(argv[2], argv[3], argv[4]);
        // "new" has two forms that are told apart by the argument count: three for a copy of the
        // default book, five with --from-epub.
        if (command == "new" && argc == 3) return newBook(argv[2]);
        if (command == "links") return checkLinks(argc, argv);
        if (command == "new" && argc == 5 && std::string(argv[2]) == "--from-epub")
            return newBookFromEpub(argv[3], argv[4]);
        if (command == "order" && argc == 4) return writeOrder(argv[2], argv[3]);
        if (command == "contents" && argc == 4) return writeContents(argv[2], argv[3]);
        if (command == "p0" || command == "advert" || command == "document") return storeDocument(argc, argv);
        if (command == "index") return writeIndex(argc, argv);
    } catch (const Failure& e) {
        std::cerr << "make-book: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Catches what no command turned into a Failure, such as errors thrown by the file system
        // functions called without an error code. The build then sees status 1 and a message
        // instead of an abort.
        std::cerr << "make-book: " << e.what() << "\n";
        return 1;
    }
    // Reached for an unknown command, no command at all, or a known one with the wrong number of
    // arguments.
    return usage();
}
