// Runs the web tests on a private X server, in a private session, with GIO's default programs
// and WebKit's proxy set before either starts.
#include <cstdio>
#include <exception>

#include "GuiTestRun.h"
#include "PrivateSession.h"
#include "WebTestEnvironment.h"

int main(int argc, char** argv)
{
    PrivateSession::enter(argc, argv);
    const auto prepare = [] {
        try {
            WebTestEnvironment::prepare();
            return true;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "web tests: %s\n", failure.what());
            WebTestEnvironment::cleanUp();
            return false;
        }
    };
    runGuiTests(argc, argv, "example.veldorin.MirandoliaWebTests", prepare, [] { WebTestEnvironment::cleanUp(); });
}
