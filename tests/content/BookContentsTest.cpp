// The book's contents: from the documents' titles and headings, from an EPUB 3 navigation
// document or an EPUB 2 NCX, and back from the embedded form.
#include "BookContents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Entry = BookContents::Entry;

// Inserts both strings unescaped, so callers pass ready markup: entities in the title and whole
// elements in the body.
std::string page(const std::string& title, const std::string& body)
{
    return "<html><head><meta charset=utf-8><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// The start document becomes P0 wherever it stands in the input. Its link "B" finds b.html despite
// the case and the missing extension, and b.html leads on to chapters/c.html with the fragment
// dropped. Web, mail and out-of-folder links add nothing, and the link back to the start adds no
// second entry. The two documents that nothing links to follow by path, a.html before
// appendix.html, although the input lists them the other way round.
TEST(BookContents, DocumentsComeStartFirstThenInTheOrderTheirLinksAreMetThenByPath)
{
    const std::vector<BookContents::Document> documents = {
        {"appendix.html", page("Appendix", "")},
        {"b.html", page("Bee", "<a href='chapters/c.html#x'>c</a>")},
        {"book.html", page("Start",
                           "<a href=\"B\">b, by the name the book's links use</a>"
                           "<a href='http://example.org/a.html'>out</a><a href='mailto:a@b'>m</a>")},
        {"chapters/c.html", page("See", "<a href='../book.html'>up</a><a href='../../out.html'>out of the folder</a>")},
        {"a.html", page("Ay", "")},
    };
    std::vector<std::string> order;
    // Depth 0 marks a document's own entry; deeper ones would be its headings.
    for (const Entry& entry : BookContents::fromDocuments(documents, "book.html"))
        if (entry.depth == 0) order.push_back(entry.document + " " + entry.title);
    EXPECT_EQ(order, (std::vector<std::string>{"P0 Start", "b.html Bee", "chapters/c.html See", "a.html Ay",
                                               "appendix.html Appendix"}));
}

// The start page links to c.html, yet b.html comes directly after it because the reading order
// names it. The order's gone.html matches no document and is dropped, and book.html stays first
// without being repeated. The remaining c.html and d.html follow as links reach them, from the
// start page and from b.html.
TEST(BookContents, TheBooksReadingOrderComesBeforeTheLinksOrder)
{
    const std::vector<BookContents::Document> documents = {
        {"book.html", page("Start", "<a href='c.html'>c</a>")},
        {"b.html", page("Bee", "<a href='d.html'>d</a>")},
        {"c.html", page("See", "")},
        {"d.html", page("Dee", "")},
    };
    std::vector<std::string> order;
    for (const Entry& entry : BookContents::fromDocuments(documents, "book.html", {"b.html", "gone.html", "book.html"}))
        order.push_back(entry.document);
    EXPECT_EQ(order, (std::vector<std::string>{"P0", "b.html", "c.html", "d.html"}));
}

// An entry carries either the heading's id with -1, or an empty id with the heading's zero-based
// place. Tags, entities and runs of white space are reduced to plain text in the titles.
TEST(BookContents, HeadingsAreReachedByTheirIdOrByTheirPlaceAmongTheDocumentsHeadings)
{
    const std::string body =
        "<h1>The Atlas</h1>"                                   // repeats the title: the document's own entry
        "<h2 id='west'>The <em>western</em>\n  harbours</h2>"  // inner tags and white space
        "<h3>Caldmouth &amp; Ness</h3>"                        // no id: the third heading (2)
        "<!-- <h2>commented out</h2> --><script>'<h2>in a script</h2>'</script>"
        "<h4>too deep</h4><h2 id=\"east\">East</h2><h3></h3><h2>The &#1070;g</h2>";
    const auto entries = BookContents::fromDocuments({{"book.html", page("The Atlas", body)}}, "book.html");
    // Places count h1 to h3 only: The Atlas 0, west 1, Caldmouth 2, east 3, the empty h3 4 and the
    // last h2 5. The h4 and the headings inside the comment and the script take no number, and the
    // empty h3 takes one without getting an entry.
    EXPECT_EQ(entries, (std::vector<Entry>{
                           {0, "The Atlas", "P0", "", -1},
                           {1, "The western harbours", "P0", "west", -1},
                           {2, "Caldmouth & Ness", "P0", "", 2},
                           {1, "East", "P0", "east", -1},
                           {1, "The Юg", "P0", "", 5},  // the empty h3 counts, as the page has it
                       }));
}

// A heading that serves as the document's name is not listed again beneath it, so the first
// document yields a single entry.
TEST(BookContents, ADocumentWithoutTitleIsNamedByItsFirstHeadingElseByItsPath)
{
    const auto entries = BookContents::fromDocuments(
        {{"book.html", "<body><h2>Only a heading</h2></body>"}, {"notes/n.html", "<body>text</body>"}}, "book.html");
    EXPECT_EQ(entries,
              (std::vector<Entry>{{0, "Only a heading", "P0", "", -1}, {0, "notes/n.html", "notes/n.html", "", -1}}));
}

// The documents that navigation targets must resolve to. One lies in a subfolder, so that links
// relative to the navigation document's own folder are exercised.
const std::vector<BookContents::Document> Chapters = {
    {"book.html", page("Start", "")},
    {"text/chapter2.xhtml", page("Two", "")},
};

// The landmarks nav comes first and must be passed over for the one typed toc. Links resolve from
// text/, where the navigation document lies: ../book.html is the start document, P0, and
// chapter2.xhtml is text/chapter2.xhtml. The inner list raises the depth to 1, and its fragment s1
// becomes the entry's id.
TEST(BookContents, AnEpub3NavigationDocumentGivesItsTocNavWithItsNesting)
{
    const std::string nav =
        "<html xmlns:epub='http://www.idpf.org/2007/ops'><body>"
        "<nav epub:type='landmarks'><ol><li><a href='../book.html'>Landmark</a></li></ol></nav>"
        "<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol>"
        "<li><a href='../book.html'>Start</a></li>"
        "<li><a href='chapter2.xhtml'>Two</a><ol><li><a href='chapter2.xhtml#s1'>Two, <b>first</b></a></li></ol></li>"
        "</ol></nav></body></html>";
    EXPECT_EQ(BookContents::fromNavigation("text/nav.xhtml", nav, Chapters, "book.html"),
              (std::vector<Entry>{{0, "Start", "P0", "", -1},
                                  {0, "Two", "text/chapter2.xhtml", "", -1},
                                  {1, "Two, first", "text/chapter2.xhtml", "s1", -1}}));
}

// The second navPoint lies inside the first, which gives it depth 1. Its fragment is
// percent-decoded, s%31 to s1, and the docTitle's text makes no entry.
TEST(BookContents, AnEpub2NcxGivesItsNavMapWithItsNesting)
{
    const std::string ncx =
        "<?xml version='1.0'?><ncx><docTitle><text>The book</text></docTitle><navMap>"
        "<navPoint id='a' playOrder='1'><navLabel><text>Start</text></navLabel><content src='book.html'/>"
        "  <navPoint id='b'><navLabel><text>Two &amp; more</text></navLabel>"
        "  <content src='text/chapter2.xhtml#s%31'/></navPoint>"
        "</navPoint></navMap></ncx>";
    EXPECT_EQ(BookContents::fromNavigation("toc.ncx", ncx, Chapters, "book.html"),
              (std::vector<Entry>{{0, "Start", "P0", "", -1}, {1, "Two & more", "text/chapter2.xhtml", "s1", -1}}));
}

// Three inputs throw instead of returning an empty list: a target that is not among Chapters, a
// link to the web, and a page without any nav.
TEST(BookContents, ANavigationDocumentThatLeadsNowhereStopsTheBuild)
{
    EXPECT_THROW(BookContents::fromNavigation("nav.xhtml",
                                              "<nav epub:type='toc'><ol><li><a href='gone.html'>Gone</a>"
                                              "</li></ol></nav>",
                                              Chapters, "book.html"),
                 BookContents::Error);
    EXPECT_THROW(BookContents::fromNavigation("nav.xhtml",
                                              "<nav><ol><li><a href='http://example.org/'>Out</a>"
                                              "</li></ol></nav>",
                                              Chapters, "book.html"),
                 BookContents::Error);
    EXPECT_THROW(BookContents::fromNavigation("nav.xhtml", "<p>no nav here</p>", Chapters, "book.html"),
                 BookContents::Error);
}

// The depths run 0, 2, 1 to show that a skipped level survives the round trip, and the titles and
// path hold non-ASCII letters, quotation marks and a space.
TEST(BookContents, TheEmbeddedFormReadsBackWhatWasWrittenAndSkipsWhatItCannotRead)
{
    const std::vector<Entry> entries = {
        {0, "Глава\tпервая", "P0", "", -1}, {2, "A « B »", "a/b c.html", "id-1", -1}, {1, "Third\nline", "P0", "", 7}};
    const std::string written = BookContents::write(entries);
    // The appended lines fail in turn for missing fields, a depth that is not a number and an
    // empty document. Reading goes on past each of them, so exactly the three written entries
    // remain.
    const auto read = BookContents::read(written + "garbage\nx\tP0\t\t-1\tbad depth\n0\t\t\t-1\tno document\n");
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], (Entry{0, "Глава первая", "P0", "", -1}));  // a tab would end a field
    // Nothing in this entry needed replacing, so it equals the original; the other two are spelled
    // out because their tab and line break came back as spaces.
    EXPECT_EQ(read[1], entries[1]);
    EXPECT_EQ(read[2], (Entry{1, "Third line", "P0", "", 7}));
    EXPECT_TRUE(BookContents::read("").empty());
}
}  // namespace
