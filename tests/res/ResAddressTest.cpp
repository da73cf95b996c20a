#include "platform/ExecutablePath.h"
#include "platform/ResAddress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct AddressCase {
    std::string path;
    std::string name;
    std::string address;
};

TEST(ResAddress, BuildsExpectedAddresses)
{
    const std::vector<AddressCase> cases = {
        AddressCase{"/opt/book/Mirandolia", "p0", "res:///opt/book/Mirandolia/p0"},
        // Spaces and Cyrillic letters go in as the platform reports them.
        AddressCase{"/tmp/My Books/Книга/Mirandolia", "advert", "res:///tmp/My Books/Книга/Mirandolia/advert"},
        // "%", "#" and "?" would cut or change the address.
        AddressCase{"/home/r/C# books/100%/why?/b", "p0", "res:///home/r/C%23 books/100%25/why%3F/b/p0"},
        AddressCase{"/home/r/%2e%2e/b", "p0", "res:///home/r/%252e%252e/b/p0"},
        // Other URI punctuation is left for the browser's own parser.
        AddressCase{"/a;b=c&d+e@f:g[h]|^\\\"<>`{}/b", "p0", "res:///a;b=c&d+e@f:g[h]|^\\\"<>`{}/b/p0"},
        // Control characters would be dropped or cut the address.
        AddressCase{"/t\tn\nr\rz\0d\x7F/b"s, "p0", "res:///t%09n%0Ar%0Dz%00d%7F/b/p0"},
        // Valid UTF-8 of every length stays; broken sequences go byte by byte.
        AddressCase{"/\u00e9\u20ac\U0001F600/b", "p0", "res:///\u00e9\u20ac\U0001F600/b/p0"},
        AddressCase{"/latin1-\xE9/b", "p0", "res:///latin1-%E9/b/p0"},
        AddressCase{"/overlong\xC0\xAF/b", "p0", "res:///overlong%C0%AF/b/p0"},
        AddressCase{"/surrogate\xED\xA0\x80/b", "p0", "res:///surrogate%ED%A0%80/b/p0"},
        AddressCase{"/too-high\xF4\x90\x80\x80/b", "p0", "res:///too-high%F4%90%80%80/b/p0"},
        AddressCase{"/stray\x80\xBF/b", "p0", "res:///stray%80%BF/b/p0"},
        AddressCase{"/cut\xD0", "p0", "res:///cut%D0/p0"},
        AddressCase{"/cut\xE2\x82/b", "p0", "res:///cut%E2%82/b/p0"},
        // A name is a path in the book's folder, its folders kept.
        AddressCase{"/b", "a/b?c", "res:///b/a/b%3Fc"},
        AddressCase{"/opt/Lantern Atlas", "OEBPS/Text/ch.1.xhtml", "res:///opt/Lantern Atlas/OEBPS/Text/ch.1.xhtml"},
        AddressCase{"/b", "Фото #1/100%.png", "res:///b/Фото %231/100%25.png"},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(ResAddress::forDocument(c.path, c.name), c.address) << "path: " << c.path;
}

TEST(ResAddress, RefusesWhatCannotBeAddressed)
{
    EXPECT_THROW(ResAddress::forDocument("", "p0"), std::invalid_argument);
    // A relative path would become the address's host.
    EXPECT_THROW(ResAddress::forDocument("opt/book/Mirandolia", "p0"), std::invalid_argument);
    for (const char* name : {"", "/p0", "p0/", "a//b", "../p0", "a/./b", "."})
        EXPECT_THROW(ResAddress::forDocument("/opt/book/Mirandolia", name), std::invalid_argument) << name;
}

TEST(ResAddress, RunningExecutableNamesItself)
{
    EXPECT_EQ(ResAddress::forRunningExecutable("p0"),
              ResAddress::forDocument(ExecutablePath::current(), "p0"));
}

} // namespace
