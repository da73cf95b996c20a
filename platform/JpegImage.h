#pragma once
#include <cstdint>
#include <string>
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
    // Colour components of the file itself (3 for RGB, 1 for grey, 4 for CMYK).
    int components() const { return components_; }
    // libjpeg's first warning (a cut-off or damaged file decodes with grey filling); empty if none.
    const std::string& warning() const { return warning_; }

private:
    int width_ = 0, height_ = 0, components_ = 0;
    std::string warning_;
    std::vector<std::uint8_t> rgb_;
};
