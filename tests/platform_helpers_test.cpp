// The platform layer's small helpers: mapped blocks, the worker thread and the smooth scaler of the window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/platform/memory.h"
#include "kit/platform/program_folder.h"
#include "kit/platform/sdl/scale_smooth.h"
#include "kit/platform/worker_thread.h"

namespace {

// Three map and free rounds per size check that a block is zeroed afresh: each round leaves ones
// behind, so memory handed out again with its old contents would fail the zero check. One byte in
// every 4096 is probed, which makes 512 probes for the 2 MiB block and 1536 for the 6 MiB one.
TEST(MappedBlock, AlignedZeroedWritableAndGivenBack)
{
    constexpr std::size_t kAlign = 2u << 20;
    for (std::size_t size : {kAlign, 3 * kAlign}) {
        for (int round = 0; round < 3; ++round) {
            char* base = kit::MapBlock(size, kAlign);
            ASSERT_NE(base, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) % kAlign, 0u) << size;
            for (std::size_t i = 0; i < size; i += 4096) {
                ASSERT_EQ(base[i], 0) << i;
                base[i] = 1;
            }
            base[size - 1] = 1;  // the whole block is there, to its last byte
            kit::FreeBlock(base, size);
        }
    }
}

// Atomic because the worker thread adds to it while the test thread reads it. It is not reset
// between rounds, so after round n the test expects exactly n.
std::atomic<int> workDone{0};
void Work() { workDone.fetch_add(1); }

TEST(WorkerThread, RunsTheWorkAndCanBeStartedAgainAfterAJoin)
{
    ASSERT_TRUE(kit::WorkerThread::Available());
    kit::WorkerThread worker;
    EXPECT_FALSE(worker.Running());
    for (int round = 1; round <= 3; ++round) {
        worker.Start(&Work);
        // Work may already have returned here, so Running() has to stay true from Start until
        // Join, not just while the function executes.
        EXPECT_TRUE(worker.Running());
        worker.Join();
        EXPECT_FALSE(worker.Running());
        EXPECT_EQ(workDone.load(), round);
    }
}

// ScaleSmooth is given no source size, so frame must hold 640 x 640 pixels, as it does in all the
// callers. The row pitch is in bytes without padding: 960 pixels make 3840.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& frame, int size)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    kit::ScaleSmooth(frame.data(), reinterpret_cast<std::uint8_t*>(out.data()), size * 4, size, size);
    return out;
}

TEST(ScaleSmooth, SameSizeIsTheFrameAndFlatColoursStayExactAtEverySize)
{
    // The fixed seed keeps the noise repeatable. Neighbouring pixels differ almost everywhere, so
    // any blending at equal size would show.
    std::mt19937 random(7);
    std::vector<std::uint32_t> frame(640 * 640);
    for (std::uint32_t& p : frame) p = 0xFF000000u | (random() & 0xFFFFFFu);
    EXPECT_EQ(Scaled(frame, 640), frame);

    const std::vector<std::uint32_t> flat(640 * 640, 0xFF3A7FC4u);
    // Half size, then 125, 150, 175 and 200 %. Blend weights that fall short of a whole, or a
    // rounding loss, would shift a channel of the flat colour.
    for (int size : {320, 800, 960, 1120, 1280}) {
        const auto out = Scaled(flat, size);
        for (std::uint32_t p : out) ASSERT_EQ(p, 0xFF3A7FC4u) << size;
    }
}

TEST(ScaleSmooth, AnEdgeBlendsOnlyWhereItLies)
{
    // Black left half, white right half: at 150 % every row goes black, a short ramp, white.
    std::vector<std::uint32_t> frame(640 * 640);
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 640; ++x) frame[static_cast<std::size_t>(y * 640 + x)] = x < 320 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    const auto out = Scaled(frame, 960);
    for (int y : {0, 479, 959}) {
        const std::uint32_t* row = &out[static_cast<std::size_t>(y) * 960];
        for (int x = 0; x < 478; ++x) ASSERT_EQ(row[x], 0xFF000000u) << x;
        for (int x = 482; x < 960; ++x) ASSERT_EQ(row[x], 0xFFFFFFFFu) << x;
        // The edge at source column 320 lands at 320 * 960 / 640 = 480, so the ramp may take two
        // columns on either side, 478 to 481. The last step compares with column 482, already
        // known to be white.
        for (int x = 478; x < 482; ++x) {
            ASSERT_LE(row[x] & 0xFF, row[x + 1] & 0xFF) << x;  // rises from black to white
            ASSERT_EQ(row[x] & 0xFF, (row[x] >> 16) & 0xFF);   // grey: the channels move together
        }
    }
}

}  // namespace

// The language a Linux desktop asks for, as gettext reads it.
TEST(PlayerLanguage, JapaneseWhereTheLocaleOrLanguageListAsksForIt)
{
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        bool japanese;
    } cases[] = {
        {"", "", "", "", false},                            // nothing set: C
        {"", "", "ja_JP.UTF-8", "", true},
        {"", "", "en_GB.UTF-8", "", false},
        {"", "ja_JP.UTF-8", "en_GB.UTF-8", "", true},       // messages before the whole locale
        {"en_US.UTF-8", "ja_JP.UTF-8", "", "", false},      // LC_ALL before both
        {"", "", "en_GB.UTF-8", "ja:en", true},             // LANGUAGE's first choice
        {"", "", "ja_JP.UTF-8", "en_GB:ja", false},
        {"", "", "C.UTF-8", "ja", false},                   // ignored over plain C
        {"", "", "", "ja", false},
    };
    // The order must match the values array in the loop below, since both are indexed by the same
    // i.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::string saved[4];
    bool wasSet[4];
    for (int i = 0; i < 4; ++i) {
        const char* value = std::getenv(names[i]);
        wasSet[i] = value != nullptr;
        // Copied into a string because the setenv calls below may invalidate the pointer from
        // getenv. wasSet keeps a variable that was unset apart from one that was set but empty.
        if (value) saved[i] = value;
    }
    for (const auto& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang, c.language};
        // An empty string leaves the variable set, so these cases also require that an empty value
        // counts as no choice. The check after this is an EXPECT, so a failing case still reaches
        // the restoring loop.
        for (int i = 0; i < 4; ++i) setenv(names[i], values[i], 1);
        EXPECT_EQ(kit::PlayerReadsJapanese(), c.japanese)
            << c.lcAll << " | " << c.lcMessages << " | " << c.lang << " | " << c.language;
    }
    for (int i = 0; i < 4; ++i) {
        if (wasSet[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}
