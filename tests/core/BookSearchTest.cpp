// The search of the whole book in its index: which documents hold the reader's words, how
// often, the snippet and the document's own spelling, in Russian, Greek, Latin and CJK.
#include <memory>

#include <gtest/gtest.h>

#include "BookSearch.h"
#include "FindStatus.h"

namespace {

class BookSearchLogic : public ::testing::Test {
protected:
    const std::string index = TextIndex::write({
        {"P0", "Предисловие", "Ёлка стояла в углу.\nЙод и ёж. Мой дом и мои книги."},
        {"chapter2.html", "Ἑλλάς", "Η Ελλάδα είναι χώρα. ΕΛΛΑΔΑ! Ο κόσμος της Ελλάδος."},
        {"chapter3.html", "", "Un café à Paris, CAFE de Flore; the cafe\xCC\x81 again. 東京の学校 がっこう"},
        {"z.html", "", "aaaaa zz"},
        {"notes/end.html", "Notes", "Nothing here but ёлки and елки, and a long line that goes on and on and on "
                                    "for a while before the word Harbour comes and then still goes on a while longer"},
    });
    BookSearch search{index};

    // The names of the documents found and their counts, as "name:count".
    std::vector<std::string> found(const std::string& words)
    {
        std::vector<std::string> out;
        for (const auto& document : search.search(words))
            out.push_back(document.document + ":" + std::to_string(document.matches));
        return out;
    }
};

TEST_F(BookSearchLogic, FindsTheWordsInEveryDocumentWithCaseAndDiacriticsIgnored)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* words;
        Names found;
    };
    const Case cases[] = {
        {"елк", {"P0:1", "notes/end.html:2"}},       // ё read as е, either way round
        {"ЁЛКИ", {"notes/end.html:2"}},
        {"ёж", {"P0:1"}},
        {"мои", {"P0:1"}},                           // й is a letter of its own
        {"мой", {"P0:1"}},
        {"йод", {"P0:1"}},
        {"иод", {}},
        {"ελλαδα", {"chapter2.html:2"}},             // tonos and case; not Ελλάδος
        {"ΕΛΛΆΔ", {"chapter2.html:3"}},
        {"κοσμοσ", {"chapter2.html:1"}},             // final sigma
        {"cafe", {"chapter3.html:3"}},               // precomposed, plain and combining accent
        {"CAFÉ DE", {"chapter3.html:1"}},
        {"café   à p", {"chapter3.html:1"}},          // white space as the text has it
        {"学校", {"chapter3.html:1"}},                // CJK as it stands
        {"かっこう", {}},                              // a kana's voicing mark counts
        {"がっこう", {"chapter3.html:1"}},
        {"Предисловие", {}},                         // titles are not the page's text
        {"углу. йод", {}},                           // nor does a match run from one block to the next
        {"nowhere", {}},
        {"aa", {"z.html:2"}},                        // matches do not overlap
        {"zz", {"z.html:1"}},                        // up to the text's last byte
        {"a zz", {"z.html:1"}},
        {"zzz", {}},
        {"  ", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(found(c.words), c.found) << c.words;
}

// The index as the executable carries it: unpacked, it answers as the index itself does, and
// keeps its own bytes once the packed ones are gone.
TEST_F(BookSearchLogic, APackedIndexIsUnpackedIntoASearchOfItsOwn)
{
    std::shared_ptr<const BookSearch> unpacked;
    {
        std::string packed = TextIndex::pack(index);
        unpacked = BookSearch::unpack(packed);
        packed.assign(packed.size(), 'x');
    }
    EXPECT_EQ(unpacked->documents(), search.documents());
    for (const char* words : {"елка", "ελλαδα", "cafe", "harbour", "東京"}) {
        const auto expected = search.search(words), got = unpacked->search(words);
        ASSERT_EQ(got.size(), expected.size()) << words;
        ASSERT_FALSE(got.empty()) << words;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].document, expected[i].document) << words;
            EXPECT_EQ(got[i].matches, expected[i].matches) << words;
            EXPECT_EQ(got[i].spelling, expected[i].spelling) << words;
        }
    }
    EXPECT_THROW(BookSearch::unpack(index), TextIndex::Error);  // not packed
}

TEST_F(BookSearchLogic, TellsTheTitleSnippetAndTheDocumentsOwnSpelling)
{
    const auto greek = search.search("ελλαδα");
    ASSERT_EQ(greek.size(), 1u);
    EXPECT_EQ(greek[0].title, "Ἑλλάς");
    EXPECT_EQ(greek[0].spelling, "Ελλάδα");  // what the page's find is given
    EXPECT_EQ(greek[0].snippet.before, "Η ");
    EXPECT_EQ(greek[0].snippet.match, "Ελλάδα");
    EXPECT_EQ(greek[0].snippet.after, " είναι χώρα. ΕΛΛΑΔΑ! Ο κόσμος της…");

    const auto latin = search.search("cafe de");
    ASSERT_EQ(latin.size(), 1u);
    EXPECT_EQ(latin[0].title, "chapter3.html");  // no title: its name
    EXPECT_EQ(latin[0].spelling, "CAFE de");

    // Combining marks belong to the match they follow.
    const auto combining = search.search("cafe again");
    ASSERT_EQ(combining.size(), 1u);
    EXPECT_EQ(combining[0].spelling, "cafe\xCC\x81 again");

    // Only the match's own line, cut at a space about 40 characters either side.
    const auto russian = search.search("ЁЛК");
    ASSERT_EQ(russian.size(), 2u);
    EXPECT_EQ(russian[0].spelling, "Ёлк");
    EXPECT_EQ(russian[0].snippet.before, "");
    EXPECT_EQ(russian[0].snippet.after, "а стояла в углу.");
    EXPECT_EQ(russian[1].spelling, "ёлк");
    const auto harbour = search.search("harbour");
    ASSERT_EQ(harbour.size(), 1u);
    EXPECT_EQ(harbour[0].snippet.before, "…on and on for a while before the word ");
    EXPECT_EQ(harbour[0].snippet.match, "Harbour");
    EXPECT_EQ(harbour[0].snippet.after, " comes and then still goes on a while…");
}

TEST(FindStatusInTheBook, SaysHowManyMatchesInHowManyDocuments)
{
    struct Case {
        unsigned matches, documents;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "1 совпадение в 1 документе"},       {3, 2, "3 совпадения в 2 документах"},
        {5, 5, "5 совпадений в 5 документах"},      {11, 1, "11 совпадений в 1 документе"},
        {21, 21, "21 совпадение в 21 документе"},   {112, 3, "112 совпадений в 3 документах"},
        {0, 0, "Не найдено"},
    };
    for (const Case& c : cases) {
        FindStatus status;
        status.searching(false);
        status.foundInBook(c.matches, c.documents);
        EXPECT_EQ(status.text(), c.text);
        EXPECT_EQ(status.notFound(), c.matches == 0);
    }
    // The page's own count again after a document is chosen.
    FindStatus status;
    status.searching(false);
    status.foundInBook(4, 2);
    status.searching(false);
    status.found(4);
    EXPECT_EQ(status.text(), "1 из 4");
}

}  // namespace
