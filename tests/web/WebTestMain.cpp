// Runs the web tests on a private X server, with GIO's default programs and WebKit's proxy
// set before either starts.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include "ErrorReporter.h"
#include "WebTestEnvironment.h"
#include "XvfbServer.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    try {
        WebTestEnvironment::prepare();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "web tests: %s\n", failure.what());
        WebTestEnvironment::cleanUp();
        return 2;
    }
    XvfbServer server;
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GTK_A11Y", "none", 1);
    if (!gtk_init_check()) return 2;
    auto app = Gtk::Application::create("example.veldorin.MirandoliaWebTests", Gio::Application::Flags::NON_UNIQUE);
    ErrorReporter::install("Tests", [] { return nullptr; });
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    WebTestEnvironment::cleanUp();
    server.stop();
    std::_Exit(result);
}
