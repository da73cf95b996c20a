#pragma once
#include <string>

// Starts the user's default program for an address's scheme (web browser, mail program)
// through GIO, with the display's launch context and no owner window, in the environment the
// book was given.
namespace DesktopLauncher {

enum class Result {
    Started,    // a program has been started with the address
    NoProgram,  // none is set for the scheme, or the one set could not be started
};

// Hands `uri` to that program as it stands.
Result open(const std::string& uri);

}  // namespace DesktopLauncher
