/*
 * Derives the tab order and the designed positions from the static table of elements. The order is
 * sorted by position, and each position is found by recursion through the parents, with siblings
 * arranged together at every level.
 */
#include "FormLayout.h"

#include <algorithm>
#include <vector>

#include "AlignLayout.h"

namespace FormLayout {

std::span<const ElementSpec* const> readingOrder()
{
    // Built on the first call and kept, so the returned span stays valid.
    static const std::vector<const ElementSpec*> order = [] {
        std::vector<const ElementSpec*> all;
        for (const ElementSpec* part : ReadingOrder) {
            std::vector<const ElementSpec*> inPart;
            for (const ElementSpec* spec : elements()) {
                // Climbs to the outermost ancestor, so an element nested in a group box still
                // counts towards its window part.
                const ElementSpec* top = spec;
                while (top->parent) top = top->parent;
                if (spec->action && top == part) inPart.push_back(spec);
            }
            std::stable_sort(inPart.begin(), inPart.end(), [](const ElementSpec* a, const ElementSpec* b) {
                // Both places are in window coordinates, so elements with different parents
                // compare correctly; equal places keep creation order.
                const Rect pa = designedPlacement(*a), pb = designedPlacement(*b);
                return pa.top != pb.top ? pa.top < pb.top : pa.left < pb.left;
            });
            all.insert(all.end(), inPart.begin(), inPart.end());
        }
        return all;
    }();
    return order;
}

const ElementSpec* find(std::string_view name)
{
    for (const auto* spec : elements())
        if (name == spec->name) return spec;
    return nullptr;
}

Rect designedPlacement(const ElementSpec& spec)
{
    // Placed among its siblings as its parent places them, at the parent's designed place.
    const Rect host = spec.parent ? designedPlacement(*spec.parent) : Rect{0, 0, Form1.clientWidth, Form1.clientHeight};
    std::vector<AlignLayout::Child> siblings;
    std::size_t index = 0;
    for (const ElementSpec* other : elements()) {
        if (other->parent != spec.parent) continue;
        // Matched by address: spec must be the table's own row, as a copy would leave index at 0.
        if (other == &spec) index = siblings.size();
        siblings.push_back({other->align, other->bounds});
    }
    Rect placed = AlignLayout::arrange(host.width, host.height, siblings)[index];
    placed.left += host.left;
    placed.top += host.top;
    return placed;
}

}  // namespace FormLayout
