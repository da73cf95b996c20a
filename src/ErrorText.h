#pragma once
#include <string>
#include <string_view>

// Texts of the error box.
class ErrorText {
public:
    // The failure's description with a full stop appended when its last character's code
    // is greater than that of ".".
    static std::string forErrorBox(std::string_view description);
};
