#pragma once
#include <string>

// Hands web addresses to the reader's default web browser. Where no program takes one, the
// reader is shown the address to copy (AddressNotice).
namespace ExternalBrowser {

void open(const std::string& address);

}  // namespace ExternalBrowser
