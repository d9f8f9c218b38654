// Writing JPEG files with libjpeg for the picture import's tests and benchmark (CMYK both ways, large pictures).
#include "tests/support/jpeg_files.h"

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>

namespace test_support {

// Encodes RGB pixels into a JPEG in memory, splitting them into inks first when CMYK is wanted.
// The input colour space is set before the defaults, which depend on it, and the rows are then
// converted and written one at a time. `rgb` must hold width * height * 3 bytes.
std::vector<std::uint8_t> MakeJpeg(const std::vector<std::uint8_t>& rgb, int width, int height, JpegInks inks,
                                   int quality, int exifOrientation)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);  // a failure here ends the test program, as it should
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates and grows its own, which the caller must free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    const bool cmyk = inks != JpegInks::Rgb;
    cinfo.input_components = cmyk ? 4 : 3;
    cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (cmyk) {
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        // Must follow jpeg_set_colorspace, which turns the marker on for CMYK.
        cinfo.write_Adobe_marker = inks == JpegInks::AdobeCmyk;
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (exifOrientation != 0) {
        // Big-endian TIFF, one entry: Orientation (0x0112), SHORT.
        const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3,
                                      0, 0, 0, 1, 0, static_cast<unsigned char>(exifOrientation), 0, 0, 0, 0, 0, 0};
        // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* p = &rgb[static_cast<std::size_t>(cinfo.next_scanline) * width * 3];
        for (int x = 0; x < width; ++x, p += 3) {
            if (!cmyk) {
                for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(x) * 3 + c] = p[c];
                continue;
            }
            // The simplest split into inks: black for what all three lack.
            const int k = 255 - std::max({p[0], p[1], p[2]});
            for (int c = 0; c < 3; ++c) {
                // Pure black would divide by zero, so its colour inks are 0. Pixel (200, 100, 50)
                // has k = 55 and inks 0, 127 and 191; inverted for Adobe they are 255, 128 and 64,
                // with 200 for black.
                const int ink = k == 255 ? 0 : (255 - p[c] - k) * 255 / (255 - k);
                row[static_cast<std::size_t>(x) * 4 + c] =
                    static_cast<JSAMPLE>(inks == JpegInks::AdobeCmyk ? 255 - ink : ink);
            }
            row[static_cast<std::size_t>(x) * 4 + 3] = static_cast<JSAMPLE>(inks == JpegInks::AdobeCmyk ? 255 - k : k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the last data and settles `out` and `size`, so the bytes are copied only after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

}  // namespace test_support
