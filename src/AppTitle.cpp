/*
 * Cuts a path down to a title, recased by characters rather than bytes.
 */
#include "AppTitle.h"

#include <glibmm/ustring.h>

std::string AppTitle::fromExecutablePath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    // Other encodings keep their case, as Glib::ustring expects UTF-8.
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return name;
    const Glib::ustring text(name);
    if (text.empty()) return name;
    return text.substr(0, 1) + text.substr(1).lowercase();
}
