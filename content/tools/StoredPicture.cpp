/*
 * Turns the bytes of a JPEG into the picture to store, or throws an Error saying why it is
 * refused. The constructor runs the whole path: the cheap limits on file size and header size come
 * before the costly decode, then the colour and completeness checks, then fit settles the stored
 * size. A picture that already fits keeps its bytes untouched; otherwise scaleDown averages and
 * cuts the pixels and encode writes them as a new JPEG.
 */
#include "StoredPicture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/JpegImage.h"

namespace {
std::string megapixels(std::uint64_t pixels)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(pixels) / 1e6);
    return text;
}

std::string megabytes(std::uintmax_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// Each stored pixel is the average of the source pixels it covers, in both directions.
std::vector<std::uint8_t> scaleDown(const JpegImage& image, StoredPicture::Size scaled, StoredPicture::Size kept)
{
    const int w = image.width(), h = image.height();
    // Source pixels per scaled pixel, taken from the full scaled size and not from kept, so the
    // cut drops what lies to the right and below instead of squeezing it in. Both are at least 1,
    // because coverSize never enlarges.
    const double sx = static_cast<double>(w) / scaled.width, sy = static_cast<double>(h) / scaled.height;
    // One axis at a time: first the kept columns of every row, then the kept rows.
    std::vector<double> columns(static_cast<std::size_t>(kept.width) * h * 3);
    const auto& rgb = image.rgb();
    for (int x = 0; x < kept.width; ++x) {
        // With sx 2.5, column 1 covers 2.5 to 5: source pixel 2 weighs 0.5, pixels 3 and 4 weigh 1
        // each, and the sum is divided by 2.5. The min keeps a rounding error in the last column
        // from reading past the row's end.
        const double from = x * sx, to = std::min((x + 1) * sx, static_cast<double>(w));
        for (int y = 0; y < h; ++y) {
            double sum[3] = {0, 0, 0};
            for (int i = static_cast<int>(from); i < to; ++i) {
                const double weight = std::min<double>(i + 1, to) - std::max<double>(i, from);
                for (int c = 0; c < 3; ++c) sum[c] += weight * rgb[(static_cast<std::size_t>(y) * w + i) * 3 + c];
            }
            for (int c = 0; c < 3; ++c)
                columns[(static_cast<std::size_t>(y) * kept.width + x) * 3 + c] = sum[c] / (to - from);
        }
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(kept.width) * kept.height * 3);
    for (int y = 0; y < kept.height; ++y) {
        // The same weighting down the rows, on the unrounded doubles of the first pass, so values
        // are rounded to bytes just once.
        const double from = y * sy, to = std::min((y + 1) * sy, static_cast<double>(h));
        for (int x = 0; x < kept.width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int j = static_cast<int>(from); j < to; ++j) {
                const double weight = std::min<double>(j + 1, to) - std::max<double>(j, from);
                for (int c = 0; c < 3; ++c)
                    sum[c] += weight * columns[(static_cast<std::size_t>(j) * kept.width + x) * 3 + c];
            }
            for (int c = 0; c < 3; ++c)
                out[(static_cast<std::size_t>(y) * kept.width + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / (to - from)), 0L, 255L));
        }
    }
    return out;
}

// base must stay the first member: libjpeg holds a pointer to it, and onError casts that pointer
// back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return, and its default ends the process; this one
// jumps back into encode, which throws with the message formatted here.
void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// A baseline JPEG of full colour resolution (4:4:4), as the shipped picture is.
std::string encode(const std::vector<std::uint8_t>& rgb, StoredPicture::Size size)
{
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Nothing with a destructor lives between setjmp and longjmp.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw StoredPicture::Error(std::string("cannot be stored scaled: ") + errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(size.width);
    info.image_height = static_cast<JDIMENSION>(size.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that must be set before, and resets quality and sampling factors,
    // so both are set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * size.width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // buffer and length are final only once this call has flushed the last data. The memory is the
    // caller's and outlives jpeg_destroy_compress, hence the copy and the free below.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), length);
    std::free(buffer);
    return bytes;
}
}  // namespace

std::string StoredPicture::sizeFault(std::uintmax_t bytes)
{
    if (bytes <= MaxBytes) return {};
    return megabytes(bytes) + ": a picture may have at most " + megabytes(MaxBytes) + " (the panel shows at most " +
           std::to_string(Largest.width) + " × " + std::to_string(Largest.height) + " pixels of it)";
}

// Walks the marker segments that follow the start-of-image marker until a frame header turns up. A
// nullopt does not refuse the picture: the constructor then leaves the verdict to the decoder.
std::optional<StoredPicture::Size> StoredPicture::headerSize(std::string_view jpeg)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF) return std::nullopt;
        const unsigned marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, without a length field, so the walk steps over their two
        // bytes only.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
        // Start of frame: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > jpeg.size()) return std::nullopt;
            // The frame header gives the height first (at + 5) and then the width (at + 7), both
            // big-endian.
            return Size{byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6)};
        }
        if (marker == 0xDA || marker == 0xD9 || length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

StoredPicture::Size StoredPicture::coverSize(Size source)
{
    // The larger ratio wins, so both sides still cover the panel: 1608 × 772 gives 0.25 and 0.5,
    // and is scaled by 0.5 to 804 × 386, which fit then cuts to 402 × 386.
    const double factor = std::min(1.0, std::max(static_cast<double>(Largest.width) / source.width,
                                                 static_cast<double>(Largest.height) / source.height));
    return {std::max(1, static_cast<int>(std::lround(source.width * factor))),
            std::max(1, static_cast<int>(std::lround(source.height * factor)))};
}

StoredPicture::Size StoredPicture::fit(Size source)
{
    const Size scaled = coverSize(source);
    // A picture can be cut without being scaled: 300 × 1000 has a factor of 1 and ends as 300 ×
    // 386.
    return {std::min(scaled.width, Largest.width), std::min(scaled.height, Largest.height)};
}

StoredPicture::StoredPicture(std::string_view jpeg)
{
    if (const auto fault = sizeFault(jpeg.size()); !fault.empty()) throw Error(fault);
    if (const auto size = headerSize(jpeg)) {
        // Widened before multiplying, as two 16-bit sides from a header can overflow an int.
        const std::uint64_t pixels = static_cast<std::uint64_t>(size->width) * size->height;
        if (pixels > MaxPixels)
            throw Error(std::to_string(size->width) + " × " + std::to_string(size->height) + " pixels (" +
                        megapixels(pixels) + " megapixels): a picture may have at most " + megapixels(MaxPixels) +
                        " megapixels (the panel shows at most " + std::to_string(Largest.width) + " × " +
                        std::to_string(Largest.height) + " of them)");
    }
    JpegImage image;
    try {
        image = JpegImage::decode(jpeg);
    } catch (const std::exception& e) {
        throw Error(e.what());
    }
    if (image.components() != 3)
        throw Error("a JPEG of " + std::to_string(image.components()) + " colour component" +
                    (image.components() == 1 ? "" : "s") + (image.components() == 4 ? " (CMYK)" : "") +
                    "; the picture must be an RGB JPEG of 3");
    if (!image.warning().empty()) throw Error("does not decode whole: " + image.warning());
    source_ = {image.width(), image.height()};
    stored_ = fit(source_);
    // scaled() compares source_ with stored_, so both must be set by now.
    if (!scaled()) {
        bytes_ = std::string(jpeg);
        return;
    }
    bytes_ = encode(scaleDown(image, coverSize(source_), stored_), stored_);
}
