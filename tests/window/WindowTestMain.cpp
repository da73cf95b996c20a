// Runs the window tests on a private X server of their own, in a private session.
#include "GuiTestRun.h"
#include "PrivateSession.h"

int main(int argc, char** argv)
{
    PrivateSession::enter(argc, argv);
    runGuiTests(argc, argv, "example.veldorin.MirandoliaTests");
}
