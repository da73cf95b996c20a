#pragma once
#include <string>

// Hands an address to the reader's own programs through GIO: web addresses to the default web
// browser, mailto: addresses to the mail program.
class ExternalBrowser {
public:
    // Both throw std::runtime_error naming the address, with GIO's reason, when no program
    // takes it.
    static void open(const std::string& address);
    static void openMail(const std::string& address);
};
