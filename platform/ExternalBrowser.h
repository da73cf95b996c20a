#pragma once
#include <string>

// Hands web addresses to the reader's default web browser.
namespace ExternalBrowser {

// Throws std::runtime_error naming the address, with GIO's reason, when no program takes it.
void open(const std::string& address);

}  // namespace ExternalBrowser
