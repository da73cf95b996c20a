// The browser area's web view is made once the window has painted its first frame; it then
// starts WebKit's web process under the cover with an empty page, and never takes the place
// of a page the reader has asked for, even before the view existed.
#include <fstream>
#include <iterator>
#include <optional>

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include "FontMatches.h"
#include "WindowFixture.h"
#include "platform/ProcessTable.h"

namespace {
// Lays out the text of every label under the widget, hidden or not (an empty one as a digit,
// which needs its font all the same); how many labels there were.
unsigned layOutLabels(Gtk::Widget& widget)
{
    unsigned labels = 0;
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
        const Glib::ustring text = label->get_text();
        int width = 0, height = 0;
        label->create_pango_layout(text.empty() ? Glib::ustring("0") : text)->get_pixel_size(width, height);
        ++labels;
    }
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        labels += layOutLabels(*child);
    return labels;
}

// GTK's switch for its GL support, as the running GTK names it.
std::pair<std::string, std::string> glSwitch()
{
    if (gtk_check_version(4, 16, 0) == nullptr) return {"GDK_DISABLE", "gl"};
    return {"GDK_DEBUG", "gl-disable"};
}

// The environment of each WebKit web process this test program has started.
std::vector<std::vector<std::string>> webProcessEnvironments()
{
    std::vector<std::vector<std::string>> environments;
    for (const auto& process : ProcessTable::descendantsOf(getpid(), ProcessTable::read())) {
        if (!process.name.starts_with("WebKitWebProces")) continue;
        std::ifstream file("/proc/" + std::to_string(process.pid) + "/environ", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> variables;
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = std::min(all.find('\0', at), all.size());
            variables.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        environments.push_back(std::move(variables));
    }
    return environments;
}

// Each test makes and shows its window itself, to act before the first frame.
class PrewarmTest : public WindowFixture {
protected:
    void SetUp() override { form = std::make_unique<TForm1>(); }
    void TearDown() override
    {
        form.reset();
        pump(50);
    }
    void showAndWaitForTheView()
    {
        form->set_visible(true);
        ASSERT_TRUE(waitFor([&] { return form->get_mapped() && form->browser().view(); }));
    }
    unsigned historyLength()
    {
        return webkit_back_forward_list_get_length(webkit_web_view_get_back_forward_list(form->browser().view()));
    }
    // The page is on show, and the only one in the view's history.
    void expectOnlyThePage(const std::string& page, const char* script, const char* expected)
    {
        ASSERT_TRUE(waitForPage(page));
        pump(500);
        const auto url = pageUrl();
        EXPECT_EQ(url.substr(url.size() - page.size()), page);
        EXPECT_EQ(evaluate(script), expected);
        EXPECT_EQ(historyLength(), 1u);
    }
};

TEST_F(PrewarmTest, TheViewIsMadeAfterTheFirstFrameAndLoadsTheEmptyPageUnderTheCover)
{
    EXPECT_EQ(form->browser().view(), nullptr);
    showAndWaitForTheView();
    ASSERT_TRUE(waitForPage("about:blank"));
    EXPECT_TRUE(form->coverShown());
    EXPECT_FALSE(form->printLinkShown());
    EXPECT_EQ(evaluate("document.body.innerText"), "");

    // Entering the book afterwards shows P0 from its top.
    form->activate_action("win.enter-book");
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_EQ(evaluate("window.scrollY"), "0");
}

// A command given before the view exists is carried out once it is made, in place of the
// empty page: the page is the only one in the view's history.
TEST_F(PrewarmTest, ACommandGivenBeforeTheViewExistsIsCarriedOutOnceItIsMade)
{
    struct Case {
        const char* action;
        const char* page;
        const char* script;
        const char* expected;
    };
    for (const Case& c :
         {Case{"win.enter-book", "/p0", "document.title + ' ' + window.scrollY", "Мирандолия Эсталурина 0"},
          Case{"win.advert", "/advert", "document.body.innerText.includes('Зорелак')", "true"}}) {
        SCOPED_TRACE(c.action);
        form = std::make_unique<TForm1>();
        EXPECT_TRUE(form->activate_action(c.action));
        EXPECT_EQ(form->browser().view(), nullptr);
        EXPECT_FALSE(form->coverShown());
        showAndWaitForTheView();
        expectOnlyThePage(c.page, c.script, c.expected);
        form.reset();
        pump(50);
    }
}

// A command given once WebKit has begun loading in the background is answered at once (the
// cover goes) and its page is loaded once the view is made, in place of the empty page.
TEST_F(PrewarmTest, ACommandGivenWhileWebKitLoadsIsCarriedOutOnceTheViewIsMade)
{
    bool given = false, viewMissing = false, coverGone = false;
    sigc::connection giving;
    // The loop's first turn once the load has started in its thread.
    form->browser().onLoadStarting([&] {
        giving = Glib::signal_idle().connect([&] {
            given = true;
            form->activate_action("win.enter-book");
            viewMissing = form->browser().view() == nullptr;
            coverGone = !form->coverShown();
            return false;
        });
    });
    showAndWaitForTheView();
    giving.disconnect();
    EXPECT_TRUE(given);
    EXPECT_TRUE(viewMissing);
    EXPECT_TRUE(coverGone);
    expectOnlyThePage("/p0", "document.title + ' ' + window.scrollY", "Мирандолия Эсталурина 0");
}

// Something the window does between the press and the release (seen as WebKit's first page
// came under the cover, about 400 ms after the first frame) can cancel the element's click
// gesture; a release over ">>" still enters the book, as the reader clicked it, and one away
// from it does not.
TEST_F(PrewarmTest, AClickWhoseGestureIsCancelledMeanwhileCountsWhereItIsReleased)
{
    showAndWaitForTheView();
    const Point entry = onScreen("Label11");
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "released away" : "released over it");
        moveTo(entry);
        press(entry, 1);
        pump(100);
        // As when its widget is grabbed from: every click gesture on ">>" is reset.
        GListModel* controllers = gtk_widget_observe_controllers(form->element("Label11").gobj());
        for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
            auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
            if (GTK_IS_GESTURE_CLICK(controller)) gtk_event_controller_reset(controller);
            g_object_unref(controller);
        }
        g_object_unref(controllers);
        if (away) moveTo({entry.x, entry.y + 120});
        release(1);
        if (away) {
            pump(500);
            EXPECT_TRUE(form->coverShown());
        } else {
            EXPECT_TRUE(waitFor([&] { return !form->coverShown(); }, 3000));
        }
    }
}
// Once WebKit's libraries load in their thread, another thread can start only when the loader
// is done, and Pango starts one to match a font it has not matched before: every text of the
// window, the hidden ones (the print link, the hint) too, has its font matched before the
// load starts, so that no text coming into view then holds the window.
TEST_F(PrewarmTest, EveryTextHasItsFontMatchedBeforeWebKitLoads)
{
    std::optional<unsigned> matchedMeanwhile;
    unsigned labels = 0;
    bool viewMissing = false;
    form->browser().onLoadStarting([&] {
        viewMissing = form->browser().view() == nullptr;
        const unsigned before = FontMatches::count();
        labels = layOutLabels(*form);
        matchedMeanwhile = FontMatches::count() - before;
    });
    showAndWaitForTheView();
    ASSERT_TRUE(matchedMeanwhile.has_value());
    EXPECT_TRUE(viewMissing);
    EXPECT_GT(FontMatches::count(), 0u);  // the cover's own texts were matched, and counted
    EXPECT_GT(labels, 10u);
    EXPECT_EQ(*matchedMeanwhile, 0u);
}
// The web process paints in software and needs no GL of GTK's: it starts with GTK's GL switched
// off, beside the flags the reader gave, while the program's own environment, which the mail
// program and the browser inherit, stays as it was given.
TEST_F(PrewarmTest, WebKitsWebProcessStartsWithGtksGlSwitchedOffAndTheProgramKeepsItsEnvironment)
{
    const auto [variable, flag] = glSwitch();
    for (const char* given : {static_cast<const char*>(nullptr), "nograbs"}) {
        SCOPED_TRACE(given ? given : "none given");
        if (given)
            g_setenv(variable.c_str(), given, TRUE);
        else
            g_unsetenv(variable.c_str());
        form = std::make_unique<TForm1>();
        showAndWaitForTheView();
        ASSERT_TRUE(waitForPage("about:blank"));
        const auto environments = webProcessEnvironments();
        ASSERT_EQ(environments.size(), 1u);
        const std::string expected = variable + "=" + (given ? std::string(given) + ":" : "") + flag;
        EXPECT_NE(std::find(environments[0].begin(), environments[0].end(), expected), environments[0].end())
            << expected;
        const char* now = g_getenv(variable.c_str());
        EXPECT_EQ(now ? std::string(now) : "unset", given ? given : "unset");
        form.reset();
        pump(200);
    }
    g_unsetenv(variable.c_str());
}
}  // namespace
