#pragma once
#include <string>

// Hands web addresses to the reader's default web browser through GIO.
class ExternalBrowser {
public:
    // Throws std::runtime_error naming the address, with GIO's reason, when no program takes it.
    static void open(const std::string& address);
};
