#include "BookEncoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const BookEncoder::Settings kSettings{"books.example", "ads@books.example"};

// The encoder insists on a charset declaration to rewrite; the cases below share this head.
const std::string kHead = "<meta charset=\"utf-8\">";

struct Case {
    const char* name;
    std::string source;  // after kHead
    std::string book;    // stored P0 form, after the rewritten head
    std::string advert;  // stored ADVERT form, after the rewritten head
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class BookEncoderCases : public ::testing::TestWithParam<Case> {};

TEST_P(BookEncoderCases, EncodesBothStoredForms) {
    const Case& c = GetParam();
    BookEncoder encoder(kSettings);
    EXPECT_EQ(encoder.encodeBook(kHead + c.source), "<meta charset=\"windows-1252\">" + c.book);
    EXPECT_EQ(encoder.encodeAdvert(kHead + c.source), "<meta charset=\"windows-1251\">" + c.advert);
}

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
    EXPECT_EQ(encoder.encodeBook(kHead + "é😀"), "<meta charset=\"windows-1252\">&#233;&#128512;");
}

TEST(BookEncoder, RewritesEveryCharsetDeclarationAndDropsALeadingByteOrderMark) {
    BookEncoder encoder(kSettings);
    EXPECT_EQ(encoder.encodeBook("\xEF\xBB\xBF<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=UTF-8\">"
                                 "<meta charset='utf-8'/>"),
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; Charset=windows-1252\">"
              "<meta charset='windows-1252'/>");
    EXPECT_THROW(encoder.encodeAdvert("<html><head><title>x</title></head></html>"), BookEncoder::Error);
    // A charset mentioned in the text is no declaration.
    EXPECT_THROW(encoder.encodeBook("<p>charset=utf-8</p>"), BookEncoder::Error);
}

TEST(BookEncoder, RejectsInvalidUtf8NamingTheLineAndColumn) {
    BookEncoder encoder(kSettings);
    const struct {
        const char* bytes;
        const char* why;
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
        encoder.encodeAdvert(kHead + "\nМир\nкафе café");
        FAIL() << "accepted é";
    } catch (const BookEncoder::Error& e) {
        EXPECT_STREQ(e.what(), "line 3, column 9: character U+00E9 \"é\" has no windows-1251 code");
    }
}

TEST(BookEncoder, RefusesSettingsThatCouldBreakTheMarkup) {
    EXPECT_NO_THROW(BookEncoder({"www.books.example:8080", "a.b-c+d@books.example"}));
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
