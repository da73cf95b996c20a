// Runs the mail tests on a private X server, in a private session, with the desktop's folders
// (XDG_*) in a temporary folder of their own, set before GIO reads them. With BOOK_FAKE_MAIL_HANDLER the
// user's default for mailto: there is a small script that appends each address it is given
// to the file named by BOOK_TEST_MAIL_REQUESTS; without it, no program takes mailto:.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <glib.h>

#include "GuiTestRun.h"
#include "PrivateSession.h"

namespace {
[[maybe_unused]] void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}
}  // namespace

int main(int argc, char** argv)
{
    PrivateSession::enter(argc, argv);
    std::string root;
    const auto prepare = [&root] {
        char* made = g_dir_make_tmp("book-mail-XXXXXX", nullptr);
        if (!made) return false;
        root = made;
        g_free(made);
        for (const char* folder : {"data", "data/applications", "config", "system-data", "system-config", "cache"})
            g_mkdir_with_parents((root + "/" + folder).c_str(), 0700);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/system-data").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/system-config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        // The system's folders are out of sight, so the settings schemas are named directly.
        setenv("GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas", 1);
        // No session bus: nothing is started on one for the launch.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root + "/no-bus").c_str(), 1);
        const std::string requests = root + "/requests";
        setenv("BOOK_TEST_MAIL_REQUESTS", requests.c_str(), 1);
#if BOOK_FAKE_MAIL_HANDLER
        const std::string script = root + "/record-mail";
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + requests + "'\n");
        chmod(script.c_str(), 0755);
        writeFile(root + "/data/applications/book-test-mail.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test mail\nNoDisplay=true\nTerminal=false\n"
                  "MimeType=x-scheme-handler/mailto;\nExec=" + script + " %u\n");
        writeFile(root + "/config/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/mailto=book-test-mail.desktop\n");
#endif
        return true;
    };
    const auto cleanUp = [&root] {
        const std::string remove = "rm -rf '" + root + "'";
        if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", root.c_str());
    };
    runGuiTests(argc, argv, "example.veldorin.MirandoliaMailTests", prepare, cleanUp);
}
