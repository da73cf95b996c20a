#pragma once
#include <map>
#include <string>

#include "platform/WebBrowser.h"

// Documents of a test's own, stored beside the book's as the build stores them (a GResource
// registered in the running program), so the res: handler serves them like the book's own.
class ExtraDocuments {
public:
    // Name (a path, '/' between folders) -> bytes. Must come before the handler's first request, which reads the
    // catalogue.
    static void add(const WebBrowser& browser, const std::map<std::string, std::string>& documents);
};
