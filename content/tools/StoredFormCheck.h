#pragma once
// Checks the stored documents of the book (P0 and ADVERT) against the rules the viewer relies on:
// their character sets, their byte form, and what they hold and link to.
#include <string>
#include <string_view>
#include <vector>

class StoredFormCheck {
public:
    struct Expectations {
        std::string siteHost;        // of the form's action and the order link
        std::string contactAddress;  // of the one mailto: link
        std::string bookTitle;       // UTF-8; empty: any non-empty title will do
        int outsideLinks = 20;
        int distinctOutsideLinks = 19;
        int bulletedLists = 3;
    };

    explicit StoredFormCheck(Expectations expectations);

    // Human-readable violations, each prefixed by the document's name; empty when all rules hold.
    std::vector<std::string> check(std::string_view p0, std::string_view advert) const;
    std::vector<std::string> checkBook(std::string_view p0) const;
    std::vector<std::string> checkAdvert(std::string_view advert) const;

private:
    Expectations expect_;
};
