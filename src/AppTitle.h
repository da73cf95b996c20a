#pragma once
#include <string>

// The application's title, derived from the executable's file name: the name without
// its folder, cut at the first ".", with every letter after the first in lower case
// (BOOK.EXE gives Book).
namespace AppTitle {
std::string fromExecutablePath(const std::string& path);
}  // namespace AppTitle
