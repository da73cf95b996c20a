// Printing the page on show: to PDF through the window's own print path, a failing print, and
// the print dialog opened by a real click on "Распечатать страницу".
#include <fstream>
#include <sstream>

#include <glibmm/fileutils.h>
#include <glibmm/main.h>
#include <glibmm/miscutils.h>
#include <glibmm/convert.h>

#include "ErrorBox.h"
#include "ErrorText.h"
#include "FormLayout.h"
#include "WindowFixture.h"
#include "platform/BrowserError.h"

#include <gdk/x11/gdkx.h>

namespace {
// Makes texts comparable however their lines were broken: a run of blanks, line ends and control
// characters becomes one blank, and none is left at either end. " a\n\n b " becomes "a b".
std::string collapsed(std::string_view text)
{
    std::string out;
    // Starting as if a blank had just been written drops the leading ones.
    bool blank = true;
    // As a signed char, the bytes of a Cyrillic letter in UTF-8 would be negative and pass for
    // blanks below.
    for (unsigned char c : text) {
        if (c <= ' ') {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += static_cast<char>(c);
            blank = false;
        }
    }
    // Runs are already one blank long, so removing a single character is enough.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A file that cannot be opened gives an empty text rather than an error, so the caller's
// comparison is what fails.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every line of text the window's panels show, each a needle of its own.
std::vector<std::string> panelTexts()
{
    std::vector<std::string> texts;
    for (const ElementSpec* spec : FormLayout::elements()) {
        // An element may have no text at all, and a string stream cannot be made from a null
        // pointer.
        if (!spec->text) continue;
        // Lines are searched for apart, so one printed line is found even when its neighbours are
        // not beside it.
        std::istringstream lines(spec->text);
        for (std::string line; std::getline(lines, line);)
            if (auto text = collapsed(line); !text.empty()) texts.push_back(text);
    }
    texts.push_back(FormLayout::PopupMenu1Item);
    return texts;
}

// The print dialog open now, if any.
Gtk::Window* printDialog()
{
    // The dialog is known by its GTK type name; one that is closed but not yet destroyed is
    // unmapped and does not count.
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (!g_strcmp0(G_OBJECT_TYPE_NAME(window->gobj()), "GtkPrintUnixDialog") && window->get_mapped()) return window;
    return nullptr;
}

::Window xid(Gtk::Native& native) { return gdk_x11_surface_get_xid(native.get_surface()->gobj()); }

// Gives a test a temporary folder for its prints and gathers WebKit's own failure messages, so
// that they can be held against what the error box shows.
class PrintTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        char* made = g_dir_make_tmp("book-print-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        folder = made;
        g_free(made);
        // What WebKit itself says about a failed print, watched from outside the window.
        g_type_class_unref(g_type_class_ref(WEBKIT_TYPE_PRINT_OPERATION));
        // The signal is registered when its class is initialised, which the reference taken above
        // brings about; without that the lookup could give 0.
        failedSignal = g_signal_lookup("failed", WEBKIT_TYPE_PRINT_OPERATION);
        // An emission hook hears the signal from whichever print operation emits it, so the window
        // need not hand its operation to the test.
        hook = g_signal_add_emission_hook(
            failedSignal, 0,
            +[](GSignalInvocationHint*, guint count, const GValue* values, gpointer self) -> gboolean {
                // The first value is the emitting object; the error, if passed, is the second.
                if (count > 1) {
                    const auto* error = static_cast<const GError*>(G_VALUE_HOLDS_BOXED(&values[1])
                                                                       ? g_value_get_boxed(&values[1])
                                                                       : g_value_get_pointer(&values[1]));
                    // A failure without an error is still recorded, as an empty text, so the
                    // number of entries stays the number of failures.
                    static_cast<PrintTest*>(self)->componentTexts.push_back(error ? error->message : "");
                }
                // Returning FALSE would remove the hook after its first failure.
                return TRUE;
            },
            this, nullptr);
    }
    void TearDown() override
    {
        // The hook holds a bare pointer to this fixture, so it must go before the fixture does.
        g_signal_remove_emission_hook(failedSignal, hook);
        WindowFixture::TearDown();
        run({"rm", "-rf", folder});
    }

    // Prints the page on show to a PDF through the window's browser and returns its text.
    std::string printedText(const std::string& name)
    {
        const auto pdf = Glib::build_filename(folder, name + ".pdf");
        form->browser().engine()->printToPdf(Glib::filename_to_uri(pdf));
        // Printing goes on in the main loop after the call returns. The wait ends at a count of 0,
        // so it relies on the print being counted by then.
        EXPECT_TRUE(waitFor([&] { return form->browser().engine()->printsInProgress() == 0; }, 30000));
        pump(100);
        EXPECT_TRUE(ErrorBox::openTexts().empty());
        const auto txt = Glib::build_filename(folder, name + ".txt");
        // The text is asked for in UTF-8 to match, byte for byte, what the page's script returns.
        EXPECT_EQ(run({"pdftotext", "-enc", "UTF-8", pdf, txt}), 0);
        return collapsed(readFile(txt));
    }

    // Compares the two ends of the page's text with the paper, then looks there for the window's
    // own texts.
    void expectOnlyTheDocument(const std::string& printed)
    {
        const auto document = collapsed(evaluate("document.body.innerText"));
        // Sizes are in bytes. The minimum also keeps the subtraction of 120 below from wrapping
        // round.
        ASSERT_GT(document.size(), 200u);
        // Its beginning and its end are on paper (cut at a blank, so no word is split).
        const auto head = document.substr(0, document.rfind(' ', 120));
        // With 1000 bytes the search starts at 880; a blank found at 884 makes the tail start at
        // 885.
        const auto tail = document.substr(document.find(' ', document.size() - 120) + 1);
        EXPECT_NE(printed.find(head), std::string::npos) << head << "\n---\n" << printed.substr(0, 400);
        EXPECT_NE(printed.find(tail), std::string::npos) << tail;
        for (const auto& text : panelTexts())
            if (document.find(text) == std::string::npos) {
                // A panel text that the document also contains would prove nothing, so it is
                // passed over.
                EXPECT_EQ(printed.find(text), std::string::npos) << "the window's own text was printed: " << text;
            }
    }

    std::string folder;
    guint failedSignal = 0;
    gulong hook = 0;
    // One entry for each failure heard by the hook, in order.
    std::vector<std::string> componentTexts;
};

TEST_F(PrintTest, TheBookAndTheAdvertPrintAsTheirDocumentsWithoutThePanels)
{
    struct Case {
        const char* element;
        const char* page;
    };
    for (const auto& [element, page] : {Case{"Label11", "/p0"}, Case{"Image2", "/advert"}}) {
        SCOPED_TRACE(page);
        // The first round starts on the cover; the second finds the page opened by the first and
        // must leave it before Image2 can be clicked.
        if (!form->coverShown()) form->N7Click();
        click(element);
        ASSERT_TRUE(waitForPage(page));
        // Skipping the slash turns "/p0" into the file name "p0".
        expectOnlyTheDocument(printedText(page + 1));
        EXPECT_TRUE(componentTexts.empty());
        EXPECT_FALSE(form->coverShown());
    }
}

TEST_F(PrintTest, APrintThatFailsShowsTheComponentsTextInTheErrorBox)
{
    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    // The folder "missing" is never made, so the file cannot be created there.
    const auto unwritable = Glib::build_filename(folder, "missing", "book.pdf");
    form->browser().engine()->printToPdf(Glib::filename_to_uri(unwritable));
    ASSERT_TRUE(waitFor([] { return !ErrorBox::openTexts().empty(); }, 30000));
    ASSERT_EQ(componentTexts.size(), 1u);
    EXPECT_FALSE(componentTexts[0].empty());
    // The expected text is built from the message the hook caught, so the test holds whatever
    // WebKit's wording or language.
    EXPECT_EQ(ErrorBox::openTexts(),
              std::vector<std::string>{ErrorText::forErrorBox(BrowserError::compose(componentTexts[0], 0, ""))});
    EXPECT_EQ(form->browser().engine()->printsInProgress(), 0u);
    EXPECT_FALSE(Glib::file_test(unwritable, Glib::FileTest::EXISTS));
    // Nothing else changed.
    EXPECT_FALSE(form->coverShown());
    EXPECT_TRUE(form->printLinkShown());
    EXPECT_TRUE(pageUrl().ends_with("/p0"));
}

TEST_F(PrintTest, AClickOnThePrintLinkOpensThePrintDialogAndCancellingLeavesAllAsItWas)
{
    // On the cover the link is hidden: a click where it would be opens nothing.
    const auto link = onScreen("Panel2", 40, 606);
    clickAt(link);
    pump(300);
    EXPECT_EQ(printDialog(), nullptr);

    click("Label11");
    ASSERT_TRUE(waitForPage("/p0"));
    // The side panel changes width while the timer runs; the width noted below must be the settled
    // one.
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    // The clicks below reuse the point chosen on the cover, so the link must now lie at that
    // height.
    ASSERT_EQ(onScreen("Label9").y, link.y);
    const auto width = form->panel6Width();
    const auto loads = committed.size();

    enum class Cancel { Escape, Button };
    for (const Cancel cancel : {Cancel::Escape, Cancel::Button}) {
        SCOPED_TRACE(cancel == Cancel::Escape ? "Escape" : "Cancel button");
        // The dialog is modal: the click returns once it has closed, so it is looked at and
        // cancelled from the loop that runs while it is open.
        bool seen = false, parented = false, modal = false;
        // Starts as true, so the check below cannot pass unless the watch really looked at the
        // menu.
        bool menuOpened = true;
        auto watch = Glib::signal_timeout().connect(
            [&] {
                Gtk::Window* dialog = printDialog();
                if (!dialog || seen) return true;
                // Later ticks find this set and leave the dialog alone while it closes.
                seen = true;
                parented = dialog->get_transient_for() == form.get();
                modal = dialog->get_modal();
                // The window takes no commands meanwhile: a right press opens no menu.
                clickAt(onScreen("WebBrowser1"), 3);
                pump(300);
                menuOpened = form->popupMenu().open();
                // A menu that did open would otherwise stand in the way of the cancelling.
                form->popupMenu().close();
                if (cancel == Cancel::Escape) {
                    run({"xdotool", "windowfocus", std::to_string(xid(*dialog)), "key", "Escape"});
                } else {
                    // Found by its response, not its label, which depends on the language.
                    auto* button = Glib::wrap(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog->gobj()),
                                                                                  GTK_RESPONSE_CANCEL));
                    if (button) clickAt(onScreen(*button));
                }
                return true;
            },
            50);
        clickAt(link);
        // Without the first condition the wait would end before the dialog had opened.
        ASSERT_TRUE(waitFor([&] { return seen && !printDialog(); }, 20000));
        // The watch refers to variables of this round, so it must stop before they go.
        watch.disconnect();
        EXPECT_TRUE(parented);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(menuOpened);

        pump(300);
        EXPECT_EQ(form->browser().engine()->printsInProgress(), 0u);
        EXPECT_TRUE(ErrorBox::openTexts().empty());
        EXPECT_TRUE(componentTexts.empty());
        EXPECT_FALSE(form->coverShown());
        EXPECT_TRUE(form->printLinkShown());
        EXPECT_EQ(form->panel6Width(), width);
        // No page was loaded anew.
        EXPECT_EQ(committed.size(), loads);
        EXPECT_TRUE(pageUrl().ends_with("/p0"));
    }
}

}  // namespace
