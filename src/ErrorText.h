#pragma once
#include <string>
#include <string_view>

// Texts of the error box.
namespace ErrorText {
// The failure's description with a full stop appended when its last character's code
// is greater than that of ".".
std::string forErrorBox(std::string_view description);
}  // namespace ErrorText
