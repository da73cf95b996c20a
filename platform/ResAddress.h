#pragma once
#include <optional>
#include <string>
#include <string_view>

// Builds the res addresses by which the browser loads the book's own documents:
// "res://" + executable path + "/" + document name.
namespace ResAddress {
inline constexpr std::string_view scheme = "res";

// The path goes in as it is, with its separators, spaces and non-ASCII
// letters. Only what would cut or change the address is percent-encoded:
// "%", "#", "?", control characters and bytes that are not valid UTF-8 (and,
// in the name, "/"), so a book kept in "C# books" or "100%" still opens.
// Throws std::invalid_argument unless the path is absolute and the name non-empty.
std::string forDocument(std::string_view executablePath, std::string_view name);

// The address of a document of the running executable (ExecutablePath::current()).
std::string forRunningExecutable(std::string_view name);

// The text with its %XX escapes decoded; nothing for a "%" not followed by two hex digits.
std::optional<std::string> percentDecoded(std::string_view text);
}  // namespace ResAddress
