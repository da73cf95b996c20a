// The book's contents from F9, with real keys: a list over the page with the second sample
// book's entries (as make-book makes them from tests/books/second), which opens a chapter at its
// top, at a heading with an id and at one without, and gives the focus back when closed.
#include <fstream>
#include <sstream>

#include <gio/gio.h>

#include "BuildSettings.h"
#include "ExtraDocuments.h"
#include "WebPageFixture.h"
#include "platform/ResAddress.h"

namespace {
constexpr WindowFixture::Colour Green{0x28, 0xB4, 0x63}, Purple{0x8E, 0x44, 0xAD}, Orange{0xD3, 0x54, 0x00};

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The second book's contents in place of the default book's: registered later, found first.
void useContents(const std::string& path)
{
    const std::string folder = WebTestEnvironment::folder() + "/contents";
    g_mkdir_with_parents(folder.c_str(), 0700);
    std::ofstream(folder + "/contents", std::ios::binary) << fileText(path);
    std::ofstream(folder + "/contents.gresource.xml") << "<gresources><gresource prefix=\"" BOOK_RESOURCE_PREFIX
                                                         "/data\"><file>contents</file></gresource></gresources>";
    const std::string bundle = folder + "/contents.gresource";
    const std::string command = std::string(BOOK_GLIB_COMPILE_RESOURCES) + " --sourcedir=" + folder +
                                " --target=" + bundle + " " + folder + "/contents.gresource.xml";
    int status = -1;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
                g_spawn_check_wait_status(status, nullptr));
    GResource* resource = g_resource_load(bundle.c_str(), nullptr);
    ASSERT_NE(resource, nullptr);
    g_resources_register(resource);
    g_resource_unref(resource);
}

class ContentsTest : public WebPageFixture {
protected:
    void SetUp() override
    {
        WebPageFixture::SetUp();
        useContents(BOOK_SECOND_CONTENTS);
        ExtraDocuments::add(form->browser(), {{"chapter2.html", fileText(BOOK_SECOND_DIR "/chapter2.html")},
                                              {"chapter3.html", fileText(BOOK_SECOND_DIR "/chapter3.html")}});
        ASSERT_TRUE(focusWindow());
        click("Label11");
        ASSERT_TRUE(waitForPage("/p0"));
        ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    }

    // The row of the entry with this title, from the top of the list.
    int rowOf(const std::string& title)
    {
        const auto& entries = form->contents().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].title == title) return static_cast<int>(i);
        ADD_FAILURE() << "no entry " << title;
        return 0;
    }
    // Opens the list with F9 and chooses the entry with Down and Return, as a reader would.
    void choose(const std::string& title)
    {
        keys({"F9"});
        ASSERT_TRUE(waitFor([&] { return form->contents().isOpen(); }));
        std::vector<std::string> presses(rowOf(title), "Down");
        presses.push_back("Return");
        keys(presses);
        EXPECT_TRUE(waitFor([&] { return !form->contents().isOpen(); }));
    }
    // The top of the page as it is drawn, to the right of any heading's text.
    Point top()
    {
        Gtk::Widget& area = form->element("WebBrowser1");
        return onScreen(area, area.get_width() - 40, 100);
    }
    bool shows(Colour colour)
    {
        return waitFor([&] { return pixel(top()) == colour; });
    }
    bool pageFocused()
    {
        for (Gtk::Widget* w = form->get_focus(); w; w = w->get_parent())
            if (w == &form->browser().widget()) return true;
        return false;
    }
};

TEST_F(ContentsTest, TheListShowsTheBooksDocumentsAndHeadingsByNameOverThePage)
{
    EXPECT_TRUE(form->actions()->get_action_enabled("contents"));
    Gtk::Widget& area = form->element("WebBrowser1");
    const Point corner = onScreen(area, 0, 0);
    const int width = area.get_width(), height = area.get_height();
    keys({"F9"});
    ASSERT_TRUE(waitFor([&] { return form->contents().isOpen(); }));
    Gtk::ListBox& list = form->contents().list();
    std::vector<std::string> names;
    for (int i = 0; Gtk::ListBoxRow* row = list.get_row_at_index(i); ++i)
        names.push_back(dynamic_cast<Gtk::Label*>(row->get_child())->get_text());
    EXPECT_EQ(names,
              (std::vector<std::string>{"The Lantern Atlas", "The Lantern Atlas — Harrow Press", "The western harbours",
                                        "Chapter two: the western harbours", "Caldmouth", "Ness & the sound",
                                        "The northern tides", "Chapter three: the northern tides"}));
    // The first entry has the focus; the window's layout has not moved for the list.
    EXPECT_TRUE(list.get_row_at_index(0)->has_focus());
    EXPECT_EQ(onScreen(area, 0, 0).x, corner.x);
    EXPECT_EQ(onScreen(area, 0, 0).y, corner.y);
    EXPECT_EQ(area.get_width(), width);
    EXPECT_EQ(area.get_height(), height);

    // Escape closes it and the focus goes back to the page.
    keys({"Escape"});
    EXPECT_TRUE(waitFor([&] { return !form->contents().isOpen(); }));
    EXPECT_TRUE(pageFocused());
    EXPECT_NE(pageUrl().find("/p0"), std::string::npos);
}

TEST_F(ContentsTest, ChoosingAnEntryOpensTheChapterAtItsTopAndAtAHeadingWithOrWithoutAnId)
{
    choose("The western harbours");
    ASSERT_TRUE(waitForPage("/chapter2.html"));
    EXPECT_TRUE(shows(Green));
    EXPECT_TRUE(pageFocused());

    choose("Caldmouth");  // by its id
    ASSERT_TRUE(waitFor([&] { return pageUrl().ends_with("/chapter2.html#caldmouth"); }));
    EXPECT_TRUE(shows(Purple)) << "the heading is not at the top of the page";

    choose("Ness & the sound");  // the third heading of its document, which has no id
    ASSERT_TRUE(waitForPage("/chapter2.html"));
    EXPECT_TRUE(shows(Orange)) << "the heading is not at the top of the page";

    choose("The northern tides");
    ASSERT_TRUE(waitForPage("/chapter3.html"));
    EXPECT_TRUE(shows(WindowFixture::Colour{0xF1, 0xC4, 0x0F}));
    // Each was a page of the reader's history.
    keys({"alt+Left"});
    ASSERT_TRUE(waitForPage("/chapter2.html"));
    EXPECT_TRUE(shows(Orange));
}
}  // namespace
