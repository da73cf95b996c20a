#pragma once
#include <span>
#include <string_view>

#include "LayoutTypes.h"

// The main window's layout description: every element with its kind, parent, place,
// colours, edge, font, text, hint, cursor, visibility and the action its click activates.
//
// To add a window command: give its element a row here (or an existing row `.action`),
// and TForm1 a handler with its line in TForm1's table of actions.
namespace FormLayout {

// The designed colours besides White: the header and imprint, and the panels and cover.
inline constexpr Colour Blue = 0x4E74A3;
inline constexpr Colour Slate = 0x7387B0;

extern const FormSpec Form1;

extern const ElementSpec Panel1, Panel3, WebBrowser1, Panel6, Memo1, Panel2, Label1, Label2, Label3, Label4, Image2,
    Shape1, Label9, GroupBox1, Label5, Label6, enter, Label8, Label10, Label11, Label7;

// Every element in creation order, each after its parent; later siblings lie above earlier ones.
std::span<const ElementSpec* const> elements();
// The element of that name, or nullptr.
const ElementSpec* find(std::string_view name);
// Where the element lies in the window's client area at the designed size.
Rect designedPlacement(const ElementSpec& spec);
// The elements with a command in the order they are read and reached with Tab: the cover,
// the left panel from the top, the right panel.
std::span<const ElementSpec* const> readingOrder();

inline constexpr const char* PopupMenu1Item = "В НАЧАЛО";  // N7
inline constexpr const char* N7Action = "cover";
inline constexpr int Timer1Interval = 7;  // milliseconds

}  // namespace FormLayout
