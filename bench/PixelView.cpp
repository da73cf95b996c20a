/*
 * Scans a grabbed area row by row to count pixels or hash them; rows lie stride_ pixels apart,
 * which may exceed the width.
 */
#include "PixelView.h"

int PixelView::count(Rgb colour) const
{
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) n += at(x, y) == colour;
    return n;
}

int PixelView::countDark(int limit) const
{
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Rgb p = at(x, y);
            // The limit itself is excluded: with 100, a pixel of 99, 99, 99 counts, but 100, 0, 0
            // does not.
            n += p.r < limit && p.g < limit && p.b < limit;
        }
    return n;
}

int PixelView::countLight(int limit) const
{
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Rgb p = at(x, y);
            n += p.r > limit && p.g > limit && p.b > limit;
        }
    return n;
}

int PixelView::countNotBlack() const
{
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) n += (data_[y * stride_ + x] & 0xFFFFFF) != 0;
    return n;
}

std::uint64_t PixelView::digest() const
{
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the rows' pixels
    // The top byte carries no colour and is masked out, so it cannot make equal pictures differ.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) h = (h ^ (data_[y * stride_ + x] & 0xFFFFFF)) * 1099511628211ull;
    return h;
}
