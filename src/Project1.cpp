// The program's entry: starts the application, creates the main window and runs the loop
// until the window closes. No command-line argument is read, but for the one the program
// gives itself to say why WebKit could not start (SandboxFailure).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <glib-unix.h>

#include <glibmm/miscutils.h>
#include <gtkmm/application.h>

#include "AppTitle.h"
#include "BuildSettings.h"
#include "ErrorBox.h"
#include "ErrorReporter.h"
#include "TForm1.h"
#include "platform/BookEnvironment.h"
#include "platform/DesktopIdentity.h"
#include "platform/DisplayLoss.h"
#include "platform/ExecutablePath.h"
#include "platform/PrivateHome.h"
#include "platform/SandboxCheck.h"
#include "platform/SandboxFailure.h"
#include "platform/SoftwareRendering.h"
#include "platform/WebKitModule.h"

namespace {
std::string applicationTitle()
{
    try {
        return AppTitle::fromExecutablePath(ExecutablePath::current());
    } catch (const std::exception&) {
        return "Mirandolia";
    }
}
// The signal that ended the run; 0 when none did.
int endedBy = 0;

// Logout (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP) end the run as closing the
// window does, so that what the run made (its private home) goes with it.
gboolean endRun(gpointer number)
{
    if (!endedBy) endedBy = GPOINTER_TO_INT(number);
    if (auto app = Gio::Application::get_default()) app->quit();
    return G_SOURCE_CONTINUE;
}

// `failure`: only the error box with that reason is shown (the program started again by itself).
int run(char* argv[], const char* failure = nullptr)
{
    const std::string title = applicationTitle();
    DesktopIdentity::setProgramName(BOOK_APPLICATION_ID);
    if (!SoftwareRendering::initToolkit()) {
        std::fprintf(stderr, "%s: cannot open the display; the book needs a graphical desktop.\n", title.c_str());
        return 1;
    }
    DesktopIdentity::setWindowClass(BOOK_APPLICATION_ID);
    DisplayLoss::reportWith(title);
    Glib::set_application_name(title.c_str());
    auto app = Gtk::Application::create(BOOK_APPLICATION_ID, Gio::Application::Flags::NON_UNIQUE);
    std::unique_ptr<TForm1> form;

    ErrorReporter::install(title, [&form]() -> Gtk::Window* { return form.get(); });

    int status = 0;
    app->signal_activate().connect([&] {
        // Found in the icons embedded under the application's resource path.
        Gtk::Window::set_default_icon_name(BOOK_APPLICATION_ID);
        // Before the first web view: WebKit would abort the program without a word.
        const std::string problem = failure ? failure : SandboxCheck::problem(SandboxCheck::probe());
        if (failure || !problem.empty()) {
            // The failure's reason is on standard error already.
            if (!failure) std::fprintf(stderr, "%s: %s\n", title.c_str(), problem.c_str());
            status = 1;
            app->hold();
            ErrorBox::show(nullptr, title, problem, [&app] { app->release(); });
            return;
        }
        try {
            form = std::make_unique<TForm1>();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: the main window cannot be created: %s\n", title.c_str(), failure.what());
            status = 1;
            app->quit();
            return;
        }
        app->add_window(*form);
        form->set_visible(true);
    });
    // The window is taken apart while GTK still holds it: after the loop it would be gone.
    app->signal_window_removed().connect([&form](Gtk::Window* window) {
        if (window == form.get()) form.reset();
    });
    char* arguments[] = {argv[0], nullptr};
    const int result = app->run(1, arguments);
    form.reset();
    return status ? status : result;
}
}  // namespace

int main(int argc, char* argv[])
{
    // Started by a book whose WebKit could not start, in the same environment, to say why.
    if (argc == 3 && std::strcmp(argv[1], SandboxFailure::WindowOption) == 0) return run(argv, argv[2]);
    BookEnvironment::apply();
    SandboxFailure::showInWindow();
    int status = 0;
    {
        const PrivateHome home;
        const guint watches[] = {g_unix_signal_add(SIGTERM, endRun, GINT_TO_POINTER(SIGTERM)),
                                 g_unix_signal_add(SIGINT, endRun, GINT_TO_POINTER(SIGINT)),
                                 g_unix_signal_add(SIGHUP, endRun, GINT_TO_POINTER(SIGHUP))};
        status = run(argv);
        // A window closed at once leaves WebKit still loading: the end waits for it.
        WebKitModule::waitForBackgroundLoads();
        for (const guint watch : watches) g_source_remove(watch);
    }
    // Once all is taken down, whoever started the program learns that the signal ended it.
    if (endedBy) {
        std::signal(endedBy, SIG_DFL);
        std::raise(endedBy);
    }
    return status;
}
