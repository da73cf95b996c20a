// A book's folder made from an EPUB 2 or 3 (make-book new --from-epub): the publication's
// files under their paths, book.ini from the package, and a broken EPUB refused with the fault
// and the file. Each EPUB is made here, with libzip.
#include "BookDescription.h"
#include "EpubBookFolder.h"
#include "EpubPublication.h"
#include "ReadingOrderKey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <glib.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string. The entries made below all have content,
// so a file that was not written shows up as a difference.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of [group] key in a key file's text, escapes read.
std::string keyValue(const std::string& ini, const char* group, const char* key)
{
    std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), g_key_file_free);
    EXPECT_TRUE(g_key_file_load_from_data(file.get(), ini.data(), ini.size(), G_KEY_FILE_NONE, nullptr));
    gchar* value = g_key_file_get_string(file.get(), group, key, nullptr);
    // An absent key is told apart from an empty one: where a test expects "", the key must be
    // there with nothing after the equals sign.
    std::string text = value ? value : "<absent>";
    g_free(value);
    return text;
}

// A folder of its own for one test, removed with all that is in it when the object goes out of
// scope, also when an assertion leaves the test early.
class Scratch {
public:
    Scratch()
    {
        // g_mkdtemp writes the generated name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/epub-test-XXXXXX";
        path_ = g_mkdtemp(name);
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// An EPUB's entries, in their order; written with libzip, the mimetype first and stored.
struct Epub {
    // A vector and not a map, because the order of the entries is the order in the archive, and an
    // EPUB's mimetype comes first.
    std::vector<std::pair<std::string, std::string>> entries;

    // Replaces an entry where it stands and appends a new one at the end, so a changed mimetype is
    // still first. Returns the object, so that a case can change a fresh EPUB within one
    // expression.
    Epub& set(const std::string& name, const std::string& bytes)
    {
        for (auto& entry : entries)
            if (entry.first == name) {
                entry.second = bytes;
                return *this;
            }
        entries.emplace_back(name, bytes);
        return *this;
    }
    // Dropping a name that is not there changes nothing.
    Epub& drop(const std::string& name)
    {
        std::erase_if(entries, [&](const auto& entry) { return entry.first == name; });
        return *this;
    }
    // Unlike a map's operator, this adds nothing for an unknown name but throws, so a mistyped
    // path cannot quietly leave the EPUB as it was.
    std::string& operator[](const std::string& name)
    {
        for (auto& entry : entries)
            if (entry.first == name) return entry.second;
        throw std::out_of_range(name);
    }
    // Writes the archive and returns its path in the form the EpubPublication constructor takes.
    std::string write(const fs::path& path) const
    {
        int error = 0;
        // Truncating lets a loop write one case after another to the same file name, without
        // entries left from the case before.
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(zip, nullptr);
        for (const auto& [name, bytes] : entries) {
            // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them
            // in zip_close, so the entries have to outlive that call, which they do as members of
            // this object.
            zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
            const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0) << name << ": " << zip_strerror(zip);
            // The EPUB container format wants the mimetype uncompressed, so that it can be read at
            // a fixed place near the start of the file.
            if (name == "mimetype") zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        // The archive is written here and not by the calls above, so most faults of writing would
        // show in this result.
        EXPECT_EQ(zip_close(zip), 0);
        return path.string();
    }
};

// The package lies in the folder EPUB, and the paths in its manifest are relative to that:
// "text/cover.xhtml" is the entry EPUB/text/cover.xhtml. One of the broken cases cuts out the
// rootfile element by its exact text, so the two must be changed together.
const std::string Container =
    "<?xml version=\"1.0\"?>\n<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"EPUB/package.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
    "</container>\n";

// The body goes in as it is, neither escaped nor checked, which lets a test make a page that is
// not well formed. The stylesheet's link fits a page in EPUB/text.
std::string xhtml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>t</title>"
           "<link rel=\"stylesheet\" href=\"../styles/book.css\"/></head><body>" +
           body + "</body></html>\n";
}

// A small EPUB 3: a cover page that is only its image, two chapters, a navigation document.
Epub epub3()
{
    Epub epub;
    epub.set("mimetype", "application/epub+zip");
    epub.set("META-INF/container.xml", Container);
    epub.set("EPUB/package.opf",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">\n"
             "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
             "<dc:identifier id=\"uid\">urn:uuid:0f3c8c4e-9d6a-4f58-a0d2-4c1e3b7a9e11</dc:identifier>\n"
             "<dc:title id=\"sub\">A Subtitle</dc:title>\n"
             "<meta refines=\"#sub\" property=\"title-type\">subtitle</meta>\n"
             "<dc:title id=\"main\">  The   Harbour\n Tales  </dc:title>\n"
             "<meta refines=\"#main\" property=\"title-type\">main</meta>\n"
             "<dc:creator id=\"c1\">Ada Quill</dc:creator><meta refines=\"#c1\" property=\"role\">aut</meta>\n"
             "<dc:creator id=\"c2\">Ben Marlow</dc:creator>\n"
             "<dc:contributor>Ed Itor</dc:contributor>\n"
             "<dc:creator id=\"c3\">Ivy Lustrator</dc:creator><meta refines=\"#c3\" property=\"role\">ill</meta>\n"
             "<dc:language>en-GB</dc:language><dc:publisher>Quill &amp; Marlow</dc:publisher>\n"
             "<dc:subject>sea</dc:subject><dc:subject>tales</dc:subject>\n"
             "<dc:description>Stories of a harbour\\ town.</dc:description>\n"
             "</metadata>\n<manifest>\n"
             "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
             "<item id=\"cover\" href=\"text/cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
             "<item id=\"c1\" href=\"text/chapter%20one.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
             "<item id=\"c2\" href=\"text/./ch2.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
             "<item id=\"notes\" href=\"text/notes.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
             "<item id=\"css\" href=\"styles/book.css\" media-type=\"text/css\"/>\n"
             "<item id=\"img\" href=\"images/cover.jpg\" media-type=\"image/jpeg\" properties=\"cover-image\"/>\n"
             "<item id=\"remote\" href=\"https://example.org/x.mp3\" media-type=\"audio/mpeg\"/>\n"
             "</manifest>\n<spine>\n"
             "<itemref idref=\"cover\"/><itemref idref=\"c1\"/><itemref idref=\"c2\"/>"
             "<itemref idref=\"notes\" linear=\"no\"/>\n"
             "</spine>\n</package>\n");
    // There is a table of contents but no landmarks, so the start has to be found from the spine.
    // The first link has "%20" where the archive's entry has a space.
    epub.set("EPUB/nav.xhtml", xhtml("<nav epub:type=\"toc\"><ol><li><a href=\"text/chapter%20one.xhtml\">One</a></li>"
                                     "<li><a href=\"text/ch2.xhtml\">Two</a></li></ol></nav>"));
    // No text here besides white space, and an empty alt: the page counts as a cover that is only
    // its image.
    epub.set("EPUB/text/cover.xhtml", xhtml("<div>\n  <img src=\"../images/cover.jpg\" alt=\"\"/>\n</div>"));
    epub.set("EPUB/text/chapter one.xhtml", xhtml("<h1 epub:type=\"title\">One</h1><p>It began.</p>"));
    epub.set("EPUB/text/ch2.xhtml", xhtml("<h1>Two</h1><p>It went on.</p>"));
    epub.set("EPUB/text/notes.xhtml", xhtml("<p>A note.</p>"));
    epub.set("EPUB/styles/book.css", "h1 { color: #204080; }\n");
    // The length is given and covers the 4 marker bytes and the 18 characters after them. The
    // tests ask for these bytes back unchanged, not for a picture.
    epub.set("EPUB/images/cover.jpg", std::string("\xFF\xD8\xFF\xE0 not really a JPEG", 22));
    return epub;
}

// A small EPUB 2: a title page with text, a guide reference to the text, a toc.ncx.
Epub epub2()
{
    Epub epub;
    epub.set("mimetype", "application/epub+zip");
    epub.set("META-INF/container.xml",
             "<?xml version=\"1.0\"?><container version=\"1.0\" "
             "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
             "<rootfile full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>");
    // The package lies at the top, so its paths have no folder in front. The translator comes
    // before the author and is told apart by opf:role, the cover image is named by its manifest
    // id, "pic", and the guide's reference has a capital in its type and a fragment in its href.
    epub.set("content.opf",
             "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
             "unique-identifier=\"id\" xmlns:opf=\"http://www.idpf.org/2007/opf\">"
             "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
             "<dc:title>Северный ветер</dc:title><dc:identifier id=\"id\">isbn-1</dc:identifier>"
             "<dc:creator opf:role=\"trl\">Translator</dc:creator><dc:creator opf:role=\"aut\">Вера Норд</dc:creator>"
             "<dc:language>ru</dc:language><meta name=\"cover\" content=\"pic\"/></metadata>"
             "<manifest><item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
             "<item id=\"title\" href=\"title.html\" media-type=\"application/xhtml+xml\"/>"
             "<item id=\"one\" href=\"one.html\" media-type=\"application/xhtml+xml\"/>"
             "<item id=\"pic\" href=\"pic.png\" media-type=\"image/png\"/></manifest>"
             "<spine toc=\"ncx\"><itemref idref=\"title\"/><itemref idref=\"one\"/></spine>"
             "<guide><reference type=\"Text\" title=\"Start\" href=\"one.html#top\"/></guide></package>");
    epub.set("toc.ncx",
             "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
             "<navMap><navPoint id=\"p\"><navLabel><text>One</text></navLabel>"
             "<content src=\"one.html\"/></navPoint></navMap></ncx>");
    // This page has text, so the spine alone would give it as the start. That the tests expect
    // one.html shows that the guide goes first.
    epub.set("title.html", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>Северный ветер</h1></body></html>");
    epub.set("one.html", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p id=\"top\">Ветер.</p></body></html>");
    epub.set("pic.png", "\x89PNG");
    return epub;
}

}  // namespace

TEST(EpubPublication, AnEpub3BecomesABookFolderWithItsFilesAndItsDescription)
{
    Scratch scratch;
    const Epub source = epub3();
    // The constructor reads and checks the archive, and EpubBookFolder::write below makes the
    // folder from what it holds.
    const EpubPublication publication(source.write(scratch.path() / "tales.epub"));
    EXPECT_EQ(publication.version(), 3);
    const auto folder = scratch.path() / "book";
    const auto report = EpubBookFolder::write(publication, folder.string(), BOOK_DEFAULT_SOURCE_DIR);

    // Every file of the publication under its path, byte for byte; not mimetype or META-INF.
    for (const auto& [name, bytes] : source.entries) {
        // These entries serve the EPUB's packaging and are no part of what a reader sees, so the
        // book's folder must not have them.
        if (name == "mimetype" || name.starts_with("META-INF/")) {
            EXPECT_FALSE(fs::exists(folder / name)) << name;
            continue;
        }
        EXPECT_EQ(slurp(folder / name), bytes) << name;
    }
    // The publication has no files for these three, so they are copied from the default book's
    // folder.
    for (const char* name : {"advert.html", "picture.jpg", "MAINICON.png"})
        EXPECT_EQ(slurp(folder / name), slurp(fs::path(BOOK_DEFAULT_SOURCE_DIR) / name)) << name;

    const std::string ini = slurp(folder / "book.ini");
    // The pairs are group and key, then the value with its escapes read. The description's single
    // backslash has to be escaped in book.ini, or it would be read together with the space after
    // it. The empty values at the end belong to keys that are present but left to be filled in.
    const std::pair<std::pair<const char*, const char*>, const char*> expected[] = {
        // The cover page is only its image: the first chapter is where ">>" goes.
        {{"Book", "Start"}, "EPUB/text/chapter one.xhtml"},
        {{"Book", "Contents"}, "EPUB/nav.xhtml"},
        // The spine's order; the note that is not in the linear reading is left out.
        {{"Book", "ReadingOrder"}, "EPUB/text/cover.xhtml;EPUB/text/chapter one.xhtml;EPUB/text/ch2.xhtml"},
        {{"Book", "Language"}, "en-GB"},
        {{"Window", "Caption"}, "The Harbour Tales"},
        {{"Window", "Header"}, "The Harbour Tales"},
        {{"Window", "Imprint"}, "Quill & Marlow"},
        {{"Cover", "Line1"}, "The Harbour"},
        {{"Cover", "Line2"}, "Tales"},
        {{"Cover", "Line3"}, "Ada Quill, Ben Marlow"},  // the authors, not the illustrator
        {{"Desktop", "Name"}, "The Harbour Tales"},
        {{"Desktop", "Keywords"}, "sea;tales;"},
        {{"Desktop", "Description"}, "Stories of a harbour\\ town."},
        {{"Publisher", "Host"}, ""},
        {{"LeftPanel", "Line1"}, ""},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(keyValue(ini, key.first, key.second), value) << key.second;

    // The kit's check names the first text left for the publisher, with its line.
    try {
        // The description is expected to fail at this stage. [Publisher] Host is empty as well,
        // but the fault to be named first is a text of the cover.
        BookDescription::parse(ini, "book.ini");
        ADD_FAILURE() << "an empty text passed";
    } catch (const BookDescription::Error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("book.ini:")) << e.what();
        EXPECT_NE(std::string(e.what()).find("[Cover] EnterHint is empty"), std::string::npos) << e.what();
    }
    // Once the publisher has filled them, the description is a book's.
    std::string filled = ini;
    // Each entry has the form "[Publisher] Host". It is taken apart to find the empty line in the
    // file and put a value there, as a publisher would by hand.
    for (const auto& key : EpubBookFolder::leftForThePublisher(ini)) {
        const std::string line = key.substr(key.find("] ") + 2) + "=";
        // A key whose name ends in "Path" must begin with a slash, and a plain "x" would be
        // refused.
        const std::string value = key.ends_with("Path") ? "/x" : "x";
        const std::string group = key.substr(0, key.find("] ") + 1);
        // The search starts at the group's heading because keys such as Hint and Line1 occur in
        // several groups. The line break in front keeps "Hint=" from matching inside "EnterHint=",
        // and the one behind it makes sure that the value is still empty.
        const auto at = filled.find("\n" + line + "\n", filled.find(group));
        ASSERT_NE(at, std::string::npos) << key;
        // The match begins at the line break, so the 1 steps over it and the length of "Host="
        // leads to the place right after the equals sign.
        filled.insert(at + 1 + line.size(), value);
    }
    EXPECT_NO_THROW(BookDescription::parse(filled, "book.ini"));
    // This is given the folder as well, because each path in the order has to be a file that was
    // written there.
    const auto order = ReadingOrderKey::parse(filled, (folder / "book.ini").string(), folder.string());
    // The stored form has one document to a line. The start document's line begins with P0 and a
    // tab, the name it is served under.
    EXPECT_EQ(ReadingOrderKey::stored(order, ReadingOrderKey::start(filled)),
              "EPUB/text/cover.xhtml\nP0\tEPUB/text/chapter one.xhtml\nEPUB/text/ch2.xhtml\n");

    // The report says what was chosen, what is the default book's, and offers the cover image.
    std::string all;
    for (const auto& line : report) all += line + "\n";
    // Each piece is looked for anywhere in the joined report, so the lines may come in another
    // order or say more.
    for (const char* said :
         {"8 files of the EPUB 3 publication",
          "Start=EPUB/text/chapter one.xhtml: the spine's first document that is "
          "not only a cover image",
          "Contents=EPUB/nav.xhtml: the publication's navigation document",
          "ReadingOrder: the spine's 3 documents, without EPUB/text/notes.xhtml (linear=\"no\")",
          "advert.html, picture.jpg and MAINICON.png are the default book's",
          "the publication's cover image is EPUB/images/cover.jpg: to show it as the left panel's picture, copy it "
          "over picture.jpg",
          "left for you to fill in book.ini: [Publisher] Host, [Publisher] Contact"})
        EXPECT_NE(all.find(said), std::string::npos) << said << "\n" << all;
}

TEST(EpubPublication, AnEpub2TakesItsStartFromTheGuideAndItsContentsFromTheNcx)
{
    Scratch scratch;
    const EpubPublication publication(epub2().write(scratch.path() / "wind.epub"));
    EXPECT_EQ(publication.version(), 2);
    // The guide gives "one.html#top". The start is a document, so the fragment is dropped.
    EXPECT_EQ(publication.start(), "one.html");
    EXPECT_EQ(publication.startReason(), "the package's guide reference to the text");
    // EPUB 2 has no navigation document. The spine's toc attribute names the manifest item "ncx",
    // and that item's href is the result.
    EXPECT_EQ(publication.contents(), "toc.ncx");
    EXPECT_EQ(publication.coverImage(), "pic.png");
    const std::string ini = EpubBookFolder::description(publication);
    EXPECT_EQ(keyValue(ini, "Cover", "Line1"), "Северный");
    // A title of two words is shared out over two lines of the cover, and the third has the author
    // without the translator.
    EXPECT_EQ(keyValue(ini, "Cover", "Line2"), "ветер");
    EXPECT_EQ(keyValue(ini, "Cover", "Line3"), "Вера Норд");
    // The title page stays in the reading order although the book starts after it.
    EXPECT_EQ(keyValue(ini, "Book", "ReadingOrder"), "title.html;one.html");
    EXPECT_EQ(keyValue(ini, "Book", "Language"), "ru");
}

TEST(EpubPublication, TheStartIsTheLandmarkWhereTheNavigationDocumentGivesOne)
{
    Scratch scratch;
    Epub source = epub3();
    // The landmark for the contents stands first and must be passed over. The one for the body
    // leads to the second chapter, where the spine would give the first, so the result shows which
    // rule was used. Its href is relative to the navigation document and loses its fragment.
    source["EPUB/nav.xhtml"] = xhtml(
        "<nav epub:type=\"toc\"><ol><li><a href=\"text/ch2.xhtml\">Two</a></li></ol></nav>"
        "<nav epub:type=\"landmarks\"><ol><li><a epub:type=\"toc\" href=\"nav.xhtml\">C</a></li>"
        "<li><a epub:type=\"bodymatter\" href=\"text/ch2.xhtml#s\">Start</a></li></ol></nav>");
    const EpubPublication publication(source.write(scratch.path() / "x.epub"));
    EXPECT_EQ(publication.start(), "EPUB/text/ch2.xhtml");
    EXPECT_EQ(publication.startReason(), "the navigation document's landmark \"bodymatter\"");
}

// Without a landmark, the start is the spine's first document that is more than a cover image.
TEST(EpubPublication, TheStartPassesOverACoverPageThatIsOnlyItsImage)
{
    Scratch scratch;
    // Neither an alt text nor the title inside an SVG counts as text of the page, so the first two
    // are passed over. The heading in the third does count. The last uses an entity that plain XML
    // does not define and leaves its paragraph open, and still counts as a page with text.
    const std::pair<std::string, const char*> cases[] = {
        {"<div><img src=\"../images/cover.jpg\" alt=\"Cover\"/></div>", "EPUB/text/chapter one.xhtml"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"><title>The "
         "cover</title><image xlink:href=\"../images/cover.jpg\"/></svg>",
         "EPUB/text/chapter one.xhtml"},
        {"<h1>The Harbour Tales</h1><img src=\"../images/cover.jpg\" alt=\"\"/>", "EPUB/text/cover.xhtml"},
        {"<p>&nbsp;Not well formed", "EPUB/text/cover.xhtml"},  // read as far as it goes: text
    };
    for (const auto& [body, start] : cases) {
        Epub source = epub3();
        source["EPUB/text/cover.xhtml"] = xhtml(body);
        // Each round writes the same file again, and the publication is read afresh from it.
        const EpubPublication publication(source.write(scratch.path() / "cover.epub"));
        EXPECT_EQ(publication.start(), start) << body;
    }
}

// Font obfuscation is no DRM: the font is stored as it was before, so the page can use it.
TEST(EpubPublication, AnObfuscatedFontIsStoredAsTheFontItWas)
{
    Scratch scratch;
    // Longer than either scheme covers, so the comparison also shows that the bytes after the
    // covered part are left alone.
    std::string font(3000, '\0');
    // The pattern runs through all 256 byte values, so a byte that is shifted or decoded with the
    // wrong part of the key is noticed.
    for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 + 3);
    // The IDPF's key: SHA-1 of the package's unique identifier, over the first 1040 bytes.
    const std::string identifier = "urn:uuid:0f3c8c4e-9d6a-4f58-a0d2-4c1e3b7a9e11";
    std::string idpf(20, '\0');
    // Passed in as the room in the buffer and set by GLib to the bytes written. A SHA-1 digest has
    // 20.
    gsize length = idpf.size();
    GChecksum* sha1 = g_checksum_new(G_CHECKSUM_SHA1);
    g_checksum_update(sha1, reinterpret_cast<const guchar*>(identifier.data()), identifier.size());
    g_checksum_get_digest(sha1, reinterpret_cast<guint8*>(idpf.data()), &length);
    g_checksum_free(sha1);
    // Adobe's: the identifier's UUID as 16 bytes, over the first 1024.
    const std::string adobe = "\x0f\x3c\x8c\x4e\x9d\x6a\x4f\x58\xa0\xd2\x4c\x1e\x3b\x7a\x9e\x11";
    const struct {
        const char* algorithm;
        const std::string& key;
        std::size_t covered;
    } cases[] = {{"http://www.idpf.org/2008/embedding", idpf, 1040}, {"http://ns.adobe.com/pdf/enc#RC", adobe, 1024}};
    for (const auto& c : cases) {
        std::string obfuscated = font;
        for (std::size_t i = 0; i < c.covered; ++i)
            obfuscated[i] = static_cast<char>(obfuscated[i] ^ c.key[i % c.key.size()]);
        Epub source = epub3();
        // The font has no item in the manifest and is expected in the book's folder all the same,
        // since the archive's files are what is stored.
        source.set("EPUB/fonts/f.otf", obfuscated);
        source.set("META-INF/encryption.xml",
                   "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                   "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                   "<enc:EncryptionMethod Algorithm=\"" +
                       std::string(c.algorithm) +
                       "\"/><enc:CipherData><enc:CipherReference URI=\"EPUB/fonts/f.otf\"/></enc:CipherData>"
                       "</enc:EncryptedData></encryption>");
        const EpubPublication publication(source.write(scratch.path() / "font.epub"));
        const auto book = scratch.path() / "book";
        // EpubBookFolder::write refuses a folder that is already in use, so the one from the round
        // before has to go.
        fs::remove_all(book);
        const auto report = EpubBookFolder::write(publication, book.string(), BOOK_DEFAULT_SOURCE_DIR);
        EXPECT_EQ(slurp(book / "EPUB/fonts/f.otf"), font) << c.algorithm;
        std::string all;
        for (const auto& line : report) all += line + "\n";
        EXPECT_NE(all.find("EPUB/fonts/f.otf: its font obfuscation taken off"), std::string::npos) << all;
    }
}

// Each broken EPUB stops with its fault and the file it is in; nothing of it is written.
TEST(EpubPublication, ABrokenEpubStopsWithTheFaultAndTheFile)
{
    // The algorithm decides here: AES is real encryption and not one of the two font schemes, so
    // no key can be derived from the package and the publication must be refused.
    const std::string drm =
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
        "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<enc:CipherData><enc:CipherReference URI=\"EPUB/text/ch2.xhtml\"/></enc:CipherData>"
        "</enc:EncryptedData></encryption>";
    // Works on its own copy of the text. If the wanted piece is not there the expectation names
    // it, so a change to the sample EPUB does not turn a broken case into a good one unnoticed.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Copied out of a temporary EPUB, which is gone at the end of this line. The cases make their
    // changed packages from the copy.
    const std::string opf = epub3()["EPUB/package.opf"];
    // Each case starts from a fresh epub3() with one thing wrong, so the fault named can come from
    // nothing else. A number after the file name is the line in the package document.
    const struct Case {
        const char* name;
        Epub epub;
        const char* message;  // after "<EPUB>: "
    } cases[] = {
        {"no container", epub3().drop("META-INF/container.xml"),
         "META-INF/container.xml: missing: an EPUB names its package document there"},
        {"a container without a package",
         epub3().set("META-INF/container.xml", replaced(Container,
                                                        "<rootfile full-path=\"EPUB/package.opf\" "
                                                        "media-type=\"application/oebps-package+xml\"/>",
                                                        "")),
         "META-INF/container.xml: names no package document"},
        {"no package document", epub3().drop("EPUB/package.opf"),
         "EPUB/package.opf: missing: the package document that META-INF/container.xml names"},
        {"a package that is not XML", epub3().set("EPUB/package.opf", "<package><metadata></package>"),
         "EPUB/package.opf:1: not well-formed XML"},
        {"a spine item missing from the manifest",
         epub3().set("EPUB/package.opf", replaced(opf, "<itemref idref=\"c2\"/>", "<itemref idref=\"c9\"/>")),
         "EPUB/package.opf:29: the spine's item \"c9\" is not in the manifest"},
        {"a spine item missing from the archive", epub3().drop("EPUB/text/ch2.xhtml"),
         "EPUB/package.opf:29: the spine's item \"c2\" (EPUB/text/ch2.xhtml) is not in the archive"},
        {"a manifest path that climbs out",
         epub3().set("EPUB/package.opf", replaced(opf, "href=\"styles/book.css\"", "href=\"../../styles/book.css\"")),
         "EPUB/package.opf:24: the manifest's item \"css\" (../../styles/book.css) is a path that climbs out with "
         "\"..\", which leaves the publication"},
        {"an absolute manifest path",
         epub3().set("EPUB/package.opf", replaced(opf, "href=\"styles/book.css\"", "href=\"/etc/passwd\"")),
         "EPUB/package.opf:24: the manifest's item \"css\" (/etc/passwd) is an absolute path"},
        {"a zip entry that climbs out (zip slip)", epub3().set("EPUB/../../evil.sh", "#!/bin/sh\n"),
         "EPUB/../../evil.sh: a path that climbs out with \"..\", which leaves the publication"},
        {"an absolute zip entry", epub3().set("/tmp/evil", "x"),
         "/tmp/evil: an absolute path, which leaves the publication"},
        {"DRM", epub3().set("META-INF/encryption.xml", drm),
         "META-INF/encryption.xml: EPUB/text/ch2.xhtml is encrypted (http://www.w3.org/2001/04/xmlenc#aes128-cbc): a "
         "publication with DRM cannot be made into a book"},
        {"not an EPUB's mimetype", epub3().set("mimetype", "application/zip"),
         "mimetype: says \"application/zip\": an EPUB's is application/epub+zip"},
    };
    Scratch scratch;
    for (const auto& c : cases) {
        const std::string path = c.epub.write(scratch.path() / "broken.epub");
        try {
            EpubPublication publication(path);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const EpubPublication::Error& e) {
            const std::string expected = path + ": " + c.message;
            // The beginning is compared and not the whole, because more may follow, such as the
            // XML parser's own account of what it met.
            EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << c.name << "\n" << e.what();
        }
    }

    // Not a zip at all, and a file that is not there.
    std::ofstream(scratch.path() / "text.epub") << "just text\n";
    // The two are kept apart: text.epub exists but is no archive, while absent.epub was not made
    // at all.
    for (const auto& [name, message] :
         {std::pair{"text.epub", ": not a zip archive, which an EPUB is"}, {"absent.epub", ": cannot be read"}}) {
        const std::string path = (scratch.path() / name).string();
        try {
            EpubPublication publication(path);
            ADD_FAILURE() << name << ": not refused";
        } catch (const EpubPublication::Error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(path + message)) << e.what();
        }
    }

    // A publication's file in the place of the book's own, and a folder already in use.
    Epub taking = epub2();
    // The package of epub2() is at the top, so this entry's path is exactly that of the picture
    // every book's folder has.
    taking.set("picture.jpg", "x");
    const EpubPublication publication(taking.write(scratch.path() / "taking.epub"));
    // The inner handler compares the message and throws the error on, so that the outer check
    // still sees its type. Without the rethrow EXPECT_THROW would report that nothing was thrown.
    EXPECT_THROW(
        {
            try {
                EpubBookFolder::write(publication, (scratch.path() / "taken").string(), BOOK_DEFAULT_SOURCE_DIR);
            } catch (const EpubPublication::Error& e) {
                EXPECT_STREQ(e.what(),
                             "picture.jpg: the publication's file would take the place of the book's "
                             "own picture.jpg; a book cannot be made of it");
                throw;
            }
        },
        EpubPublication::Error);
    // The clash has to be found before the first file is written, or half a book would be left
    // behind.
    EXPECT_FALSE(fs::exists(scratch.path() / "taken"));
    fs::create_directories(scratch.path() / "used");
    std::ofstream(scratch.path() / "used/x") << "x";
    // Nothing is wrong with this publication, so the refusal must come from the file already in
    // the folder.
    const EpubPublication good(epub2().write(scratch.path() / "good.epub"));
    EXPECT_THROW(EpubBookFolder::write(good, (scratch.path() / "used").string(), BOOK_DEFAULT_SOURCE_DIR),
                 EpubPublication::Error);
}

// [Book] ReadingOrder: each path a file of the book, named once, never out of its folder.
TEST(ReadingOrderKey, EachDocumentIsAFileOfTheBookNamedOnce)
{
    Scratch scratch;
    const auto book = scratch.path() / "book";
    fs::create_directories(book / "text");
    for (const char* name : {"book.html", "text/a.xhtml", "text/b.xhtml"}) std::ofstream(book / name) << "x";
    std::ofstream(scratch.path() / "outside.html") << "x";
    // A link's target is taken from the folder the link is in, so from book/text it climbs to the
    // scratch folder. It leads to a file that exists, and the refusal cannot be put down to a
    // missing one.
    fs::create_symlink("../../outside.html", book / "text/out.html");
    const std::string ini = (book / "book.ini").string();
    const auto order = [&](const std::string& value) {
        return ReadingOrderKey::parse("[Window]\nCaption=x\n\n[Book]\nReadingOrder=" + value + "\n", ini,
                                      book.string());
    };
    // The space after a semicolon does not belong to the path, and the semicolon at the end adds
    // no empty entry. The order is the one given, not sorted.
    EXPECT_EQ(order("text/a.xhtml; book.html;text/b.xhtml;"),
              (std::vector<std::string>{"text/a.xhtml", "book.html", "text/b.xhtml"}));
    // An empty value is no fault: the book then has no reading order.
    EXPECT_TRUE(order("").empty());
    EXPECT_EQ(ReadingOrderKey::stored(order("text/a.xhtml;book.html"), "book.html"), "text/a.xhtml\nP0\tbook.html\n");
    // The second is a folder, which exists but is no file. The two after it are refused for the
    // form of the path, before it matters what it leads to. The path of the link looks like any
    // other, so it has to be followed to see where it ends.
    const std::pair<const char*, const char*> refused[] = {
        {"text/a.xhtml;text/missing.xhtml", "\"text/missing.xhtml\" is not a file of the book"},
        {"text", "\"text\" is not a file of the book"},
        {"/etc/passwd", "\"/etc/passwd\" is no path in the book's folder"},
        {"text/../../outside.html", "\"text/../../outside.html\" is no path in the book's folder"},
        {"text/out.html", "\"text/out.html\" leads out of the book's folder"},
        {"text/a.xhtml;book.html;text/a.xhtml", "\"text/a.xhtml\" is named twice"},
    };
    for (const auto& [value, message] : refused) {
        try {
            order(value);
            ADD_FAILURE() << value << ": not refused";
        } catch (const ReadingOrderKey::Error& e) {
            // The file, line, group and key stand before the reason in each message, as they do
            // for the faults of the book's description.
            EXPECT_TRUE(std::string(e.what()).starts_with(ini + ":5: [Book] ReadingOrder: " + message)) << e.what();
        }
    }
}
