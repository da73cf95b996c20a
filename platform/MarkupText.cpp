#include "platform/MarkupText.h"

// g_markup_escape_text writes the same for these five, but also turns control characters
// into references; this part stays plain C++, built and tested without GLib.
std::string MarkupText::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
