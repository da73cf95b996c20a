/*
 * Cuts strips off a shrinking rectangle whose four edges the passes share by reference, so the
 * order of the passes decides who gets the corners. Within a pass the children go in their own
 * order, the earlier ones nearer the edge, and each result lands in its child's slot.
 */
#include "AlignLayout.h"

#include <algorithm>

std::vector<Rect> AlignLayout::arrange(int clientWidth, int clientHeight, const std::vector<Child>& children)
{
    std::vector<Rect> placed(children.size());
    int left = 0, top = 0, right = std::max(clientWidth, 0), bottom = std::max(clientHeight, 0);

    auto pass = [&](Align which, auto place) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].align == which) placed[i] = place(children[i].bounds);
    };
    pass(Align::None, [](const Rect& r) { return r; });
    pass(Align::Top, [&](const Rect& r) {
        // A strip takes no more than is left: in a height of 100, strips of 60 and 70 get 60 and
        // 40, and a third gets 0.
        const int h = std::clamp(r.height, 0, bottom - top);
        Rect out{left, top, right - left, h};
        top += h;
        return out;
    });
    pass(Align::Bottom, [&](const Rect& r) {
        const int h = std::clamp(r.height, 0, bottom - top);
        bottom -= h;
        return Rect{left, bottom, right - left, h};
    });
    pass(Align::Left, [&](const Rect& r) {
        const int w = std::clamp(r.width, 0, right - left);
        Rect out{left, top, w, bottom - top};
        left += w;
        return out;
    });
    pass(Align::Right, [&](const Rect& r) {
        const int w = std::clamp(r.width, 0, right - left);
        right -= w;
        return Rect{right, top, w, bottom - top};
    });
    // Nothing is taken off here, so several such children get the same rectangle.
    pass(Align::Client, [&](const Rect&) { return Rect{left, top, right - left, bottom - top}; });
    return placed;
}
