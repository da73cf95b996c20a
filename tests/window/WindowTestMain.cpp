// Runs the window tests on a private X server of their own.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include "ErrorReporter.h"
#include "XvfbServer.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    XvfbServer server;
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GTK_A11Y", "none", 1);
    if (!gtk_init_check()) return 2;
    auto app = Gtk::Application::create("example.veldorin.MirandoliaTests", Gio::Application::Flags::NON_UNIQUE);
    ErrorReporter::install("Tests", [] { return nullptr; });
    const int result = RUN_ALL_TESTS();
    // Leave before the toolkit notices its display going away (it would exit with 1).
    std::fflush(nullptr);
    server.stop();
    std::_Exit(result);
}
