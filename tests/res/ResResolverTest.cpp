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

// Stand-ins for the stored documents: raw 8-bit bytes and a NUL must come out unchanged.
const std::string p0Bytes = "<html><title>P0</title>\x97\x85\xAB\xBB\0end"s;
const std::string advertBytes = "<%@ page %><html>\xCA\xED\xE8\xE3\xE0</html>"s;

ResResolver makeResolver()
{
    return ResResolver({{"P0", p0Bytes}, {"ADVERT", advertBytes}});
}

const std::string& bytesOf(std::string_view name)
{
    return name == "P0" ? p0Bytes : advertBytes;
}

// Checks that the result is exactly the named catalogue document: its bytes, not a copy.
void expectDocument(const ResResolver::Result& result, std::string_view name)
{
    const auto* document = std::get_if<ResResolver::Document>(&result);
    ASSERT_NE(document, nullptr) << "error: " << std::get<ResResolver::Error>(result).reason;
    EXPECT_EQ(document->name, name);
    EXPECT_EQ(document->bytes.data(), bytesOf(name).data());
    EXPECT_EQ(document->bytes.size(), bytesOf(name).size());
}

void expectError(const ResResolver::Result& result, Failure failure)
{
    const auto* error = std::get_if<ResResolver::Error>(&result);
    ASSERT_NE(error, nullptr) << "served " << std::get<ResResolver::Document>(result).name;
    EXPECT_EQ(ResResolver::failureName(error->failure), ResResolver::failureName(failure));
    EXPECT_FALSE(error->reason.empty());
}

const std::string exe = "/opt/book/Mirandolia";
const std::string base = "res://" + exe;

struct ResolveCase {
    std::string address;
    std::optional<std::string> document; // expected document, or the failure below
    Failure failure = Failure::NotFound;
};

void expectResolves(const std::vector<ResolveCase>& cases)
{
    const ResResolver resolver = makeResolver();
    for (const ResolveCase& c : cases) {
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
    const std::string az = "AZ bytes", zy = "zy bytes", brackets = "bracket bytes";
    const ResResolver resolver({{"AZ", az}, {"zy", zy}, {"A[@", brackets}});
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
    for (const char* name : {"A%5B%40", "a%5b%40"}) expectName(name, "A[@");
    // '[' and '@' lie beside the capitals; their neighbours 32 places on are other letters.
    for (const char* name : {"A%7B%40", "A%5B%60", "a%7b%60"}) expectName(name, std::nullopt);
    EXPECT_THROW(ResResolver(ResResolver::Catalogue{{"AZ", az}, {"az", zy}}), std::invalid_argument);
    EXPECT_THROW(ResResolver(ResResolver::Catalogue{{"ZY", az}, {"zy", zy}}), std::invalid_argument);
}

TEST(ResResolverResolves, OtherFiles)
{
    expectResolves({fails("res:///opt/book/Other/p0", Failure::Forbidden),
                    fails("res:///opt/book/Mirandolia.old/p0", Failure::Forbidden),
                    fails("res:///opt/book/p0", Failure::Forbidden),
                    fails("res:///opt/book/mirandolia/p0", Failure::Forbidden),
                    fails("res:///opt/book/Mirandolia/../Mirandolia/p0", Failure::Forbidden),
                    fails("res:///opt/book/Mirandolia%2Fp0", Failure::Forbidden),
                    fails(base, Failure::Forbidden), fails("res:///p0", Failure::Forbidden),
                    fails(base + "//p0", Failure::Forbidden),
                    fails(base + "/p0/", Failure::Forbidden),
                    fails("res://host" + exe + "/p0", Failure::Forbidden),
                    fails("res://localhost" + exe + "/p0", Failure::Forbidden),
                    fails("res:/" + exe + "/p0", Failure::Forbidden)});
}

// Without the running executable's path there is no file whose documents may be served.
TEST(ResResolverResolves, NothingForAnEmptyExecutablePath)
{
    const ResResolver resolver = makeResolver();
    for (const std::string address : {"res:///p0", "res:///P0", "res:////p0"})
        expectError(resolver.resolve(address, ""), Failure::Forbidden);
}

TEST(ResResolverResolves, EscapingNames)
{
    expectResolves({fails(base + "/..", Failure::Forbidden),
                    fails(base + "/%2e%2e", Failure::Forbidden),
                    fails(base + "/%2E%2E", Failure::Forbidden),
                    fails(base + "/.%2e", Failure::Forbidden),
                    fails(base + "/p0..", Failure::Forbidden),
                    fails(base + "/%2F", Failure::Forbidden),
                    fails(base + "/..%2Fp0", Failure::Forbidden),
                    fails(base + "/p0%2f", Failure::Forbidden),
                    fails(base + "/p0%00", Failure::Forbidden),
                    fails(base + "/%00", Failure::Forbidden),
                    fails(base + "/", Failure::NotFound)});
}

TEST(ResResolverResolves, Malformed)
{
    expectResolves({fails("", Failure::Malformed), fails("res:", Failure::Malformed),
                    fails("res://", Failure::Malformed),
                    fails("res:" + exe + "/p0", Failure::Malformed),
                    fails("file://" + exe + "/p0", Failure::Malformed),
                    fails("resx://" + exe + "/p0", Failure::Malformed),
                    fails(base + "/p0%", Failure::Malformed),
                    fails(base + "/p0%3", Failure::Malformed),
                    fails(base + "/%zz", Failure::Malformed),
                    fails(base + "/%-1p0", Failure::Malformed),
                    fails("res:///opt/book%2/Mirandolia/p0", Failure::Malformed),
                    fails(base + "/p0?x=1", Failure::Malformed),
                    fails(base + "/p0?", Failure::Malformed),
                    fails(base + "/?/p0", Failure::Malformed)});
}

// A fragment picks a place in a document, not another document.
TEST(ResResolverResolves, Fragments)
{
    expectResolves({ok(base + "/p0#chapter-2", "P0"), ok(base + "/ADVERT#", "ADVERT"),
                    ok(base + "/p0#?x/../%zz", "P0"),
                    fails(base + "/#p0", Failure::NotFound),
                    fails(base + "/p0?x#y", Failure::Malformed),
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
    const ResResolver resolver = makeResolver();
    for (const std::string& path : awkwardPaths) {
        for (const auto& [name, document] : {std::pair{"p0", "P0"}, std::pair{"P0", "P0"},
                                             std::pair{"advert", "ADVERT"}}) {
            SCOPED_TRACE(path + " / " + name);
            const std::string address = ResAddress::forDocument(path, name);
            expectDocument(resolver.resolve(WebKitAddressForm::encode(address), path), document);
            // The form before the browser's parser works just the same.
            expectDocument(resolver.resolve(address, path), document);
            // Only the executable that built the address is served.
            expectError(resolver.resolve(WebKitAddressForm::encode(address), path + "x"),
                        Failure::Forbidden);
            expectError(resolver.resolve(WebKitAddressForm::encode(address), "/tmp/other"),
                        Failure::Forbidden);
        }
    }
}

TEST(ResResolverRoundTrip, BrowserFormOfAnAwkwardAddress)
{
    // What the scheme handler gets for a book in "/tmp/My Books/Книга #1/100%".
    const std::string path = "/tmp/My Books/Книга #1/100%/Mirandolia";
    const std::string browserForm =
        "res:///tmp/My%20Books/%D0%9A%D0%BD%D0%B8%D0%B3%D0%B0%20%231/100%25/Mirandolia/p0";
    EXPECT_EQ(WebKitAddressForm::encode(ResAddress::forDocument(path, "p0")), browserForm);
    expectDocument(makeResolver().resolve(browserForm, path), "P0");
}

TEST(ResResolverCatalogue, RefusesNamesThatCannotBeAddressedOrCollide)
{
    for (const std::string& name : {""s, "a/b"s, ".."s, "a..b"s, "p\0"s}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ResResolver(ResResolver::Catalogue{{name, p0Bytes}}), std::invalid_argument);
    }
    EXPECT_THROW(ResResolver(ResResolver::Catalogue{{"P0", p0Bytes}, {"p0", advertBytes}}),
                 std::invalid_argument);
}

TEST(ResResolverCatalogue, EmptyCatalogueServesNothing)
{
    const ResResolver resolver(ResResolver::Catalogue{});
    expectError(resolver.resolve(base + "/p0", exe), Failure::NotFound);
}

TEST(ResResolverCatalogue, EmptyDocumentIsServed)
{
    const std::string empty;
    const ResResolver resolver({{"EMPTY", empty}});
    const auto result = resolver.resolve(base + "/empty", exe);
    const auto* document = std::get_if<ResResolver::Document>(&result);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->name, "EMPTY");
    EXPECT_TRUE(document->bytes.empty());
}

} // namespace
