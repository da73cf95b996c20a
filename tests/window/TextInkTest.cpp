// Every text of the window as a reader sees it: the ink on screen against the same text
// rendered apart in the size and weight the layout gives it, at the designed density and
// scaled at 120 pixels per inch. Size shows in the ink's width and height, weight in how
// much ink there is.
#include <cmath>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/settings.h>
#include <pangomm/attrlist.h>

#include "FormLayout.h"
#include "FormStyle.h"
#include "WindowFixture.h"

namespace {
struct Ink {
    int left = 0, top = 0, right = -1, bottom = -1;  // bounding box, inclusive
    double mass = 0;                                 // summed coverage
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
std::ostream& operator<<(std::ostream& out, const Ink& ink)
{
    return out << ink.width() << "x" << ink.height() << " at " << ink.left << "," << ink.top << " mass "
               << std::lround(ink.mass);
}

// Faint edges of anti-aliasing count for nothing, alike on screen and in the reference.
constexpr double InkThreshold = 0.3;

void addInk(Ink& ink, int x, int y, double coverage)
{
    if (coverage < InkThreshold) return;
    if (ink.right < ink.left) {
        ink.left = ink.right = x;
        ink.top = ink.bottom = y;
    }
    ink.left = std::min(ink.left, x);
    ink.right = std::max(ink.right, x);
    ink.top = std::min(ink.top, y);
    ink.bottom = std::max(ink.bottom, y);
    ink.mass += coverage;
}

// The text drawn apart, in the font the layout table gives, at `pixelHeight`.
class Reference {
public:
    Reference(Gtk::Widget& widget, const Glib::ustring& text, const FontSpec& font, double pixelHeight)
        : layout_(Pango::Layout::create(widget.get_pango_context()))
    {
        Pango::FontDescription description;
        description.set_family(FormStyle::pangoFamilies(font.family));
        description.set_absolute_size(pixelHeight * PANGO_SCALE);
        description.set_weight(font.bold ? Pango::Weight::BOLD : Pango::Weight::NORMAL);
        description.set_style(font.italic ? Pango::Style::ITALIC : Pango::Style::NORMAL);
        layout_->set_font_description(description);
        layout_->set_text(text);
        if (font.underline) {
            Pango::AttrList attributes;
            auto underline = Pango::Attribute::create_attr_underline(Pango::Underline::SINGLE);
            attributes.insert(underline);
            layout_->set_attributes(attributes);
        }
        layout_->get_pixel_size(width_, height_);
    }
    int width() const { return width_; }    // the text's advance
    int height() const { return height_; }  // its line
    // The ink with the text's top-left corner at (x, y) of a box `clipWidth` × `clipHeight`,
    // relative to the box; what falls outside the box is cut off, as on screen.
    Ink ink(int x = 0, int y = 0, int clipWidth = -1, int clipHeight = -1) const
    {
        if (clipWidth < 0) clipWidth = width_ + 2 * x;
        if (clipHeight < 0) clipHeight = height_ + 2 * y;
        auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::A8, clipWidth, clipHeight);
        auto cr = Cairo::Context::create(surface);
        cr->move_to(x, y);
        layout_->show_in_cairo_context(cr);
        surface->flush();
        Ink ink;
        for (int row = 0; row < clipHeight; ++row)
            for (int column = 0; column < clipWidth; ++column)
                addInk(ink, column, row, surface->get_data()[row * surface->get_stride() + column] / 255.0);
        return ink;
    }

private:
    Glib::RefPtr<Pango::Layout> layout_;
    int width_ = 0, height_ = 0;
};

class TextInkTest : public WindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Gtk::Settings::get_default()->property_gtk_xft_dpi() = density() * 1024;
        WindowFixture::SetUp();
        pump(300);
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        Gtk::Settings::get_default()->property_gtk_xft_dpi() = 96 * 1024;
    }
    int density() const { return GetParam(); }
    bool scaled() const { return density() != 96; }

    // The designed pixel height as the scaling rule turns it: whole points at the screen's
    // density, times the text height's growth (16/13 at 120 pixels per inch), back to pixels.
    int expectedHeight(int designed) const
    {
        if (!scaled()) return designed;
        const long points = std::lround(designed * 72.0 / density());
        return static_cast<int>(std::lround(std::lround(points * 16.0 / 13) * density() / 72.0));
    }

    // The ink inside a rectangle of the screen, relative to its top-left corner.
    Ink inkOnScreen(Point origin, int width, int height, ::Colour background, ::Colour text)
    {
        const Colour bg = designed(background), fg = designed(text);
        const double dr = fg.r - bg.r, dg = fg.g - bg.g, db = fg.b - bg.b, span = dr * dr + dg * dg + db * db;
        Ink ink;
        for (int y = 0; y < height; ++y) {
            const auto colours = row(origin.y + y, origin.x, origin.x + width);
            for (int x = 0; x < width; ++x) {
                const Colour& p = colours[x];
                const double along = ((p.r - bg.r) * dr + (p.g - bg.g) * dg + (p.b - bg.b) * db) / span;
                addInk(ink, x, y, std::clamp(along, 0.0, 1.0));
            }
        }
        return ink;
    }

    static ::Colour backgroundOf(const ElementSpec& spec)
    {
        if (spec.background != ParentColour) return spec.background;
        return spec.parent ? backgroundOf(*spec.parent) : FormLayout::Form1.background;
    }

    // A text's ink on screen against the reference's in the table's size and weight.
    static void expectLike(const Ink& shown, const Ink& expected, const std::string& what)
    {
        SCOPED_TRACE(what);
        EXPECT_NEAR(shown.width(), expected.width(), std::max(1.0, expected.width() * 0.01)) << shown << " against " << expected;
        EXPECT_NEAR(shown.height(), expected.height(), 1) << shown << " against " << expected;
        EXPECT_NEAR(shown.left, expected.left, 1) << shown << " against " << expected;
        EXPECT_NEAR(shown.mass, expected.mass, expected.mass * 0.04) << shown << " against " << expected;
    }

    // The part of a widget its ancestors do not clip away, in its own coordinates, less
    // `edge` pixels along its parent's sides (a panel's raised edge).
    static Gdk::Rectangle visiblePart(Gtk::Widget& widget, int edge)
    {
        double left = 0, top = 0, right = widget.get_width(), bottom = widget.get_height();
        for (auto* ancestor = widget.get_parent(); ancestor; ancestor = ancestor->get_parent(), edge = 0) {
            double x = 0, y = 0;
            ancestor->translate_coordinates(widget, edge, edge, x, y);
            left = std::max(left, x);
            top = std::max(top, y);
            right = std::min(right, x + ancestor->get_width() - 2 * edge);
            bottom = std::min(bottom, y + ancestor->get_height() - 2 * edge);
        }
        return {int(std::ceil(left)), int(std::ceil(top)), int(right - std::ceil(left)), int(bottom - std::ceil(top))};
    }

    Gtk::Label& captionOf(const char* name)
    {
        for (auto* child = form->element(name).get_first_child(); child; child = child->get_next_sibling())
            if (child->has_css_class("caption")) return dynamic_cast<Gtk::Label&>(*child);
        throw std::logic_error(std::string("no caption in ") + name);
    }

    // A label's text starts at its top-left corner; it may stick out of its parent, which
    // cuts it off there. A caption is measured inside its panel's edge.
    void expectText(Gtk::Widget& widget, const ElementSpec& spec, int parentEdge = 0)
    {
        ASSERT_TRUE(widget.is_drawable()) << spec.name;
        const Gdk::Rectangle part = visiblePart(widget, parentEdge);
        const Ink shown = inkOnScreen(onScreen(widget, part.get_x(), part.get_y()), part.get_width(),
                                      part.get_height(), backgroundOf(spec), spec.textColour);
        const Reference reference(widget, spec.text, spec.font, expectedHeight(spec.font.pixelHeight));
        expectLike(shown, reference.ink(-part.get_x(), -part.get_y(), part.get_width(), part.get_height()),
                   std::string(spec.name) + " \"" + spec.text + "\"");
    }
};

TEST_P(TextInkTest, EveryLabelAndCaptionIsDrawnInItsSizeAndWeight)
{
    int checked = 0;
    for (const auto* spec : FormLayout::elements()) {
        if (!*spec->text || spec == &FormLayout::Label9) continue;
        if (spec->kind == ElementKind::Label)
            expectText(form->element(spec->name), *spec);
        else if (spec->kind == ElementKind::Panel || spec->kind == ElementKind::GroupBox)
            expectText(captionOf(spec->name), *spec, 2);
        else
            continue;
        ++checked;
    }
    EXPECT_EQ(checked, 13);  // every element with a text of its own but the memo and the print link

    // The print link is there only in the reading view, and below the window's bottom when
    // the layout is scaled: a taller window shows it.
    if (scaled()) {
        run({"xdotool", "search", "--name", FormLayout::Form1.caption, "windowsize", "1027", "900"});
        ASSERT_TRUE(waitFor([&] { return form->get_height() == 900; }));
    }
    form->OpenInReadingView("about:blank");
    ASSERT_TRUE(waitFor([&] { return !form->timerEnabled(); }));
    pump(300);
    expectText(form->element("Label9"), FormLayout::Label9);
}

// Each of the memo's lines in the memo's size, centred in its box; a line that would not fit
// is shown whole, in the largest size that fits, never cut at its ends.
TEST_P(TextInkTest, EveryLineOfTheMemoIsShownWholeInItsSize)
{
    const auto& spec = FormLayout::Memo1;
    auto& memo = form->element("Memo1");
    const int width = memo.get_width();
    const int size = expectedHeight(spec.font.pixelHeight);
    const int pitch = Reference(memo, "0", spec.font, size).height();
    const Point box = onScreen(memo, 0, 0);

    std::vector<std::string> lines;
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = std::string_view(spec.text).find('\n', start);
        lines.emplace_back(std::string(spec.text).substr(start, end == std::string::npos ? end : end - start));
    }
    ASSERT_EQ(lines.size(), 6u);
    bool shrunk = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + " \"" + lines[i] + "\"");
        double fitting = size;
        while (Reference(memo, lines[i], spec.font, fitting).width() > width) fitting -= 1.0 / 8;
        shrunk |= fitting < size;
        const Ink shown = inkOnScreen({box.x, box.y + int(i) * pitch}, width, pitch, spec.background, spec.textColour);
        const Reference reference(memo, lines[i], spec.font, fitting);
        // Centred as a whole, blanks at its ends included.
        const Ink expected = reference.ink((width - reference.width()) / 2, 0, width, pitch);
        expectLike(shown, expected, "in " + std::to_string(fitting) + " px");
        // Nothing reaches the box's edges, where a line too wide would be cut.
        EXPECT_GT(shown.left, 0) << shown;
        EXPECT_LT(shown.right, width - 1) << shown;
    }
    // The contact address is the longest line; scaled, it no longer fits in the memo's font.
    if (scaled()) {
        EXPECT_TRUE(shrunk);
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, TextInkTest, ::testing::Values(96, 120),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "Dpi"; });
}  // namespace
