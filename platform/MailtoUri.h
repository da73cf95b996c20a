#pragma once
#include <string>
#include <string_view>

// mailto: addresses as RFC 6068 writes them: the text is taken as UTF-8 and every byte that
// may not stand for itself is percent-encoded (a blank as %20, never "+").
class MailtoUri {
public:
    // "mailto:" + address + "?subject=" + subject (no subject part when it is empty).
    static std::string build(std::string_view address, std::string_view subject);

    // The recipient part of a mailto: address, decoded: what a reader would write to.
    // Empty for an address of another scheme.
    static std::string recipient(std::string_view uri);

private:
    static std::string encode(std::string_view text, std::string_view keep);
    static std::string decode(std::string_view text);
};
