#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// A JPEG picture decoded with libjpeg into 8-bit RGB rows.
class JpegImage {
public:
    // Throws std::runtime_error with libjpeg's message when the data cannot be decoded.
    static JpegImage decode(std::string_view jpegBytes);

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 3; }
    const std::vector<std::uint8_t>& rgb() const { return rgb_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgb_;
};
