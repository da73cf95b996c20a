#include "platform/SoftwareRendering.h"

#include <cstring>
#include <optional>
#include <string>

#include <gtk/gtk.h>

namespace {
// WebKit asks GTK for GL for its own use and says when there is none; its hardware
// acceleration is off in this program anyway (NEVER), so the notice tells the reader nothing.
constexpr const char* WebKitNotice = "Disabled hardware acceleration because GTK failed to initialize GL";

void withoutWebKitNotice(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (message && std::strncmp(message, WebKitNotice, std::strlen(WebKitNotice)) == 0) return;
    g_log_default_handler(domain, level, message, nullptr);
}
}  // namespace

bool SoftwareRendering::chosen()
{
    const char* renderer = g_getenv("GSK_RENDERER");
    return !renderer || !*renderer || std::strcmp(renderer, "cairo") == 0;
}

namespace {
// Sets `variable` to `flag` for GTK's start, beside the reader's own flags, and gives it back after.
class StartFlag {
public:
    StartFlag(const char* variable, const char* flag) : variable_(variable)
    {
        const char* given = g_getenv(variable);
        if (given) previous_ = given;
        g_setenv(variable, previous_ && !previous_->empty() ? (*previous_ + ":" + flag).c_str() : flag, TRUE);
    }
    ~StartFlag()
    {
        if (previous_)
            g_setenv(variable_, previous_->c_str(), TRUE);
        else
            g_unsetenv(variable_);
    }
    StartFlag(const StartFlag&) = delete;
    StartFlag& operator=(const StartFlag&) = delete;

private:
    const char* variable_;
    std::optional<std::string> previous_;
};

// GTK 4.16 moved the switch from GDK_DEBUG's "gl-disable" to GDK_DISABLE's "gl" (4.18 rejects
// the old flag with a warning); the running library decides, since the executable may meet a
// newer GTK than it was built with (and WebKit's processes run the same GTK as the program).
StartFlag glSwitchedOff()
{
    const bool disableFlags = gtk_check_version(4, 16, 0) == nullptr;
    return StartFlag(disableFlags ? "GDK_DISABLE" : "GDK_DEBUG", disableFlags ? "gl" : "gl-disable");
}
}  // namespace

bool SoftwareRendering::initToolkit()
{
    if (!chosen()) return gtk_init_check();

    bool opened = false;
    {
        // GTK reads its flags once, as it starts.
        const StartFlag flag = glSwitchedOff();
        opened = gtk_init_check();
    }

    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, withoutWebKitNotice, nullptr);
    return opened;
}

void SoftwareRendering::withoutGlInChildren(const std::function<void()>& start)
{
    const StartFlag flag = glSwitchedOff();
    start();
}
