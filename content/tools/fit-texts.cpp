// fit-texts: stops the build when a window text of the book overflows its element.
//   fit-texts BOOK_INI STAMP
#include "BookDescription.h"
#include "FormLayout.h"
#include "TextFit.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: fit-texts BOOK_INI STAMP\n";
        return 2;
    }
    const std::string path = argv[1];
    try {
        // The layout holds the texts compiled in; the description names where each was written.
        const auto description = BookDescription::load(path);
        const auto overflows = TextFit().overflows(FormLayout::Form1, FormLayout::elements());
        for (const auto& overflow : overflows) {
            const auto* text = description.textOf(overflow.element);
            std::cerr << (text ? description.place(*text) + ": [" + text->group + "] " + text->key
                               : "the layout's own text")
                      << ": \"" << overflow.text << "\" does not fit element " << overflow.element << " at 96 dpi:";
            if (overflow.right) std::cerr << " " << overflow.right << " px too wide";
            if (overflow.right && overflow.bottom) std::cerr << ",";
            if (overflow.bottom) std::cerr << " " << overflow.bottom << " px too tall";
            std::cerr << "\n";
        }
        if (!overflows.empty()) return 1;
    } catch (const std::exception& e) {
        std::cerr << "fit-texts: " << e.what() << "\n";
        return 1;
    }
    std::ofstream(argv[2]) << "the window's texts fit\n";
    return 0;
}
