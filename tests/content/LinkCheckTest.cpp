// References between a book's files, resolved as a browser resolves them, and what a broken
// one is told as.
#include "LinkCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = LinkCheck::Target::Kind;

// Only the two path strings go into resolve, so no row depends on which files a book holds;
// whether the result exists is the job of found, tested below.
TEST(LinkCheck, ResolvesAReferenceAsABrowserDoesAgainstItsFilesPath)
{
    // base is the path of the file that holds the reference, relative to the book's folder, and
    // reference is the text as written. For Kind::Book, path is the normalised path within the
    // book; for Outside, External and Ignored it is the reference unchanged.
    struct Case {
        const char* base;
        const char* reference;
        Kind kind;
        const char* path;
    };
    // The base loses everything after its last slash before the reference is joined, then dot
    // segments are folded: "sub/a.html" with "../b.html" becomes "sub/" plus "../b.html", and ".."
    // removes "sub" to leave "b.html". An escaped dot counts as a dot, so ".%2E" climbs too. A
    // percent sign without two hex digits after it stays literal, as in "100%.html". Climbing past
    // the top gives Outside, not a path clamped to the root.
    const Case cases[] = {
        {"book.html", "chapter2.html", Kind::Book, "chapter2.html"},
        {"book.html", "chapter2", Kind::Book, "chapter2"},
        {"sub/a.html", "b.html", Kind::Book, "sub/b.html"},
        {"sub/a.html", "../b.html", Kind::Book, "b.html"},
        {"sub/deep/a.html", "../../b.html", Kind::Book, "b.html"},
        {"book.html", "sub/x.html", Kind::Book, "sub/x.html"},
        {"book.html", "./sub/./x.html", Kind::Book, "sub/x.html"},
        {"book.html", "sub/../x.html", Kind::Book, "x.html"},
        {"sub/a.html", "%2e%2e/x.html", Kind::Book, "x.html"},
        {"sub/a.html", ".%2E/x.html", Kind::Book, "x.html"},
        // The fragment and the query are the page's, not the file's name.
        {"book.html", "x.html#part2", Kind::Book, "x.html"},
        {"book.html", "x.html?q=1", Kind::Book, "x.html"},
        {"book.html", "x.html?q=1#part", Kind::Book, "x.html"},
        {"book.html", "x.html#a?b", Kind::Book, "x.html"},
        {"sub/a.html", "#top", Kind::Book, "sub/a.html"},
        {"sub/a.html", "", Kind::Book, "sub/a.html"},
        {"sub/a.html", "?page=2", Kind::Book, "sub/a.html"},
        // Names with dots, escapes, blanks and letters beyond ASCII.
        {"book.html", "sect.apt-get.html", Kind::Book, "sect.apt-get.html"},
        {"book.html", "my%20chapter.html", Kind::Book, "my chapter.html"},
        {"book.html", "%CE%B1.html", Kind::Book, "α.html"},
        {"book.html", "α.html", Kind::Book, "α.html"},
        {"book.html", "100%.html", Kind::Book, "100%.html"},
        {"book.html", "  x.html\n", Kind::Book, "x.html"},
        {"book.html", "x\n.html", Kind::Book, "x.html"},
        // Folders.
        {"book.html", "sub/", Kind::Book, "sub/"},
        {"sub/a.html", ".", Kind::Book, "sub/"},
        {"sub/a.html", "..", Kind::Book, ""},
        {"sub/", "x.css", Kind::Book, "sub/x.css"},
        // Out of the book: above its folder, or an absolute path.
        {"book.html", "../x.html", Kind::Outside, "../x.html"},
        {"sub/a.html", "../../x.html", Kind::Outside, "../../x.html"},
        {"book.html", "/x.html", Kind::Outside, "/x.html"},
        // Other schemes and hosts.
        {"book.html", "http://example.com/a.html", Kind::External, "http://example.com/a.html"},
        {"book.html", "HTTPS://example.com/", Kind::External, "HTTPS://example.com/"},
        {"book.html", "mailto:ads@example.com", Kind::External, "mailto:ads@example.com"},
        {"book.html", "tel:+100", Kind::External, "tel:+100"},
        {"book.html", "//cdn.example.com/x.js", Kind::External, "//cdn.example.com/x.js"},
        {"book.html", "data:image/png;base64,AAAA", Kind::Ignored, "data:image/png;base64,AAAA"},
        {"book.html", "JavaScript:void(0)", Kind::Ignored, "JavaScript:void(0)"},
        // A colon after a slash or a dot's path is no scheme.
        {"book.html", "a/b:c.html", Kind::Book, "a/b:c.html"},
        {"book.html", "1x:y.html", Kind::Book, "1x:y.html"},
    };
    // The EXPECT checks let the loop go on after a mismatch, so one run shows each failing row,
    // named by its base and reference.
    for (const Case& c : cases) {
        const LinkCheck::Target target = LinkCheck::resolve(c.base, c.reference);
        EXPECT_EQ(target.kind, c.kind) << c.base << " → " << c.reference;
        EXPECT_EQ(target.path, c.path) << c.base << " → " << c.reference;
    }
}

TEST(LinkCheck, FindsAFileWithoutRegardToCaseAndTheNamesTheWindowAndOldLinksUse)
{
    // The list mixes upper and lower case on purpose: "sub/inner.html" must match
    // "Sub/Inner.HTML", so case is ignored in folders, names and extensions alike.
    const LinkCheck check(
        {"book.html", "advert.html", "chapter2.html", "Sub/Inner.HTML", "style/Main.css", "fonts/book.woff2"});
    struct Case {
        const char* path;
        bool found;
    };
    // A name without an extension also matches the page of that name, so "sub/inner" finds
    // "Sub/Inner.HTML". A trailing dot or the shorter ".htm" gets no such help. "p0" is accepted
    // though no such file is listed, but only at the top level: "sub/p0" fails. Folders are not
    // files, so "sub/" fails, and so does the empty path that resolve gives for ".." from
    // "sub/a.html".
    const Case cases[] = {
        {"book.html", true},
        {"BOOK.HTML", true},
        {"sub/inner.html", true},
        {"SUB/INNER.html", true},
        {"style/main.css", true},
        {"fonts/book.woff2", true},
        {"p0", true},
        {"P0", true},
        {"advert", true},
        {"chapter2", true},
        {"Chapter2", true},
        {"chapter3", false},
        {"sub/inner", true},
        {"sub/p0", false},
        {"sub/", false},
        {"chapter2.", false},
        {"sub.x/inner", false},
        {"", false},
        {"chapter2.htm", false},
        {"style/main.css/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(check.found(c.path), c.found) << c.path;
}

// Flattens each reference to its line and text, such as "2 css/book.css", so one vector comparison
// covers the number of references, their order, their lines and their text.
std::vector<std::string> written(const std::vector<LinkCheck::Reference>& references)
{
    std::vector<std::string> out;
    for (const auto& r : references) out.push_back(std::to_string(r.line) + " " + r.written);
    return out;
}

TEST(LinkCheck, ReadsEveryKindOfReferenceOfADocumentWithItsLine)
{
    // The expected line numbers come from the \n escapes in these literals, with the count kept in
    // the margin. Adding or dropping a \n shifts each later expectation.
    const std::string html =
        "<!DOCTYPE html><html><head>\n"                                                // 1
        "<link rel=\"stylesheet\" href=\"css/book.css\">\n"                            // 2
        "<script src='js/book.js'></script>\n"                                         // 3
        "<meta http-equiv=\"Refresh\" content=\"5; URL='next.html'\">\n"               // 4
        "<style>\n"                                                                    // 5
        "@import \"print.css\";\n"                                                     // 6
        "@font-face { font-family: B; src: url(fonts/b.woff2) format(\"woff2\"),\n"    // 7
        "  local(B), url('fonts/b.ttf'); }\n"                                          // 8
        "/* url(commented.png) */ p::before { content: \"url(no.png)\"; }\n"           // 9
        "</style></head><body>\n"                                                      // 10
        "<!-- <a href=\"commented.html\"> -->\n"                                       // 11
        "<a href=\"ch&amp;1.html#x\">one</a> <img\n"                                   // 12
        "  src=\"img/a.png\" srcset=\"img/a-2x.png 2x, img/a,b.png 3x,img/c.png\">\n"  // 13
        "<p style=\"background: url( 'img/bg.png' )\">\n"                              // 14
        "<video poster=img/p.jpg><source src=\"v.webm\"></video>\n"                    // 15
        "<object data=\"d.svg\"></object><form action=\"search.html\"></form>\n"       // 16
        "<svg><use xlink:href=\"#icon\"/></svg>\n"                                     // 17
        "<script>var s = '<a href=\"inscript.html\">';</script>\n"                     // 18
        "</body></html>\n";
    const std::vector<std::string> expected = {
        "2 css/book.css", "3 js/book.js", "4 next.html",     "6 print.css",    "7 fonts/b.woff2", "8 fonts/b.ttf",
        "12 ch&1.html#x", "13 img/a.png", "13 img/a-2x.png", "13 img/a,b.png", "13 img/c.png",    "14 img/bg.png",
        "15 img/p.jpg",   "15 v.webm",    "16 d.svg",        "16 search.html", "17 #icon"};
    EXPECT_EQ(written(LinkCheck::htmlReferences(html)), expected);
}

TEST(LinkCheck, ReadsAStylesheetsImportsAndUrls)
{
    // Keywords are matched in either case, as @IMPORT and URL show. Quoted strings count only
    // after @import or inside url(), so those of @charset and quotes are passed over.
    const std::string css =
        "@import url(\"base.css\") screen;\n"
        "@IMPORT 'fonts.css';\n"
        "@charset \"utf-8\";\n"
        "@font-face { src: url(../fonts/a\\ b.woff); }\n"
        "a { background: URL(data:image/png;base64,AAA=) }\n"
        "b { cursor: url(c.cur), auto; quotes: \"«\" \"»\"; }\n"
        "/* @import \"no.css\"; */\n";
    const std::vector<std::string> expected = {"1 base.css", "2 fonts.css", "4 ../fonts/a b.woff",
                                               "5 data:image/png;base64,AAA=", "6 c.cur"};
    EXPECT_EQ(written(LinkCheck::cssReferences(css)), expected);
}

TEST(LinkCheck, ReportsWhatLeadsNowhereAndListsTheOutsideLinks)
{
    const LinkCheck check({"index.html", "sub/ch.1.html", "sub/style.css", "fonts/f.woff2", "img/a.png"});
    // One report is handed to several check calls and each adds to it, so the findings below stand
    // in call order and, within a file, in document order.
    LinkCheck::Report report;
    // The name "sub/ch.1.html" is the base for resolving: "STYLE.CSS" becomes "sub/STYLE.CSS" and
    // matches "sub/style.css" without regard to case, while "../img/b.png" becomes "img/b.png",
    // which is missing. The javascript: link must appear in neither list.
    check.check("sub/ch.1.html",
                "<a href=\"../index.html#top\">up</a>\n"
                "<a href=\"ch.2.html\">next</a>\n"
                "<link rel=stylesheet href=STYLE.CSS><img src=\"../img/b.png\">\n"
                "<a href=\"http://example.com/\">site</a> <a href=\"../../etc/passwd\">out</a>\n"
                "<a href=\"mailto:a@example.com\">mail</a> <a href=\"javascript:go()\">go</a>\n",
                report);
    // In a stylesheet, URLs are relative to the stylesheet itself, so "../fonts/f.woff2" is found
    // as "fonts/f.woff2" and "bg.png" is looked for as "sub/bg.png".
    check.check("sub/style.css", "@font-face { src: url(../fonts/f.woff2) } body { background: url(bg.png) }", report);
    // A <base href> moves the document's references.
    check.check("index.html", "<base href=\"sub/\"><a href=\"ch.1.html\">1</a><a href=\"index.html\">i</a>", report);

    std::vector<std::string> broken;
    // message takes the place to print as a separate argument, so the caller may prefix a folder
    // while finding.file stays relative to the book.
    for (const auto& finding : report.broken) broken.push_back(LinkCheck::message(finding, "BOOK/" + finding.file));
    // The last entry shows the effect of the base: index.html exists at the top, but with "sub/"
    // as base it is looked for as "sub/index.html". The base's own href is not reported.
    const std::vector<std::string> expected = {
        "BOOK/sub/ch.1.html:2: \"ch.2.html\" leads to sub/ch.2.html, which is not in the book",
        "BOOK/sub/ch.1.html:3: \"../img/b.png\" leads to img/b.png, which is not in the book",
        "BOOK/sub/ch.1.html:4: \"../../etc/passwd\" leads out of the book's folder: a book's references stay "
        "among its own files",
        "BOOK/sub/style.css:1: \"bg.png\" leads to sub/bg.png, which is not in the book",
        "BOOK/index.html:1: \"index.html\" leads to sub/index.html, which is not in the book",
    };
    EXPECT_EQ(broken, expected);
    // ASSERT rather than EXPECT, because the lines after it index into the vector and would read
    // past its end if it were shorter.
    ASSERT_EQ(report.external.size(), 2u);
    EXPECT_EQ(report.external[0].target.path, "http://example.com/");
    EXPECT_EQ(report.external[0].line, 4);
    EXPECT_EQ(report.external[1].target.path, "mailto:a@example.com");

    // A base on another site makes every relative reference that site's.
    LinkCheck::Report elsewhere;
    // "missing.html" is not in the list given to the checker, so an empty broken list shows that
    // the foreign base kept it from being looked up among the book's files.
    check.check("index.html", "<base href=\"http://example.com/docs/\"><a href=\"missing.html\">m</a>", elsewhere);
    EXPECT_TRUE(elsewhere.broken.empty());
    ASSERT_EQ(elsewhere.external.size(), 1u);
    // The path stays as written, not joined to the base, and the size of one shows that the base's
    // href is not listed as a link.
    EXPECT_EQ(elsewhere.external[0].target.path, "missing.html");
}

TEST(LinkCheck, ReadsADocumentInTheEncodingItDeclares)
{
    // The file names are UTF-8, so a page in another encoding matches only once its text has been
    // converted.
    const LinkCheck check({"été.html", "a.html"});
    LinkCheck::Report report;
    check.check("latin1.html",
                "<meta charset=\"iso-8859-1\">\n<a href=\"\xE9t\xE9.html\">\xE9</a>\n"
                "<a href=\"\xE9t\xE9-2.html\">2</a>",
                report);
    // Escapes decode to UTF-8 bytes: %C3%A9 is é, so this link is found and adds nothing to the
    // report.
    check.check("utf8.html", "<meta charset=\"utf-8\"><a href=\"%C3%A9t%C3%A9.html\">\xC3\xA9</a>", report);
    ASSERT_EQ(report.broken.size(), 1u);
    EXPECT_EQ(LinkCheck::message(report.broken[0], "latin1.html"),
              "latin1.html:3: \"été-2.html\" leads to été-2.html, which is not in the book");
}

TEST(LinkCheck, ChecksHtmlAndStylesheetsOnly)
{
    // The decision rests on the name alone, with the extension compared in either case.
    for (const char* name : {"a.html", "A.HTM", "sub/b.xhtml", "s.Css"}) EXPECT_TRUE(LinkCheck::checks(name)) << name;
    // A bare "html" has no dot and so no extension, and in "a.html.orig" the last extension is
    // what counts.
    for (const char* name : {"a.js", "picture.jpg", "book.ini", "html", "css", "a.html.orig"})
        EXPECT_FALSE(LinkCheck::checks(name)) << name;
}

}  // namespace
