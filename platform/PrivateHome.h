#pragma once
#include <string>

// A home of the program's own for one run, when the user's HOME is missing or cannot be
// written. Without one, every helper that keeps a file at home fails, and the session bus's
// launcher (dbus-launch, which GLib and WebKit's processes start when no bus is known) waits
// 3 s each time before giving up. Nothing is kept between runs, so an empty folder serves;
// it goes at the end of the run.
class PrivateHome {
public:
    // Call first thing in main, before anything reads HOME.
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // Empty when the user's own home serves.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
