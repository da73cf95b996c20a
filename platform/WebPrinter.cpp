#include "platform/WebPrinter.h"

#include <cstdint>
#include <utility>

#include <glibmm/main.h>
#include <gtk/gtkunixprint.h>

#include "platform/BrowserError.h"
#include "platform/MainLoopFailure.h"
#include "platform/SignalConnection.h"

namespace {
constexpr std::uint32_t Unspecified = 0x80004005;

// The name of the printer that writes files, or empty where there is none.
std::string filePrinterName()
{
    std::string name;
    gtk_enumerate_printers(
        +[](GtkPrinter* printer, gpointer data) -> gboolean {
            if (g_strcmp0(G_OBJECT_TYPE_NAME(gtk_printer_get_backend(printer)), "GtkPrintBackendFile")) return FALSE;
            *static_cast<std::string*>(data) = gtk_printer_get_name(printer);
            return TRUE;
        },
        &name, nullptr, TRUE);
    return name;
}

void makePrintDialogsModal(GListModel* toplevels, guint position, guint, guint added, gpointer)
{
    for (guint i = position; i < position + added; ++i) {
        GObjectHolder<GObject> window(G_OBJECT(g_list_model_get_item(toplevels, i)));
        if (GTK_IS_PRINT_UNIX_DIALOG(window.get())) gtk_window_set_modal(GTK_WINDOW(window.get()), TRUE);
    }
}
}  // namespace

// One print operation from its start to the end WebKit reports (or the dialog's cancel).
struct WebPrinter::Job {
    Job(WebPrinter& owner, WebKitWebView* view) : owner(owner), operation(webkit_print_operation_new(view))
    {
        failed = SignalConnection(operation.get(), "failed", G_CALLBACK(onFailed), this);
        finished = SignalConnection(operation.get(), "finished", G_CALLBACK(onFinished), this);
    }

    void disconnect()
    {
        failed.disconnect();
        finished.disconnect();
    }

    // The operation is released later, from the main loop: WebKit may still be using it
    // inside the signal that ended it.
    void end()
    {
        if (over) return;
        over = true;
        disconnect();
        owner.jobEnded();
    }

    static void onFailed(WebKitPrintOperation*, GError* error, gpointer self)
    {
        auto* job = static_cast<Job*>(self);
        if (job->failure) return;
        try {
            job->failure = std::make_exception_ptr(BrowserError(error ? error->message : "", Unspecified));
        } catch (...) {
            job->failure = std::current_exception();  // nothing may be thrown back into WebKit
        }
    }
    static void onFinished(WebKitPrintOperation*, gpointer self) { static_cast<Job*>(self)->end(); }

    WebPrinter& owner;
    GObjectHolder<WebKitPrintOperation> operation;
    SignalConnection failed, finished;
    bool over = false;
    std::exception_ptr failure;
};

WebPrinter::WebPrinter(WebKitWebView* view) : view_(view) {}

WebPrinter::~WebPrinter()
{
    sweep_.disconnect();
    jobs_.clear();
}

WebPrinter::Job& WebPrinter::start() { return *jobs_.emplace_back(std::make_unique<Job>(*this, view_)); }

void WebPrinter::runDialog(GtkWindow* parent)
{
    Job& job = start();
    // WebKit's dialog runs a loop of its own but is not modal: made modal here, so the window
    // takes no commands while it is open.
    GListModel* toplevels = gtk_window_get_toplevels();
    SignalConnection added(toplevels, "items-changed", G_CALLBACK(makePrintDialogsModal), nullptr);
    const auto response = webkit_print_operation_run_dialog(job.operation.get(), parent);
    added.disconnect();
    if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) job.end();
}

void WebPrinter::print(GtkPrintSettings* settings)
{
    Job& job = start();
    webkit_print_operation_set_print_settings(job.operation.get(), settings);
    webkit_print_operation_print(job.operation.get());
}

void WebPrinter::printToPdf(const std::string& outputUri)
{
    GObjectHolder<GtkPrintSettings> settings(gtk_print_settings_new());
    // WebKit prints to the default printer unless one is named.
    if (const auto printer = filePrinterName(); !printer.empty())
        gtk_print_settings_set_printer(settings.get(), printer.c_str());
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, outputUri.c_str());
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    print(settings.get());
}

void WebPrinter::jobEnded()
{
    if (!sweep_.connected())
        sweep_ = Glib::signal_idle().connect([this] {
            sweep();
            return false;
        });
}

void WebPrinter::sweep()
{
    for (auto job = jobs_.begin(); job != jobs_.end();) {
        if (!(*job)->over) {
            ++job;
            continue;
        }
        // Thrown from a callback of its own, so the application's handler gets it like any
        // handler's failure.
        if (auto failure = (*job)->failure) MainLoopFailure::report(failure);
        job = jobs_.erase(job);
    }
}
