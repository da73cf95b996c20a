// fit-texts: stops the build when a window text of the book overflows its element, or has
// characters no installed font covers (it would be measured, and drawn, as empty boxes).
//   fit-texts BOOK_INI STAMP
// STAMP lists the font files that draw the texts ("font FILE"), from which the package's
// Depends are made.
#include "BookDescription.h"
#include "FormLayout.h"
#include "TextFit.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace {

// Where a text of the layout was written, for the message.
std::string placeOf(const BookDescription& description, const std::string& element)
{
    const auto* text = description.textOf(element);
    return text ? description.place(*text) + ": [" + text->group + "] " + text->key : "the layout's own text";
}

// One message, one write: standard error is unbuffered, and in a parallel build another step's
// output would otherwise land in the middle of the line.
void writeLine(std::ostringstream& line)
{
    line << '\n';
    std::cerr << line.str() << std::flush;
}

}  // namespace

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
        const TextFit fit;
        const auto uncovered = fit.uncovered(FormLayout::Form1, FormLayout::elements());
        for (const auto& text : uncovered) {
            std::map<std::string, std::vector<char32_t>> byPackage;
            for (const char32_t character : text.missing)
                byPackage[TextFit::debianPackageFor(character)].push_back(character);
            std::ostringstream line;
            line << placeOf(description, text.element) << ": \"" << text.text
                 << "\" has characters no installed font covers: " << TextFit::named(text.missing);
            for (const auto& [package, characters] : byPackage)
                if (!package.empty())
                    line << "; on Debian, " << package << " covers " << TextFit::named(characters) << " (apt install "
                         << package << ")";
            if (byPackage.contains(""))
                line << "; no Debian font package known to the build covers " << TextFit::named(byPackage[""]);
            writeLine(line);
        }
        const auto overflows = fit.overflows(FormLayout::Form1, FormLayout::elements());
        for (const auto& overflow : overflows) {
            std::ostringstream line;
            line << placeOf(description, overflow.element) << ": \"" << overflow.text << "\" does not fit element "
                 << overflow.element << " at 96 dpi:";
            if (overflow.right) line << " " << overflow.right << " px too wide";
            if (overflow.right && overflow.bottom) line << ",";
            if (overflow.bottom) line << " " << overflow.bottom << " px too tall";
            writeLine(line);
        }
        if (!uncovered.empty() || !overflows.empty()) return 1;
        std::ofstream stamp(argv[2]);
        stamp << "# the window's texts fit, drawn from these fonts\n";
        for (const auto& file : fit.fontFiles(FormLayout::Form1, FormLayout::elements()))
            stamp << "font " << file << "\n";
        if (!stamp) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "fit-texts: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
