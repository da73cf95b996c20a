#include "platform/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {
// libjpeg's default error handler exits the process; this one jumps back instead.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
    int components;  // of the file, once its header is read
};

void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are not fatal; the first is kept for whoever wants a picture that decodes whole.
void onMessage(j_common_ptr info, int level)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && manager->warning[0] == '\0') (*info->err->format_message)(info, manager->warning);
}
}  // namespace

JpegImage JpegImage::decode(std::string_view bytes)
{
    JpegImage image;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;

    // Nothing with a destructor may live between setjmp and longjmp but `image`,
    // whose vector is only resized before the first scan line is read.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::string reason = std::string("Cannot decode the picture: ") + errors.message;
        if (errors.components && errors.components != 3)
            reason += " (the file has " + std::to_string(errors.components) + " colour components; an RGB JPEG has 3)";
        throw std::runtime_error(reason);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    errors.components = info.num_components;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    image.width_ = static_cast<int>(info.output_width);
    image.height_ = static_cast<int>(info.output_height);
    image.components_ = info.num_components;
    image.rgb_.resize(static_cast<std::size_t>(image.stride()) * image.height_);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgb_.data() + static_cast<std::size_t>(info.output_scanline) * image.stride();
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image.warning_ = errors.warning;
    return image;
}
