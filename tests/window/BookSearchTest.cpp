// The search of the whole book from the keyboard: Ctrl+Shift+F in the reading view, the list
// of the documents found, Return to open the first with its match found, highlighted and in
// view, the page's find carrying on from there, and "Не найдено".
#include <algorithm>

#include "KeyboardFixture.h"
#include "TextIndex.h"

namespace {

class BookSearchTest : public KeyboardFixture {
protected:
    FindBar& bar() { return form->findBar(); }
    double number(const std::string& script) { return std::stod(evaluate(script)); }

    // The reading view on the advert page, which the search does not cover.
    void openTheAdvertPage()
    {
        click("Image2");
        ASSERT_TRUE(waitForPage("/advert"));
        pump(300);
    }

    // The selection's box in the page's own pixels.
    struct Box {
        double left, top, right, bottom;
    };
    Box selection()
    {
        const std::string rect = "window.getSelection().getRangeAt(0).getBoundingClientRect()";
        return {number(rect + ".left"), number(rect + ".top"), number(rect + ".right"), number(rect + ".bottom")};
    }
    // The screen's pixels inside the box.
    std::vector<Colour> pixelsIn(const Box& box)
    {
        const Point origin = onScreen(form->browser().widget(), 0, 0);
        std::vector<Colour> all;
        for (int y = int(box.top) + 2; y < int(box.bottom) - 1; ++y) {
            const auto line = row(origin.y + y, origin.x + int(box.left) + 1, origin.x + int(box.right) - 1);
            all.insert(all.end(), line.begin(), line.end());
        }
        return all;
    }
};

// A word of P0 typed in capitals and with е for its ё, searched for while the advert page is
// on show: the list names P0, and Return opens it with the match selected, highlighted and on screen.
TEST_F(BookSearchTest, FindsAWordOfAnotherDocumentAndOpensItWithTheMatchInView)
{
    openTheAdvertPage();
    keys({"ctrl+shift+f"});
    ASSERT_TRUE(bar().isOpen());
    EXPECT_EQ(bar().mode(), FindBar::Mode::Book);
    typeInFindBar("ПАРТНЕРЫ");
    // Searched once the typing pauses: the answer for a part of the word may come first.
    ASSERT_TRUE(waitFor([&] { return bar().searched() == "ПАРТНЕРЫ"; })) << bar().searched();
    ASSERT_EQ(bar().results().size(), 1);
    EXPECT_EQ(bar().status().text(), "1 совпадение в 1 документе");
    EXPECT_EQ(bar().results().name(0).rfind("Мирандолия Эсталурина", 0), 0u) << bar().results().name(0);
    EXPECT_NE(bar().results().name(0).find("партнёры"), std::string::npos) << bar().results().name(0);
    EXPECT_NE(pageUrl().find("/advert"), std::string::npos);  // nothing loaded yet

    keys({"Return"});
    ASSERT_TRUE(waitForPage("/P0"));
    EXPECT_TRUE(waitFor([&] { return bar().status().text() == "1 из 1"; })) << bar().status().text();
    EXPECT_EQ(bar().mode(), FindBar::Mode::Page);
    EXPECT_EQ(std::string(bar().entry().get_text()), "партнёры");  // the document's own spelling
    EXPECT_TRUE(bar().isOpen());
    ASSERT_TRUE(waitFor([&] { return evaluate("window.getSelection().toString()") == "партнёры"; }));
    // Scrolled to it, below the bar and above the page's bottom.
    EXPECT_GT(number("window.scrollY"), 1000);
    const Box match = selection();
    EXPECT_GT(match.top, bar().get_height());
    EXPECT_LT(match.bottom, number("window.innerHeight"));
    // Highlighted: most of its box is in the find's colour, no longer the page's white.
    pump(300);
    const auto highlighted = pixelsIn(match);
    ASSERT_FALSE(highlighted.empty());
    const Colour white{255, 255, 255};
    const auto plain = std::count(highlighted.begin(), highlighted.end(), white);
    EXPECT_LT(plain * 4, long(highlighted.size())) << plain << " of " << highlighted.size() << " pixels white";
    // Without the find's highlight and selection the same place is the page's white.
    keys({"Escape"});
    ASSERT_TRUE(waitFor([&] { return !bar().isOpen(); }));
    evaluate("window.getSelection().removeAllRanges(), 0");
    pump(300);
    const auto after = pixelsIn(match);
    EXPECT_GT(std::count(after.begin(), after.end(), white) * 2, long(after.size()));
}

// A click on a document of the list opens it; the page's find carries on from the match
// chosen: F3 goes to the next match in that page.
TEST_F(BookSearchTest, AClickOpensTheDocumentAndThePagesFindCarriesOn)
{
    openTheAdvertPage();
    keys({"ctrl+shift+f"});
    typeInFindBar("статистик");
    ASSERT_TRUE(waitFor([&] { return bar().searched() == "статистик" && bar().results().row(0); }));
    ASSERT_EQ(bar().results().size(), 1);
    pump(300);
    clickAt(onScreen(*bar().results().row(0)));
    ASSERT_TRUE(waitForPage("/P0"));
    const int expected =
        static_cast<int>(number("document.body.innerText.toLowerCase().split('статистик').length - 1"));
    ASSERT_GT(expected, 2);
    const std::string of = " из " + std::to_string(expected);
    EXPECT_TRUE(waitFor([&] { return bar().status().text() == "1" + of; })) << bar().status().text();
    keys({"F3"});
    EXPECT_EQ(bar().status().text(), "2" + of);
    keys({"ctrl+g"});
    EXPECT_EQ(bar().status().text(), "3" + of);
    keys({"shift+F3"});
    EXPECT_EQ(bar().status().text(), "2" + of);
    EXPECT_TRUE(waitFor([&] { return evaluate("window.getSelection().toString().toLowerCase()") == "статистик"; }));
}

// Words no document holds: the bar says so, lists nothing and loads nothing on Return. Ctrl+F
// then finds the same words in the page on show.
TEST_F(BookSearchTest, SaysWhenNoDocumentHoldsTheWords)
{
    openTheAdvertPage();
    keys({"ctrl+shift+f"});
    typeInFindBar("Щъщъ");
    EXPECT_TRUE(waitFor([&] { return bar().searched() == "Щъщъ" && bar().status().notFound(); }));
    EXPECT_EQ(bar().status().text(), "Не найдено");
    EXPECT_EQ(bar().results().size(), 0);
    EXPECT_FALSE(bar().results().get_visible());
    committed.clear();
    keys({"Return"});
    pump(500);
    EXPECT_TRUE(committed.empty());
    keys({"ctrl+f"});
    EXPECT_EQ(bar().mode(), FindBar::Mode::Page);
    EXPECT_EQ(std::string(bar().entry().get_text()), "Щъщъ");
    EXPECT_TRUE(waitFor([&] { return bar().status().text() == "Не найдено"; }));
}

// The index is unpacked once the book is on show, before any search, and not on the cover
// (where the view is warmed up under it).
TEST_F(BookSearchTest, TheIndexIsUnpackedOnceTheBookIsShownAndNotBefore)
{
    pump(1500);
    EXPECT_EQ(bar().bookIndex().search(), nullptr);
    EXPECT_FALSE(bar().bookIndex().pending());
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_TRUE(waitFor([&] { return bar().bookIndex().search() != nullptr; }));
    EXPECT_FALSE(bar().isOpen());
    EXPECT_GT(bar().bookIndex().search()->documents(), 0u);
}

// Stands in for the page: the bar's search of the book asks nothing of it.
class NoPage : public BrowserCommands {
public:
    void Navigate(const std::string&) override {}
    void Print(Gtk::Window&) override {}
};

// A bar of its own, over a packed index made here, in a window of its own.
class IndexWaitTest : public WindowFixture {
protected:
    void searchNow(FindBar& bar, const char* text)
    {
        bar.entry().set_text(text);
        // At once, as when the typing pauses, without the main loop running meanwhile.
        g_signal_emit_by_name(bar.entry().gobj(), "search-changed");
    }
    NoPage page;
    Gtk::Window window;
};

// A search of the book typed while its index is still being unpacked says nothing and leaves
// the main loop running; the answer to the last text typed comes once the index is ready.
TEST_F(IndexWaitTest, ASearchTypedBeforeTheIndexIsUnpackedIsAnsweredOnceItIs)
{
    const std::string packed = TextIndex::pack(TextIndex::write(
        {{"P0", "Начало", "Гавань и маяк."}, {"chapter2.html", "Вторая", "ГАВАНЬ, гавань и причал."}}));
    FindBar bar(page, packed);
    window.set_child(bar);
    window.present();
    bar.open(FindBar::Mode::Book);
    searchNow(bar, "гав");
    searchNow(bar, "гавань");
    EXPECT_EQ(bar.searched(), "гавань");
    EXPECT_EQ(bar.status().text(), "");
    EXPECT_EQ(bar.results().size(), 0);
    ASSERT_TRUE(waitFor([&] { return !bar.status().text().empty(); }));
    EXPECT_EQ(bar.status().text(), "3 совпадения в 2 документах");
    EXPECT_EQ(bar.results().size(), 2);
    // Ready from then on: the next search is answered at once.
    searchNow(bar, "причал");
    EXPECT_EQ(bar.status().text(), "1 совпадение в 1 документе");
}

// Without an index, or with a damaged one, the search of the book says "Не найдено" rather
// than waiting for ever.
TEST_F(IndexWaitTest, WithoutAnIndexOrWithADamagedOneNothingIsFound)
{
    std::string damaged = TextIndex::pack(TextIndex::write({{"P0", "", "Гавань и маяк."}}));
    damaged.resize(damaged.size() - 4);
    for (const std::string& packed : {std::string(), damaged}) {
        FindBar bar(page, packed);
        window.set_child(bar);
        window.present();
        bar.open(FindBar::Mode::Book);
        searchNow(bar, "гавань");
        EXPECT_TRUE(waitFor([&] { return bar.status().notFound(); }, 5000)) << packed.size();
        EXPECT_EQ(bar.results().size(), 0);
        window.unset_child();
    }
}

// There is no book to search on the cover.
TEST_F(BookSearchTest, IsOnlyForTheReadingView)
{
    keys({"ctrl+shift+f"});
    pump(200);
    EXPECT_FALSE(bar().isOpen());
}

}  // namespace
