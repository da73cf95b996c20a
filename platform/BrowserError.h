#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A failure the browser component reports for a command. Its text is the component's own
// description without trailing full stops and blanks; failing that, the system's message for
// the code; failing that, "OLE error " and the code in eight hexadecimal digits.
class BrowserError : public std::runtime_error {
public:
    BrowserError(std::string_view description, std::uint32_t code, std::string_view systemMessage = {});

    std::uint32_t code() const { return code_; }

    static std::string compose(std::string_view description, std::uint32_t code, std::string_view systemMessage);

private:
    std::uint32_t code_;
};
