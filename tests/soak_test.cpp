// Soak: many whole games in a row; kit handles and heap use come back to the same level at every title.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "kit/platform/backend.h"
#include "kit/platform/headless/backend_headless.h"
#include "kit/system/handles.h"
#include "tests/support/game_plan.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORENTA_ASAN 1
// From the AddressSanitizer runtime (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr std::uint32_t kSeed = 4242;

// Bytes the program has allocated and not freed.
std::size_t HeapInUse()
{
#ifdef QUORENTA_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

int SoakGames()
{
    if (const char* text = std::getenv("QUORENTA_SOAK_GAMES")) {
        const int n = std::atoi(text);
        if (n >= 3) return n;
    }
#ifdef QUORENTA_ASAN
    return 16;  // the sanitizer build is several times slower; the full soak runs in the normal build
#else
    return 50;
#endif
}

struct TitleSample {
    int handles[4] = {0, 0, 0, 0};
    std::size_t heap = 0;
};

TEST(Soak, GamesInARowLeaveNoHandlesOrMemoryBehind)
{
    const int games = SoakGames();
    std::vector<GameChoice> choices;
    for (int g = 0; g < games; ++g) choices.push_back({g % 4, g % 6});
    const GamePlan plan = PlanGames(kSeed, choices);
    ASSERT_EQ(static_cast<int>(plan.games.size()), games);

    // Sampled in the second frame of every title: the first, then one per return.
    std::vector<int> sampleFrames = {2};
    for (const PlannedGame& game : plan.games) sampleFrames.push_back(game.titleAdded + 1);
    std::vector<TitleSample> samples;
    std::size_t next = 0;

    kit::HeadlessOptions options;
    std::string error;
    ASSERT_TRUE(kit::ParseInputScript(plan.script, &options.input, &error)) << error;
    options.frames = plan.frames;
    // No event log: it would grow with every game on the test's side.
    options.onPresent = [&](int frame, const std::uint32_t*) {
        if (next >= sampleFrames.size() || frame != sampleFrames[next]) return;
        ++next;
        TitleSample sample;
        const kit::HandleKind kinds[] = {kit::HandleKind::Image, kit::HandleKind::SoftImage, kit::HandleKind::Font,
                                         kit::HandleKind::Sound};
        for (int k = 0; k < 4; ++k) sample.handles[k] = kit::LiveHandleCount(kinds[k]);
        sample.heap = HeapInUse();
        samples.push_back(sample);
    };
    setenv("QUORENTA_SEED", std::to_string(kSeed).c_str(), 1);
    kit::SetBackend(kit::MakeHeadlessBackend(std::move(options)));
    const int status = RunProgram();
    kit::SetBackend(nullptr);
    unsetenv("QUORENTA_SEED");
    ASSERT_EQ(status, 0);
    ASSERT_EQ(samples.size(), sampleFrames.size()) << "the run did not return to the title after every game";

    const char* names[] = {"images", "soft images", "fonts", "sounds"};
    for (std::size_t i = 1; i < samples.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(samples[i].handles[k], samples[0].handles[k]) << names[k] << " after game " << i;
        }
    }

    // Heap use must not creep up game by game. Glyph and font caches warm up over the
    // first games and then settle within a few kilobytes; a game's pictures and pieces take
    // megabytes, so a leak of even one small piece image per game shows at once.
    const std::size_t warm = std::min<std::size_t>(4, samples.size() / 2);
    const std::size_t half = samples.size() / 2;
    std::string trace;
    for (const TitleSample& sample : samples) trace += std::to_string(sample.heap) + " ";
    RecordProperty("heap_at_titles", trace);
    EXPECT_LE(samples.back().heap, samples[half].heap + 32 * 1024)
        << "heap in use grew over the second half of the run; at each title: " << trace;
    for (std::size_t i = warm; i < samples.size(); ++i) {
        EXPECT_LE(samples[i].heap, samples[warm].heap + 128 * 1024)
            << "after game " << i << "; heap in use at each title: " << trace;
    }
}

}  // namespace
