// The search index: the text a page shows, made from the authored document, folded for the
// search, and read back in place.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "TextFold.h"
#include "TextIndex.h"
#include "platform/Utf8Text.h"

namespace {

TEST(TextFold, IgnoresCaseAndDiacriticsInEveryScriptButCjk)
{
    struct Case {
        const char* text;
        const char* folded;
    };
    const Case cases[] = {
        // Russian: case; ё is е; й is a letter of its own, also written и + combining breve.
        {"Ёлка ЁЖИК ещё", "елка ежик еще"},
        {"Йод мой МОЙ", "йод мой мой"},
        {"мои\xCC\x86", "мой"},
        {"и\xCC\x88", "и"},  // other marks on и go
        // Greek: tonos, dialytika, both, final sigma, polytonic letters.
        {"Ἀθῆναι Ελλάδα ΆΈΉΊΌΎΏ", "αθηναι ελλαδα αεηιουω"},
        {"ΐ ΰ ϊ ϋ ς Σ σ", "ι υ ι υ σ σ σ"},
        // Latin: precomposed and combining accents, the cedilla, the ring.
        {"Éléphant CAFÉ cafe\xCC\x81 Ça Ångström naïve", "elephant cafe cafe ca angstrom naive"},
        // CJK as it stands: kana keep their voicing marks, Hangul is not broken into jamo.
        {"東京 がっこう ガッコウ 한국어", "東京 がっこう ガッコウ 한국어"},
        // What the page's find passes over or reads as a plain space or quote.
        {"co\xC2\xADoperate a\xC2\xA0" "b \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x99", "cooperate a b \"q\" '"},
        {"line\nbreak", "line\nbreak"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextFold::fold(c.text), c.folded) << c.text;
}

TEST(TextFold, BreaksLeadFromTheFoldedTextBackToTheText)
{
    const std::string text = "Éa\xCC\x81z Ёж";  // É (2 bytes) a + combining acute, z, space, Ё (2) ж (2)
    std::vector<TextFold::Break> breaks;
    const std::string folded = TextFold::fold(text, &breaks);
    ASSERT_EQ(folded, "eaz еж");
    TextIndex::Document document{"P0", "", text};
    const std::string bytes = TextIndex::write({document});
    const auto entries = TextIndex::read(bytes).documents;
    ASSERT_EQ(entries.size(), 1u);
    const auto& entry = entries[0];
    EXPECT_EQ(entry.folded, folded);
    // Each folded character's place in the text: e←É, a←a, z←z (after the mark), ' ', е←Ё, ж.
    const std::pair<std::size_t, std::size_t> places[] = {{0, 0}, {1, 2}, {2, 5}, {3, 6}, {4, 7}, {6, 9}, {8, 11}};
    for (auto [at, original] : places) EXPECT_EQ(entry.original(at), original) << at;
}

TEST(TextIndex, TakesThePagesTextWithoutMarkupScriptOrStyle)
{
    const auto document = TextIndex::fromHtml("chapter2.html", "\xEF\xBB\xBF" R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>The  western
 harbours &amp; tides</title>
<style>p { color: red } .x:before { content: "<b>" }</style>
<script>var s = "<p>not text</p>"; if (a < b) {}</script></head>
<body><h1>Chapter&nbsp;two</h1><!-- a comment <p>hidden</p> -->
<p>Lanterns   burn
on <b>every</b> pier &#8212; &laquo;always&raquo; &#x3B1;&#946; &eacute;&#150;&copy; 1 &lt; 2 &amp;c.</p>
<noscript>Turn scripts on</noscript><ul><li>one</li><li>two<br>three</li></ul>
<p title="a > b">Tail &unknown; & more</p>
</body></html>)");
    EXPECT_EQ(document.name, "chapter2.html");
    EXPECT_EQ(document.title, "The western harbours & tides");
    EXPECT_EQ(document.text,
              "Chapter\xC2\xA0two\n"
              "Lanterns burn on every pier — «always» αβ é–© 1 < 2 &c.\n"
              "one\ntwo\nthree\n"
              "Tail &unknown; & more");
}

TEST(TextIndex, RefusesBytesThatAreNoIndex)
{
    const std::string good = TextIndex::write({{"P0", "Title", "text"}, {"a/b.html", "", "more"}});
    const auto contents = TextIndex::read(good);
    EXPECT_EQ(contents.documents.size(), 2u);
    EXPECT_EQ(contents.documents[1].name, "a/b.html");
    EXPECT_EQ(contents.byteCounts['t'], 2u);  // of the folded texts: "text", "more"
    EXPECT_EQ(contents.byteCounts['x'], 1u);
    for (const std::string& bad : {std::string("no index"), good.substr(0, good.size() - 3), good + "x",
                                   good.substr(0, 20)})
        EXPECT_THROW(TextIndex::read(bad), TextIndex::Error) << bad.size();
}

// The executable carries the index packed: it unpacks to the same bytes, and what is not a
// packed index, or a damaged one, is refused rather than read as far as it goes.
TEST(TextIndex, UnpacksWhatItPackedAndRefusesDamagedBytes)
{
    std::vector<TextIndex::Document> documents;
    for (int d = 0; d < 12; ++d) {
        std::string text;
        for (int w = 0; w < 1000; ++w) text += (w % 7 ? "гавань " : "Ελλάδα ") + std::to_string(d * w % 97) + " ";
        documents.push_back({"chapter" + std::to_string(d) + ".html", "Глава", text});
    }
    const std::string index = TextIndex::write(documents);
    for (int level : {1, 6, 9}) {
        const std::string packed = TextIndex::pack(index, level);
        EXPECT_LT(packed.size(), index.size() / 4) << level;
        EXPECT_EQ(TextIndex::unpack(packed), index) << level;
    }
    EXPECT_EQ(TextIndex::unpack(TextIndex::pack("")), "");
    const std::string packed = TextIndex::pack(index);
    auto sizeSaid = [&](std::uint64_t size) {
        std::string bytes = packed;
        for (int i = 0; i < 8; ++i) bytes[20 + i] = static_cast<char>(size >> (8 * i) & 0xFF);
        return bytes;
    };
    std::string flipped = packed;
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"the index itself, unpacked", index},
        {"nothing", ""},
        {"the head alone", packed.substr(0, 24)},
        {"cut short", packed.substr(0, packed.size() - 10)},
        {"bytes after the stream", packed + "x"},
        {"a byte changed", flipped},
        {"a smaller size", sizeSaid(index.size() - 1)},
        {"a larger size", sizeSaid(index.size() + 1)},
        {"a size beyond what the stream can hold", sizeSaid(std::uint64_t(1) << 60)},
    };
    for (const auto& bad : damaged) EXPECT_THROW(TextIndex::unpack(bad.bytes), TextIndex::Error) << bad.what;
}

// The index the executable carries holds the text the pages show, made from the authored
// documents: the start document's stored form is numeric references, its index real letters.
TEST(TextIndex, TheEmbeddedIndexHoldsTheBooksRealText)
{
    GBytes* bytes = g_resources_lookup_data(BOOK_CONTENT_PREFIX "/data/index", G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    ASSERT_NE(bytes, nullptr);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    const std::string index = TextIndex::unpack(std::string_view(data, size));
    EXPECT_LT(size, index.size());  // carried packed
    const auto contents = TextIndex::read(index);
    ASSERT_FALSE(contents.documents.empty());
    EXPECT_EQ(contents.documents[0].name, "P0");
    for (const auto& document : contents.documents) {
        EXPECT_NE(document.name, "ADVERT");  // the publisher's page is not searched
        EXPECT_FALSE(document.text.empty()) << document.name;
        EXPECT_TRUE(Utf8Text::isValid(document.text)) << document.name;
        EXPECT_EQ(document.text.find("&#"), std::string_view::npos) << document.name;
        EXPECT_EQ(document.text.find("<p"), std::string_view::npos) << document.name;
        EXPECT_EQ(document.text.find("@PUBLISHER_SITE_HOST@"), std::string_view::npos) << document.name;
    }
    if (std::string_view(BOOK_CONTENT_SOURCE_DIR).ends_with("/content")) {  // the default book
        EXPECT_NE(contents.documents[0].text.find("партнёры"), std::string_view::npos);
    }
    g_bytes_unref(bytes);
}

}  // namespace
