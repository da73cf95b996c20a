/*
 * Runs the Google Test suite between starting a private X server and stopping it; the exit status
 * is 2 if preparation or the toolkit's start fails, otherwise what the tests returned.
 */
#include "GuiTestRun.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include "ErrorReporter.h"
#include "XvfbServer.h"

void runGuiTests(int argc, char** argv, const char* applicationId, const std::function<bool()>& prepare,
                 const std::function<void()>& cleanUp)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) std::exit(RUN_ALL_TESTS());
    if (prepare && !prepare()) std::exit(2);

    int result = 2;
    XvfbServer server;
    // Both must be set before gtk_init_check(), which reads the environment.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GTK_A11Y", "none", 1);
    if (gtk_init_check()) {
        auto app = Gtk::Application::create(applicationId, Gio::Application::Flags::NON_UNIQUE);
        // Registered, as a running program's is, so that windows can be added to it.
        app->register_application();
        ErrorReporter::install("Tests", [] { return nullptr; });
        result = RUN_ALL_TESTS();
    }
    // _Exit flushes no stdio buffers and runs no destructors, hence this flush and the explicit
    // server.stop().
    std::fflush(nullptr);
    if (cleanUp) cleanUp();
    server.stop();
    std::_Exit(result);
}
