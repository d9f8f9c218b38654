// Whole frames of the real game on the headless kit, each against a memcpy of the frame, and the start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/program.h"
#include "app/scene_list.h"
#include "game/game_main.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/draw/draw_internal.h"
#include "kit/draw/frame_changes.h"
#include "bench/frame_yardstick.h"
#include "bench/bench_kit.h"
#include "kit/kit.h"
#include "kit/draw/png_io.h"
#include "scenes/pic_selector.h"
#include "scenes/title.h"
#include "tests/support/game_plan.h"
#include "tests/support/scripted_backend.h"

extern char** environ;

namespace {

constexpr int N = KIT_FRAME_SIZE;

// The platform under the benchmarks: the mouse stays where the benchmark puts it, and
// questions are answered no.
ScriptedControls controls;

// The mouse at rest, off the board and the buttons, no button down.
void RestMouse()
{
    controls.x = kRestX;
    controls.y = kRestY;
    controls.buttons = 0;
}

// The kit on the benchmark platform, the shared font made as the program makes it, and the
// working directory at the data (the scenes load res/ relative to it).
void StartKit()
{
    if (chdir(QUORENTA_SOURCE_DIR) != 0) std::perror("chdir");
    // Whole frames drawn at once: the cost of a frame where everything changes.
    RestartKit(MakeScriptedBackend(&controls), false);
    kit::ResetDrawState();
    RestMouse();
    uiFont = KitFontNew("メイリオ", 16, 1, 0);
}

// One frame of the loop without the event pump and the present.
void Frame()
{
    KitClearFrame();
    RunScenePass();
}

// Times `frames` (each one frame of the game, state reset first by `prepare`) in thread
// CPU time and reports the ratio to the memcpy.
template <typename Prepare>
void TimeFrames(benchmark::State& state, const char* name, Prepare prepare)
{
    const double memcpyNs = MemcpyNanoseconds();
    ThreadClock::duration spent{};
    for (auto _ : state) {
        prepare();
        const auto start = ThreadClock::now();
        Frame();
        benchmark::DoNotOptimize(kit::FramePixels());
        benchmark::ClobberMemory();
        spent += ThreadClock::now() - start;
    }
    const double perFrame = std::chrono::duration<double, std::nano>(spent).count() /
                            static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["memcpy_x"] = perFrame / memcpyNs;
    state.counters["frame_us"] = perFrame / 1000.0;
    // QUORENTA_BENCH_SHOTS=DIR keeps the measured frame as DIR/<benchmark>.png, to see what was timed.
    if (const char* dir = std::getenv("QUORENTA_BENCH_SHOTS")) {
        const std::string path = std::string(dir) + "/" + name + ".png";
        kit::WritePng(path.c_str(), kit::FramePixels(), N, N);
    }
}

void BM_FrameMemcpy(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(MemcpyNanoseconds());
    state.counters["memcpy_us"] = MemcpyNanoseconds() / 1000.0;
}
BENCHMARK(BM_FrameMemcpy)->Iterations(1);

// The title with the mouse on "ゲームスタート" (its entry lit).
void BM_GameFrameTitle(benchmark::State& state)
{
    StartKit();
    AddScene(new sTitle(), 100);
    controls.x = 320;
    controls.y = 400;
    for (int i = 0; i < 3; ++i) Frame();
    TimeFrames(state, "title", [] {});
    DestroyAllScenes();
}
BENCHMARK(BM_GameFrameTitle);

// The picture selection with a picture chosen and the mouse on "決定".
void BM_GameFramePictures(benchmark::State& state)
{
    StartKit();
    auto* selector = new sPicSelector(0);
    AddScene(selector, 200);
    selector->picture = 0;
    controls.x = 320;
    controls.y = 520;
    for (int i = 0; i < 3; ++i) Frame();
    TimeFrames(state, "pictures", [] {});
    DestroyAllScenes();
}
BENCHMARK(BM_GameFramePictures);

// An "Extra" game on the first picture, run through its preparation and wipe to play.
sGameMain* StartExtraGame()
{
    StartKit();
    auto* game = new sGameMain(3, "res/img/solve/0.png");
    AddScene(game, 400);
    for (int i = 0; i < 400 && game->Play().State() != PlayState::kInstructions; ++i) Frame();
    game->SetPlayStateForTest(PlayState::kPlaying);
    Frame();
    return game;
}

// Play on "Extra": a rotation halfway through, the mouse on the turning hexagon (its outline
// pulsing), the underlay at its steady brightness.
void BM_GameFrameExtraPlay(benchmark::State& state)
{
    sGameMain* game = StartExtraGame();
    const int hr = game->Board().hexRows / 2;
    const int hc = game->Board().hexCols / 2;
    game->View().HexagonCentre(hr, hc, &controls.x, &controls.y);
    game->StartRotation(hr, hc, false, 1);
    const std::int32_t playFrame = game->Play().FramesPlayed();
    TimeFrames(state, "extra_play", [&] {
        game->MovesForTest().SetAnimFrameForTest(5);
        game->SetClockForTest(playFrame, game->Play().ClearedAt());
    });
    DestroyAllScenes();
}
BENCHMARK(BM_GameFrameExtraPlay);

// Flashing cells of the clear animation `d` frames in.
int FlashingCells(const sGameMain& game, int d)
{
    int count = 0;
    for (int i = 0; i < game.Board().CellCount(); ++i) {
        const int r = i / game.Board().triCols;
        if (!game.Board().IsCellCovered(r, i % game.Board().triCols)) continue;
        const int amount = ((120 / (game.Board().triRows + 1)) * r - d) * 255 / 60 + 255;
        if (amount >= 0 && amount <= 255) ++count;
    }
    return count;
}

// The clear animation on "Extra" at the frame with the most rows flashing: the banner over
// the sliding status bar and the underlay brightening. Iterations take two neighbouring
// frames in turn, so the underlay's brightness changes every frame as in the game.
void BM_GameFrameExtraClear(benchmark::State& state)
{
    sGameMain* game = StartExtraGame();
    int best = 20;
    for (int d = 20; d < 100; ++d)
        if (FlashingCells(*game, d) > FlashingCells(*game, best)) best = d;
    game->SetPlayStateForTest(PlayState::kClearAnimation);
    game->MovesForTest().SetAnimFrameForTest(-1);
    RestMouse();
    int turn = 0;
    TimeFrames(state, "extra_clear", [&] {
        game->SetPlayStateForTest(PlayState::kClearAnimation);
        game->SetClockForTest(1000 + best + (turn++ & 1), 1000);
    });
    state.counters["flashing"] = FlashingCells(*game, best);
    DestroyAllScenes();
}
BENCHMARK(BM_GameFrameExtraClear);

// The results of a finished "Extra" game.
void BM_GameFrameExtraResults(benchmark::State& state)
{
    sGameMain* game = StartExtraGame();
    game->MovesForTest().SetMoveCountForTest(123);
    game->SetPlayStateForTest(PlayState::kResults);
    RestMouse();
    TimeFrames(state, "extra_results", [&] { game->SetClockForTest(7345 + 200, 7345); });
    DestroyAllScenes();
}
BENCHMARK(BM_GameFrameExtraResults);

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Start-up inside a fresh child of this process, from RunProgram to the first present:
// the kit, the fonts and the title's images start from nothing, as in a new program.
void BM_StartupToFirstFrameInProcess(benchmark::State& state)
{
    StartKit();
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            KitShutdown();
            kit::HeadlessOptions options;
            options.frames = 1;
            const auto start = std::chrono::steady_clock::now();
            double seconds = -1;
            options.onPresent = [&](int, const std::uint32_t*) {
                if (seconds < 0) seconds = Seconds(std::chrono::steady_clock::now() - start);
            };
            kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
            RunProgram();
            const ssize_t written = write(pipeEnds[1], &seconds, sizeof seconds);
            _exit(written == sizeof seconds ? 0 : 1);
        }
        close(pipeEnds[1]);
        double seconds = -1;
        const ssize_t got = read(pipeEnds[0], &seconds, sizeof seconds);
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != sizeof seconds || seconds < 0) {
            state.SkipWithError("the child presented no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstFrameInProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The runner next to this executable, or empty.
std::string ReplayPath()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    self[length] = '\0';
    std::string replay(self);
    replay = replay.substr(0, replay.rfind('/') + 1) + "quorenta-replay";
    return access(replay.c_str(), X_OK) == 0 ? replay : std::string();
}

// Runs the runner with `args` (stdout and stderr dropped) and `env` added to the environment;
// returns its exit status (-1 on failure) and its peak resident memory in KiB.
int RunReplay(const std::string& replay, std::vector<std::string> args, const std::vector<std::string>& env,
              long* maxRssKiB)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), "quorenta-replay");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int failed = posix_spawn(&child, replay.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
    if (maxRssKiB) *maxRssKiB = usage.ru_maxrss;
    return WEXITSTATUS(status);
}

// The whole headless program, `quorenta-replay --frames 1`: process start, libraries, kit,
// title, one frame presented, shutdown and exit, in wall time.
void BM_StartupReplayProcess(benchmark::State& state)
{
    const std::string replay = ReplayPath();
    if (replay.empty() || chdir(QUORENTA_SOURCE_DIR) != 0) {
        state.SkipWithError("quorenta-replay not built next to the benchmarks");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = RunReplay(replay, {"--frames", "1"}, {}, nullptr);
        const auto spent = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("quorenta-replay failed");
            return;
        }
        state.SetIterationTime(Seconds(spent));
    }
}
BENCHMARK(BM_StartupReplayProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

constexpr std::uint32_t kWholeGameSeed = 20240917;

// The runner and one whole "Extra" game through the menus written as its input file under
// `base`; false (with the benchmark skipped) when either cannot be had.
bool PrepareWholeExtraGame(benchmark::State& state, const std::string& base, std::string* replay,
                           std::string* input, GamePlan* plan)
{
    *replay = ReplayPath();
    if (replay->empty() || chdir(QUORENTA_SOURCE_DIR) != 0) {
        state.SkipWithError("quorenta-replay not built next to the benchmarks");
        return false;
    }
    *plan = PlanGames(kWholeGameSeed, {{3, 0}});
    if (plan->games.empty()) {
        state.SkipWithError("the shuffle could not be mirrored");
        return false;
    }
    *input = base + "-input.txt";
    std::ofstream(*input) << plan->script;
    return true;
}

// Peak resident memory of the runner playing a whole "Extra" game through the menus, from the
// first title to the next one, solved by undoing its seeded shuffle.
void BM_WholeGamePeakMemory(benchmark::State& state)
{
    const std::string dir = "/tmp/quorenta-bench-" + std::to_string(getpid());
    std::string replay;
    std::string input;
    GamePlan plan;
    if (!PrepareWholeExtraGame(state, dir, &replay, &input, &plan)) return;
    const std::string events = dir + "-events.txt";
    long peak = 0;
    for (auto _ : state) {
        long rss = 0;
        const std::vector<std::string> args = {"--input", input, "--events", events, "--frames",
                                               std::to_string(plan.frames)};
        const int status = RunReplay(replay, args, {"QUORENTA_SEED=" + std::to_string(kWholeGameSeed)}, &rss);
        if (status != 0) {
            state.SkipWithError("quorenta-replay failed");
            break;
        }
        peak = std::max(peak, rss);
    }
    // The game must really have been played to its end: the return to the title was added.
    std::ifstream log(events);
    bool returned = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find("add-scene 999") != std::string::npos) returned = true;
    }
    std::remove(input.c_str());
    std::remove(events.c_str());
    if (!returned) state.SkipWithError("the game was not finished");
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_WholeGamePeakMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Every frame's work in a whole "Extra" game through the menus, played at the window's 60 Hz
// pace (so that work done ahead of need has its time): the worst frame and the 99th percentile.
void BM_WholeGameFrameTimes(benchmark::State& state)
{
    const std::string base = "/tmp/quorenta-bench-times-" + std::to_string(getpid());
    std::string replay;
    std::string input;
    GamePlan plan;
    if (!PrepareWholeExtraGame(state, base, &replay, &input, &plan)) return;
    const std::string times = base + "-times.txt";
    std::vector<long long> work;
    for (auto _ : state) {
        const std::vector<std::string> args = {"--input", input, "--frames", std::to_string(plan.frames), "--pace", "60"};
        if (RunReplay(replay, args, {"QUORENTA_SEED=" + std::to_string(kWholeGameSeed), "QUORENTA_FRAME_TIMES=" + times},
                      nullptr) != 0) {
            state.SkipWithError("quorenta-replay failed");
            break;
        }
        std::ifstream lines(times);
        int frame = 0;
        long long us = 0;
        while (lines >> frame >> us) work.push_back(us);
    }
    std::remove(input.c_str());
    std::remove(times.c_str());
    if (work.empty()) return;
    std::sort(work.begin(), work.end());
    state.counters["frames"] = static_cast<double>(work.size());
    state.counters["worst_ms"] = static_cast<double>(work.back()) / 1000.0;
    state.counters["p99_ms"] = static_cast<double>(work[work.size() * 99 / 100]) / 1000.0;
    state.counters["median_ms"] = static_cast<double>(work[work.size() / 2]) / 1000.0;
}
BENCHMARK(BM_WholeGameFrameTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
