// Writes the window's designed colours and places, from its layout description, for the
// programs that look at the window from outside: a Python module for the executable's tests
// and a C++ header for the benchmark.
//   export-layout <python module> <C++ header>
#include <cstdio>
#include <fstream>
#include <string>

#include "FormLayout.h"

namespace {
// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0x123456 becomes
// "(0x12, 0x34, 0x56)". Bits above these are masked off.
std::string rgbTuple(Colour c)
{
    char text[32];
    std::snprintf(text, sizeof text, "(0x%02X, 0x%02X, 0x%02X)", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    return text;
}

// Pads to six digits, so a colour with no red keeps its leading zeros: 0x0000FF, not 0xFF.
std::string hex(Colour c)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", c & 0xFFFFFF);
    return text;
}

// Both outputs use this text, inside a Python tuple and inside the braces that initialise a Place.
// The order must therefore stay that of Place's members and of the order stated in the Python
// comment.
std::string numbers(const Rect& r)
{
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height);
}

// Feeds the Python module only; the header's colours are written out separately in main, so a new
// colour has to be added in both places.
const std::pair<const char*, Colour> Colours[] = {
    {"BLUE", FormLayout::Blue}, {"SLATE", FormLayout::Slate}, {"WHITE", White}};
}  // namespace

// Returns 2 on a wrong argument count, before either file is opened, and 1 when a stream has
// failed.
int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: export-layout <python module> <C++ header>\n");
        return 2;
    }
    const auto& form = FormLayout::Form1;
    std::ofstream py(argv[1]);
    py << "\"\"\"The window's designed colours and places, written from its layout description.\"\"\"\n\n";
    py << "CLIENT_SIZE = (" << form.clientWidth << ", " << form.clientHeight << ")\n";
    for (const auto& [name, colour] : Colours) py << name << " = " << rgbTuple(colour) << "\n";
    py << "# Each element's (left, top, width, height) in the window's client area at the designed size.\n";
    py << "PLACES = {\n";
    for (const ElementSpec* spec : FormLayout::elements())
        py << "    \"" << spec->name << "\": (" << numbers(FormLayout::designedPlacement(*spec)) << "),\n";
    py << "}\n";

    std::ofstream h(argv[2]);
    h << "// The window's designed colours and places, written from its layout description.\n#pragma once\n\n";
    h << "namespace DesignedLayout {\nstruct Place {\n    int left, top, width, height;\n};\n";
    h << "inline constexpr int ClientWidth = " << form.clientWidth << ", ClientHeight = " << form.clientHeight << ";\n";
    h << "inline constexpr unsigned Blue = " << hex(FormLayout::Blue) << ", Slate = " << hex(FormLayout::Slate)
      << ", White = " << hex(White) << ";  // 0xRRGGBB\n";
    h << "// Each element's place in the window's client area at the designed size.\n";
    // Each element's name becomes a C++ identifier here but only a dictionary key in the Python
    // module, so names must be valid, distinct identifiers.
    for (const ElementSpec* spec : FormLayout::elements())
        h << "inline constexpr Place " << spec->name << "{" << numbers(FormLayout::designedPlacement(*spec)) << "};\n";
    h << "}  // namespace DesignedLayout\n";
    // A stream's failure state persists, so a file that could not be opened is still noticed here.
    return py && h ? 0 : 1;
}
