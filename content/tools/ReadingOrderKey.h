#pragma once
// book.ini's [Book] ReadingOrder: the book's documents in the order a reader goes through them
// (Ctrl+Page Down, Ctrl+Page Up), paths in the book's folder separated by ';'. Read and checked
// at build time, and written for the program as data/order.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingOrderKey {

// What is wrong, starting with "FILE:LINE: ".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The order that `data` (the text of `path`, book.ini in `folder`) gives; empty when it gives
// none. Each path must be a file of the book's folder, named once. Throws Error.
std::vector<std::string> parse(std::string_view data, const std::string& path, const std::string& folder);

// data/order: one document a line, by the name the program loads it under. The start
// document ([Book] Start, book.html by default) is "P0", followed by a tab and its path.
std::string stored(const std::vector<std::string>& order, const std::string& start);

// The start document that `data` names.
std::string start(std::string_view data);

}  // namespace ReadingOrderKey
