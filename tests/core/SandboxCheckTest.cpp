#include <gtest/gtest.h>

#include "platform/SandboxCheck.h"

namespace {
using SandboxCheck::Facts;

Facts fine()
{
    Facts f;
    f.runtimeDir = "/run/user/1000";
    f.runtimeDirOwner = 1000;
    f.user = 1000;
    return f;
}

TEST(SandboxCheck, SaysWhichConditionFailedAndWhatToDo)
{
    struct Case {
        const char* what;
        void (*change)(Facts&);
        std::vector<const char*> said;  // empty: the sandbox can start
    };
    const Case cases[] = {
        {"all there", [](Facts&) {}, {}},
        {"setuid bwrap instead of user namespaces",
         [](Facts& f) {
             f.userNamespaces = false;
             f.bwrapSetuidRoot = true;
         },
         {}},
        {"no bwrap", [](Facts& f) { f.bwrapFound = false; }, {"bwrap is not installed", "bubblewrap package"}},
        {"no user namespaces", [](Facts& f) { f.userNamespaces = false; },
         {"user namespaces", "not setuid root", "user.max_user_namespaces"}},
        {"runtime directory of another user",
         [](Facts& f) { f.runtimeDirOwner = 0; },
         {"/run/user/1000 (XDG_RUNTIME_DIR) belongs to another user (uid 0)", "set XDG_RUNTIME_DIR"}},
        // Nothing for bubblewrap to bind: WebKit copes.
        {"no runtime directory", [](Facts& f) { f.runtimeDirExists = false; }, {}},
        {"runtime directory closed to its owner", [](Facts& f) { f.runtimeDirUsable = false; },
         {"cannot be entered and written", "set XDG_RUNTIME_DIR"}},
    };
    for (const auto& c : cases) {
        Facts f = fine();
        c.change(f);
        const std::string text = SandboxCheck::problem(f);
        if (c.said.empty()) {
            EXPECT_EQ(text, "") << c.what;
            continue;
        }
        EXPECT_NE(text.find("WebKit's sandbox (bubblewrap)"), std::string::npos) << c.what;
        for (const char* part : c.said) EXPECT_NE(text.find(part), std::string::npos) << c.what << ": " << part;
    }
}

TEST(SandboxCheck, ThisTestProcessCanStartIt)
{
    // The suite's own web tests run WebKit here, so the probe must find nothing wrong.
    EXPECT_EQ(SandboxCheck::problem(SandboxCheck::probe()), "");
}
}  // namespace
