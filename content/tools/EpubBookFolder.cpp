/*
 * Turns an opened EPUB publication into the folder a book is built from. write() first looks for
 * reasons to refuse, then streams the publication's files to disk, adds the book.ini text that
 * description() composes, copies the default book's files and returns report lines for the user.
 * leftForThePublisher() scans that same text for values still empty, so it depends on the exact
 * line forms description() produces. The functions keep no state between calls. A failure to write
 * comes out as EpubPublication::Error, and what was written before it stays on disk.
 */
#include "EpubBookFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <glib.h>

#include "platform/AsciiText.h"

namespace fs = std::filesystem;

namespace {

// The files a book's folder holds in their roles; the publication's must not take their place.
const std::vector<std::string> OwnFiles = {"book.ini",     "advert.html", "picture.jpg",
                                           "MAINICON.png", "icon.svg",    "icon.png"};
// What is copied from the default book, for the publisher to replace.
const std::vector<std::string> DefaultFiles = {"advert.html", "picture.jpg", "MAINICON.png"};

// A value as a key file holds it: one line, backslashes doubled, outer spaces kept as \s.
std::string keyFileValue(const std::string& text)
{
    // Only the first and the last character can become \s: " a b " gives "\sa b\s", and inner
    // spaces stay as they are. A backslash is doubled so that the reader does not take it and the
    // next character for an escape. Line breaks are not handled here, so callers must pass
    // one-line text.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == ' ' && (i == 0 || i + 1 == text.size()))
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// The separator goes in front of a part once something has been written, so an empty list gives an
// empty string and empty parts at the front leave no separator behind.
std::string joined(const std::vector<std::string>& parts, const std::string& between)
{
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : between) + part;
    return out;
}

// The title on the cover's two lines, split at the space nearest its middle.
std::pair<std::string, std::string> coverLines(const std::string& title)
{
    // Lengths are counted in characters, not bytes, so that a title outside ASCII is also split by
    // what the reader sees.
    const glong length = g_utf8_strlen(title.c_str(), static_cast<gssize>(title.size()));
    std::size_t best = std::string::npos;
    // One more than the largest distance possible, so the first space found is taken whatever its
    // place.
    glong bestDistance = length + 1;
    for (std::size_t at = title.find(' '); at != std::string::npos; at = title.find(' ', at + 1)) {
        const glong before = g_utf8_strlen(title.c_str(), static_cast<gssize>(at));
        // Twice the distance from the middle, which keeps odd lengths in whole numbers. "War and
        // Peace" has 13 characters and spaces after 3 and 7: the distances are 13 - 6 = 7 and 14 -
        // 13 = 1, so it becomes "War and" and "Peace". On a tie the earlier space stays.
        const glong distance = before * 2 > length ? before * 2 - length : length - before * 2;
        if (distance < bestDistance) bestDistance = distance, best = at;
    }
    // A title without a space goes on the first line whole. The second line is then a single
    // space, written as \s, so that leftForThePublisher() does not report it as missing; with no
    // title both stay empty and are reported.
    if (best == std::string::npos) return {title, title.empty() ? "" : " "};
    return {title.substr(0, best), title.substr(best + 1)};
}

// The spine's documents a reading order can name: a ';' would split a path.
std::vector<std::string> readingOrder(const EpubPublication& publication, std::vector<std::string>* leftOut = nullptr)
{
    std::vector<std::string> order;
    for (const auto& item : publication.spine()) {
        // An item that is non-linear and also has ';' in its path is reported as linear="no",
        // since that is tested first. Passing no list drops such items silently, as description()
        // does; write() asks for the list to name them in its report.
        if (item.path.find(';') != std::string::npos || !item.linear) {
            if (leftOut) leftOut->push_back(item.path + (item.linear ? " (its name holds ';')" : " (linear=\"no\")"));
            continue;
        }
        order.push_back(item.path);
    }
    return order;
}

// `fill` gets a sink to call once per chunk, so a file of any size can go from the archive to disk
// without being held whole in memory. If `fill` throws, the unique_ptr still closes the file.
void writeBytes(const fs::path& target, const std::function<void(const std::function<void(std::string_view)>&)>& fill)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw EpubPublication::Error(target.parent_path().string() + ": cannot be made: " + ec.message());
    // "x": a new file only, never through a link or over a file already written.
    // A deleter type of its own: glibc's fclose carries attributes a template argument drops.
    struct Close {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<FILE, Close> out(std::fopen(target.c_str(), "wbx"));
    if (!out)
        throw EpubPublication::Error(target.string() +
                                     ": cannot be written (it is there already, or the "
                                     "folder cannot be written)");
    // The sink has no way to return a failure, so a short write is remembered here and raised
    // after `fill` ends.
    bool failed = false;
    fill([&](std::string_view chunk) {
        if (std::fwrite(chunk.data(), 1, chunk.size(), out.get()) != chunk.size()) failed = true;
    });
    // Flushing here brings out errors such as a full disk while they can still be thrown; the
    // deleter drops what fclose returns.
    if (failed || std::fflush(out.get()) != 0) throw EpubPublication::Error(target.string() + ": cannot be written");
}

}  // namespace

std::string EpubBookFolder::description(const EpubPublication& publication)
{
    const auto& meta = publication.metadata();
    const std::string author = joined(meta.creators, ", ");
    const auto [line1, line2] = coverLines(meta.title);
    std::string imprint = meta.publisher;
    if (!meta.rights.empty()) imprint += (imprint.empty() ? "" : ". ") + meta.rights;
    std::string keywords;
    // Each subject is ended by ';', so one inside a subject has to go: "History; Rome" and "War"
    // give "History, Rome;War;".
    for (auto subject : meta.subjects) {
        std::replace(subject.begin(), subject.end(), ';', ',');  // one keyword each
        keywords += subject + ";";
    }

    std::string ini;
    // These three set the line forms that leftForThePublisher() relies on: '#' before a comment,
    // '[' before a group, and a key with no value ending in '='.
    const auto comment = [&](const std::string& text) { ini += "# " + text + "\n"; };
    const auto group = [&](const char* name) { ini += std::string("\n[") + name + "]\n"; };
    const auto key = [&](const char* name, const std::string& value) {
        ini += std::string(name) + "=" + keyFileValue(value) + "\n";
    };
    comment("The book's description, made by make-book from the EPUB's package " + publication.packagePath() + ".");
    comment("Empty values are the publisher's to fill: the build names each one that is missing,");
    comment("and each text that does not fit its place in the window. A GLib key file in UTF-8:");
    comment("\"\\n\" starts a new line, \"\\s\" is a space kept at the start or the end of a text.");
    group("Book");
    comment("The document \">>\" opens (stored as P0).");
    key("Start", publication.start());
    if (publication.contents().empty()) {
        comment("The publication has no contents of its own ([Book] Contents).");
    } else {
        comment("The publication's contents: its navigation document or toc.ncx.");
        key("Contents", publication.contents());
    }
    comment("The reading order, the package's spine: Ctrl+Page Down and Ctrl+Page Up go through it.");
    key("ReadingOrder", joined(readingOrder(publication), ";"));
    if (!meta.language.empty()) {
        comment("The publication's language (dc:language).");
        key("Language", meta.language);
    }
    group("Publisher");
    comment("Host of the publisher's site (online sections, order link): a DNS name or an IPv4");
    comment("address, optionally with :port.");
    key("Host", "");
    comment("Address for advertising enquiries (the right panel's text and the mail it starts).");
    key("Contact", "");
    comment("File name of the executable: letters, digits, '.', '_', '-' and spaces.");
    key("ExecutableName", "");
    comment("Reverse-DNS application id.");
    key("ApplicationId", "");
    group("Window");
    comment("The window's title bar.");
    key("Caption", meta.title);
    comment("The title across the top.");
    key("Header", meta.title);
    comment("The imprint along the bottom.");
    key("Imprint", imprint);
    group("Cover");
    comment("The three lines of the cover, top to bottom: the title on two, the author.");
    key("Line1", line1);
    key("Line2", line2);
    key("Line3", author);
    comment("Hint on \">>\", which opens the book.");
    key("EnterHint", "");
    group("LeftPanel");
    comment("The four lines above the picture, the publisher's advert.");
    for (const char* name : {"Line1", "Line2", "Line3", "Line4"}) key(name, "");
    comment("Hint on the picture, which opens the advert page.");
    key("PictureHint", "");
    group("Sections");
    comment("The frame around the links to the two online sections on the publisher's site.");
    for (const char* name : {"Caption", "FirstLabel", "FirstPath", "SecondLabel", "SecondPath", "Hint"}) key(name, "");
    group("Contact");
    comment("The right panel's text; the contact address follows as its last line.");
    key("Text", "");
    key("Hint", "");
    group("Desktop");
    comment("The book as a desktop application: its menu entry, its page in a software centre and its");
    comment("package. Each is one line; Key[ll] gives a key again in language ll. Keywords is a list,");
    comment("each ended by ';'.");
    key("Name", meta.title);
    key("GenericName", "");
    key("Comment", author);
    key("Keywords", keywords);
    comment("The software centre's one-line summary (also the package's) and its description.");
    key("Summary", "");
    key("Description", meta.description);
    return ini;
}

// Goes through the text line by line under the last group header seen: "Host=" below "[Publisher]"
// gives "[Publisher] Host". [Book] is passed over because its values come from the package. Texts
// the package lacks, such as a title, are listed as well.
std::vector<std::string> EpubBookFolder::leftForThePublisher(const std::string& description)
{
    std::vector<std::string> empty;
    std::string group;
    std::size_t start = 0;
    while (start < description.size()) {
        const auto end = std::min(description.find('\n', start), description.size());
        const std::string line = description.substr(start, end - start);
        if (line.starts_with("["))
            group = line;
        else if (group != "[Book]" && !line.empty() && line.back() == '=' && line.front() != '#')
            empty.push_back(group + " " + line.substr(0, line.size() - 1));
        start = end + 1;
    }
    return empty;
}

std::vector<std::string> EpubBookFolder::write(const EpubPublication& publication, const std::string& folder,
                                               const std::string& defaultBook)
{
    // Done before anything is created, so a refusal leaves no folder behind. Case is ignored, so
    // "Book.ini" clashes as well; only the whole path counts, so "OEBPS/icon.png" does not.
    for (const auto& file : publication.files())
        for (const auto& own : OwnFiles)
            if (AsciiText::equalIgnoringCase(file.path, own))
                throw EpubPublication::Error(file.path +
                                             ": the publication's file would take the place of the "
                                             "book's own " +
                                             own + "; a book cannot be made of it");
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_empty(folder, ec))
        throw EpubPublication::Error(folder + ": already exists and is not empty; name a new folder");
    fs::create_directories(folder, ec);
    if (ec) throw EpubPublication::Error(folder + ": cannot be made: " + ec.message());

    std::vector<std::string> report;
    std::vector<std::string> deobfuscated;
    for (const auto& file : publication.files()) {
        // Joining paths like this needs names that are relative and free of "..", which the
        // EpubPublication constructor enforces: an absolute right side would replace the folder.
        writeBytes(fs::path(folder) / file.path, [&](const auto& write) { publication.read(file, write); });
        if (file.deobfuscated) deobfuscated.push_back(file.path);
    }
    const std::string text = description(publication);
    writeBytes(fs::path(folder) / "book.ini", [&](const auto& write) { write(text); });
    for (const auto& name : DefaultFiles) {
        // Without options copy_file fails when the target exists; the check against OwnFiles keeps
        // the publication's files off these names.
        fs::copy_file(fs::path(defaultBook) / name, fs::path(folder) / name, ec);
        if (ec) throw EpubPublication::Error(folder + "/" + name + ": cannot be copied: " + ec.message());
    }

    report.push_back(std::to_string(publication.files().size()) + " files of the EPUB " +
                     std::to_string(publication.version()) + " publication, each under its path");
    report.push_back("[Book] Start=" + publication.start() + ": " + publication.startReason());
    report.push_back(publication.contents().empty()
                         ? "[Book] Contents: the publication has neither a navigation document nor a toc.ncx"
                         : "[Book] Contents=" + publication.contents() + ": the publication's " +
                               (publication.contents().ends_with(".ncx") ? "toc.ncx" : "navigation document"));
    std::vector<std::string> leftOut;
    const auto order = readingOrder(publication, &leftOut);
    report.push_back("[Book] ReadingOrder: the spine's " + std::to_string(order.size()) + " documents" +
                     (leftOut.empty() ? "" : ", without " + joined(leftOut, ", ")));
    for (const auto& path : deobfuscated)
        report.push_back(path +
                         ": its font obfuscation taken off (keyed by the publication's identifier; "
                         "no DRM), so the page can use the font");
    report.push_back(
        "advert.html, picture.jpg and MAINICON.png are the default book's: replace them with your "
        "advert page, picture (an RGB JPEG) and 32 × 32 icon");
    const auto& cover = publication.coverImage();
    if (!cover.empty()) {
        const bool jpeg = AsciiText::equalIgnoringCase(fs::path(cover).extension().string(), ".jpg") ||
                          AsciiText::equalIgnoringCase(fs::path(cover).extension().string(), ".jpeg");
        // Made absolute so that the suggested cp command works from any directory.
        const auto book = fs::absolute(folder);
        report.push_back("the publication's cover image is " + cover + ": to show it as the left panel's picture, " +
                         (jpeg ? "copy it over picture.jpg (cp \"" + (book / cover).string() + "\" \"" +
                                     (book / "picture.jpg").string() + "\")"
                               : "save it as an RGB JPEG named picture.jpg") +
                         "; the panel shows its top-left 201 × 193 pixels, a larger picture is stored scaled "
                         "to cover 402 × 386");
    }
    const auto empty = leftForThePublisher(text);
    if (!empty.empty()) report.push_back("left for you to fill in book.ini: " + joined(empty, ", "));
    return report;
}
