#pragma once
#include <memory>

#include <sigc++/connection.h>
#include <webkit/webkit.h>

#include "platform/SignalConnection.h"

class ScriptDialog;
class ViewInput;

// What a page's script asks of the reader in one web view, answered by the program instead of
// WebKit. Only the book's own documents (res:) may show a dialog (alert, confirm, prompt); any
// other page's is answered at once as cancelled. Leaving a page is never held up by one of its
// own. A page's print request shows the print dialog only once for each gesture of the reader.
// Nothing a page asks for holds the view's next load.
class PageDialogs {
public:
    // The view and `input` must outlive this.
    PageDialogs(WebKitWebView* view, ViewInput& input);
    ~PageDialogs();
    PageDialogs(const PageDialogs&) = delete;
    PageDialogs& operator=(const PageDialogs&) = delete;

    // Answers the dialog open now as cancelled: before the program loads another page.
    void dismiss();
    // The book's dialog open now, or null.
    ScriptDialog* open() const { return open_.get(); }

private:
    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
    static gboolean print(WebKitWebView*, WebKitPrintOperation*, gpointer self);
    static void loadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
    void showPrintDialog();

    WebKitWebView* view_;
    ViewInput& input_;
    // Whether the page on show (committed: the view's address changes as a load starts, while
    // the page before still runs) is one of the book's own documents.
    bool bookPage_ = false;
    std::unique_ptr<ScriptDialog> open_;
    sigc::connection printLater_;
    SignalConnection dialogSignal_, printSignal_, loadSignal_;
};
