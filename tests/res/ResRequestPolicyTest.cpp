/*
 * Checks who may be given one of the book's documents. A table runs ResRequestPolicy::serves over
 * requests that mix the address asked for, the address the view shows, the program's last load,
 * the method and the Origin and Referer headers. A second test runs ResRequestPolicy::answer with
 * a real resolver and compares each refusal with the resolver's own error for an unknown name.
 * Both build their requests with the same small helpers, as plain strings that the policy's
 * request then refers to.
 */
#include "platform/ResRequestPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A request as the handler sees it, holding its own text.
struct Request {
    std::string address, view, program, method;
    // Absent and empty differ: the table serves documents to requests without a referrer but
    // refuses one whose referrer is present and empty.
    std::optional<std::string> origin, referrer;

    // The result only views the strings held here, so it must not outlive this object. A temporary
    // will do when the policy is called in the same expression.
    ResRequestPolicy::Request asked() const { return {address, view, program, method, origin, referrer}; }
};

// This must stay above the addresses below, which are built from it as the file's globals are
// initialised in order.
const std::string exe = "/opt/book/Mirandolia";
const std::string p0 = "res://" + exe + "/p0";
const std::string advert = "res://" + exe + "/advert";
const std::string contents = "res://" + exe + "/contents";
const std::string chapter = "res://" + exe + "/Text/ch.1.html";
const std::string style = "res://" + exe + "/Styles/book.css";
const std::string font = "res://" + exe + "/Fonts/Serif.woff2";
const std::string page = "http://www.veldorin.example/online_from_books/news";

// A load in a view that shows `view`, after the program last gave it `program` to load.
Request navigation(const std::string& address, const std::string& view, const std::string& program = {})
{
    // Neither Origin nor Referer is set. An empty `program` means that the program has given the
    // view nothing to load.
    return {address, view, program, "GET", {}, {}};
}

// A synchronous XMLHttpRequest of a web page, as WebKit hands it over.
Request pageRequest(const std::string& address, const std::string& view, const std::string& program = {})
{
    // The two headers are what sets this apart from navigation(): with the same three addresses,
    // the program's own load is served and this is refused.
    return {address, view, program, "GET", "http://www.veldorin.example", "http://www.veldorin.example/"};
}

struct Case {
    const char* what;
    Request request;
    bool served;
    // Only a row about another folder needs to set this; the others are judged against `exe`.
    std::string executable = exe;
};

// The rows show two ways to be served. Either the address equals the program's last load, with
// places cut off and escapes decoded, or the view already shows a res address of the same
// executable. So p0 is served to an about:blank view if the program loaded p0, and to a view of
// `contents` even if the program last loaded a web page, but not to about:blank with no load. A
// request with an Origin can pass only the second way, and a wrong method or header bars both.
TEST(ResRequestPolicy, ServesOnlyTheViewsOwnLoadOfADocument)
{
    // In the awkward folder row the two texts differ, but both decode to "/tmp/Мои книги #1
    // (100%)/Mirandolia/p0", so the load is recognised as the program's.
    const std::vector<Case> cases = {
        {"the program loads a document", navigation(p0, p0, p0), true},
        {"the program loads it while the view still reports an empty page", navigation(p0, "about:blank", p0), true},
        {"the program loads it while the view still reports a web page", navigation(advert, page, advert), true},
        {"a place in the document", navigation(p0 + "#top", p0, p0), true},
        {"the program's load of a place in a document", navigation(p0 + "#top", "about:blank", p0), true},
        {"the program's load of a place, handed without it", navigation(p0, "about:blank", p0 + "#top"), true},
        {"the program's load of an address with a broken escape",
         navigation("res:///opt/b%zz/Mirandolia/p0", "about:blank", "res:///opt/b%zz/Mirandolia/p0"), false},
        // The program gives the address as it builds it; WebKit hands it over in its own form.
        {"the program's load from an awkward folder",
         navigation("res:///tmp/%D0%9C%D0%BE%D0%B8%20%D0%BA%D0%BD%D0%B8%D0%B3%D0%B8%20%231%20(100%25)/Mirandolia/p0",
                    "about:blank", "res:///tmp/Мои книги %231 (100%25)/Mirandolia/p0"),
         true, "/tmp/Мои книги #1 (100%)/Mirandolia"},
        {"another folder than the program's load",
         navigation("res:///tmp/%D0%9C%D0%BE%D0%B8/Mirandolia/p0", "about:blank", "res:///tmp/Мои книги/Mirandolia/p0"),
         false},
        {"a link in one document to another", navigation(p0, contents, contents), true},
        {"a link after a web page the program loaded", navigation(p0, contents, page), true},
        // A place in either document is no part of its folder, even when it holds a slash.
        {"a link from a place in a document", navigation(p0, contents + "#part/2", page), true},
        {"a link to a place in a document", navigation(p0 + "#part/2", contents, page), true},
        {"a link with a res referrer", {p0, contents, contents, "GET", {}, contents}, true},
        {"a page's request while it is on show", pageRequest(p0, page, page), false},
        {"a page's request while the program replaces it", pageRequest(advert, advert, advert), false},
        {"a page's request without a referrer",
         {advert, page, advert, "GET", "http://www.veldorin.example", {}},
         false},
        {"a request from an opaque origin", {advert, page, advert, "GET", "null", {}}, false},
        // What the book's documents load: no-cors requests with a res referrer or none, and
        // CORS ones (fonts, a script's fetch) with the documents' own origin.
        {"a chapter in a folder linking to the top", navigation(p0, chapter, p0), true},
        {"a document's stylesheet in another folder", {style, chapter, p0, "GET", {}, chapter}, true},
        {"a stylesheet's font, in CORS mode", {font, chapter, p0, "GET", "res://", style}, true},
        {"a document's script fetching a file", {p0, p0, p0, "GET", "res://", p0}, true},
        {"a document's file without a referrer", {style, chapter, chapter, "GET", {}, {}}, true},
        {"a font asked for with a web page's origin",
         {font, chapter, p0, "GET", "http://www.veldorin.example", style},
         false},
        {"a font asked for from an opaque origin", {font, chapter, p0, "GET", "null", {}}, false},
        {"a res origin with a host", {font, chapter, p0, "GET", "res://host", {}}, false},
        {"a res origin for the program's load while a web page shows", {p0, page, p0, "GET", "res://", {}}, false},
        {"a file loaded while a web page shows", {style, page, page, "GET", {}, {}}, false},
        {"another executable's file", navigation("res:///opt/other/Book/Styles/book.css", chapter, p0), false},
        {"a file above the executable", navigation("res:///opt/book/Styles/book.css", chapter, p0), false},
        {"a web page's referrer", {p0, page, p0, "GET", {}, "http://www.veldorin.example/"}, false},
        {"an empty referrer", {p0, p0, p0, "GET", {}, ""}, false},
        {"a posted form", {p0, p0, p0, "POST", {}, {}}, false},
        {"a head request", {p0, p0, p0, "HEAD", {}, {}}, false},
        {"no method", {p0, p0, p0, "", {}, {}}, false},
        {"no view", navigation(p0, ""), false},
        {"a web page on show, loaded by the program", navigation(p0, page, page), false},
        {"a web page on show, the book loaded before", navigation(advert, page, p0), false},
        {"an empty frame on show", navigation(p0, "about:blank"), false},
        {"a view showing another executable's document", navigation(p0, "res:///opt/other/Book/p0"), false},
        {"a view in a folder above", navigation(p0, "res:///opt/book/p0"), false},
        {"a fragment that looks like a folder", navigation(p0, "res:///opt/x#" + exe + "/p0"), false},
        {"not a res address", navigation("http://www.veldorin.example/p0", page, "http://www.veldorin.example/p0"),
         false},
        {"no address", navigation("", p0, p0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResRequestPolicy::serves(c.request.asked(), c.executable), c.served) << c.what;
}

// A refused request learns nothing: not whether the document exists, nor whether the path is
// the executable's.
TEST(ResRequestPolicy, ARefusalIsTheAnswerForAnUnknownName)
{
    // The catalogue does hold P0, so the first two addresses below would yield a document if the
    // policy let them through.
    const ResResolver resolver({{"P0", {"key:P0", {}}}});
    // std::get throws if the resolver finds a document here, so the test can't go on with a false
    // reference answer.
    const auto unknown = std::get<ResResolver::Error>(resolver.resolve("res://" + exe + "/no-such-name", exe));
    for (const std::string& address : {p0, "res://" + exe + "/P0", "res://" + exe + "/nothing"s,
                                       "res:///home/reader/Mirandolia/p0"s, "res:///p0"s}) {
        SCOPED_TRACE(address);
        const auto answer = ResRequestPolicy::answer(resolver, pageRequest(address, page).asked(), exe);
        const auto* error = std::get_if<ResResolver::Error>(&answer);
        ASSERT_NE(error, nullptr);
        // Resolved directly, another path would fail as Forbidden and a missing name as NotFound.
        // A refusal must hide that difference, in the reason's text as well.
        EXPECT_EQ(error->failure, unknown.failure);
        EXPECT_EQ(error->reason, unknown.reason);
    }
    // The same resolver and p0, now as the program's own load, give the document. This shows that
    // the refusals above come from the policy and not from a resolver that finds nothing.
    const auto served = ResRequestPolicy::answer(resolver, navigation(p0, p0, p0).asked(), exe);
    ASSERT_TRUE(std::holds_alternative<ResResolver::Document>(served));
    EXPECT_EQ(std::get<ResResolver::Document>(served).key, "key:P0");
}

}  // namespace
