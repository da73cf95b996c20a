/*
 * Builds the exception's text at construction, from the first of its sources that is not blank
 * after trimming.
 */
#include "platform/BrowserError.h"

#include <cstdio>

namespace {
std::string_view trimEnd(std::string_view text)
{
    // The cast keeps UTF-8 bytes above 127 from turning negative where char is signed and being
    // trimmed as blanks. "Failed. " loses the space, then the full stop, and becomes "Failed".
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= 32 || text.back() == '.'))
        text.remove_suffix(1);
    return text;
}
}  // namespace

BrowserError::BrowserError(std::string_view description, std::uint32_t code, std::string_view systemMessage)
    : std::runtime_error(compose(description, code, systemMessage)), code_(code)
{}

std::string BrowserError::compose(std::string_view description, std::uint32_t code, std::string_view systemMessage)
{
    if (auto text = trimEnd(description); !text.empty()) return std::string(text);
    if (auto text = trimEnd(systemMessage); !text.empty()) return std::string(text);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %08X", static_cast<unsigned>(code));
    return buffer;
}
