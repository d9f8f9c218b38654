// Reading a player's JPEG with libjpeg-turbo: baseline or progressive, grey, RGB, CMYK or YCCK (Adobe's inverted CMYK too), scaled down while decoding.
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

#include "kit/picture/decoded_picture.h"
#include "kit/picture/orientation.h"
#include "kit/picture/picture_limits.h"

namespace kit {
namespace {

// More scans than any encoder writes: a file of thousands of tiny scans would take minutes to decode.
constexpr long kMaxScans = 500;
// libjpeg's own memory (a progressive file keeps all its coefficients): enough for the largest
// picture allowed, so a crafted header cannot ask for more.
constexpr long kMaxDecoderMemory = 640L << 20;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg refuses a side of 0 as an error of its own; the player hears that the picture is too small.
bool EmptyImage(const ErrorManager& errors) { return errors.base.msg_code == JERR_EMPTY_IMAGE; }

[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

// A warning means damaged data (a file cut short, a bad code): the picture would be partly grey.
// Stray bytes between markers are the one harmless kind, and some cameras write them.
void Message(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code != JWRN_EXTRANEOUS_DATA) Fail(cinfo);
}

void Progress(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) Fail(cinfo);
}

// The orientation in the file's EXIF block (APP1), 1 without one.
int OrientationOf(j_decompress_ptr cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return ExifOrientation({m->data, m->data_length});
    }
    return 1;
}

// The smallest of libjpeg's scales n/8 at which the upright picture still covers the puzzle's size.
int ScaleNumerator(long long upright_width, long long upright_height)
{
    for (int n = 1; n < 8; ++n) {
        if (upright_width * n >= 8LL * kOwnPictureWidth && upright_height * n >= 8LL * kOwnPictureHeight) return n;
    }
    return 8;
}

// CMYK to RGB. Adobe's files (those with its marker) store the inks inverted, as 255 for none.
void CmykRow(const JSAMPLE* cmyk, int width, bool inverted, std::uint8_t* rgb)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = static_cast<std::uint8_t>((v * k + 127) / 255);
        }
    }
}

// Plain data only in this frame: libjpeg longjmps back into it. The result's refusal says how it went.
void Decode(const std::uint8_t* data, std::size_t size, DecodedPicture* picture, AllocatePixelsFn allocate)
{
    picture->refusal = PictureRefusal::Unreadable;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    std::memset(&cinfo, 0, sizeof cinfo);  // so that a failure inside its creation finds nothing to free
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Fail;
    errors.base.emit_message = Message;
    if (setjmp(errors.jump)) {
        if (EmptyImage(errors)) picture->refusal = PictureRefusal::TooSmall;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = Progress;
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    const PictureRefusal refusal = CheckPictureSize(cinfo.image_width, cinfo.image_height);
    if (refusal != PictureRefusal::None) {
        picture->refusal = refusal;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    picture->orientation = OrientationOf(&cinfo);
    const bool turned = OrientationSwapsSides(picture->orientation);
    cinfo.scale_num = static_cast<unsigned>(ScaleNumerator(turned ? cinfo.image_height : cinfo.image_width,
                                                           turned ? cinfo.image_width : cinfo.image_height));
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_ISLOW;  // the exact one: the same pixels from every build
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::uint8_t* pixels = allocate(picture, stride * height);
    if (pixels == nullptr) {
        picture->refusal = PictureRefusal::TooLarge;
        jpeg_destroy_decompress(&cinfo);
        return;
    }
    JSAMPARRAY inks = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                        static_cast<JDIMENSION>(width) * 4, 1)
                           : nullptr;
    const bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint8_t* row = pixels + stride * cinfo.output_scanline;
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, inks, 1);
            CmykRow(inks[0], width, inverted, row);
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&cinfo, rows, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    picture->width = width;
    picture->height = height;
    picture->channels = 3;
    picture->refusal = PictureRefusal::None;
    jpeg_destroy_decompress(&cinfo);
}

}  // namespace

DecodedPicture ReadJpegPicture(std::span<const std::uint8_t> bytes) noexcept
{
    DecodedPicture picture;
    Decode(bytes.data(), bytes.size(), &picture, AllocatePixels);
    if (picture.refusal != PictureRefusal::None) picture.pixels = {};
    return picture;
}

}  // namespace kit
