#pragma once
#include <vector>

#include "LayoutTypes.h"

// Places a container's aligned children the way the window does: first those aligned to
// the top, then bottom, left and right, each taking its strip off what is left, and last
// the ones that fill the remainder. Unaligned children keep their own rectangles.
namespace AlignLayout {
struct Child {
    Align align;
    Rect bounds;  // designed or current rectangle; only its width or height counts when aligned
};

// Returns one rectangle per child, in the same order. Sizes never go below zero.
std::vector<Rect> arrange(int clientWidth, int clientHeight, const std::vector<Child>& children);
}  // namespace AlignLayout
