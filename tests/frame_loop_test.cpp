// The frame loop: hold counters, loop endings, start-up failure, presenting with any scene list.
#include <gtest/gtest.h>

#include <vector>

#include "game/shared_state.h"
#include "app/program.h"
#include "app/scene_list.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/kit.h"
#include "tests/support/program_runner.h"

namespace {

// Runs the program's frame loop on the headless backend with small probe scenes and scripted
// input, then checks what the scenes saw and how many frames were presented. The probes write to
// the variables below, which outlive a run, so each test calls Reset before it starts one. Most
// tests go through RunHeadless; the failed start sets up the backend itself and calls RunProgram.
std::vector<int> leftSeen;
std::vector<int> rightSeen;
int quitAtUpdate = -1;
int topUpdates = 0;

// Records the held counts once per update, so entry i belongs to frame i + 1. quitAtUpdate is
// compared after the push, when the size is at least 1, so -1 never asks to quit.
class HoldProbe : public Scene {
public:
    void Update() override
    {
        leftSeen.push_back(leftHeldFrames);
        rightSeen.push_back(rightHeldFrames);
        if (static_cast<int>(leftSeen.size()) == quitAtUpdate) quitRequested = true;
        KitBox(0, 0, 10, 10, KitRGB(255, 0, 0), 1);
    }
};

class TopProbe : public Scene {
public:
    void Update() override { ++topUpdates; }
};

// Made to sit on layer 150, so its first update removes itself. Init adds the scene above it,
// which must go on updating after that removal.
class Pair : public Scene {
public:
    void Init() override { AddScene(new TopProbe(), 200); }
    void Update() override { RemoveScene(150); }
};

Scene* MakeHoldProbe() { return new HoldProbe(); }

void Reset()
{
    leftSeen.clear();
    rightSeen.clear();
    quitAtUpdate = -1;
    topUpdates = 0;
}

TEST(FrameLoop, HoldCountersCountFrameEndsAndStartAtZero)
{
    Reset();
    HeadlessRun run;
    // Left down at the end of frames 1..3, right at the end of frame 2 only; middle ignored.
    run.input = "1 5 5 1\n2 5 5 3\n3 5 5 5\n4 5 5 4\n";
    run.frames = 6;
    run.program.firstScene = &MakeHoldProbe;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(result.exitCode, 0);
    // A reading at the end of one frame shows in the next update: left is down at the ends of
    // frames 1 to 3, so updates 2 to 4 see 1, 2, 3 and update 5 sees 0. Right is down at one
    // reading and shows a single 1, in update 3.
    EXPECT_EQ(leftSeen, (std::vector<int>{0, 1, 2, 3, 0, 0}));
    EXPECT_EQ(rightSeen, (std::vector<int>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(result.presented, 6);
}

TEST(FrameLoop, TapsBetweenReadingsAreSeenTwiceAndMoveTheMouse)
{
    const struct {
        const char* input;
        // The held counts expected in updates 1 to 6, the first entry being frame 1.
        std::vector<int> left;
        std::vector<int> right;
    } cases[] = {
        // Down and up before frame 2's reading: held counts 1 and 2 in frames 3 and 4.
        {"2 tap 7 7 1\n", {0, 0, 1, 2, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"2 tap 7 7 3\n", {0, 0, 1, 2, 0, 0}, {0, 0, 1, 2, 0, 0}},
        // A tap on a held button releases it; the other button stays held.
        {"1 5 5 3\n3 tap 7 7 1\n", {0, 1, 2, 3, 4, 0}, {0, 1, 2, 3, 4, 5}},
        // Mouse lines keep their meaning: a state only in between readings is never seen.
        {"0 5 5 1\n1 5 5 0\n3 5 5 1\n3 5 5 0\n", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Reset();
        HeadlessRun run;
        run.input = c.input;
        run.frames = 6;
        run.program.firstScene = &MakeHoldProbe;
        RunHeadless(run);
        EXPECT_EQ(leftSeen, c.left) << c.input;
        EXPECT_EQ(rightSeen, c.right) << c.input;
    }
}

TEST(FrameLoop, CloseEndsTheLoopAtTheNextPump)
{
    Reset();
    HeadlessRun run;
    run.input = "4 close\n";
    run.program.firstScene = &MakeHoldProbe;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(result.exitCode, 0);
    // The pump of frame 4 reports the close before any scene updates, which leaves three updates
    // and three presents.
    EXPECT_EQ(leftSeen.size(), 3u);
    EXPECT_EQ(result.presented, 3);
    EXPECT_TRUE(sceneList.empty());
}

TEST(FrameLoop, QuitRequestSkipsLaterScenesAndThePresent)
{
    Reset();
    quitAtUpdate = 3;
    struct Local {
        static Scene* Make()
        {
            // The probe that quits goes on layer 100, below the returned scene on layer 200, so it
            // updates first. In frame 3 its request stops the loop before the upper scene runs,
            // hence two top updates and two presents.
            AddScene(new HoldProbe(), 100);
            return new TopProbe();
        }
    };
    HeadlessRun run;
    run.program.firstScene = &Local::Make;
    run.program.firstLayer = 200;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(leftSeen.size(), 3u);
    EXPECT_EQ(topUpdates, 2);
    EXPECT_EQ(result.presented, 2);
}

TEST(FrameLoop, EmptyListStillClearsToWhiteAndPresents)
{
    Reset();
    struct Local {
        static Scene* Make() { return nullptr; }
    };
    HeadlessRun run;
    run.frames = 3;
    run.capture = {3};
    run.program.firstScene = &Local::Make;
    const HeadlessResult result = RunHeadless(run);
    EXPECT_EQ(result.presented, 3);
    // Must stop the test here, since at(3) below throws if the frame was not captured.
    ASSERT_EQ(result.frames.count(3), 1u);
    for (int y = 0; y < 640; y += 37) {
        for (int x = 0; x < 640; x += 41) ASSERT_EQ(PixelAt(result.frames.at(3), x, y), 0xFFFFFFu);
    }
}

TEST(FrameLoop, EventsLogCaptionsAndSceneChanges)
{
    Reset();
    struct Local {
        static Scene* Make() { return new Pair(); }
    };
    HeadlessRun run;
    run.frames = 2;
    run.program.firstScene = &Local::Make;
    run.program.firstLayer = 150;
    const HeadlessResult result = RunHeadless(run);
    // Layer 200 is logged before 150 because the first scene's Init adds it while that scene is
    // itself still being added.
    const std::vector<std::string> expected = {
        "0 caption Initializing...", "0 caption クォレンタ", "0 add-scene 200", "0 add-scene 150",
        "1 remove-scene 150"};
    std::vector<std::string> relevant;
    for (const auto& line : result.events) {
        if (line.find("caption") != std::string::npos || line.find("scene") != std::string::npos) {
            relevant.push_back(line);
        }
    }
    EXPECT_EQ(relevant, expected);
    EXPECT_EQ(topUpdates, 2);  // the scene above the removed one still ran in frame 1
}

TEST(FrameLoop, FailedStartShowsTheBoxAndReportsFailure)
{
    Reset();
    std::vector<std::string> events;
    kit::HeadlessOptions options;
    options.failStart = true;
    options.events = &events;
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    ProgramOptions program;
    program.firstScene = &MakeHoldProbe;
    testing::internal::CaptureStderr();
    const int status = RunProgram(program);
    const std::string err = testing::internal::GetCapturedStderr();
    // The backend was given a pointer to the local events list, so it is dropped before the test
    // returns.
    kit::SetBackend(nullptr);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(leftSeen.empty());
    EXPECT_NE(err.find("could not start"), std::string::npos);
    bool boxShown = false;
    for (const auto& line : events) boxShown |= line == "0 message 起動失敗! | ヘッドレス実行の初期化に失敗しました。";
    EXPECT_TRUE(boxShown);
}

}  // namespace
