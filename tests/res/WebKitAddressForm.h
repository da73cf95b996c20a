#pragma once
#include <string>
#include <string_view>

// What the browser's URL parser makes of a res address before the scheme handler
// sees it. "res" is not a special scheme, so its path is percent-encoded with the
// path set: C0 controls, space, '"', '<', '>', '`', '{', '}' and every byte above
// '~'. Tabs and line breaks are dropped, and existing "%XX" stays as it is.
// Only the path is modelled: the addresses fed in carry no query or fragment.
class WebKitAddressForm {
public:
    static std::string encode(std::string_view address)
    {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::string out;
        for (const char ch : address) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '\t' || c == '\n' || c == '\r')
                continue;
            const bool escaped = c < 0x20 || c > 0x7E || c == ' ' || c == '"' || c == '<'
                || c == '>' || c == '`' || c == '{' || c == '}';
            if (!escaped) {
                out += ch;
                continue;
            }
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
        return out;
    }
};
