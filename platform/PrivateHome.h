#pragma once
#include <string>

// A home of the program's own for one run, when the user's HOME is missing, empty or cannot be
// written. Without one, every helper that keeps a file at home fails, and the session bus's
// launcher (dbus-launch, which GLib and WebKit's processes start when no bus is known) waits
// 3 s each time before giving up. Nothing is kept between runs, so an empty folder serves.
//
// It is made in the user's runtime directory (XDG_RUNTIME_DIR) when that is the user's own,
// else in the temporary folder, and only in a folder where no other user can rename it away
// and put files of their own in its place: one owned by the user or by root, and writable by
// others only with the sticky bit. It goes at the end of the run; one left by a run that was
// killed is removed at the next start. A run holds a lock on its folder, so a running book's
// is never taken for a stale one.
class PrivateHome {
public:
    // Call first thing in main, before anything reads HOME.
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // Empty when the user's own home serves.
    const std::string& path() const { return path_; }

    // The start of the name of every private home, in whichever folder holds it.
    static constexpr const char* NamePrefix = "mirandolia-home-";

private:
    std::string path_;
    std::string name_;
    int parent_ = -1;  // the folder that holds it
    int folder_ = -1;  // the private home itself, locked while the run lasts
};
