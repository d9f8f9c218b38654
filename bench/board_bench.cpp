// Preparation of the largest board ("Extra", 640 x 480 picture): the cost of each stage's frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/shared_state.h"
#include "app/program.h"
#include "bench/bench_kit.h"
#include "game/game_main.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/kit.h"

namespace {

const std::string kPicture = std::string(QUORENTA_SOURCE_DIR) + "/res/img/solve/0.png";

// The headless kit, recording draws as the game does.
void StartKit() { RestartKit(kit::MakeHeadlessBackend({}), true); }

// Times the frame whose preparation step finds `stage`; kMakeImages includes the shuffle.
// Each iteration builds a fresh scene outside the timing, so the count is fixed. kNewPieces' 40
// piece images take their pixels from memory the kit readies at start-up and keeps, so the
// first game of a run costs the same as these.
void BM_PrepareStage(benchmark::State& state)
{
    StartKit();
    const auto stage = static_cast<PrepStage>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<sGameMain>(3, kPicture.c_str());
        game->Init();
        while (game->Preparation().Stage() < stage) game->PrepareStep();
        state.ResumeTiming();
        game->PrepareStep();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrepareStage)
    ->Arg(static_cast<int>(PrepStage::kNewPieces))
    ->Arg(static_cast<int>(PrepStage::kCopyPieces))
    ->Arg(static_cast<int>(PrepStage::kCutTriangles))
    ->Arg(static_cast<int>(PrepStage::kMakeImages))
    ->Arg(static_cast<int>(PrepStage::kPreparingScreen))
    ->Arg(static_cast<int>(PrepStage::kWipe))
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The scene's construction: both loads of the picture and the layout.
void BM_ConstructGame(benchmark::State& state)
{
    StartKit();
    for (auto _ : state) {
        sGameMain game(3, kPicture.c_str());
        const bool runs = game.Preparation().Runs();
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_ConstructGame)->Unit(benchmark::kMicrosecond);

}  // namespace
