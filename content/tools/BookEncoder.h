#pragma once
// Turns the publisher's UTF-8 documents into the forms stored in the executable:
// the book (P0) as ASCII with numeric character references, the advert page as windows-1251.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class BookEncoder {
public:
    struct Settings {
        std::string siteHost;        // replaces @PUBLISHER_SITE_HOST@
        std::string contactAddress;  // replaces @ADVERTISING_CONTACT_ADDRESS@
    };

    // What went wrong, with the line and column (in characters, from 1) of the source when known.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr std::string_view SiteHostPlaceholder = "@PUBLISHER_SITE_HOST@";
    static constexpr std::string_view ContactAddressPlaceholder = "@ADVERTISING_CONTACT_ADDRESS@";

    // Throws Error when the host or the address holds characters that could break the markup.
    explicit BookEncoder(Settings settings);

    // Book: every non-ASCII character becomes "&#N;" except the em dash, the ellipsis and the
    // two angle quotes, which become their single windows-1252 bytes; the charset becomes windows-1252.
    std::string encodeBook(std::string_view utf8) const;
    // Advert page: converted to windows-1251; the charset becomes windows-1251.
    std::string encodeAdvert(std::string_view utf8) const;

    std::string substitute(std::string_view text) const;

    static std::optional<unsigned char> windows1251Code(char32_t cp);
    // Rewrites the charset of every <meta> that declares one; throws Error if none does.
    static std::string rewriteCharset(std::string_view html, std::string_view charset);

private:
    Settings settings_;
};
