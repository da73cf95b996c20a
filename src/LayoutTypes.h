#pragma once
#include <cstdint>

// The vocabulary of the window's layout description. Plain data, no toolkit types.

enum class ElementKind { Panel, Label, Memo, Picture, Shape, GroupBox, WebBrowser };
enum class Align { None, Top, Bottom, Left, Right, Client };
enum class Edge { None, Raised, DoubleRaised };
// What assistive technologies are told an element is. Default: what its kind makes it (text
// for labels and the memo, a container for panels); Decoration: not announced at all.
enum class Role { Default, Button, Link, Group, Decoration };

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool operator==(const Rect&) const = default;
};

struct FontSpec {
    const char* family = nullptr;  // nullptr: the window's default font
    int pixelHeight = 0;           // character height without internal leading
    bool bold = false, italic = false, underline = false;
};

using Colour = std::uint32_t;  // 0xRRGGBB
inline constexpr Colour White = 0xFFFFFF;
inline constexpr Colour ParentColour = 0xFF000000;  // paints its parent's background

struct ElementSpec {
    const char* name;
    ElementKind kind;
    const ElementSpec* parent;  // an element listed before this one; nullptr: the window's client area
    Rect bounds;
    Align align = Align::None;
    Colour background = ParentColour;
    Edge edge = Edge::None;
    const char* text = "";
    FontSpec font = {};
    Colour textColour = White;
    const char* hint = nullptr;  // nullptr: no hint
    bool handCursor = false;
    bool visible = true;
    bool autoSize = false;     // labels take the size of their text
    bool dragOnPress = false;  // a left press on the element starts a drag that drops nowhere
    // The window action a click on the element activates ("win." + this), or nullptr.
    const char* action = nullptr;
    Role role = Role::Default;
    const char* accessibleName = nullptr;  // nullptr: its text; the hint is its description
    // Read by screen readers right after that element (its sibling), wherever it lies.
    const ElementSpec* readsAfter = nullptr;
};

struct FormSpec {
    const char* caption;
    int clientWidth, clientHeight;
    Colour background;
    FontSpec defaultFont;
    int designDensity;     // pixels per inch the layout was designed at
    int designTextHeight;  // height of "0" in the default font at design time
};
