// Change tracking: drawing calls are recorded, and at present only the parts of the frame they change are drawn.
//
// Each frame's calls are kept with everything their pixels depend on (arguments, blend,
// brightness, clip, the image or font handle: handles are never reused and what they name never
// changes). The frame is cut into 16 x 16 tiles; a tile whose list of calls equals last frame's,
// call for call, holds the same pixels and is left alone. The other tiles are drawn again from
// their calls, each call clipped to them, which gives exactly the pixels of a full redraw
// because every call's pixel depends only on that pixel's position, never on the clip.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "kit/platform/backend.h"

namespace kit {

enum class DrawKind : std::int32_t {
    Clear,
    Box,
    Triangle,
    Line,
    Image,
    ImageStretched,
    Text,
};

// A call's arguments (coordinates, flags), unused ones zero.
using DrawArgs = std::array<int, 7>;

// Whether drawing calls are being recorded now (between start-up and shutdown, when on).
bool Recording();
// Whether tracking is on, even while DrawImmediately suspends the recording.
bool TrackingChanges();

// Records a drawing call under the current draw state. `bounds` holds every pixel it may
// touch (already inside its clip); an empty one records nothing. `resource` is the image or
// font the call draws, `text` its text.
void RecordDraw(DrawKind kind, const DrawArgs& args, std::uint32_t colour, int handle, const void* resource,
                FrameRect bounds, std::string_view text = {});

// Draws what changed since the last present and returns the changed rectangles.
std::span<const FrameRect> DrawFrameChanges();

// True when the frame now being recorded draws with `handle`: freeing it must then wait.
bool RecordedDrawsWith(int handle);
// Keeps a freed image or font alive until the frame drawing with it is presented.
void RetireAfterPresent(std::shared_ptr<void> object);

// Start-up turns tracking on (unless switched off), shutdown off; both forget every frame.
void StartChangeTracking();
void StopChangeTracking();
// Tests and measurements: full redraws instead (QUORENTA_REDRAW_ALL=1 does the same).
void SetChangeTracking(bool on);
// The next present redraws the whole frame (someone wrote to the frame behind the kit's back).
void ForgetFrameChanges();

// Draws one recorded call under the current draw state (the drawing files implement it).
void DrawRecorded(DrawKind kind, const DrawArgs& args, std::uint32_t colour, const void* resource,
                  std::string_view text, FrameRect area);

// While alive, drawing calls draw at once instead of being recorded (tests' reference pictures).
class DrawImmediately {
public:
    DrawImmediately();
    ~DrawImmediately();
    DrawImmediately(const DrawImmediately&) = delete;
    DrawImmediately& operator=(const DrawImmediately&) = delete;

private:
    bool was_;
};

}  // namespace kit
