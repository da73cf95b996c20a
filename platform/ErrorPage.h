#pragma once
#include <string>
#include <string_view>

// The pages the browser area shows in place of WebKit's own when something cannot be shown:
// complete UTF-8 HTML documents in Russian.
namespace ErrorPage {

enum class Reason {
    Unreachable,      // the page could not be fetched
    Certificate,      // the site's certificate did not pass the check
    MissingDocument,  // a res: address names no document of the book
};

// Names the address, escaped, and says what the reader can do; a page that could not be
// fetched has a "Повторить" link to the address.
std::string forFailedLoad(Reason reason, std::string_view address);
// Shown when the browser's page process has ended; the next command opens a new one.
std::string forEndedProcess();

}  // namespace ErrorPage
