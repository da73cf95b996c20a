// What the executable actually carries: the resource bundle linked in through book_content.
#include "BookEncoder.h"
#include "StoredFormCheck.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string resourcePath(const std::string& name) { return std::string(BOOK_CONTENT_PREFIX) + "/" + name; }

// A resource that is not found is recorded as a failure and gives an empty string. The calling
// test goes on, so code that indexes into the result has to check its size first.
std::string embedded(const std::string& name) {
    GError* error = nullptr;
    GBytes* bytes = g_resources_lookup_data(resourcePath(name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &error);
    if (!bytes) {
        ADD_FAILURE() << name << ": " << (error ? error->message : "not found");
        g_clear_error(&error);
        return {};
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The copy is made with the explicit size, since a picture may hold zero bytes, and before the
    // GBytes that owns the data is released.
    std::string copy(data, size);
    g_bytes_unref(bytes);
    return copy;
}

std::string sourceFile(const std::string& name) {
    std::ifstream in(std::string(BOOK_CONTENT_SOURCE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The host and address are the same build macros that the encoder gets below, so the check follows
// the configured values.
StoredFormCheck::Expectations expectations() {
    return {BOOK_CONTENT_SITE_HOST, BOOK_CONTENT_CONTACT_ADDRESS, "Мирандолия Эсталурина"};
}

// The size is turned into a double before the subtraction, because an unsigned difference would
// wrap for a file smaller than its target. For 74277 the 3 percent allows 72049 to 76505 bytes.
void expectNear(std::size_t actual, double target, const char* what) {
    EXPECT_LE(std::fabs(static_cast<double>(actual) - target) / target, 0.03)
        << what << " is " << actual << " bytes, designed for about " << target;
}

// The casts keep a byte such as FF from being sign-extended where char is signed. There is no
// bounds check: the caller makes sure that both bytes are there.
unsigned be16(const std::string& s, std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}
unsigned long be32(const std::string& s, std::size_t at) { return (static_cast<unsigned long>(be16(s, at)) << 16) | be16(s, at + 2); }

struct JpegFailure {
    // This has to be the first member: libjpeg hands back a pointer to it, and the error handler
    // casts that pointer to the whole JpegFailure to reach the jump buffer.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

}  // namespace

TEST(EmbeddedContent, StoredDocumentsPassTheStoredFormCheck) {
    const auto violations = StoredFormCheck(expectations()).check(embedded("html/P0"), embedded("html/ADVERT"));
    std::string all;
    for (const auto& v : violations) all += "\n  " + v;
    EXPECT_TRUE(violations.empty()) << all;
}

TEST(EmbeddedContent, StoredDocumentsAreWhatMakeBookProducesFromTheSources) {
    BookEncoder encoder({BOOK_CONTENT_SITE_HOST, BOOK_CONTENT_CONTACT_ADDRESS});
    // The sources are encoded again here and compared byte for byte, so a bundle left over from
    // older sources or other settings fails.
    EXPECT_EQ(embedded("html/P0"), encoder.encodeBook(sourceFile("book.html")));
    EXPECT_EQ(embedded("html/ADVERT"), encoder.encodeAdvert(sourceFile("advert.html")));
}

TEST(EmbeddedContent, SizesAreCloseToTheDesignedOnes) {
    expectNear(embedded("html/P0").size(), 74277, "P0");
    expectNear(embedded("html/ADVERT").size(), 9520, "ADVERT");
    expectNear(embedded("image/picture.jpg").size(), 55480, "picture.jpg");
}

TEST(EmbeddedContent, BookUsesTheFourSingleBytePunctuationMarks) {
    const std::string p0 = embedded("html/P0");
    for (char mark : {'\x97', '\x85', '\xAB', '\xBB'})
        EXPECT_NE(p0.find(mark), std::string::npos) << "byte " << static_cast<int>(static_cast<unsigned char>(mark));
}

TEST(EmbeddedContent, EverythingIsStoredUncompressedAndOnlyTheTwoDocumentsAreHtml) {
    for (const char* name : {"html/P0", "html/ADVERT", "image/picture.jpg"}) {
        gsize size = 0;
        guint32 flags = 0;
        ASSERT_TRUE(g_resources_get_info(resourcePath(name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &size, &flags, nullptr))
            << name;
        EXPECT_EQ(flags & G_RESOURCE_FLAGS_COMPRESSED, 0u) << name;
    }
    char** children = g_resources_enumerate_children(resourcePath("html/").c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    ASSERT_NE(children, nullptr);
    // The names are copied into the set before the array is freed. Comparing whole sets catches an
    // extra document as well as a missing one.
    std::set<std::string> names(children, children + g_strv_length(children));
    g_strfreev(children);
    EXPECT_EQ(names, (std::set<std::string>{"P0", "ADVERT"}));
}

TEST(EmbeddedContent, PictureIsA200By200ThreeComponentBaselineJpeg) {
    const std::string jpeg = embedded("image/picture.jpg");
    ASSERT_GE(jpeg.size(), 4u);
    ASSERT_EQ(be16(jpeg, 0), 0xFFD8u) << "no start-of-image marker";

    // Walk the header segments up to the first frame header.
    std::size_t at = 2;
    unsigned frameMarker = 0;
    // The walk ends at the start of the scan data, FFDA, or when fewer than the four bytes of a
    // marker and its length remain.
    while (at + 4 <= jpeg.size() && be16(jpeg, at) != 0xFFDA) {
        unsigned marker = be16(jpeg, at);
        // FFC0 to FFCF are frame headers except for C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding), which share the range.
        if (marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC) {
            frameMarker = marker;
            // The header is read up to offset 9: marker, length, one byte of precision, height at
            // 5, width at 7, components at 9.
            ASSERT_LE(at + 10, jpeg.size());
            EXPECT_EQ(be16(jpeg, at + 5), 200u) << "height";
            EXPECT_EQ(be16(jpeg, at + 7), 200u) << "width";
            EXPECT_EQ(static_cast<unsigned char>(jpeg[at + 9]), 3) << "components";
            break;
        }
        // A segment's length counts its own two bytes but not the marker's, hence the 2. A segment
        // of length 16 at offset 2 is followed by the next one at 20.
        at += 2 + be16(jpeg, at + 2);
    }
    // The value is still 0 if no frame header was met, so that fails here too.
    EXPECT_EQ(frameMarker, 0xFFC0u) << "the frame is not baseline (SOF0)";

    // And libjpeg, which draws it in the window, decodes it to the end.
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.base);
    // By default libjpeg's handler ends the process, and with it the whole test run. It must not
    // return either, so it jumps back to the setjmp below.
    failure.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); };
    // Set before the first libjpeg call on info, since creating the decompressor can already
    // report an error. It gives 0 now and 1 when the handler jumps here.
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        FAIL() << "libjpeg cannot decode the picture";
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the string, which must stay alive and unchanged until decoding
    // is finished.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_FALSE(info.progressive_mode);
    jpeg_start_decompress(&info);
    EXPECT_EQ(info.output_width, 200u);
    EXPECT_EQ(info.output_height, 200u);
    EXPECT_EQ(info.output_components, 3);
    std::string row(info.output_width * static_cast<unsigned>(info.output_components), '\0');
    // jpeg_read_scanlines advances output_scanline itself, and each pass overwrites the same row
    // of 200 * 3 = 600 bytes.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(row.data())};
        jpeg_read_scanlines(&info, rows, 1);
    }
    EXPECT_EQ(info.output_scanline, 200u);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// The window's icons are made from the book's MAINICON.png into their own bundle at the
// theme's sizes; the content bundle carries only what the pages show.
TEST(EmbeddedContent, IconSourceIsA32By32SixteenColourImageAndNotEmbedded) {
    EXPECT_FALSE(g_resources_get_info(resourcePath("icon/MAINICON.png").c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE,
                                      nullptr, nullptr, nullptr));
    const std::string png = sourceFile("MAINICON.png");
    // The 8 bytes of the signature and the 25 of the IHDR chunk (length, type, 13 of data,
    // checksum), which covers the fixed offsets read below.
    ASSERT_GE(png.size(), 33u);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), 32u) << "width";
    EXPECT_EQ(be32(png, 20), 32u) << "height";
    EXPECT_EQ(png[24], 4) << "bits per pixel";
    EXPECT_EQ(png[25], 3) << "colour type: palette";
    const std::size_t palette = png.find("PLTE");
    ASSERT_NE(palette, std::string::npos);
    // A chunk's length stands in the four bytes before its type. Sixteen colours of three bytes
    // make 48.
    EXPECT_EQ(be32(png, palette - 4), 16u * 3) << "palette entries";
}
