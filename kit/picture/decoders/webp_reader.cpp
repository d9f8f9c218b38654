// Reading a player's WebP with libwebp: lossy or lossless, with or without alpha, the first frame of an animation, and its EXIF orientation.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <new>

#include "kit/picture/decoded_picture.h"
#include "kit/picture/picture_limits.h"

namespace kit {
namespace {

// The orientation in the file's EXIF chunk, 1 without one.
int OrientationOf(const WebPDemuxer* demux)
{
    // The container's flags tell whether the file has an EXIF chunk. Without one the picture
    // counts as upright and no chunk is looked for.
    if ((WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) == 0) return 1;
    WebPChunkIterator chunk;
    int orientation = 1;
    // Chunks are numbered from 1, so this asks for the first. The orientation is read before the
    // iterator is released, because the chunk's bytes are reached through it.
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
        orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    return orientation;
}

// The whole first frame of an animation, as it shows on its canvas.
bool FirstFrame(const WebPData* data, DecodedPicture* picture)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(data, &options);
    if (decoder == nullptr) return false;
    WebPAnimInfo info;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    // The tests run in this order and stop at the first that fails. The canvas must match the size
    // already put in the picture, because the copy below takes its length from the picture's
    // buffer and not from the frame.
    bool ok = WebPAnimDecoderGetInfo(decoder, &info) && static_cast<int>(info.canvas_width) == picture->width &&
              static_cast<int>(info.canvas_height) == picture->height &&
              WebPAnimDecoderGetNext(decoder, &frame, &timestamp) && frame != nullptr;
    // The frame's memory belongs to the decoder, so it is copied out before the decoder is
    // deleted.
    if (ok) picture->pixels.assign(frame, frame + picture->pixels.size());
    WebPAnimDecoderDelete(decoder);
    return ok;
}

}  // namespace

DecodedPicture ReadWebpPicture(std::span<const std::uint8_t> bytes) noexcept
{
    DecodedPicture picture;
    try {
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return picture;
        const PictureRefusal size = CheckPictureSize(features.width, features.height);
        if (size != PictureRefusal::None) {
            picture.refusal = size;
            return picture;
        }
        picture.width = features.width;
        picture.height = features.height;
        const WebPData data{bytes.data(), bytes.size()};
        // A file the demuxer cannot open is not refused here: the orientation stays 1 and the
        // decoders below decide.
        if (WebPDemuxer* demux = WebPDemux(&data)) {
            picture.orientation = OrientationOf(demux);
            WebPDemuxDelete(demux);
        }
        // An animation gets four channels whatever its alpha flag says, because FirstFrame asks
        // for RGBA. One of 100 x 80 has a stride of 400 bytes and a buffer of 32000.
        picture.channels = features.has_alpha || features.has_animation ? 4 : 3;
        const std::size_t stride = static_cast<std::size_t>(picture.width) * picture.channels;
        picture.pixels.resize(stride * picture.height);
        bool decoded = false;
        if (features.has_animation) {
            decoded = FirstFrame(&data, &picture);
        } else if (picture.channels == 4) {
            decoded = WebPDecodeRGBAInto(bytes.data(), bytes.size(), picture.pixels.data(), picture.pixels.size(),
                                         static_cast<int>(stride)) != nullptr;
        } else {
            decoded = WebPDecodeRGBInto(bytes.data(), bytes.size(), picture.pixels.data(), picture.pixels.size(),
                                        static_cast<int>(stride)) != nullptr;
        }
        if (!decoded) {
            // The refusal is still the Unreadable it started as, so dropping the half-filled
            // buffer is enough.
            picture.pixels = {};
            return picture;
        }
        picture.refusal = PictureRefusal::None;
    } catch (const std::bad_alloc&) {
        // The reset puts the refusal back to Unreadable, so TooLarge has to be set after it.
        picture = {};
        picture.refusal = PictureRefusal::TooLarge;
    }
    return picture;
}

}  // namespace kit
