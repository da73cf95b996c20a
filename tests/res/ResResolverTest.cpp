/*
 * Checks how ResResolver turns a res address into one of the catalogue's files. Most tests are
 * tables of addresses, made with ok() and fails() and run by expectResolves() against one fixed
 * executable path. The round-trip tests instead build addresses with ResAddress for many
 * executable paths, pass them through WebKitAddressForm and expect the same file back. The last
 * tests cover which catalogues the constructor refuses, how a book's references find their files
 * and how content types are chosen.
 */
#include "platform/ResAddress.h"
#include "platform/ResResolver.h"
#include "tests/res/WebKitAddressForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Failure = ResResolver::Failure;

// A book's files as the handler lists them: name -> the key it reads the bytes under.
ResResolver::Catalogue catalogue(std::initializer_list<std::string> names)
{
    ResResolver::Catalogue files;
    // The key follows from the name, so expectDocument() can work out the expected key without a
    // second table. The type is left empty, which leaves the choice to the name.
    for (const std::string& name : names) files.emplace(name, ResResolver::Entry{"key:" + name, {}});
    return files;
}

// Both names are in capitals, so an address ending in "/p0" is found only through case folding.
ResResolver makeResolver() { return ResResolver(catalogue({"P0", "ADVERT"})); }

// Checks that the result is exactly the named catalogue file, with its key.
void expectDocument(const ResResolver::Result& result, std::string_view name)
{
    const auto* document = std::get_if<ResResolver::Document>(&result);
    // The message is evaluated only when the assertion fails, that is when the result holds an
    // error, so std::get doesn't throw on a document.
    ASSERT_NE(document, nullptr) << "error: " << std::get<ResResolver::Error>(result).reason;
    EXPECT_EQ(document->name, name);
    EXPECT_EQ(document->key, "key:" + std::string(name));
}

void expectError(const ResResolver::Result& result, Failure failure)
{
    const auto* error = std::get_if<ResResolver::Error>(&result);
    ASSERT_NE(error, nullptr) << "served " << std::get<ResResolver::Document>(result).name;
    // Comparing the names rather than the enum values makes a mismatch readable in the test's
    // output.
    EXPECT_EQ(ResResolver::failureName(error->failure), ResResolver::failureName(failure));
    EXPECT_FALSE(error->reason.empty());
}

// Defined before `base`, which is built from it during initialisation.
const std::string exe = "/opt/book/Mirandolia";
const std::string base = "res://" + exe;

struct ResolveCase {
    std::string address;
    std::optional<std::string> document; // expected document, or the failure below
    // Read only when `document` is empty; ok() leaves it at this default.
    Failure failure = Failure::NotFound;
};

// Resolves against `exe` whatever the address says, so a case for another executable must expect
// an error. A test that needs other executable paths has to call resolve() itself.
void expectResolves(const std::vector<ResolveCase>& cases, const ResResolver& resolver = makeResolver())
{
    for (const ResolveCase& c : cases) {
        // The quotes keep an empty address or one with spaces at its ends visible in a failure.
        SCOPED_TRACE('"' + c.address + '"');
        const auto result = resolver.resolve(c.address, exe);
        if (c.document)
            expectDocument(result, *c.document);
        else
            expectError(result, c.failure);
    }
}

ResolveCase ok(std::string address, std::string document)
{
    return {std::move(address), std::move(document)};
}

ResolveCase fails(std::string address, Failure failure)
{
    return {std::move(address), std::nullopt, failure};
}

TEST(ResResolverResolves, Names)
{
    // "%70%30" decodes to "p0" and is then folded. "p0%3Fx" isn't cut at its question mark,
    // because the query is split off before decoding, so the name sought is "p0?x". "%D0%A00" is
    // the Cyrillic letter Р followed by a zero: it looks like P0 but is another name.
    expectResolves({ok(base + "/p0", "P0"), ok(base + "/P0", "P0"),
                    ok(base + "/advert", "ADVERT"), ok(base + "/ADVERT", "ADVERT"),
                    ok(base + "/AdVeRt", "ADVERT"),
                    // Escapes decode before matching, in the name and in the path.
                    ok(base + "/%70%30", "P0"), ok("res:///opt/bo%6Fk/Mirandolia/p0", "P0"),
                    ok("RES:///opt/book/Mirandolia/p0", "P0"),
                    fails(base + "/p00", Failure::NotFound), fails(base + "/p", Failure::NotFound),
                    fails(base + "/unknown", Failure::NotFound),
                    fails(base + "/%20p0", Failure::NotFound),
                    fails(base + "/p0%3Fx", Failure::NotFound),
                    // Non-ASCII letters are not folded.
                    fails(base + "/%D0%A00", Failure::NotFound)});
}

// Every letter folds, the first and the last of the alphabet too, and nothing beside them.
TEST(ResResolverResolves, CaseFoldingCoversTheWholeAlphabet)
{
    // The first two names put A and Z, in either case, at both ends, so a range that is off by one
    // at either end of the alphabet is noticed.
    const ResResolver resolver(catalogue({"AZ", "zy", "A[@"}));
    // Takes the name as it stands in the address, still escaped. Without an expected document the
    // only accepted outcome is NotFound.
    const auto expectName = [&](const std::string& name, std::optional<std::string_view> document) {
        SCOPED_TRACE(name);
        const auto result = resolver.resolve(base + "/" + name, exe);
        if (!document) return expectError(result, Failure::NotFound);
        const auto* found = std::get_if<ResResolver::Document>(&result);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, *document);
    };
    for (const char* name : {"AZ", "Az", "aZ", "az"}) expectName(name, "AZ");
    for (const char* name : {"zy", "zY", "Zy", "ZY"}) expectName(name, "zy");
    // '@' is 0x40 and '[' is 0x5B, right beside 'A' and 'Z'. A fold that took them for capitals
    // would turn them into 0x60 and 0x7B, and the next loop's names would then find this file.
    for (const char* name : {"A%5B%40", "a%5b%40"}) expectName(name, "A[@");
    // '[' and '@' lie beside the capitals; their neighbours 32 places on are other letters.
    for (const char* name : {"A%7B%40", "A%5B%60", "a%7b%60"}) expectName(name, std::nullopt);
    // Names that differ only in case would answer to the same address, so the constructor must
    // refuse them instead of picking one. The last pair shows that this holds for folders as well.
    EXPECT_THROW(ResResolver(catalogue({"AZ", "az"})), std::invalid_argument);
    EXPECT_THROW(ResResolver(catalogue({"ZY", "zy"})), std::invalid_argument);
    EXPECT_THROW(ResResolver(catalogue({"Text/Ch.1.html", "text/ch.1.HTML"})), std::invalid_argument);
}

TEST(ResResolverResolves, OtherFiles)
{
    expectResolves(
        {fails("res:///opt/book/Other/p0", Failure::Forbidden),
         fails("res:///opt/book/Mirandolia.old/p0", Failure::Forbidden),
         fails("res:///opt/book/p0", Failure::Forbidden), fails("res:///opt/book/mirandolia/p0", Failure::Forbidden),
         fails("res:///opt/book/Mirandolia/../Mirandolia/p0", Failure::Forbidden),
         fails("res:///opt/book/Mirandolia%2Fp0", Failure::Forbidden),
         fails("res:///opt/book%2FMirandolia/p0", Failure::Forbidden), fails(base, Failure::Forbidden),
         fails("res:///p0", Failure::Forbidden), fails(base + "//p0", Failure::Forbidden),
         fails(base + "/p0/", Failure::Forbidden), fails(base + "/../p0", Failure::Forbidden),
         fails("res://host" + exe + "/p0", Failure::Forbidden),
         fails("res://localhost" + exe + "/p0", Failure::Forbidden), fails("res:/" + exe + "/p0", Failure::Forbidden)});
}

// Without the running executable's path there is no file whose documents may be served.
TEST(ResResolverResolves, NothingForAnEmptyExecutablePath)
{
    // Every path starts with an empty string, so a plain prefix comparison would take "/p0" for a
    // document of this executable. The empty path needs a refusal of its own.
    const ResResolver resolver = makeResolver();
    for (const std::string address : {"res:///p0", "res:///P0", "res:////p0"})
        expectError(resolver.resolve(address, ""), Failure::Forbidden);
}

TEST(ResResolverResolves, EscapingNames)
{
    // Dot segments, escaped slashes and NUL bytes are refused after decoding, so "%2e%2e" and
    // ".%2e" fare no better than "..". They give Forbidden rather than NotFound even where no such
    // file exists. An empty name after the slash, the last case, is merely not found.
    expectResolves({fails(base + "/..", Failure::Forbidden), fails(base + "/%2e%2e", Failure::Forbidden),
                    fails(base + "/%2E%2E", Failure::Forbidden), fails(base + "/.%2e", Failure::Forbidden),
                    fails(base + "/sub/%2e%2e/p0", Failure::Forbidden), fails(base + "/sub/./p0", Failure::Forbidden),
                    fails(base + "/%2F", Failure::Forbidden), fails(base + "/..%2Fp0", Failure::Forbidden),
                    fails(base + "/p0%2f", Failure::Forbidden), fails(base + "/p0%00", Failure::Forbidden),
                    fails(base + "/%00", Failure::Forbidden), fails(base + "/", Failure::NotFound)});
}

TEST(ResResolverResolves, Malformed)
{
    expectResolves(
        {fails("", Failure::Malformed), fails("res:", Failure::Malformed), fails("res://", Failure::Malformed),
         fails("res:" + exe + "/p0", Failure::Malformed), fails("file://" + exe + "/p0", Failure::Malformed),
         fails("resx://" + exe + "/p0", Failure::Malformed), fails(base + "/p0%", Failure::Malformed),
         fails(base + "/p0%3", Failure::Malformed), fails(base + "/%zz", Failure::Malformed),
         fails(base + "/%-1p0", Failure::Malformed), fails("res:///opt/book%2/Mirandolia/p0", Failure::Malformed),
         fails(base + "/%zz?x=1", Failure::Malformed)});
}

// A fragment picks a place in a document, not another document.
TEST(ResResolverResolves, Fragments)
{
    expectResolves({ok(base + "/p0#chapter-2", "P0"), ok(base + "/ADVERT#", "ADVERT"), ok(base + "/p0#?x/../%zz", "P0"),
                    fails(base + "/#p0", Failure::NotFound), ok(base + "/p0?x#y", "P0"), ok(base + "/p0?x=1", "P0"),
                    ok(base + "/p0?", "P0"), ok(base + "/p0?%zz/../x", "P0"), fails(base + "/?/p0", Failure::NotFound),
                    fails("res://#" + exe + "/p0", Failure::Malformed)});
}

// Folders and names that break naive address building or parsing.
const std::vector<std::string> awkwardPaths = {
    "/tmp/My Books/Книга/Mirandolia",
    "/home/r/C# books/Mirandolia",
    "/home/r/100%/Mirandolia",
    "/home/r/why?/Mirandolia",
    "/home/r/#?%/Mirandolia#2",
    "/home/r/%2e%2e/Mirandolia",
    "/home/r/a%2Fb/%00/Mirandolia",
    "/home/r/..x../Mirandolia",
    "/home/r/tab\there/new\nline/Mirandolia",
    "/home/r/del\x7F/esc\x1B/Mirandolia",
    "/home/r/latin1-\xE9\xE8/Mirandolia",
    "/home/r/\"<>`{}[]|^\\/Mirandolia",
    "/home/r/a;b=c&d+e@f:g,h'i!j$k(l)m*n~/Mirandolia",
    "/home/r/\U0001F4DA emoji/Mirandolia",
    "/home/r/ leading and trailing /Mirandolia",
    "/home/r/Mirandolia (deleted)",
};

TEST(ResResolverRoundTrip, AddressesBuiltForAwkwardPathsResolve)
{
    // One resolver serves for all the paths, since the executable is given with each call and
    // isn't part of the catalogue.
    const ResResolver resolver = makeResolver();
    for (const std::string& path : awkwardPaths) {
        for (const auto& [name, document] : {std::pair{"p0", "P0"}, std::pair{"P0", "P0"},
                                             std::pair{"advert", "ADVERT"}}) {
            SCOPED_TRACE(path + " / " + name);
            // Building and resolving must undo each other exactly once. A folder really named
            // "%2e%2e" goes in as "%252e%252e" and comes back as "%2e%2e"; a second decoding would
            // make it "..", which is refused.
            const std::string address = ResAddress::forDocument(path, name);
            expectDocument(resolver.resolve(WebKitAddressForm::encode(address), path), document);
            // The form before the browser's parser works just the same.
            expectDocument(resolver.resolve(address, path), document);
            // Only the executable that built the address is served.
            expectError(resolver.resolve(WebKitAddressForm::encode(address), path + "x"),
                        Failure::Forbidden);
            // The check before this one uses a path that only adds a letter, so near matches are
            // covered; this one has nothing in common with the address but its first slash or
            // folder.
            expectError(resolver.resolve(WebKitAddressForm::encode(address), "/tmp/other"),
                        Failure::Forbidden);
        }
    }
}

TEST(ResResolverRoundTrip, BrowserFormOfAnAwkwardAddress)
{
    // What the scheme handler gets for a book in "/tmp/My Books/Книга #1/100%".
    const std::string path = "/tmp/My Books/Книга #1/100%/Mirandolia";
    // The builder has already turned "#" into %23 and "%" into %25. The browser's form adds
    // escapes for the space and for the bytes of the Cyrillic letters, "К" becoming %D0%9A, and
    // must leave the existing escapes alone: a second pass would give %2523.
    const std::string browserForm =
        "res:///tmp/My%20Books/%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0%20%231/100%25/Mirandolia/p0";
    EXPECT_EQ(WebKitAddressForm::encode(ResAddress::forDocument(path, "p0")), browserForm);
    expectDocument(makeResolver().resolve(browserForm, path), "P0");
}

TEST(ResResolverCatalogue, RefusesNamesThatCannotBeAddressedOrCollide)
{
    // Each name stands alone in its catalogue, so the exception can't come from a collision. The s
    // suffix matters for the last one: a plain literal would end at the NUL and test the valid
    // name "p".
    for (const std::string& name : {""s, "/a"s, "a/"s, "a//b"s, ".."s, "a/../b"s, "./a"s, "p\0"s}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ResResolver(ResResolver::Catalogue{{name, {"key", {}}}}), std::invalid_argument);
    }
    EXPECT_THROW(ResResolver(catalogue({"P0", "p0"})), std::invalid_argument);
    // Dots and folders are a real book's names.
    EXPECT_NO_THROW(ResResolver(catalogue({"a..b", "sect.apt-get.html", "Common_Content/css/x.css", ".hidden"})));
}

TEST(ResResolverCatalogue, EmptyCatalogueServesNothing)
{
    const ResResolver resolver(ResResolver::Catalogue{});
    // The address belongs to the executable, so the failure is NotFound; Forbidden would mean that
    // the path didn't match.
    expectError(resolver.resolve(base + "/p0", exe), Failure::NotFound);
}

// The paths a real book's references reach, once the browser has resolved them against the
// referring document's address: folders, dots, any case, escapes, queries and places.
TEST(ResResolverPaths, AReferenceResolvedByTheBrowserFindsItsFile)
{
    // "chapter3.htm" is here to show that the search for a name without a dot tries .html only,
    // and "sect.apt-get.html" that it doesn't accept the beginning of a longer name.
    const ResResolver book(catalogue({"P0", "ADVERT", "index.html", "sect.apt-get.html", "Chapter2.html",
                                      "OEBPS/Text/ch.1.xhtml", "OEBPS/Styles/book.css", "images/Фото 1.png",
                                      "fonts/Serif.woff2", "a b/100%.html", "chapter3.htm", "data.json"}));
    // "/chapter2" has no file of its own, so it is tried as "chapter2.html", which folds to
    // Chapter2.html. "/index." already holds a dot and gets no such second try. "/OEBPS/Text" is a
    // folder and is not found, while the same with a slash at the end has an empty last part and
    // is forbidden.
    expectResolves(
        {ok(base + "/index.html", "index.html"), ok(base + "/INDEX.HTML", "index.html"),
         ok(base + "/sect.apt-get.html", "sect.apt-get.html"),
         ok(base + "/OEBPS/Text/ch.1.xhtml", "OEBPS/Text/ch.1.xhtml"),
         ok(base + "/oebps/text/CH.1.XHTML#part-2", "OEBPS/Text/ch.1.xhtml"),
         ok(base + "/OEBPS/Styles/book.css?v=3", "OEBPS/Styles/book.css"),
         ok(base + "/images/%D0%A4%D0%BE%D1%82%D0%BE%201.png", "images/Фото 1.png"),
         ok(base + "/fonts/Serif.woff2", "fonts/Serif.woff2"), ok(base + "/a%20b/100%25.html", "a b/100%.html"),
         ok(base + "/data.json", "data.json"),
         // A name without a dot finds its .html, as older books link: "chapter2".
         ok(base + "/chapter2", "Chapter2.html"), ok(base + "/CHAPTER2?x=1#y", "Chapter2.html"),
         ok(base + "/index", "index.html"), fails(base + "/chapter3", Failure::NotFound),
         fails(base + "/sect", Failure::NotFound), fails(base + "/index.", Failure::NotFound),
         fails(base + "/index.htm", Failure::NotFound), fails(base + "/OEBPS/Text", Failure::NotFound),
         fails(base + "/OEBPS/Text/", Failure::Forbidden), fails(base + "/Text/ch.1.xhtml", Failure::NotFound),
         fails(base + "/OEBPS%2FText%2Fch.1.xhtml", Failure::Forbidden),
         fails(base + "/OEBPS/Text/%2e%2e/Styles/book.css", Failure::Forbidden),
         fails(base + "/fonts/Serif.woff2%00", Failure::Forbidden)},
        book);
}

TEST(ResResolverPaths, ContentTypesByName)
{
    // The type follows from what stands after the last dot of the last path part, in any case. So
    // "a.html.bak" counts as "bak" and is unknown, and "a." has an empty ending, also unknown. In
    // "v1.2/README" the dot belongs to the folder, so the name has no ending and is taken for
    // HTML, as "P0" is.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"P0", "text/html"},
        {"ch.1.html", "text/html"},
        {"A.HTM", "text/html"},
        {"Text/c.xhtml", "application/xhtml+xml"},
        {"s.css", "text/css"},
        {"s.js", "text/javascript"},
        {"m.mjs", "text/javascript"},
        {"d.json", "application/json"},
        {"i.svg", "image/svg+xml"},
        {"i.png", "image/png"},
        {"i.JPG", "image/jpeg"},
        {"i.jpeg", "image/jpeg"},
        {"i.gif", "image/gif"},
        {"i.webp", "image/webp"},
        {"i.avif", "image/avif"},
        {"favicon.ico", "image/vnd.microsoft.icon"},
        {"f.woff", "font/woff"},
        {"f.woff2", "font/woff2"},
        {"f.ttf", "font/ttf"},
        {"f.otf", "font/otf"},
        {"read.txt", "text/plain"},
        {"a.pdf", "application/octet-stream"},
        {"a.html.bak", "application/octet-stream"},
        {"a.", "application/octet-stream"},
        {"v1.2/README", "text/html"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(ResResolver::contentType(name), type) << name;
    // The catalogue's own type, where it gives one, goes before the name's.
    const ResResolver resolver({{"P0", {"key:P0", "application/xhtml+xml"}}});
    // By its name alone P0 would be text/html, as the table above shows, so the XHTML type can
    // only have come from the catalogue entry.
    const auto result = resolver.resolve(base + "/p0", exe);
    ASSERT_TRUE(std::holds_alternative<ResResolver::Document>(result));
    EXPECT_EQ(std::get<ResResolver::Document>(result).mimeType, "application/xhtml+xml");
}

} // namespace
