#pragma once
#include <optional>
#include <string>
#include <string_view>

// Builds the res addresses by which the browser loads the book's own files:
// "res://" + executable path + "/" + the file's path in the book's folder ("P0", "ADVERT",
// "Text/ch.1.html"), so that relative references resolve as they do in the folder.
namespace ResAddress {
inline constexpr std::string_view scheme = "res";

// The path and the name go in as they are, with their separators, spaces and non-ASCII
// letters. Only what would cut or change the address is percent-encoded:
// "%", "#", "?", control characters and bytes that are not valid UTF-8, so a book kept in
// "C# books" or "100%" still opens.
// Throws std::invalid_argument unless the path is absolute and the name a relative path
// without empty, "." or ".." parts.
std::string forDocument(std::string_view executablePath, std::string_view name);

// The address of a document of the running executable (ExecutablePath::current()).
std::string forRunningExecutable(std::string_view name);

// The text with its %XX escapes decoded; nothing for a "%" not followed by two hex digits.
std::optional<std::string> percentDecoded(std::string_view text);
}  // namespace ResAddress
