// Test fixture: runs the whole program in-process on the headless backend.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/program.h"
#include "kit/platform/backend.h"
#include "tests/support/pixels.h"

struct HeadlessRun {
    std::string input;           // input script, as the runner's --input file
    int frames = 600;
    bool answerYes = false;
    bool answerByInput = false;  // questions drawn in the frame and answered by the script
    std::set<int> capture;       // frames whose presented pixels are kept
    std::function<void(int frame, const std::uint32_t* pixels)> onPresent;
    // With the rectangles the kit said changed at that present.
    std::function<void(int frame, const std::uint32_t* pixels, std::span<const kit::FrameRect> changed)> onChanges;
    ProgramOptions program;
};

struct HeadlessResult {
    int exitCode = 0;
    std::vector<std::string> events;  // "F text" lines
    std::map<int, std::vector<std::uint32_t>> frames;
    int presented = 0;                // frames presented
};

HeadlessResult RunHeadless(const HeadlessRun& run);
