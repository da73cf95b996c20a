/*
 * Encodes a tiny book and a tiny advert that keep the rules, and expects the checker to accept
 * them; then breaks one thing at a time and expects the matching complaint. Sources are UTF-8 text
 * with placeholders, which the encoder turns into the stored bytes the checker reads. An edit made
 * before encoding tests a rule about content, and one made after it tests a rule about the stored
 * bytes. The failing cases are rows of two tables run through a single parameterized test. The
 * edits search for literal pieces of the two sources, so the sources and the tables have to change
 * together.
 */
#include "BookEncoder.h"
#include "StoredFormCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Encoder and checker get the same host, so the filled-in placeholders match what the check
// expects. The expected messages in the tables spell this host out, so a new value must be copied
// there too.
const char* kHost = "books.example";
const char* kContact = "ads@books.example";

// The order of the attributes matters: the cases for single links search for the address followed
// directly by the target and then the style. The address goes in unescaped, so it must not contain
// a double quote.
std::string link(const std::string& href) {
    return "<a href=\"" + href + "\" target=\"_blank\" style=\"color: midnightblue; text-decoration: none\">сайт</a>\n";
}

// The smallest book that keeps every rule: twenty links, one of them repeated.
std::string bookSource() {
    std::string links;
    // Gives site0 to site18. Apart from site0, each address occurs once in the book, which lets a
    // case such as site3 pick out exactly one link.
    for (int i = 0; i < 19; ++i) links += link("http://www.site" + std::to_string(i) + ".example/");
    // Repeats site0, so there are 20 links but 19 distinct addresses. The checker counts distinct
    // ones: a link to a new address makes them 20 and is reported.
    links += link("http://www.site0.example/");
    // The dash, ellipsis and angle quotes are there on purpose: they are the characters beyond
    // ASCII that the stored book may hold as raw bytes, while Cyrillic must become numeric
    // references. The title has to equal the one given to the checker below, and nothing may
    // follow the table with the form, which must end the book.
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
           "<title>Мирандолия Эсталурина</title>\n"
           "<style>p { font-family: \"Times New Roman\"; font-size: 12pt; margin: 0 0 }</style></head><body>\n"
           "<p>Текст — «с» метками… и <b>полужирным</b>.</p>\n"
           "<ul><li>один</li></ul><ul><li>два</li></ul><ul><li>три</li></ul>\n<p>" +
           links +
           "</p>\n<p><a href=\"mailto:@ADVERTISING_CONTACT_ADDRESS@\">почта</a></p>\n"
           "<table align=\"center\"><tr><td>"
           "<form method=\"POST\" action=\"http://@PUBLISHER_SITE_HOST@/subscribe.php\" target=\"_blank\">\n"
           "<input type=\"text\" name=\"Name\" size=\"20\">\n<input type=\"text\" name=\"EMail\" size=\"20\">\n"
           "<input type=\"submit\" name=\"B1\" value=\"Подписаться\">\n</form></td></tr></table>\n</body></html>\n";
}

// The smallest advert that passes: a directive, some Cyrillic text and a single link to the order
// page. The link carries no style of its own; the style block alone keeps it from being
// underlined, so removing that rule is enough for the underlining case.
std::string advertSource() {
    // The html tag stands right behind the directive because a line break between them is itself a
    // violation. The odd spelling of the query parameter is the one the checker demands; a case
    // that spells it otherwise is reported.
    return "<%@ Page Language=\"C#\" ContentType=\"text/html\" %><html>\n<head>\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
           "<style>a { text-decoration: none }</style></head>\n<body><p>Служба «Зорелак».</p>\n"
           "<a href=\"http://@PUBLISHER_SITE_HOST@/orders/index.php?refferer=0\" target=\"_blank\">Заказать</a>\n"
           "</body></html>\n";
}

// Changes the first occurrence only, so the searched text must be specific enough to hit the
// intended place. To change several places, calls are nested or the caller loops.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // Fails the running test when the searched text is gone, for instance after the source was
    // reworded. Otherwise the case would go on with an unbroken document and its failure would
    // point at the checker. An ASSERT cannot be used in a function that returns a value, so the
    // text is handed back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

BookEncoder encoder() { return BookEncoder({kHost, kContact}); }
// The title is given as UTF-8 letters although the stored book spells it in numeric references, so
// the comparison is with the decoded title.
StoredFormCheck check() { return StoredFormCheck({kHost, kContact, "Мирандолия Эсталурина"}); }

// Puts each violation on a line of its own and gives an empty string for none. Comparing that
// string with "" prints the unexpected violations when a test fails.
std::string joined(const std::vector<std::string>& violations) {
    std::string all;
    for (const auto& v : violations) all += v + "\n";
    return all;
}

// One row of the tables below. The name becomes part of the test's name, so it must be unique
// within its table and made of letters and digits.
struct Violation {
    const char* name;
    // A function rather than finished bytes, because the rows are built while the tests are being
    // registered. Encoding, and a failed search in the edit, then happen inside the test they
    // belong to.
    std::function<std::string()> document;  // stored bytes
    const char* expected;                   // part of one reported violation
    // Book rows leave this out; advert rows must end in true, or their bytes would be judged by
    // the rules for the book.
    bool advert = false;                    // which document it is
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Violation& v, std::ostream* os) { *os << v.name; }

}  // namespace

TEST(StoredFormCheck, AcceptsTheMinimalBookAndAdvert) {
    EXPECT_EQ(joined(check().check(encoder().encodeBook(bookSource()), encoder().encodeAdvert(advertSource()))), "");
}

TEST(StoredFormCheck, AcceptsLinkStylingFromTheStyleBlock) {
    // Here #191970 is the hexadecimal form of midnightblue, so the case also covers a colour
    // written another way than in the links.
    std::string source = replaced(bookSource(), "</style>", " a { color: #191970; text-decoration: none }</style>");
    // Strips the inline style from all twenty links, which leaves the style block as the only
    // source of colour and underlining. Each pass erases one match, so the search runs out and the
    // loop ends.
    for (std::size_t at; (at = source.find(" style=\"color: midnightblue; text-decoration: none\"")) != std::string::npos;)
        source.erase(at, std::string(" style=\"color: midnightblue; text-decoration: none\"").size());
    EXPECT_EQ(joined(check().checkBook(encoder().encodeBook(source))), "");
}

TEST(StoredFormCheck, AcceptsFieldsWithoutATypeAsTextFields) {
    // HTML treats an input without a type as a text field, so both fields stay valid. The same
    // omission on the button is a violation, since it would then no longer submit.
    const std::string source = replaced(replaced(bookSource(), "<input type=\"text\" name=\"Name\"", "<input name=\"Name\""),
                                        "<input type=\"text\" name=\"EMail\"", "<input name=\"EMail\"");
    EXPECT_EQ(joined(check().checkBook(encoder().encodeBook(source))), "");
}

// An advert's only Cyrillic letters may be Ё and ё, stored below 0xC0.
TEST(StoredFormCheck, AcceptsAnAdvertWhoseCyrillicIsYoAlone) {
    // Both Cyrillic passages have to go, as either would satisfy the check by itself. What remains
    // is stored as 0xA8 and 0xB8, which a test for bytes from 0xC0 up would miss.
    const std::string source = replaced(replaced(advertSource(), "Служба «Зорелак».", "Ёё"), "Заказать", "Order");
    EXPECT_EQ(joined(check().checkAdvert(encoder().encodeAdvert(source))), "");
}

// Without a byte beyond ASCII there is no UTF-8 to find, only the missing Cyrillic text.
TEST(StoredFormCheck, AnAdvertInAsciiIsNotTakenForUtf8) {
    const std::string source = replaced(replaced(advertSource(), "Служба «Зорелак».", "Zorelak."), "Заказать", "Order");
    // Compares the whole report, not a part of it, so an additional complaint about UTF-8 would
    // fail the test.
    EXPECT_EQ(joined(check().checkAdvert(encoder().encodeAdvert(source))), "ADVERT: holds no raw 8-bit Cyrillic text\n");
}

class Violations : public ::testing::TestWithParam<Violation> {};

TEST_P(Violations, AreReported) {
    const Violation& v = GetParam();
    const auto violations = v.advert ? check().checkAdvert(v.document()) : check().checkBook(v.document());
    // Looks for a part of the report because one edit may break several rules at once. The
    // expected parts contain no line break, so a match cannot run across two violations.
    EXPECT_NE(joined(violations).find(v.expected), std::string::npos) << joined(violations);
}

// Edits the source before encoding, which is the only way to search for Cyrillic text or
// placeholders: in the stored book the letters are references and the placeholders are filled in.
std::string storedBook(const std::string& from, const std::string& to) {
    return encoder().encodeBook(replaced(bookSource(), from, to));
}

// Rows that call the encoder themselves and edit its result plant bytes or declarations the
// encoder would not leave there, such as a raw 0xCF after the bold tag. A hexadecimal escape
// swallows every hex digit behind it, so the planted byte comes last in its literal.
INSTANTIATE_TEST_SUITE_P(
    Book, Violations,
    ::testing::Values(
        Violation{"RawCyrillicByte",
                  [] { return replaced(encoder().encodeBook(bookSource()), "<b>", "<b>\xCF"); },
                  "P0: raw Cyrillic byte(s)"},
        Violation{"RawUtf8Text",
                  [] { return replaced(encoder().encodeBook(bookSource()), "</body>", "Мир</body>"); },
                  "byte(s) outside ASCII"},
        Violation{"RawEnDash", [] { return replaced(encoder().encodeBook(bookSource()), "<b>", "<b>\x96"); },
                  "P0: 1 byte(s) outside ASCII other than the em dash, ellipsis and angle quotes"},
        Violation{"NoCharset",
                  [] { return replaced(encoder().encodeBook(bookSource()), "; charset=windows-1252", ""); },
                  "P0: declares no charset; it must declare windows-1252"},
        Violation{"UndeclaredWindows1252",
                  [] { return replaced(encoder().encodeBook(bookSource()), "windows-1252", "utf-8"); },
                  "declares charset \"utf-8\" instead of windows-1252"},
        Violation{"WrongTitle", [] { return storedBook("<title>Мирандолия", "<title>Другая"); }, "the title is"},
        Violation{"EmptyTitle", [] { return storedBook("<title>Мирандолия Эсталурина</title>", "<title> </title>"); },
                  "P0: the title element is empty"},
        Violation{"NoTitle", [] { return storedBook("<title>Мирандолия Эсталурина</title>", ""); },
                  "P0: has 0 title elements, expected 1"},
        Violation{"TwoTitles",
                  [] { return storedBook("</title>", "</title><title>Мирандолия Эсталурина</title>"); },
                  "P0: has 2 title elements, expected 1"},
        // Ё and ё, the two Cyrillic letters below 0xC0 in windows-1251.
        Violation{"RawCapitalYo", [] { return replaced(encoder().encodeBook(bookSource()), "<b>", "<b>\xA8"); },
                  "P0: raw Cyrillic byte(s) where numeric character references belong (first at offset"},
        Violation{"RawSmallYo", [] { return replaced(encoder().encodeBook(bookSource()), "<b>", "<b>\xB8"); },
                  "P0: raw Cyrillic byte(s) where numeric character references belong (first at offset"},
        Violation{"NoStyleBlock",
                  [] { return storedBook("<style>p { font-family: \"Times New Roman\"; font-size: 12pt; margin: 0 0 }</style>", ""); },
                  "P0: has no style block"},
        Violation{"FontSize", [] { return storedBook("font-size: 12pt", "font-size: 14pt"); },
                  "P0: the style block does not set paragraphs to 12pt"},
        Violation{"NoTimesNewRoman", [] { return storedBook("\"Times New Roman\"", "Arial"); }, "Times New Roman"},
        Violation{"SideMargins", [] { return storedBook("margin: 0 0", "margin: 0 1em"); }, "side margins"},
        Violation{"NoParagraphs",
                  [] {
                      std::string source = bookSource();
                      // The book has three paragraphs and a single replacement would leave two,
                      // hence the loop. The new tag does not contain the old one, so the search
                      // comes to an end.
                      for (std::size_t at; (at = source.find("<p>")) != std::string::npos;) source.replace(at, 3, "<div>");
                      return encoder().encodeBook(source);
                  },
                  "P0: has no paragraphs"},
        Violation{"NoBold", [] { return storedBook("<b>полужирным</b>", "полужирным"); }, "P0: has no bold passages"},
        Violation{"TwoLists", [] { return storedBook("<ul><li>один</li></ul>", ""); }, "has 2 bulleted lists"},
        Violation{"LinkInTheSameWindow",
                  [] { return storedBook("site3.example/\" target=\"_blank\"", "site3.example/\""); },
                  "link to http://www.site3.example/ does not ask for a new window"},
        Violation{"UnderlinedLink",
                  [] { return storedBook("site4.example/\" target=\"_blank\" style=\"color: midnightblue; text-decoration: none\"",
                                         "site4.example/\" target=\"_blank\" style=\"color: midnightblue\""); },
                  "link to http://www.site4.example/ is underlined"},
        Violation{"OtherColour",
                  [] { return storedBook("site5.example/\" target=\"_blank\" style=\"color: midnightblue",
                                         "site5.example/\" target=\"_blank\" style=\"color: blue"); },
                  "link to http://www.site5.example/ is not shown in midnight blue"},
        Violation{"TwentyDistinctAddresses", [] { return storedBook("<p><a href=\"mailto", link("http://x.example/") + "<p><a href=\"mailto"); },
                  "its outside links have 20 distinct addresses, expected 19"},
        Violation{"InternalLink", [] { return storedBook("<p><a href=\"mailto", "<a href=\"#top\">x</a><p><a href=\"mailto"); },
                  "link to \"#top\" is neither an outside web address nor the mailto: link"},
        Violation{"NoMailLink", [] { return storedBook("<a href=\"mailto:@ADVERTISING_CONTACT_ADDRESS@\">почта</a>", "почта"); },
                  "P0: has 0 mailto: links, expected 1"},
        Violation{"TwoMailLinks",
                  [] { return storedBook("</p>\n<table", "<a href=\"mailto:@ADVERTISING_CONTACT_ADDRESS@\">ещё</a></p>\n<table"); },
                  "P0: has 2 mailto: links, expected 1"},
        Violation{"MailWithSubject", [] { return storedBook("@ADVERTISING_CONTACT_ADDRESS@\"", "@ADVERTISING_CONTACT_ADDRESS@?subject=x\""); },
                  "carries a subject"},
        Violation{"MailToSomeoneElse", [] { return storedBook("mailto:@ADVERTISING_CONTACT_ADDRESS@", "mailto:x@y.example"); },
                  "the mailto: link goes to x@y.example"},
        Violation{"NoEMailField", [] { return storedBook("<input type=\"text\" name=\"EMail\" size=\"20\">", ""); },
                  "has no \"EMail\" field"},
        Violation{"NameFieldTooShort", [] { return storedBook("name=\"Name\" size=\"20\"", "name=\"Name\" size=\"10\""); },
                  "\"Name\" field is not of size 20"},
        Violation{"ButtonWithoutType", [] { return storedBook("<input type=\"submit\" name=\"B1\"", "<input name=\"B1\""); },
                  "P0: \"B1\" is not a submit button"},
        Violation{"ButtonLabel", [] { return storedBook("value=\"Подписаться\"", "value=\"Отправить\""); },
                  "not labelled \"Подписаться\""},
        Violation{"FormByGet", [] { return storedBook("method=\"POST\"", "method=\"GET\""); }, "method is not POST"},
        Violation{"FormToAnotherSite", [] { return storedBook("@PUBLISHER_SITE_HOST@/subscribe", "other.example/subscribe"); },
                  "action is not http://books.example/subscribe.php"},
        Violation{"FormInTheSameWindow",
                  [] { return storedBook("subscribe.php\" target=\"_blank\"", "subscribe.php\""); },
                  "form does not ask for a new window"},
        Violation{"FormOutsideATable",
                  [] { return storedBook("<table align=\"center\"><tr><td>", "<center>"); },
                  "P0: the subscription form is not inside a table"},
        Violation{"FormTableNotCentred", [] { return storedBook("<table align=\"center\">", "<table>"); },
                  "table is not centred"},
        Violation{"TextAfterForm", [] { return storedBook("</table>", "</table><p>P.S.</p>"); },
                  "not at the end of the book"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string storedAdvert(const std::string& from, const std::string& to) {
    return encoder().encodeAdvert(replaced(advertSource(), from, to));
}

// The UTF-8 row skips the encoder and only changes the declared charset, so the checker has to
// judge the bytes and not the declaration. The row without Cyrillic calls the encoder itself
// because it needs two edits and the helper makes one.
INSTANTIATE_TEST_SUITE_P(
    Advert, Violations,
    ::testing::Values(
        Violation{"NoDirective", [] { return storedAdvert("<%@ Page Language=\"C#\" ContentType=\"text/html\" %>", ""); },
                  "server-page directive", true},
        Violation{"HtmlOnTheNextLine", [] { return storedAdvert("%><html>", "%>\n<html>"); },
                  "html start tag does not follow the directive", true},
        Violation{"StoredAsUtf8", [] { return replaced(advertSource(), "charset=utf-8", "charset=windows-1251"); },
                  "its text is UTF-8", true},
        Violation{"Byte0x98", [] { return replaced(encoder().encodeAdvert(advertSource()), "<body>", "<body>\x98"); },
                  "ADVERT: byte 0x98 at offset", true},
        Violation{"AdvertWithoutCharset",
                  [] { return replaced(encoder().encodeAdvert(advertSource()), "; charset=windows-1251", ""); },
                  "ADVERT: declares no charset; it must declare windows-1251", true},
        Violation{"NoCyrillic",
                  [] { return encoder().encodeAdvert(replaced(replaced(advertSource(), "Служба «Зорелак».", "Zorelak."),
                                                              "Заказать", "Order")); },
                  "no raw 8-bit Cyrillic", true},
        Violation{"DeclaresAnotherCharset",
                  [] { return replaced(encoder().encodeAdvert(advertSource()), "windows-1251", "koi8-r"); },
                  "declares charset \"koi8-r\" instead of windows-1251", true},
        Violation{"MisspeltOrderAddress", [] { return storedAdvert("refferer=0", "referrer=0"); },
                  "its one link must go to http://books.example/orders/index.php?refferer=0", true},
        Violation{"NoOrderLink",
                  [] { return storedAdvert("<a href=\"http://@PUBLISHER_SITE_HOST@/orders/index.php?refferer=0\" "
                                           "target=\"_blank\">Заказать</a>", "Заказать"); },
                  "ADVERT: has 0 links, expected 1", true},
        Violation{"SecondLink", [] { return storedAdvert("</body>", "<a href=\"http://x.example/\" target=\"_blank\">x</a></body>"); },
                  "has 2 links, expected 1", true},
        Violation{"UnderlinedOrderLink", [] { return storedAdvert("a { text-decoration: none }", ""); },
                  "the order link is underlined", true},
        Violation{"OrderLinkInTheSameWindow", [] { return storedAdvert(" target=\"_blank\">Заказать", ">Заказать"); },
                  "the order link does not ask for a new window", true}),
    [](const auto& info) { return std::string(info.param.name); });
