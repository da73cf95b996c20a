/*
 * Overrides a table of environment variables for this process and remembers what each held before,
 * so that launch contexts can be handed the earlier values.
 */
#include "platform/BookEnvironment.h"

#include <optional>
#include <string>

#include <glib.h>

namespace {
struct Setting {
    const char* name;
    const char* value;
    std::optional<std::string> given = std::nullopt;
};

// Mesa reads it in every process that starts EGL or GL: ours and WebKit's.
Setting settings[] = {{"MESA_SHADER_CACHE_DISABLE", "true"}};
bool applied = false;
}  // namespace

void BookEnvironment::apply()
{
    // A second pass would read back the book's own value and record it as the given one.
    if (applied) return;
    applied = true;
    for (auto& setting : settings) {
        if (const char* given = g_getenv(setting.name)) setting.given = given;
        g_setenv(setting.name, setting.value, TRUE);
    }
}

void BookEnvironment::giveBack(Gio::AppLaunchContext& context)
{
    if (!applied) return;
    for (const auto& setting : settings) {
        // No recorded value means the variable was unset, which is not the same as empty, so it is
        // removed.
        if (setting.given)
            context.setenv(setting.name, *setting.given);
        else
            context.unsetenv(setting.name);
    }
}
