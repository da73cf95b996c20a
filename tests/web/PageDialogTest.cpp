// What a page's script asks of the reader: dialogs and print requests. A web page gets none
// shown and cannot hold the book; the book's own documents' dialogs come over the window.
#include <chrono>
#include <optional>

#include <glibmm/main.h>
#include <gtk/gtkunixprint.h>

#include "ErrorBox.h"
#include "ExtraDocuments.h"
#include "WebPageFixture.h"
#include "platform/ResAddress.h"
#include "platform/ScriptDialog.h"
// After gtkmm: X11 defines macros that its headers use as names.
#include <gdk/x11/gdkx.h>

namespace {
class PageDialogTest : public WebPageFixture {
protected:
    void SetUp() override
    {
        WebPageFixture::SetUp();
        // Every print dialog that comes up, for as long as the test runs.
        printDialogs_ =
            g_signal_connect(gtk_window_get_toplevels(), "items-changed",
                             G_CALLBACK(+[](GListModel* list, guint position, guint, guint added, gpointer self) {
                                 for (guint i = position; i < position + added; ++i) {
                                     GObject* window = G_OBJECT(g_list_model_get_item(list, i));
                                     if (GTK_IS_PRINT_UNIX_DIALOG(window))
                                         ++static_cast<PageDialogTest*>(self)->printDialogsShown;
                                     g_object_unref(window);
                                 }
                             }),
                             this);
    }
    void TearDown() override
    {
        g_signal_handler_disconnect(gtk_window_get_toplevels(), printDialogs_);
        WebPageFixture::TearDown();
    }

    // The visible top-level windows besides the book's.
    static std::vector<GtkWindow*> otherWindows(GtkWindow* book)
    {
        std::vector<GtkWindow*> found;
        GListModel* list = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(list); ++i) {
            auto* window = GTK_WINDOW(g_list_model_get_item(list, i));
            if (window != book && gtk_widget_get_visible(GTK_WIDGET(window))) found.push_back(window);
            g_object_unref(window);
        }
        return found;
    }
    std::vector<GtkWindow*> otherWindows() { return otherWindows(form->gobj()); }
    // Its class is the WebKit module's own, so it is known by its name.
    static ScriptDialog* bookDialog(GtkWindow* window)
    {
        const char* name = gtk_widget_get_name(GTK_WIDGET(window));
        return name && std::string(name) == ScriptDialog::WidgetName ? static_cast<ScriptDialog*>(Glib::wrap(window))
                                                                     : nullptr;
    }
    ScriptDialog* openBookDialog()
    {
        for (GtkWindow* window : otherWindows())
            if (auto* dialog = bookDialog(window)) return dialog;
        return nullptr;
    }
    // The book's dialogs and print dialogs on show (the window's hints aside).
    int dialogsOpen()
    {
        int open = 0;
        for (GtkWindow* window : otherWindows()) open += GTK_IS_PRINT_UNIX_DIALOG(window) || bookDialog(window);
        return open;
    }

    // "В НАЧАЛО" from the menu, then ">>": the book is on show again.
    void goToTheCoverAndOpenTheBook()
    {
        chooseMenuItemAt(onScreen("Panel1"));
        ASSERT_TRUE(waitFor([&] { return form->coverShown(); }));
        click("Label11");
        ASSERT_TRUE(waitForPage("/p0"));
        EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    }

    int printDialogsShown = 0;

private:
    gulong printDialogs_ = 0;
};

TEST_F(PageDialogTest, AWebPagesDialogsAreAnsweredCancelledUnseenAndHoldNothing)
{
    const std::string page = std::string(Site) + "/test/dialogs";
    openServedPage(page, R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>start</title></head><body>
<script>
window.onbeforeunload = function (event) { event.preventDefault(); return 'stay'; };
setTimeout(function () {
  alert('x');
  const answers = [String(confirm('y')), String(prompt('z', 'default'))];
  document.title = 'answered ' + answers.join(' ');
  setInterval(function () { alert('again'); }, 50);
}, 300);
</script></body></html>)HTML");
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "answered false null"; }))
        << evaluate("document.title");
    pump(500);
    EXPECT_EQ(dialogsOpen(), 0);

    // With the page still asking, the reader goes to the cover and back into the book.
    goToTheCoverAndOpenTheBook();
    EXPECT_EQ(dialogsOpen(), 0);
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}

TEST_F(PageDialogTest, APagesPrintRequestsShowOneDialogForEachGestureOfTheReader)
{
    const std::string page = std::string(Site) + "/test/print-loop";
    openServedPage(page, R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>print loop</title></head>
<body><p><button id="print" onclick="window.print()">print</button></p>
<script>let asked = 0; setInterval(function () { window.print(); document.title = 'asked ' + ++asked; }, 100);</script>
</body></html>)HTML");
    // The dialog runs a loop of its own: it is closed from there, once the page has gone on
    // asking for a while with it open.
    std::optional<std::chrono::steady_clock::time_point> openSince;
    struct Disconnect {
        sigc::connection connection;
        ~Disconnect() { connection.disconnect(); }
    } closer{Glib::signal_timeout().connect(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            bool open = false;
            for (GtkWindow* window : otherWindows())
                if (GTK_IS_PRINT_UNIX_DIALOG(window)) {
                    open = true;
                    if (!openSince) openSince = now;
                    if (now - *openSince > std::chrono::milliseconds(1500)) gtk_window_close(window);
                }
            if (!open) openSince.reset();
            return true;
        },
        50)};
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "asked 10"; })) << evaluate("document.title");
    pump(500);
    EXPECT_EQ(printDialogsShown, 0);

    for (int gesture = 1; gesture <= 2; ++gesture) {
        clickInPage("#print");
        ASSERT_TRUE(waitFor([&] { return printDialogsShown >= gesture && dialogsOpen() == 0; }, 20000));
        pump(1500);  // the loop goes on asking
        EXPECT_EQ(printDialogsShown, gesture);
    }
    goToTheCoverAndOpenTheBook();
    EXPECT_EQ(printDialogsShown, 2);
}

TEST_F(PageDialogTest, TheBooksOwnDialogsComeCentredOverTheWindowAndNeverHoldALoad)
{
    ExtraDocuments::add(
        form->browser(),
        {{"DIALOGS", R"HTML(<!DOCTYPE html><html><head><meta charset="utf-8"><title>dialogs</title></head>
<body><p><button id="ask" onclick="document.title = 'answer ' + prompt('Ваше имя?', 'Читатель')">ask</button></p>
<script>setTimeout(function () { alert('Глава первая'); document.title = 'alerted'; }, 300);</script>
</body></html>)HTML"}});
    form->OpenInReadingView(ResAddress::forRunningExecutable("dialogs"));
    ASSERT_TRUE(waitForPage("/dialogs"));
    ASSERT_TRUE(waitFor([&] { return openBookDialog() != nullptr; }));
    ScriptDialog* dialog = openBookDialog();
    EXPECT_EQ(dialog->message().get_text(), "Глава первая");
    EXPECT_EQ(dialog->get_transient_for(), form.get());

    // Over the middle of the book's window, all of it inside the window.
    const Point ok = settledOnScreen(dialog->okButton());
    const Point dialogAt = surfaceOrigin(dialog->get_surface()->gobj());
    const Point formAt = surfaceOrigin(form->get_surface()->gobj());
    EXPECT_GE(dialogAt.x, formAt.x);
    EXPECT_GE(dialogAt.y, formAt.y);
    EXPECT_LE(dialogAt.x + dialog->get_width(), formAt.x + form->get_width());
    EXPECT_LE(dialogAt.y + dialog->get_height(), formAt.y + form->get_height());
    EXPECT_NEAR(dialogAt.x + dialog->get_width() / 2, formAt.x + form->get_width() / 2, 2);
    EXPECT_NEAR(dialogAt.y + dialog->get_height() / 2, formAt.y + form->get_height() / 2, 2);

    clickAt(ok);
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "alerted"; }));
    EXPECT_EQ(openBookDialog(), nullptr);

    // A prompt answered with the reader's text.
    clickInPage("#ask");
    ASSERT_TRUE(waitFor([&] { return openBookDialog() != nullptr; }));
    dialog = openBookDialog();
    EXPECT_EQ(dialog->entry().get_text(), "Читатель");
    dialog->entry().set_text("Иван");
    clickAt(settledOnScreen(dialog->okButton()));
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "answer Иван"; })) << evaluate("document.title");

    // Escape is a cancel.
    clickInPage("#ask");
    ASSERT_TRUE(waitFor([&] { return openBookDialog() != nullptr; }));
    settledOnScreen(openBookDialog()->okButton());
    const auto dialogWindow = gdk_x11_surface_get_xid(openBookDialog()->get_surface()->gobj());
    run({"xdotool", "key", "--window", std::to_string(dialogWindow), "Escape"});
    ASSERT_TRUE(waitFor([&] { return evaluate("document.title") == "answer null"; })) << evaluate("document.title");

    // Asked again by the page's timer, the program loads another document: the dialog goes,
    // unanswered, and the load is not held.
    evaluate("setTimeout(function () { prompt('again'); }, 100); 1");
    ASSERT_TRUE(waitFor([&] { return openBookDialog() != nullptr; }));
    form->OpenInReadingView(ResAddress::forRunningExecutable("p0"));
    ASSERT_TRUE(waitForPage("/p0"));
    EXPECT_EQ(openBookDialog(), nullptr);
    EXPECT_EQ(evaluate("document.title"), "Мирандолия Эсталурина");
    EXPECT_TRUE(ErrorBox::openTexts().empty());
}
}  // namespace
