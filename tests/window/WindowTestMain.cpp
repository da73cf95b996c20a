// Runs the window tests on a private X server of their own.
#include "GuiTestRun.h"

int main(int argc, char** argv) { runGuiTests(argc, argv, "example.veldorin.MirandoliaTests"); }
