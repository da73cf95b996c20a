#pragma once
// The left panel's picture as the book stores it: checked, and never larger than what the panel
// shows at the largest scale the window supports. The picture is drawn at its natural size from
// the panel's top-left corner, so a larger one costs the reader's start and memory for pixels no
// one sees.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class StoredPicture {
public:
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    // The picture element (Image2) at scale 1, and the largest scale of the window (GDK_SCALE=2,
    // or a layout scaled to twice its size at 192 dpi).
    static constexpr Size Panel = {201, 193};
    static constexpr int LargestScale = 2;
    static constexpr Size Largest = {Panel.width * LargestScale, Panel.height * LargestScale};
    // Beyond these the picture is refused: decoding it would take the build gigabytes.
    static constexpr std::uint64_t MaxPixels = 50'000'000;
    static constexpr std::uintmax_t MaxBytes = 16'000'000;

    // What is wrong with the picture, without the file's name.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws Error when the picture is beyond the limits, is not an RGB JPEG or does not decode whole.
    explicit StoredPicture(std::string_view jpeg);

    Size source() const { return source_; }
    Size stored() const { return stored_; }
    bool scaled() const { return !(source_ == stored_); }
    // The file as given when it is not larger than the panel shows, else the scaled one.
    const std::string& bytes() const { return bytes_; }

    // Why a file of this many bytes is refused; empty when it is not.
    static std::string sizeFault(std::uintmax_t bytes);
    // The size a JPEG's header gives, read without decoding; nullopt when it names none.
    static std::optional<Size> headerSize(std::string_view jpeg);
    // Scaled (keeping its proportions) until it just covers the panel at the largest scale, then
    // cut to it from the top-left corner; a picture no larger is kept as it is.
    static Size fit(Size source);

private:
    // Scaled, keeping its proportions, until it just covers the panel at the largest scale; never enlarged.
    static Size coverSize(Size source);

    Size source_, stored_;
    std::string bytes_;
};
