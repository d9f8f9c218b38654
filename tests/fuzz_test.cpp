// Fuzz: random mouse, clicks and close presses through every phase, checking the board's invariants every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/program.h"
#include "app/scene_list.h"
#include "game/board_model.h"
#include "game/game_main.h"
#include "kit/kit.h"
#include "kit/platform/backend.h"
#include "tests/support/game_plan.h"
#include "tests/support/scenes.h"
#include "tests/support/scripted_backend.h"

namespace {

// Drives the whole program on a scripted backend with seeded random input and checks the board
// after each frame. RunProgram calls back into the Fuzzer: Answer() for a yes or no, AfterFrame()
// once a frame is presented. AfterFrame() first checks the game against a shadow board, then sets
// the mouse for the frame to come. The fuzzer's shuffle mirror and the program's QUORENTA_SEED get
// the same number, so the shadow can follow the game's shuffle. The phase counts are shared by all
// runs of the test, which at the end demands that every listed phase was reached.
int EnvCount(const char* name, int fallback)
{
    if (const char* text = std::getenv(name)) {
        // Text that is no number gives 0 from atoi, so "abc", "0" and "-3" all end in the
        // fallback.
        const int n = std::atoi(text);
        if (n > 0) return n;
    }
    return fallback;
}

// One hexagon turn as RotateHexagon takes it: a left click makes dir 0, a right click dir 1.
struct Turn {
    Hex hex;
    int dir = 0;
};

// Plays the whole program with biased random input, one decision per frame: mostly
// aimless, but steered through the menus and, after a while of random turns, back to a
// solved board by undoing every turn it saw (the shuffle's included), so that games end and
// every phase is visited.
class Fuzzer {
public:
    // The seed feeds both the random input and the mirror of the program's shuffle. The callbacks
    // hold this, so the object must stay in place until the run is over.
    Fuzzer(std::uint32_t seed, int frames) : rng_(seed), mirror_(seed)
    {
        controls.x = kRestX;
        controls.y = kRestY;
        controls.frames = frames;
        controls.decide = [this] { return Answer(); };
        controls.onPresent = [this](int frame, const std::uint32_t*) { AfterFrame(frame); };
    }
    Fuzzer(const Fuzzer&) = delete;
    Fuzzer& operator=(const Fuzzer&) = delete;

    // The fake platform the run is on; the fuzzer moves its mouse after every frame.
    ScriptedControls controls;
    int lastFrame = 0;
    bool failed = false;
    // Must be set before the run, since both callbacks count into it.
    std::map<std::string, int>* phases = nullptr;

    bool Answer()
    {
        const bool yes = Chance(0.15);
        ++(*phases)[yes ? "answered yes" : "answered no"];
        return yes;
    }

    void AfterFrame(int frame)
    {
        lastFrame = frame;
        const sGameMain* game = SceneAt<const sGameMain>(400);
        CheckGame(game, frame);
        ++(*phases)[Phase(game)];
        if (game) ++(*phases)["game " + std::to_string(static_cast<int>(game->Play().State()))];
        // While a button is down no other input is drawn, so a press lasts at least one frame and
        // 1.25 frames on average.
        if (controls.buttons != 0) {
            // Usually a click; sometimes a hold over several frames.
            if (Chance(0.8)) controls.buttons = 0;
            return;
        }
        if (Chance(0.3)) Move(Uniform(-40, 680), Uniform(-40, 680));
        // Gives button 1, 2 or 4. A later press in the same call replaces this one.
        if (Chance(0.01)) Press(Uniform(-40, 680), Uniform(-40, 680), 1 << Uniform(0, 2));
        const bool asks = game && game->Play().AsksBeforeQuit();
        if (Chance(asks ? 0.01 : 0.0005)) ++controls.closePresses;  // outside the game a press ends the run

        // The order of these tests matters where layers overlap: 150 is asked before 100, and the
        // title gets no clicks of its own while 999 is up.
        if (HasLayer(150)) {
            if (Chance(0.05)) Press(Uniform(0, 639), Uniform(0, 639), 1);
        } else if (HasLayer(100) && !HasLayer(999)) {
            if (Chance(0.08)) Press(Uniform(192, 447), Uniform(352, 415), 1);
            if (Chance(0.01)) Press(Uniform(192, 447), Uniform(416, 479), 1);
        } else if (HasLayer(300)) {
            if (Chance(0.1)) Press(Uniform(192, 319), 256 + 64 * Uniform(0, 3) + Uniform(0, 47), 1);
        } else if (HasLayer(200)) {
            const int k = Uniform(0, 5);
            // Six tiles of 128 pixels, three to a row: k = 4 is column 1 of row 1, so x is 256 to
            // 383 and y is 328 to 455.
            if (Chance(0.1)) Press(96 + 160 * (k % 3) + Uniform(0, 127), 176 + 152 * (k / 3) + Uniform(0, 127), 1);
            if (Chance(0.08)) Press(Uniform(240, 399), Uniform(504, 535), 1);
        } else if (game) {
            PlayGame(*game);
        }
    }

private:
    // All chances and coordinates come from the one rng_, so adding or moving a draw changes
    // everything a seed plays afterwards.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    void Move(int mx, int my)
    {
        controls.x = mx;
        controls.y = my;
    }
    void Press(int mx, int my, int b)
    {
        Move(mx, my);
        controls.buttons = b;
    }

    // These names are the keys the test looks up at its end, so a change here must be made there
    // too.
    std::string Phase(const sGameMain* game) const
    {
        if (HasLayer(999)) return "return transition";
        if (HasLayer(150)) return "credits";
        if (game) return "game";
        if (HasLayer(100)) return "title";
        if (HasLayer(300)) return "difficulty";
        if (HasLayer(200)) return "picture";
        return "none";
    }

    // Plays in two stages: random clicks until the budget is spent, then the turns in history_
    // taken back one by one until the board is solved.
    void PlayGame(const sGameMain& game)
    {
        if (game.Play().State() == PlayState::kInstructions || game.Play().State() == PlayState::kResults) {
            if (Chance(0.05)) Press(Uniform(0, 639), Uniform(0, 639), 1);
            return;
        }
        if (game.Play().State() != PlayState::kPlaying) return;
        if (!solving_) {
            if (Chance(0.08)) {
                const int r = Uniform(0, game.Board().hexRows - 1);
                const int c = Uniform(0, game.Board().hexCols - 1);
                if (game.Board().hexPresent[r][c]) {
                    const auto point = HexagonPoint(game.Difficulty(), picture_, {r, c});
                    Press(point.first, point.second, Chance(0.5) ? 1 : 2);
                    // Counts presses sent, whether or not they turned anything.
                    ++randomClicks_;
                }
            }
            if (Chance(0.02)) Press(Uniform(512, 623), Uniform(16, 47), 1);  // undo
            if (Chance(0.02)) Move(Uniform(384, 495), Uniform(16, 47));      // finished picture
            solving_ = randomClicks_ >= clickBudget_;
            return;
        }
        // Undo the last turn not yet undone, once the previous one has finished.
        if (game.Moves().AnimFrame() != -1 || history_.empty() || Chance(0.5)) return;
        // The entry stays in history_ until CheckGame() sees the board turn back, so a press that
        // has no effect is simply tried again.
        const Turn& last = history_.back();
        const auto point = HexagonPoint(game.Difficulty(), picture_, last.hex);
        Press(point.first, point.second, last.dir == 1 ? 1 : 2);  // left turns anticlockwise (0)
    }

    // Order counts here: the new game is set up first, the size and range of pieceAt are checked
    // before it is used as an index, and the comparison with the shadow comes last.
    void CheckGame(const sGameMain* game, int frame)
    {
        if (!game) {
            inGame_ = false;
            return;
        }
        // Reports the first failure alone, since what follows from it would only bury the cause.
        auto fail = [&](const std::string& what) {
            if (!failed) ADD_FAILURE() << "frame " << frame << ", play state " << static_cast<int>(game->Play().State()) << ": " << what;
            failed = true;
            controls.gone = true;  // the run ends at the next event pump
        };
        // A new game is told by the scene's absence in an earlier frame, which cleared inGame_.
        if (!inGame_) {
            // A new game: it shuffles before its opening wipe.
            inGame_ = true;
            shuffled_ = false;
            solving_ = false;
            randomClicks_ = 0;
            clickBudget_ = Uniform(0, 8);
            history_.clear();
            shadow_ = BoardModel::ForDifficulty(game->Difficulty());
            // HexagonPoint() needs the picture's number, which is found again from its path.
            for (int k = 0; k < 6; ++k) {
                if (game->PicturePath() == "res/img/solve/" + std::to_string(k) + ".png") picture_ = k;
            }
        }
        const std::int32_t cells = game->Board().CellCount();
        if (static_cast<std::int32_t>(game->Board().pieceAt.size()) != cells) return fail("pieceAt has the wrong size");
        std::vector<bool> seen(static_cast<std::size_t>(cells), false);
        for (std::int32_t i = 0; i < cells; ++i) {
            const std::int32_t p = game->Board().pieceAt[i];
            // The range is tested first because p indexes seen. With the right size, no piece out
            // of range and none twice, every piece is there once.
            if (p < 0 || p >= cells || seen[p]) return fail("pieceAt is not a permutation");
            seen[p] = true;
            // No hexagon reaches an uncovered cell, so its own piece must still be in it.
            if (!game->Board().IsCellCovered(i / game->Board().triCols, i % game->Board().triCols) && p != i) {
                return fail("uncovered cell " + std::to_string(i) + " holds piece " + std::to_string(p));
            }
        }
        // -1 means that nothing is turning; otherwise the frame must lie in 0 to length - 1.
        if (game->Moves().AnimFrame() != -1 && (game->Moves().AnimFrame() < 0 || game->Moves().AnimFrame() >= game->Moves().AnimLength())) {
            return fail("animFrame " + std::to_string(game->Moves().AnimFrame()) + " outside 0.." +
                        std::to_string(game->Moves().AnimLength() - 1));
        }

        // Runs once per game, which keeps the mirror at the same game as the program. The
        // shuffle's turns go into history_ as well, or undoing could not reach the solved board.
        if (!shuffled_ && game->Play().State() >= PlayState::kWipe) {
            shuffled_ = true;
            for (const Hex& hex : mirror_.Next(game->Difficulty())) {
                shadow_.RotateHexagon(hex.row, hex.col, 1);
                history_.push_back({hex, 1});
            }
        }
        if (!shuffled_ || game->Board().pieceAt == shadow_.pieceAt) return;
        // Every change of the board is one hexagon turn.
        for (int r = 0; r < shadow_.hexRows; ++r) {
            for (int c = 0; c < shadow_.hexCols; ++c) {
                if (!shadow_.hexPresent[r][c]) continue;
                for (int dir = 0; dir < 2; ++dir) {
                    BoardModel next = shadow_;
                    next.RotateHexagon(r, c, dir);
                    if (next.pieceAt != game->Board().pieceAt) continue;
                    shadow_ = next;
                    // A turn that reverses the last one cancels it: after (2,1) dir 1, a turn of
                    // (2,1) dir 0 leaves history_ one shorter. This covers solving clicks and the
                    // undo button alike.
                    if (!history_.empty() && history_.back().hex.row == r && history_.back().hex.col == c &&
                        history_.back().dir != dir) {
                        history_.pop_back();
                    } else {
                        history_.push_back({{r, c}, dir});
                    }
                    return;
                }
            }
        }
        fail("the board changed by something other than one hexagon turn");
    }

    std::mt19937 rng_;
    ShuffleMirror mirror_;
    BoardModel shadow_;
    std::vector<Turn> history_;
    bool inGame_ = false;
    bool shuffled_ = false;
    bool solving_ = false;
    int randomClicks_ = 0;
    int clickBudget_ = 0;
    int picture_ = 0;
};

TEST(Fuzz, RandomInputInEveryPhaseKeepsTheBoardSound)
{
    // CI runs a fixed set; QUORENTA_FUZZ_FRAMES and QUORENTA_FUZZ_SEEDS run longer by hand.
    const int frames = EnvCount("QUORENTA_FUZZ_FRAMES", 6000);
    const int seeds = EnvCount("QUORENTA_FUZZ_SEEDS", 4);
    std::map<std::string, int> phases;
    int runs = 0;
    for (int s = 1; s <= seeds; ++s) {
        // A run that ends early (a close press, a yes) starts again on the next sub-seed.
        int left = frames;
        for (std::uint32_t sub = 0; left > 0; ++sub) {
            // Seed 2 plays 2000, 2001, 2002 and so on, apart from the other seeds for the first
            // thousand runs.
            const std::uint32_t seed = static_cast<std::uint32_t>(s) * 1000u + sub;
            SCOPED_TRACE("fuzz seed " + std::to_string(seed));
            Fuzzer fuzzer(seed, left);
            fuzzer.phases = &phases;
            setenv("QUORENTA_SEED", std::to_string(seed).c_str(), 1);
            kit::SetBackend(MakeScriptedBackend(&fuzzer.controls));
            const int status = RunProgram();
            const int ran = fuzzer.lastFrame;
            // The backend points into fuzzer.controls, so it is taken out while the fuzzer still
            // exists, and before the assertions, which may leave the test.
            kit::SetBackend(nullptr);
            unsetenv("QUORENTA_SEED");
            ++runs;
            ASSERT_EQ(status, 0);
            ASSERT_FALSE(fuzzer.failed);
            // Takes off at least one frame, so a run that ends in frame 0 cannot keep the loop
            // going for ever.
            left -= std::max(ran, 1);
        }
    }
    std::string seen;
    for (const auto& [phase, count] : phases) seen += phase + ": " + std::to_string(count) + "\n";
    RecordProperty("runs", runs);
    // The numbers after "game" are PlayState values. The counts are summed over all seeds, so no
    // single run has to reach everything.
    for (const char* phase : {"title", "credits", "difficulty", "picture", "game -1", "game 0", "game 100", "game 200",
                              "game 1000", "game 1100", "game 1101", "return transition", "answered yes",
                              "answered no"}) {
        EXPECT_GT(phases[phase], 0) << "the fuzz never reached " << phase << "; it saw:\n" << seen;
    }
}

}  // namespace
