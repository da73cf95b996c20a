#pragma once
#include <string>
#include <string_view>

// Text made safe to stand in HTML or XML content and in attribute values quoted with either
// quote: the book's error pages and the resource list make-book writes.
namespace MarkupText {

std::string escape(std::string_view text);

}  // namespace MarkupText
