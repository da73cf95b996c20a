/*
 * Checks the wording of error messages: when the error box gets a closing full stop, and which of
 * three sources a browser error takes its text from.
 */
#include <gtest/gtest.h>

#include "ErrorText.h"
#include "platform/BrowserError.h"

namespace {
TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersAboveIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Access denied", "Access denied."},
        {"Done.", "Done."},
        {"Really!", "Really!"},       // '!' comes before '.'
        {"Value -", "Value -"},       // so does '-'
        {"Ends in 5", "Ends in 5."},  // digits come after
        {"Ошибка печати", "Ошибка печати."},
        {"Нет доступа»", "Нет доступа»."},
        {"", ""},
    };
    for (const auto& [description, shown] : cases) EXPECT_EQ(ErrorText::forErrorBox(description), shown) << description;
}

// Trailing full stops and white space are trimmed first, so a description of only those counts as
// empty and the next source is tried. The code is the last resort, padded to eight hex digits. The
// single character … is no full stop and stays.
TEST(BrowserErrorText, TakesTheDescriptionThenTheSystemMessageThenTheCode)
{
    struct Case {
        const char* description;
        const char* system;
        std::uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {"Printing failed.", "", 0x80004005, "Printing failed"},
        {"Printing failed. \r\n..", "", 0x80004005, "Printing failed"},
        {"  . \n", "Unspecified error.\r\n", 0x80004005, "Unspecified error"},
        {"", "", 0x80004005, "OLE error 80004005"},
        {"...", " ", 0x1, "OLE error 00000001"},
        {"Нет принтера…", "", 0x1, "Нет принтера…"},
    };
    for (const auto& c : cases) {
        // The constructor takes the code before the system message, unlike the order of Case.
        const BrowserError error(c.description, c.code, c.system);
        EXPECT_STREQ(error.what(), c.text) << c.description;
        EXPECT_EQ(error.code(), c.code);
    }
}
}  // namespace
