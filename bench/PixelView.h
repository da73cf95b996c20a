#pragma once
#include <cstdint>

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Read-only view of a grabbed screen area, pixels as 0x00RRGGBB.
class PixelView {
public:
    PixelView(const std::uint32_t* data, int width, int height, int stride)
        : data_(data), width_(width), height_(height), stride_(stride)
    {
    }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const
    {
        const std::uint32_t v = data_[y * stride_ + x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
    }
    // Pixels of exactly this colour.
    int count(Rgb colour) const;
    // Pixels with every channel below the limit: text on a light page.
    int countDark(int limit) const;
    // Pixels with every channel above the limit: the page itself.
    int countLight(int limit) const;
    // Pixels that are not pure black (the bare root of the benchmark's screen).
    int countNotBlack() const;
    // A digest of every pixel, to tell whether the area changed between two grabs.
    std::uint64_t digest() const;

private:
    const std::uint32_t* data_;
    int width_, height_, stride_;
};
