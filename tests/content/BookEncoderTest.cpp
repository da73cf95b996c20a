/*
 * Checks how a page becomes the bytes that are stored: windows-1252 with character references for
 * the book, windows-1251 for the advert, and the document's own encoding where it is kept as
 * written. One table sends the same source through both conversions, and the later tests take the
 * cases where the two part, the faults, and the escapes inside scripts and styles. Each test makes
 * its own encoder, so no test depends on another having run. Faults are compared by their text as
 * well as their type, because the place they name is part of what is checked.
 */
#include "BookEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// These two values replace @PUBLISHER_SITE_HOST@ and @ADVERTISING_CONTACT_ADDRESS@. The expected
// strings below spell them out, so a change here has to be made there too.
const BookEncoder::Settings kSettings{"books.example", "ads@books.example"};

// The encoder insists on a charset declaration to rewrite; the cases below share this head.
const std::string kHead = "<meta charset=\"utf-8\">";

struct Case {
    const char* name;
    std::string source;  // after kHead
    std::string book;    // stored P0 form, after the rewritten head
    std::string advert;  // stored ADVERT form, after the rewritten head
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class BookEncoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(BookEncoderCases, EncodesBothStoredForms) {
    const Case& c = GetParam();
    BookEncoder encoder(kSettings);
    // The declaration in the head must change along with the bytes, or a browser would decode the
    // page by the wrong table.
    EXPECT_EQ(encoder.encodeBook(kHead + c.source), "<meta charset=\"windows-1252\">" + c.book);
    EXPECT_EQ(encoder.encodeAdvert(kHead + c.source), "<meta charset=\"windows-1251\">" + c.advert);
}

// The four marks have the same byte in windows-1251 and windows-1252, so both forms hold them
// alike. Other characters outside ASCII become decimal references in the book: "М" is U+041C,
// hence &#1052;, but byte CC in the advert. The en dash shows that this holds even for a character
// windows-1252 has a byte for: the book gets &#8211;, the advert byte 96.
INSTANTIATE_TEST_SUITE_P(
    Table, BookEncoderCases,
    ::testing::Values(
        Case{"AsciiUnchanged", "<p class=\"x\">Plain text &amp; 1 < 2</p>\r\n",
             "<p class=\"x\">Plain text &amp; 1 < 2</p>\r\n", "<p class=\"x\">Plain text &amp; 1 < 2</p>\r\n"},
        Case{"FourMarksBecomeSingleBytes", "—…«»", "\x97\x85\xAB\xBB", "\x97\x85\xAB\xBB"},
        Case{"CyrillicBecomesDecimalReferences", "Мир ёЁ", "&#1052;&#1080;&#1088; &#1105;&#1025;",
             "\xCC\xE8\xF0 \xB8\xA8"},
        Case{"OtherWindows1251CharactersKeepTheirCodes", "№–€", "&#8470;&#8211;&#8364;", "\xB9\x96\x88"},
        Case{"PlaceholdersAreSubstituted",
             "<a href=\"http://@PUBLISHER_SITE_HOST@/x\">@PUBLISHER_SITE_HOST@</a>"
             "<a href=\"mailto:@ADVERTISING_CONTACT_ADDRESS@\">",
             "<a href=\"http://books.example/x\">books.example</a><a href=\"mailto:ads@books.example\">",
             "<a href=\"http://books.example/x\">books.example</a><a href=\"mailto:ads@books.example\">"},
        Case{"UnknownPlaceholderIsLeftAlone", "@OTHER@ x@y", "@OTHER@ x@y", "@OTHER@ x@y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BookEncoder, CharactersBeyondWindows1251BecomeReferencesInTheBook) {
    BookEncoder encoder(kSettings);
    // "é" has a byte in windows-1252 and is written as a reference all the same. The emoji is
    // U+1F600, decimal 128512, and must give one reference for the whole code point, not two for
    // its surrogates.
    EXPECT_EQ(encoder.encodeBook(kHead + "é😀"), "<meta charset=\"windows-1252\">&#233;&#128512;");
}

TEST(BookEncoder, RewritesEveryCharsetDeclarationAndDropsALeadingByteOrderMark) {
    BookEncoder encoder(kSettings);
    // Names are matched in any letter case and with either kind of quote, and the spelling around
    // the value is kept. The byte-order mark has to go because its three bytes would show as
    // characters in a windows-1252 page.
    EXPECT_EQ(encoder.encodeBook("\xEF\xBB\xBF<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=UTF-8\">"
                                 "<meta charset='utf-8'/>"),
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=windows-1252\">"
              "<meta charset='windows-1252'/>");
    // Without a declaration there is nothing to rewrite, and the stored bytes would not say how
    // they are encoded.
    EXPECT_THROW(encoder.encodeAdvert("<html><head><title>x</title></head></html>"), BookEncoder::Error);
    // A charset mentioned in the text is no declaration.
    EXPECT_THROW(encoder.encodeBook("<p>charset=utf-8</p>"), BookEncoder::Error);
}

TEST(BookEncoder, RejectsInvalidUtf8NamingTheLineAndColumn) {
    BookEncoder encoder(kSettings);
    const struct {
        // E0 80 AF spells "/" in three bytes where one is enough, ED A0 80 is the surrogate
        // U+D800, and F4 90 80 80 would be U+110000, past the last code point. C0 and F5 begin no
        // valid sequence, and 80 is a continuation byte without a start.
        const char* bytes;
        const char* why;
        // Empty for the first case alone, so that the input itself ends inside the sequence: that
        // is "cut off", while a wrong following byte is "incomplete".
        const char* after;
    } cases[] = {
        {"\xE2\x80", "cut off", ""},
        {"\xC3", "incomplete", "</p>"},
        {"\xE2\x80(", "incomplete", "</p>"},
        {"\xC0\xAF", "cannot start", "</p>"},
        {"\xE0\x80\xAF", "over-long", "</p>"},
        {"\xED\xA0\x80", "not a character", "</p>"},
        {"\xF4\x90\x80\x80", "not a character", "</p>"},
        {"\xF5\x80\x80\x80", "cannot start", "</p>"},
        {"\x80", "cannot start", "</p>"},
    };
    for (const auto& c : cases) {
        const std::string source = kHead + "\n<p>" + c.bytes + c.after;
        // Both conversions must report the same place and reason for the same bytes.
        for (bool book : {true, false}) {
            try {
                book ? encoder.encodeBook(source) : encoder.encodeAdvert(source);
                ADD_FAILURE() << "accepted " << c.why;
            } catch (const BookEncoder::Error& e) {
                EXPECT_NE(std::string(e.what()).find("line 2, column 4: invalid UTF-8"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            }
        }
    }
}

// Columns count characters, whatever their length in bytes, and a line starts at column 1.
TEST(BookEncoder, ThePlaceOfAFaultIsCountedInCharacters) {
    BookEncoder encoder(kSettings);
    try {
        encoder.encodeBook(kHead + "\nМир\n\xC3\xA9\U0001F600\u2014x\x80");
        FAIL() << "accepted a stray continuation byte";
    } catch (const BookEncoder::Error& e) {
        EXPECT_NE(std::string(e.what()).find("line 3, column 5: invalid UTF-8"), std::string::npos) << e.what();
    }
}

TEST(BookEncoder, AdvertRejectsACharacterWithoutAWindows1251Code) {
    BookEncoder encoder(kSettings);
    try {
        // The Cyrillic word and the space take columns 1 to 5 and "caf" 6 to 8, which leaves é in
        // column 9. Unlike the book, the advert does not fall back to a reference.
        encoder.encodeAdvert(kHead + "\nМир\nкафе café");
        FAIL() << "accepted é";
    } catch (const BookEncoder::Error& e) {
        EXPECT_STREQ(e.what(), "line 3, column 9: character U+00E9 \"é\" has no windows-1251 code");
    }
}

TEST(BookEncoder, RefusesSettingsThatCouldBreakTheMarkup) {
    // A port, and dots, a hyphen and a plus sign before the "@", are ordinary and must stay
    // allowed.
    EXPECT_NO_THROW(BookEncoder({"www.books.example:8080", "a.b-c+d@books.example"}));
    // The values are put inside href attributes, so the constructor refuses them before a page is
    // encoded. A quote in the host would end the attribute and start another, and "?subject=x"
    // would add a field to the mailto link.
    for (const BookEncoder::Settings& bad : {
             BookEncoder::Settings{"", "a@b.example"},
             BookEncoder::Settings{"b.example\" onclick=\"x", "a@b.example"},
             BookEncoder::Settings{"b.example/path", "a@b.example"},
             BookEncoder::Settings{"b.example:", "a@b.example"},
             BookEncoder::Settings{"b.example", "no-at-sign"},
             BookEncoder::Settings{"b.example", "a b@b.example"},
             BookEncoder::Settings{"b.example", "a@b.example?subject=x"},
             BookEncoder::Settings{"b.example", "a@@b.example"},
         })
        EXPECT_THROW(BookEncoder{bad}, BookEncoder::Error) << bad.siteHost << " / " << bad.contactAddress;
}

// HTML reads no character reference inside <script> and <style>: there the book's form writes
// each character as the language's own escape, and elsewhere, also in <title> and <textarea>
// (which HTML decodes), as a reference.
TEST(BookEncoderRawText, ScriptsAndStylesGetTheirOwnEscapes) {
    BookEncoder encoder(kSettings);
    const std::string head = "<meta charset=\"windows-1252\">";
    // A script takes UTF-16 units, so U+1F600 becomes the pair D83D DE00. In a style the space
    // after "\2192" ends the escape and belongs to it, so the source's own space follows as a
    // second one. The quotation marks stay single bytes there, and after </script> references are
    // used again.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<script>s = 'é → 中';</script>", "<script>s = '\\u00E9 \\u2192 \\u4E2D';</script>"},
        {"<SCRIPT type=\"text/javascript\">x('😀')</SCRIPT>é", "<SCRIPT type=\"text/javascript\">x('\\uD83D\\uDE00')</SCRIPT>&#233;"},
        {"<style>p::before { content: \"→ \" }</style>", "<style>p::before { content: \"\\2192  \" }</style>"},
        {"<style media=\"print\">q{quotes:\"«\" \"»\"}</style>", "<style media=\"print\">q{quotes:\"\xAB\" \"\xBB\"}</style>"},
        {"<title>é</title><textarea>→</textarea>", "<title>&#233;</title><textarea>&#8594;</textarea>"},
        {"<p>é</p><script src=\"a.js\"></script><p>→</p>", "<p>&#233;</p><script src=\"a.js\"></script><p>&#8594;</p>"},
        // A comment or a quoted attribute that looks like a tag does not open raw text.
        {"<!-- <script> --><p title=\"<style>\">é</p>", "<!-- <script> --><p title=\"<style>\">&#233;</p>"},
    };
    for (const auto& [source, stored] : cases)
        EXPECT_EQ(encoder.encodeBook(kHead + source), head + stored) << source;
    // The other raw-text elements have no escape at all: the build says so.
    for (const char* source : {"<xmp>é</xmp>", "<noscript>Включите сценарии</noscript>", "<iframe>é</iframe>"}) {
        try {
            encoder.encodeBook(kHead + source);
            ADD_FAILURE() << source << " was stored";
        } catch (const BookEncoder::Error& e) {
            EXPECT_NE(std::string(e.what()).find("where HTML reads no character reference"), std::string::npos) << e.what();
        }
    }
}

// Another book's documents are stored as written, in whatever encoding they declare.
TEST(BookEncoderAsWritten, KeepsTheBytesAndChecksTheDeclaredEncoding) {
    BookEncoder encoder(kSettings);
    // The UTF-16 sample is given its length of 10 because it holds zero bytes, at which a plain
    // literal would be cut short.
    const std::vector<std::string> kept = {
        "<p>é → 中 <script>'é'</script></p>",                                  // UTF-8, declared nowhere
        "\xEF\xBB\xBF<p>\xC3\xA9</p>",                                          // with a byte-order mark
        "<meta charset=\"iso-8859-1\"><p>caf\xE9</p>",                           // Latin-1
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"><p>\xCC\xE8\xF0</p>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?>\n<html><p>\xE1\xE2</p></html>",  // XML declaration only
        std::string("\xFF\xFE<\0p\0>\0@\0", 10),                                  // UTF-16, byte for byte
    };
    for (const std::string& source : kept) EXPECT_EQ(encoder.storeAsWritten(source), source) << source;
    // Placeholders are the one thing replaced in a document that is otherwise kept byte for byte.
    EXPECT_EQ(encoder.storeAsWritten("<a href=\"http://@PUBLISHER_SITE_HOST@/\">é</a>"),
              "<a href=\"http://books.example/\">é</a>");

    // The name comes from the XML declaration or the meta element, trimmed and in lower case, so "
    // Shift_JIS " gives "shift_jis". An empty result means that nothing is declared.
    EXPECT_EQ(BookEncoder::declaredEncoding("<?xml version='1.0' encoding='UTF-16'?>"), "utf-16");
    EXPECT_EQ(BookEncoder::declaredEncoding("<meta charset=' Shift_JIS '>"), "shift_jis");
    EXPECT_EQ(BookEncoder::declaredEncoding("<p>none</p>"), "");

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"<p>ok</p>\n<p>\xE9</p>", "line 2, column 4: invalid UTF-8"},
        {"<meta charset=\"utf-8\"><p>\xE9</p>", "invalid UTF-8"},
        {"<meta charset=\"x-unheard-of\">", "declares the encoding \"x-unheard-of\", which is not known"},
        {"<meta charset=\"shift_jis\">\n<p>\xFF\xFF</p>", "line 2, byte 4: not valid shift_jis"},
    };
    for (const auto& [source, message] : refused) {
        try {
            encoder.storeAsWritten(source);
            ADD_FAILURE() << source << " was stored";
        } catch (const BookEncoder::Error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// A start document in a folder is served at the top as P0: a <base> gives back its folder, and
// its links to its own places go to P0's, so they scroll rather than load its copy.
TEST(BookEncoderAsWritten, AStartDocumentInAFolderGetsItsFolderBack) {
    BookEncoder encoder(kSettings);
    const std::string source =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
        "<link rel=\"stylesheet\" href=\"../Styles/a.css\"/></head><body><a href=\"#part2\">2</a>"
        "<a href='#'>top</a><a href=\"ch.2.xhtml#x\">on</a><map><area href=#m></map></body></html>";
    // The base is the document's own path with the space and "#" percent-encoded, since a bare "#"
    // would begin a fragment. A base also applies to "#part2", which would then load the copy in
    // the folder, so such links climb its two folders to P0. The link to ch.2.xhtml names another
    // document and stays, and each link keeps its quotes or lack of them.
    EXPECT_EQ(encoder.storeStartAsWritten(source, "OEBPS/Text/Cover #1.xhtml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
              "<base href=\"OEBPS/Text/Cover%20%231.xhtml\"/>"
              "<link rel=\"stylesheet\" href=\"../Styles/a.css\"/></head><body><a href=\"../../P0#part2\">2</a>"
              "<a href='../../P0#'>top</a><a href=\"ch.2.xhtml#x\">on</a><map><area href=../../P0#m></map></body></html>");
    // At the top it is stored as written.
    EXPECT_EQ(encoder.storeStartAsWritten(source, "index.xhtml"), source);
    // Without a head the base goes after <html>, or first of all.
    EXPECT_EQ(encoder.storeStartAsWritten("<html><p>x</p></html>", "a/b.html"), "<html><base href=\"a/b.html\"/><p>x</p></html>");
    EXPECT_EQ(encoder.storeStartAsWritten("<p>x</p>", "a/b.html"), "<base href=\"a/b.html\"/><p>x</p>");
    // HTML follows the first <base> with an href, so a document's own base and the added one could
    // not both take effect.
    EXPECT_THROW(encoder.storeStartAsWritten("<head><base href=\"../\"></head>", "a/b.html"), BookEncoder::Error);
}

TEST(BookEncoderAsWritten, AnAdvertIsWindows1251WhereItCanBeAndAsWrittenWithANoteWhereNot) {
    BookEncoder encoder(kSettings);
    std::string note;
    EXPECT_EQ(encoder.storeAdvertAsWritten("<meta charset=\"utf-8\">Мир", note), "<meta charset=\"windows-1251\">\xCC\xE8\xF0");
    EXPECT_EQ(note, "");
    const std::string greek = "<meta charset=\"utf-8\">\n<p>Χάρτες @PUBLISHER_SITE_HOST@</p>";
    // One letter without a windows-1251 code keeps the whole document in UTF-8, its declaration
    // unchanged, but the placeholder is still replaced.
    EXPECT_EQ(encoder.storeAdvertAsWritten(greek, note), "<meta charset=\"utf-8\">\n<p>Χάρτες books.example</p>");
    EXPECT_EQ(note, "stored as UTF-8, as written: windows-1251 cannot carry it (line 2, column 4: character U+03A7 "
                    "\"Χ\" has no windows-1251 code)");
    const std::string latin1 = "<meta charset=\"iso-8859-1\">caf\xE9";
    EXPECT_EQ(encoder.storeAdvertAsWritten(latin1, note), latin1);
    // The same string goes to each call, so this also shows that the note about the Greek page was
    // overwritten, not added to.
    EXPECT_EQ(note, "stored as written, in iso-8859-1, the encoding it declares");
}
