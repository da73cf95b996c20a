// The book's description: the default book's texts as designed, and the faults a description
// can have, each named with its file, line and rule.
#include "BookDescription.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An unknown group and key pair throws instead of returning a default, so a misspelled row in the
// table of designed texts fails the test with the name it asked for.
const BookDescription::Text& textFor(const std::string& group, const std::string& key) {
    for (const auto& text : BookDescription::texts())
        if (group == text.group && key == text.key) return text;
    throw std::out_of_range(group + "/" + key);
}

// A complete description, with one line replaced or dropped by the cases below.
std::string description(const std::string& replace = "", const std::string& with = "") {
    std::string ini =
        "[Publisher]\nHost=h.example\nContact=a@h.example\nExecutableName=Book\nApplicationId=example.h.Book\n"
        "[Window]\nCaption=C\nHeader=H\nImprint=I\n"
        "[Cover]\nLine1=1\nLine2=2\nLine3=3\nEnterHint=E\n"
        "[LeftPanel]\nLine1=a\nLine2=b\nLine3=c\nLine4=d\nPictureHint=P\n"
        "[Sections]\nCaption=S\nFirstLabel=F\nFirstPath=/f\nSecondLabel=G\nSecondPath=/g\nHint=Go\n"
        "[Contact]\nText=T\\nU\nHint=M\n";
    if (!replace.empty()) {
        // The first match is the one replaced, so a case must give enough of the line to single it
        // out: "Line2=2" is the cover's line, since the left panel has "Line2=b".
        const auto at = ini.find(replace);
        EXPECT_NE(at, std::string::npos) << replace;
        ini.replace(at, replace.size(), with);
    }
    return ini;
}

}  // namespace

TEST(BookDescription, TheDefaultBookGivesTheDesignedTexts) {
    const auto book = BookDescription::load(std::string(BOOK_DEFAULT_DESCRIPTION));
    // Each row is two pairs: the group and key, then the text in the first half of the second
    // pair. The empty string beside it only fills the pair's type.
    const std::pair<const char*, const char*> designed[][2] = {
        {{"Window", "Caption"}, {"Мирандолия Эсталурина. Кервалин", ""}},
        {{"Window", "Header"}, {"Мирандолия Эсталурина", ""}},
        {{"Window", "Imprint"},
         {"Издательство ООО \"Велдорин\". Книга предназначена для бесплатного распространения в сети Интернет.", ""}},
        {{"Cover", "Line1"}, {"\"Мирандолия ", ""}},
        {{"Cover", "Line2"}, {"Эсталурина\"", ""}},
        {{"Cover", "Line3"}, {"Кервалин", ""}},
        {{"Cover", "EnterHint"}, {"Войти", ""}},
        {{"LeftPanel", "Line1"}, {"Качественная ", ""}},
        {{"LeftPanel", "Line2"}, {"бизнес-информация", ""}},
        {{"LeftPanel", "Line3"}, {"теперь доступна всем", ""}},
        {{"LeftPanel", "Line4"}, {"\"Зорелак\"", ""}},
        {{"LeftPanel", "PictureHint"}, {"Узнать подробнее", ""}},
        {{"Sections", "Caption"}, {"Онлайн разделы", ""}},
        {{"Sections", "FirstLabel"}, {"- Новости", ""}},
        {{"Sections", "FirstPath"}, {"/online_from_books/news", ""}},
        {{"Sections", "SecondLabel"}, {"- Бизнес-предложения", ""}},
        {{"Sections", "SecondPath"}, {"/online_from_books/business", ""}},
        {{"Sections", "Hint"}, {"Перейти", ""}},
        {{"Contact", "Text"}, {"По вопросам \nразмещения рекламы\nв данной электронной \nкниге\nобращаться по адресу:", ""}},
        {{"Contact", "Hint"}, {"Написать письмо", ""}},
    };
    // The equal counts make a text that is added to the description without a row here fail.
    EXPECT_EQ(std::size(designed), BookDescription::texts().size());
    for (const auto& [where, text] : designed)
        EXPECT_EQ(book.value(textFor(where.first, where.second)), text.first) << where.first << "/" << where.second;
}

TEST(BookDescription, HeaderHoldsEachTextAsACStringLiteral) {
    const auto book = BookDescription::parse(description("Caption=C", "Caption=a \"b\" \\\\ c?? d"), "book.ini");
    EXPECT_NE(book.header().find("#define BOOK_TEXT_CAPTION \"a \\\"b\\\" \\\\ c\\?\\? d\"\n"), std::string::npos)
        << book.header();
    // The "\n" of the key file is read as a real line break, which must be written as an escape
    // again, or the literal would run over two lines.
    EXPECT_NE(book.header().find("#define BOOK_TEXT_CONTACT \"T\\nU\"\n"), std::string::npos);
}

struct Fault {
    // The name becomes part of the test's name, so it is kept to letters and digits.
    const char* name;
    std::string ini;
    std::string message;
};

class DescriptionFaults : public testing::TestWithParam<Fault> {};

TEST_P(DescriptionFaults, StopWithFileLineAndRule) {
    try {
        BookDescription::parse(GetParam().ini, "book.ini");
        FAIL() << "accepted";
    } catch (const BookDescription::Error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// A missing text has no line to point at, so its message names the file alone. The "\t" in
// ControlCharacter is a key-file escape that becomes a tab, and in InvalidUtf8 the byte D0
// announces a second byte that "(" cannot be. The end of the NotAKeyFile message is GLib's own
// wording, curly quotes included.
INSTANTIATE_TEST_SUITE_P(
    BookDescription, DescriptionFaults,
    testing::Values(
        Fault{"MissingText", description("Line2=2\n"), "book.ini: [Cover] Line2 is missing: every book gives it"},
        Fault{"EmptyText", description("Header=H", "Header="), "book.ini:8: [Window] Header is empty"},
        Fault{"TwoLineCaption", description("Caption=C", "Caption=C\\nD"), "book.ini:7: [Window] Caption must be one line"},
        Fault{"ControlCharacter", description("Hint=M", "Hint=M\\t"), "book.ini:30: [Contact] Hint holds a control character"},
        Fault{"PathWithoutSlash", description("FirstPath=/f", "FirstPath=f"),
              "book.ini:24: [Sections] FirstPath must be a path starting with '/'"},
        Fault{"PathWithQuery", description("SecondPath=/g", "SecondPath=/g?x=1"),
              "book.ini:26: [Sections] SecondPath must be a path of letters, digits, '/', '.', '_', '-', '~' and %-escapes"},
        Fault{"PathClimbing", description("SecondPath=/g", "SecondPath=/a/../../g"),
              "book.ini:26: [Sections] SecondPath must not climb with \"..\""},
        Fault{"InvalidUtf8", description("Line3=c", "Line3=\xD0("),
              "book.ini:18: invalid UTF-8: the description is read as UTF-8"},
        Fault{"NotAKeyFile", description("[Cover]\n", "[Cover]\nno equals sign\n"),
              "book.ini: not a key file: Key file contains line “no equals sign” which is not a key-value pair, "
              "group, or comment"}),
    [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });
