#include "FormLayout.h"

#include <vector>

#include "AlignLayout.h"

namespace FormLayout {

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
        if (other == &spec) index = siblings.size();
        siblings.push_back({other->align, other->bounds});
    }
    Rect placed = AlignLayout::arrange(host.width, host.height, siblings)[index];
    placed.left += host.left;
    placed.top += host.top;
    return placed;
}

}  // namespace FormLayout
