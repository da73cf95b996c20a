#pragma once
#include <string>

// Where the running executable lives, as the kernel reports it.
namespace ExecutablePath {
// Full path of the running executable, read afresh on every call from
// /proc/self/exe, so a moved or renamed book still names itself correctly.
// When the file has been deleted or replaced while running, the kernel adds
// " (deleted)" to the link; that suffix is dropped, so the path stays the one
// the program was started from (its documents are in memory and still served).
// Throws std::system_error when the link cannot be read.
std::string current();
}  // namespace ExecutablePath
