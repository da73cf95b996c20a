#pragma once
#include <span>
#include <string_view>

#include "BookTexts.h"
#include "BuildSettings.h"
#include "LayoutTypes.h"

// The main window's layout description: every element with its kind, parent, place,
// colours, edge, font, text, hint, cursor, visibility and the window action its click
// activates. Each row is named as its element; `Elements` lists the rows in creation order.
//
// To add a window command: give its element a row here with the action's name beside it as a
// constant (or an existing row its `.action`), and TForm1 a handler with its line in
// TForm1's table of commands.
namespace FormLayout {

inline constexpr const char* Verdana = "Verdana";

// The designed colours besides White: the header and imprint, and the panels and cover.
inline constexpr Colour Blue = 0x4E74A3;
inline constexpr Colour Slate = 0x7387B0;

// The layout rows are laid out as a form description is read; the formatter leaves them so.
// clang-format off
inline constexpr FormSpec Form1 = {
    .caption = BOOK_TEXT_CAPTION,
    .clientWidth = 1027, .clientHeight = 712,
    .background = White,
    .defaultFont = {.family = "MS Sans Serif", .pixelHeight = 11},
    .designDensity = 96, .designTextHeight = 13,
};

inline constexpr ElementSpec Panel1 = {
    .name = "Panel1", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 0, 1027, 57}, .align = Align::Top,
    .background = Blue, .edge = Edge::DoubleRaised,
    .text = BOOK_TEXT_HEADER,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .role = Role::Decoration,
};
inline constexpr ElementSpec Panel3 = {
    .name = "Panel3", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 671, 1027, 41}, .align = Align::Bottom,
    .background = Blue, .edge = Edge::Raised,
    .text = BOOK_TEXT_IMPRINT,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true, .italic = true, .underline = true},
    .role = Role::Decoration,
};
inline constexpr ElementSpec WebBrowser1 = {
    .name = "WebBrowser1", .kind = ElementKind::WebBrowser, .parent = nullptr,
    .bounds = {201, 57, 641, 614}, .align = Align::Client,
    .accessibleName = "Страница",
};
inline constexpr ElementSpec Panel6 = {
    .name = "Panel6", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {842, 57, 185, 614}, .align = Align::Right,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
inline constexpr const char* MailAction = "mail";
inline constexpr ElementSpec Memo1 = {
    .name = "Memo1", .kind = ElementKind::Memo, .parent = &Panel6,
    .bounds = {16, 248, 153, 97},
    .background = Slate,
    .text = BOOK_TEXT_CONTACT "\n" BOOK_ADVERTISING_CONTACT_ADDRESS,
    .font = {.family = Verdana, .pixelHeight = 11},
    .hint = BOOK_TEXT_CONTACT_HINT, .handCursor = true,
    .action = MailAction,
    .role = Role::Button,
};
inline constexpr ElementSpec Panel2 = {
    .name = "Panel2", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 57, 201, 614}, .align = Align::Left,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
inline constexpr ElementSpec Label1 = {
    .name = "Label1", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {32, 16, 134, 18},
    .text = BOOK_TEXT_LEFT_LINE1,
    .font = {.family = Verdana, .pixelHeight = 16, .bold = true},
    .autoSize = true,
};
inline constexpr ElementSpec Label2 = {
    .name = "Label2", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {16, 48, 168, 18},
    .text = BOOK_TEXT_LEFT_LINE2,
    .font = {.family = Verdana, .pixelHeight = 15, .bold = true},
    .autoSize = true,
};
inline constexpr ElementSpec Label3 = {
    .name = "Label3", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {8, 80, 185, 18},
    .text = BOOK_TEXT_LEFT_LINE3,
    .font = {.family = Verdana, .pixelHeight = 15, .bold = true},
    .autoSize = true,
};
inline constexpr ElementSpec Label4 = {
    .name = "Label4", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {12, 112, 177, 20},
    .text = BOOK_TEXT_LEFT_LINE4,
    .font = {.family = Verdana, .pixelHeight = 17, .bold = true},
    .handCursor = true, .autoSize = true,
};
inline constexpr const char* AdvertAction = "advert";
inline constexpr ElementSpec Image2 = {
    .name = "Image2", .kind = ElementKind::Picture, .parent = &Panel2,
    .bounds = {0, 144, 201, 193},
    .hint = BOOK_TEXT_PICTURE_HINT, .handCursor = true,
    .action = AdvertAction,
    .role = Role::Button, .accessibleName = "Реклама: " BOOK_TEXT_LEFT_LINE4 ", " BOOK_TEXT_LEFT_LINE2,
};
inline constexpr ElementSpec Shape1 = {
    .name = "Shape1", .kind = ElementKind::Shape, .parent = &Panel2,
    .bounds = {0, 336, 201, 9},
    .role = Role::Decoration,
};
inline constexpr const char* PrintAction = "print";
inline constexpr ElementSpec Label9 = {
    .name = "Label9", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {0, 600, 148, 13},
    .background = White,
    .text = "Распечатать страницу",
    .font = {.family = Verdana, .pixelHeight = 11, .bold = true},
    .textColour = Slate,
    .hint = "Распечатать текущую статью", .handCursor = true, .visible = false, .autoSize = true,
    .action = PrintAction,
    .role = Role::Link,
};
inline constexpr ElementSpec GroupBox1 = {
    .name = "GroupBox1", .kind = ElementKind::GroupBox, .parent = &Panel2,
    .bounds = {8, 360, 185, 113},
    .text = BOOK_TEXT_SECTIONS_CAPTION,
    .font = {.family = Verdana, .pixelHeight = 11},
    .handCursor = true, .dragOnPress = true,
    .role = Role::Group,
};
inline constexpr const char* NewsAction = "news";
inline constexpr ElementSpec Label5 = {
    .name = "Label5", .kind = ElementKind::Label, .parent = &GroupBox1,
    .bounds = {8, 33, 74, 16},
    .text = BOOK_TEXT_FIRST_SECTION,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true},
    .hint = BOOK_TEXT_SECTIONS_HINT, .handCursor = true, .autoSize = true,
    .action = NewsAction,
    .role = Role::Link,
};
inline constexpr const char* BusinessAction = "business";
inline constexpr ElementSpec Label6 = {
    .name = "Label6", .kind = ElementKind::Label, .parent = &GroupBox1,
    .bounds = {8, 73, 172, 16},
    .text = BOOK_TEXT_SECOND_SECTION,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true},
    .hint = BOOK_TEXT_SECTIONS_HINT, .handCursor = true, .autoSize = true,
    .action = BusinessAction,
    .role = Role::Link,
};
inline constexpr ElementSpec enter = {
    .name = "enter", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {201, 57, 641, 614}, .align = Align::Client,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
inline constexpr ElementSpec Label8 = {
    .name = "Label8", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {48, 184, 555, 29},
    .background = Slate,
    .text = BOOK_TEXT_COVER_LINE1,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
};
inline constexpr ElementSpec Label10 = {
    .name = "Label10", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {192, 280, 243, 29},
    .text = BOOK_TEXT_COVER_LINE3,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
};
inline constexpr const char* EnterBookAction = "enter-book";
inline constexpr ElementSpec Label11 = {
    .name = "Label11", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {272, 352, 46, 32},
    .text = ">>",
    .font = {.family = Verdana, .pixelHeight = 27, .bold = true},
    .hint = BOOK_TEXT_ENTER_HINT, .handCursor = true, .autoSize = true,
    .action = EnterBookAction,
    .role = Role::Button, .accessibleName = "Открыть книгу",
};
inline constexpr ElementSpec Label7 = {
    .name = "Label7", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {104, 224, 419, 29},
    .background = Slate,
    .text = BOOK_TEXT_COVER_LINE2,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
    .readsAfter = &Label8,  // the title's second line
};
// clang-format on

// Every element in creation order, each after its parent; later siblings lie above earlier ones.
inline constexpr const ElementSpec* Elements[] = {
    &Panel1, &Panel3, &WebBrowser1, &Panel6, &Memo1,  &Panel2, &Label1, &Label2,  &Label3,  &Label4, &Image2,
    &Shape1, &Label9, &GroupBox1,   &Label5, &Label6, &enter,  &Label8, &Label10, &Label11, &Label7,
};
inline std::span<const ElementSpec* const> elements() { return Elements; }

// The window's parts in the order they are read and reached with Tab: the cover, the left
// panel, the right panel, then the page. Inside a part its elements are read from the top down.
inline constexpr const ElementSpec* ReadingOrder[] = {&enter, &Panel2, &Panel6, &WebBrowser1};

// The context menu and its one item, N7.
inline constexpr const char* PopupMenu1Item = "В НАЧАЛО";
inline constexpr const char* N7Action = "cover";

inline constexpr int Timer1Interval = 7;  // milliseconds

// The elements with a command in the order they are read and reached with Tab: the parts in
// reading order, each from the top down.
std::span<const ElementSpec* const> readingOrder();
// The element of that name, or nullptr.
const ElementSpec* find(std::string_view name);
// Where the element lies in the window's client area at the designed size.
Rect designedPlacement(const ElementSpec& spec);

}  // namespace FormLayout
