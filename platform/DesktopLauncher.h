#pragma once
#include <optional>
#include <string>

// Starts the user's default program for an address's scheme (web browser, mail program)
// through GIO, with the display's launch context and no owner window, in the environment the
// book was given.
namespace DesktopLauncher {

// Hands `uri` to that program as it stands. Returns why no program took it, or nothing once
// one has been started.
std::optional<std::string> open(const std::string& uri);

}  // namespace DesktopLauncher
