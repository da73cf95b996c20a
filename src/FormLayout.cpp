#include "FormLayout.h"

#include <vector>

#include "AlignLayout.h"

#include "BookTexts.h"
#include "BuildSettings.h"

namespace FormLayout {
namespace {
constexpr const char* Verdana = "Verdana";
}  // namespace

// The layout rows are laid out as a form description is read; the formatter leaves them so.
// clang-format off
const FormSpec Form1 = {
    .caption = BOOK_TEXT_CAPTION,
    .clientWidth = 1027, .clientHeight = 712,
    .background = White,
    .defaultFont = {.family = "MS Sans Serif", .pixelHeight = 11},
    .designDensity = 96, .designTextHeight = 13,
};

const ElementSpec Panel1 = {
    .name = "Panel1", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 0, 1027, 57}, .align = Align::Top,
    .background = Blue, .edge = Edge::DoubleRaised,
    .text = BOOK_TEXT_HEADER,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .role = Role::Decoration,
};
const ElementSpec Panel3 = {
    .name = "Panel3", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 671, 1027, 41}, .align = Align::Bottom,
    .background = Blue, .edge = Edge::Raised,
    .text = BOOK_TEXT_IMPRINT,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true, .italic = true, .underline = true},
    .role = Role::Decoration,
};
const ElementSpec WebBrowser1 = {
    .name = "WebBrowser1", .kind = ElementKind::WebBrowser, .parent = nullptr,
    .bounds = {201, 57, 641, 614}, .align = Align::Client,
    .accessibleName = "Страница",
};
const ElementSpec Panel6 = {
    .name = "Panel6", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {842, 57, 185, 614}, .align = Align::Right,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
const ElementSpec Memo1 = {
    .name = "Memo1", .kind = ElementKind::Memo, .parent = &Panel6,
    .bounds = {16, 248, 153, 97},
    .background = Slate,
    .text = BOOK_TEXT_CONTACT "\n" BOOK_ADVERTISING_CONTACT_ADDRESS,
    .font = {.family = Verdana, .pixelHeight = 11},
    .hint = BOOK_TEXT_CONTACT_HINT, .handCursor = true,
    .action = "mail",
    .role = Role::Button,
};
const ElementSpec Panel2 = {
    .name = "Panel2", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {0, 57, 201, 614}, .align = Align::Left,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
const ElementSpec Label1 = {
    .name = "Label1", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {32, 16, 134, 18},
    .text = BOOK_TEXT_LEFT_LINE1,
    .font = {.family = Verdana, .pixelHeight = 16, .bold = true},
    .autoSize = true,
};
const ElementSpec Label2 = {
    .name = "Label2", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {16, 48, 168, 18},
    .text = BOOK_TEXT_LEFT_LINE2,
    .font = {.family = Verdana, .pixelHeight = 15, .bold = true},
    .autoSize = true,
};
const ElementSpec Label3 = {
    .name = "Label3", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {8, 80, 185, 18},
    .text = BOOK_TEXT_LEFT_LINE3,
    .font = {.family = Verdana, .pixelHeight = 15, .bold = true},
    .autoSize = true,
};
const ElementSpec Label4 = {
    .name = "Label4", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {12, 112, 177, 20},
    .text = BOOK_TEXT_LEFT_LINE4,
    .font = {.family = Verdana, .pixelHeight = 17, .bold = true},
    .handCursor = true, .autoSize = true,
};
const ElementSpec Image2 = {
    .name = "Image2", .kind = ElementKind::Picture, .parent = &Panel2,
    .bounds = {0, 144, 201, 193},
    .hint = BOOK_TEXT_PICTURE_HINT, .handCursor = true,
    .action = "advert",
    .role = Role::Button, .accessibleName = "Реклама: " BOOK_TEXT_LEFT_LINE4 ", " BOOK_TEXT_LEFT_LINE2,
};
const ElementSpec Shape1 = {
    .name = "Shape1", .kind = ElementKind::Shape, .parent = &Panel2,
    .bounds = {0, 336, 201, 9},
    .role = Role::Decoration,
};
const ElementSpec Label9 = {
    .name = "Label9", .kind = ElementKind::Label, .parent = &Panel2,
    .bounds = {0, 600, 148, 13},
    .background = White,
    .text = "Распечатать страницу",
    .font = {.family = Verdana, .pixelHeight = 11, .bold = true},
    .textColour = Slate,
    .hint = "Распечатать текущую статью", .handCursor = true, .visible = false, .autoSize = true,
    .action = "print",
    .role = Role::Link,
};
const ElementSpec GroupBox1 = {
    .name = "GroupBox1", .kind = ElementKind::GroupBox, .parent = &Panel2,
    .bounds = {8, 360, 185, 113},
    .text = BOOK_TEXT_SECTIONS_CAPTION,
    .font = {.family = Verdana, .pixelHeight = 11},
    .handCursor = true, .dragOnPress = true,
    .role = Role::Group,
};
const ElementSpec Label5 = {
    .name = "Label5", .kind = ElementKind::Label, .parent = &GroupBox1,
    .bounds = {8, 33, 74, 16},
    .text = BOOK_TEXT_FIRST_SECTION,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true},
    .hint = BOOK_TEXT_SECTIONS_HINT, .handCursor = true, .autoSize = true,
    .action = "news",
    .role = Role::Link,
};
const ElementSpec Label6 = {
    .name = "Label6", .kind = ElementKind::Label, .parent = &GroupBox1,
    .bounds = {8, 73, 172, 16},
    .text = BOOK_TEXT_SECOND_SECTION,
    .font = {.family = Verdana, .pixelHeight = 13, .bold = true},
    .hint = BOOK_TEXT_SECTIONS_HINT, .handCursor = true, .autoSize = true,
    .action = "business",
    .role = Role::Link,
};
const ElementSpec enter = {
    .name = "enter", .kind = ElementKind::Panel, .parent = nullptr,
    .bounds = {201, 57, 641, 614}, .align = Align::Client,
    .background = Slate, .edge = Edge::Raised,
    .role = Role::Decoration,
};
const ElementSpec Label8 = {
    .name = "Label8", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {48, 184, 555, 29},
    .background = Slate,
    .text = BOOK_TEXT_COVER_LINE1,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
};
const ElementSpec Label10 = {
    .name = "Label10", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {192, 280, 243, 29},
    .text = BOOK_TEXT_COVER_LINE3,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
};
const ElementSpec Label11 = {
    .name = "Label11", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {272, 352, 46, 32},
    .text = ">>",
    .font = {.family = Verdana, .pixelHeight = 27, .bold = true},
    .hint = BOOK_TEXT_ENTER_HINT, .handCursor = true, .autoSize = true,
    .action = "enter-book",
    .role = Role::Button, .accessibleName = "Открыть книгу",
};
const ElementSpec Label7 = {
    .name = "Label7", .kind = ElementKind::Label, .parent = &enter,
    .bounds = {104, 224, 419, 29},
    .background = Slate,
    .text = BOOK_TEXT_COVER_LINE2,
    .font = {.family = Verdana, .pixelHeight = 24, .bold = true},
    .autoSize = true,
    .readsAfter = &Label8,  // the title's second line
};
// clang-format on

std::span<const ElementSpec* const> elements()
{
    static const ElementSpec* const all[] = {
        &Panel1, &Panel3, &WebBrowser1, &Panel6, &Memo1,  &Panel2, &Label1, &Label2,  &Label3,  &Label4, &Image2,
        &Shape1, &Label9, &GroupBox1,   &Label5, &Label6, &enter,  &Label8, &Label10, &Label11, &Label7,
    };
    return all;
}

std::span<const ElementSpec* const> readingOrder()
{
    static const ElementSpec* const order[] = {&Label11, &Image2, &Label5, &Label6, &Label9, &Memo1};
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
        if (other == &spec) index = siblings.size();
        siblings.push_back({other->align, other->bounds});
    }
    Rect placed = AlignLayout::arrange(host.width, host.height, siblings)[index];
    placed.left += host.left;
    placed.top += host.top;
    return placed;
}

}  // namespace FormLayout
