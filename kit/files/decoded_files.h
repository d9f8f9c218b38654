// PNG and WAV files as the kit loads them: each file decoded once, and ahead of need where there are threads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

// Pixels of one row that are all opaque or all partly transparent: drawing skips the
// fully transparent stretches between runs and copies opaque ones.
struct PixelRun {
    int start;
    int end;  // half-open
    bool opaque;
};

// Decoded pixels, with the runs that drawing them as an image needs (made on the worker too).
struct DecodedPng {
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, row after row
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<PixelRun> runs;
    std::vector<int> rowRuns;  // runs of row y: [rowRuns[y], rowRuns[y + 1])
};

// A sound as the mixer plays it.
struct DecodedWav {
    int rate = 0;
    std::vector<float> samples;  // stereo, interleaved
};

// Fills in the runs from the pixels.
void BuildRuns(DecodedPng* image);

// The file's pixels as ReadPng gives them, or null when it gives nothing. A file decoded
// before (and unchanged on disk since) is not decoded again; one the worker is decoding is waited for.
std::shared_ptr<const DecodedPng> LoadPngFile(const char* path);
// The same for a WAV file, as DecodeWav gives it.
std::shared_ptr<const DecodedWav> LoadWavFile(const char* path);

// Files a page fetches after the game has started. The kit asks before it reads one, and waits
// for it (the frame clock with it) when it is not there yet. Only the browser backend sets one.
class LateFiles {
public:
    virtual ~LateFiles() = default;
    // The file is on its way and not there yet.
    virtual bool Coming(const char* path) = 0;
    // Returns once the file is there (or has failed to come), decoded into the cache if it can be.
    virtual void WaitFor(const char* path) = 0;
};
void SetLateFiles(LateFiles* files);
// Whether the file is still on its way (never without late files).
bool FileComing(const char* path);
// A PNG decoded elsewhere (a slice at a time) goes into the cache as LoadPngFile would put it.
void StoreDecodedPng(const char* path, std::shared_ptr<DecodedPng> decoded);
// The same for a sound.
void StoreDecodedWav(const char* path, std::shared_ptr<DecodedWav> decoded);

// Start-up: decodes every PNG and WAV under res/ on a worker thread, in the background. Builds
// without threads decode each file when it is first asked for instead.
void StartPrefetch();
// Shutdown: lets the worker finish the file in hand and stop.
void StopPrefetch();

}  // namespace kit
