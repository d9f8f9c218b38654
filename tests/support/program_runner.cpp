// Test fixture: runs the whole program in-process on the headless backend.
#include "tests/support/program_runner.h"

#include <gtest/gtest.h>

#include "kit/platform/headless/backend_headless.h"

// Runs the program once on scripted input and gathers its exit code, events and chosen frames. A
// script that does not parse fails the test and returns before any backend is set. Otherwise the
// callbacks fill `result` while RunProgram runs.
HeadlessResult RunHeadless(const HeadlessRun& run)
{
    HeadlessResult result;
    kit::HeadlessOptions options;
    std::string error;
    if (!kit::ParseInputScript(run.input, &options.input, &error)) {
        ADD_FAILURE() << "bad input script: " << error;
        return result;
    }
    options.frames = run.frames;
    options.answerYes = run.answerYes;
    options.answerByInput = run.answerByInput;
    options.events = &result.events;
    options.onPresent = [&](int frame, const std::uint32_t* pixels) {
        ++result.presented;
        if (run.capture.count(frame)) result.frames[frame] = CopyFrame(pixels);
        if (run.onPresent) run.onPresent(frame, pixels);
    };
    options.onChanges = run.onChanges;
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    result.exitCode = RunProgram(run.program);
    // The backend was given pointers and references into `result` and `run`, so it is unset before
    // they go away.
    kit::SetBackend(nullptr);
    return result;
}
