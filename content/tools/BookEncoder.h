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
    // Inside <script> and <style>, where HTML decodes no reference, a character becomes the
    // language's own escape (\uXXXX, \XXXX ); inside the other raw-text elements (xmp,
    // iframe, noembed, noframes, noscript, plaintext) it cannot be written and is an Error.
    std::string encodeBook(std::string_view utf8) const;

    // Another book's document as its author wrote it: the placeholders filled in, nothing else
    // changed. It must be valid in the encoding it declares (a byte-order mark, <meta charset>,
    // or an XML declaration), or valid UTF-8 when it declares none; Error otherwise.
    std::string storeAsWritten(std::string_view bytes) const;

    // The start document as written, kept at `path` in the book's folder and served at the top
    // as P0: when `path` lies in a folder, a <base> element makes its relative references
    // resolve as in that folder, and its links to places in itself ("#part") go to P0's.
    std::string storeStartAsWritten(std::string_view bytes, std::string_view path) const;

    // Another book's advert page: in the windows-1251 form when it is UTF-8 that windows-1251
    // can carry; otherwise as written, and `note` says why.
    std::string storeAdvertAsWritten(std::string_view bytes, std::string& note) const;

    // The encoding a document declares (lower case), or empty when it declares none.
    static std::string declaredEncoding(std::string_view bytes);
    // Advert page: converted to windows-1251; the charset becomes windows-1251.
    std::string encodeAdvert(std::string_view utf8) const;

    std::string substitute(std::string_view text) const;

    static std::optional<unsigned char> windows1251Code(char32_t cp);
    // Rewrites the charset of every <meta> that declares one; throws Error if none does.
    static std::string rewriteCharset(std::string_view html, std::string_view charset);

private:
    Settings settings_;
};
