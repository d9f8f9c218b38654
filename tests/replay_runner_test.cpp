// The headless runner binary: its options, its errors and its determinism.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kit/draw/png_io.h"

#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Starts the runner as a separate process for each case and judges it from outside, by exit
// status, printed text and the files it leaves. Most tests write an input script into the scratch
// folder, pass it through RunReplay with options and environment settings, then read back the
// event log or a screenshot. Where runs are compared, it is by file bytes, so any difference in
// drawing or logging shows. Tests that need a store pass a folder with --state, and runs that
// share the folder see what the earlier ones kept.
struct Outcome {
    // Stays -1 until the command has run, so an Outcome that was never filled does not pass for
    // success.
    int status = -1;
    std::string output;  // stdout and stderr
};

Outcome RunReplay(const std::string& arguments, const std::string& environment = "")
{
    Outcome outcome;
    outcome.status = RunCommand(ReplayCommand(arguments, environment), &outcome.output);
    return outcome;
}

class ReplayRunner : public ScratchFolderTest {
protected:
    ReplayRunner() : ScratchFolderTest("quorenta-runner-") {}
};

TEST_F(ReplayRunner, MalformedInputIsRejectedBeforeAnythingRuns)
{
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"# fine\n\n1 10 10 0\n2 10 x 1\n", "line 4"},
        {"5 10 10\n", "line 1"},
        {"1 10 10 0\n3 shut\n", "line 2"},
        {"-1 0 0 0\n", "line 1"},
        {"1 0 0 0\n2 tap 5 5 0\n", "line 2"},
        {"2 tap 5 5\n", "line 1"},
        {"3 key\n", "line 1"},
    };
    for (const auto& c : cases) {
        const fs::path input = Write("bad.txt", c.script);
        const fs::path events = dir_ / "events.txt";
        const Outcome outcome = RunReplay("--input " + input.string() + " --events " + events.string());
        EXPECT_NE(outcome.status, 0) << c.script;
        EXPECT_NE(outcome.output.find(c.line), std::string::npos) << outcome.output;
        // The folder is shared by the cases, so a log left by one bad script would also fail the
        // cases after it.
        EXPECT_FALSE(fs::exists(events)) << "nothing may run after a bad script";
    }
}

TEST_F(ReplayRunner, BadOptionsAreUsageErrors)
{
    // Covers options without their value, values that do not parse, values outside the accepted
    // set and an unknown option. Status 2 sets these apart from the bad scripts above, where any
    // nonzero status will do.
    for (const char* arguments : {"--frames", "--frames ten", "--shot 5", "--answer maybe", "--colour red", "--lang fr", "--lang"}) {
        const Outcome outcome = RunReplay(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_NE(outcome.output.find("usage"), std::string::npos) << arguments;
    }
}

TEST_F(ReplayRunner, HelpPrintsTheUsageAndRunsNothing)
{
    // The last case puts --help behind a valid option: it must still win over the run that was
    // asked for.
    for (const char* arguments : {"--help", "-h", "--frames 5 --help"}) {
        const Outcome outcome = RunReplay(arguments);
        EXPECT_EQ(outcome.status, 0) << arguments;
        EXPECT_NE(outcome.output.find("usage: quorenta-replay [--input FILE]"), std::string::npos) << outcome.output;
        // The usage text alone would not prove that --help was understood, as bad options print it
        // too.
        EXPECT_EQ(outcome.output.find("unknown"), std::string::npos) << outcome.output;
    }
}

TEST_F(ReplayRunner, SameSeedAndInputGiveIdenticalShotsAndEvents)
{
    // Two presses, at frames 30 and 150, each released one frame later, so the compared runs
    // include input and not just an idle screen.
    const fs::path input = Write("input.txt", "1 300 380 0\n30 300 380 1\n31 300 380 0\n150 260 280 1\n151 260 280 0\n");
    std::string shots[2];
    std::string events[2];
    for (int i = 0; i < 2; ++i) {
        // Each pass has its own files, so a second run that wrote nothing cannot be compared with
        // what the first one left.
        const fs::path shot = dir_ / ("shot" + std::to_string(i) + ".png");
        const fs::path log = dir_ / ("events" + std::to_string(i) + ".txt");
        const Outcome outcome = RunReplay("--input " + input.string() + " --frames 200 --shot 200:" + shot.string() +
                                        " --events " + log.string(),
                                    "QUORENTA_SEED=7");
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        shots[i] = ReadFileBytes(shot);
        events[i] = ReadFileBytes(log);
    }
    // Without this and the signature check below, two empty or broken screenshots would count as
    // identical.
    EXPECT_GT(shots[0].size(), 100u);
    // A PNG file starts with a byte that is not a letter, followed by the letters PNG, hence the
    // offset of 1.
    EXPECT_EQ(shots[0].substr(1, 3), "PNG");
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(events[0], events[1]);
    // rfind with start position 0 can match only at the very beginning, so this line must be the
    // first in the log.
    EXPECT_EQ(events[0].rfind("0 caption Initializing...\n", 0), 0u) << events[0];
}

TEST_F(ReplayRunner, LangPlaysTheGamesWordsInEnglishAndJapaneseByDefault)
{
    // The quit question over a test game: its caption is logged in the language played.
    const fs::path input = Write("input.txt", "200 close\n");
    std::string logs[3];
    const char* langs[] = {"", " --lang ja", " --lang en"};
    for (int i = 0; i < 3; ++i) {
        const fs::path log = dir_ / ("events" + std::to_string(i) + ".txt");
        // No one is there to answer the question that the close at frame 200 raises, so --answer
        // supplies the reply. The limit of 210 leaves room for the message to be logged.
        const Outcome outcome = RunReplay("--input " + input.string() + " --answer no --frames 210 --events " +
                                              log.string() + langs[i],
                                          "QUORENTA_SEED=7 QUORENTA_TEST_GAME=0:0");
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        logs[i] = ReadFileBytes(log);
    }
    // The whole logs must match, which is what makes Japanese the default; the lines checked next
    // in logs[0] therefore hold for logs[1] as well.
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_NE(logs[0].find("0 caption クォレンタ\n"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("200 message 終了確認 | ゲームを終了しますか?\n"), std::string::npos) << logs[0];
    EXPECT_NE(logs[2].find("0 caption Quorenta\n"), std::string::npos) << logs[2];
    EXPECT_NE(logs[2].find("200 message Quit | Quit the game?\n"), std::string::npos) << logs[2];
}

TEST_F(ReplayRunner, LangShowsThePicturesWithWordsInThatLanguage)
{
    // The instructions of a test game, with their picture at (0, 200): every opaque pixel of the
    // language's picture is on the frame as it is in the file.
    const struct {
        const char* lang;
        const char* picture;
    } cases[] = {{"", "res/img/howToPlay.png"}, {" --lang en", "res/img/en/howToPlay.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const fs::path shot = dir_ / "instructions.png";
        // The limit is one past frame 125, the frame captured.
        const Outcome outcome =
            RunReplay("--frames 126 --shot 125:" + shot.string() + c.lang, "QUORENTA_SEED=7 QUORENTA_TEST_GAME=0:0");
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        std::vector<std::uint32_t> frame;
        std::vector<std::uint32_t> picture;
        int fw = 0, fh = 0, pw = 0, ph = 0;
        ASSERT_TRUE(kit::ReadPng(shot.c_str(), &frame, &fw, &fh));
        ASSERT_TRUE(kit::ReadPng((fs::path(QUORENTA_SOURCE_DIR) / c.picture).c_str(), &picture, &pw, &ph));
        // The picture is as wide as the frame, so with its left edge at 0 a column has the same x
        // in both and only the row needs shifting.
        ASSERT_EQ(fw, pw);
        int opaque = 0;
        int differ = 0;
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < pw; ++x) {
                const std::uint32_t p = picture[static_cast<std::size_t>(y * pw + x)];
                // Alpha is the top byte. A pixel that is partly transparent is mixed with what
                // lies beneath it, so its colour on the frame cannot be predicted from the file
                // alone.
                if (p >> 24 != 255) continue;
                ++opaque;
                // Picture pixel (10, 3) is looked up at (10, 203) on the frame. The mask leaves
                // alpha out of the comparison, so only the colour has to agree.
                if ((frame[static_cast<std::size_t>((y + 200) * fw + x)] & 0xFFFFFFu) != (p & 0xFFFFFFu)) ++differ;
            }
        }
        // A picture with no opaque pixels would give zero differences without testing anything.
        EXPECT_GT(opaque, 5000);
        EXPECT_EQ(differ, 0);
    }
}

// The title's language button (top right) where a store keeps the choice: by mouse or keys it
// switches at once, and the next start comes back in the language chosen.
TEST_F(ReplayRunner, TitleLanguageButtonSwitchesAtOnceAndIsKeptWhereAStoreIs)
{
    // The mouse case presses on the button at frame 11 and lets go at 14. The keys case reaches
    // the same button with two Ups and then Return.
    const struct {
        const char* name;
        const char* input;
    } hands[] = {{"mouse", "10 576 32 0\n11 576 32 1\n14 576 32 0\n"}, {"keys", "10 key Up\n11 key Up\n12 key Return\n"}};
    for (const auto& hand : hands) {
        SCOPED_TRACE(hand.name);
        // One store per hand: with a shared one, the keys would start in the English kept by the
        // mouse and switch away from it.
        const fs::path state = dir_ / (std::string("state-") + hand.name);
        const fs::path input = Write("choose.txt", hand.input);
        const fs::path log = dir_ / "choose.events";
        const fs::path shot = dir_ / "english-title.png";
        Outcome outcome = RunReplay("--input " + input.string() + " --frames 30 --events " + log.string() +
                                    " --shot 29:" + shot.string() + " --state " + state.string());
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        const std::string events = ReadFileBytes(log);
        EXPECT_NE(events.find("0 caption クォレンタ\n"), std::string::npos) << events;
        // No frame number is given, since mouse and keys switch at different frames; the line
        // above does pin the Japanese caption to frame 0.
        EXPECT_NE(events.find(" caption Quorenta\n"), std::string::npos) << events;
        // The newlines on both sides demand the whole line, so a longer key or value does not
        // match.
        EXPECT_NE(ReadFileBytes(state / "settings.txt").find("\nlanguage en\n"), std::string::npos);

        // The next start: English from its first frame, unless --lang says otherwise.
        outcome = RunReplay("--frames 2 --events " + log.string() + " --state " + state.string());
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(ReadFileBytes(log).find("0 caption Quorenta\n"), std::string::npos) << ReadFileBytes(log);
        // The first run logged this word to the same path, so the check also relies on each run
        // starting its log afresh.
        EXPECT_EQ(ReadFileBytes(log).find("クォレンタ"), std::string::npos) << ReadFileBytes(log);
        // The store still says English here, so a Japanese caption at frame 0 shows that the
        // option outranks the kept choice.
        outcome = RunReplay("--frames 2 --lang ja --events " + log.string() + " --state " + state.string());
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_NE(ReadFileBytes(log).find("0 caption クォレンタ\n"), std::string::npos) << ReadFileBytes(log);
    }

    // With no store there is no button: the same input leaves every frame as it was.
    const fs::path input = Write("choose.txt", hands[0].input);
    // Neither run gets --state. One clicks where the button would be and the other has no input,
    // so equal bytes at frame 29 mean the click changed nothing there.
    const fs::path with = dir_ / "with.png";
    const fs::path without = dir_ / "without.png";
    ASSERT_EQ(RunReplay("--input " + input.string() + " --frames 30 --shot 29:" + with.string()).status, 0);
    ASSERT_EQ(RunReplay("--frames 30 --shot 29:" + without.string()).status, 0);
    EXPECT_EQ(ReadFileBytes(with), ReadFileBytes(without));
}

TEST_F(ReplayRunner, FramesLimitAndCloseEndTheRunWithStatusZero)
{
    const fs::path log = dir_ / "events.txt";
    const fs::path input = Write("input.txt", "5 close\n");
    const fs::path shot4 = dir_ / "f4.png";
    const fs::path shot5 = dir_ / "f5.png";
    // There is no --frames here, so the close at frame 5 is what ends the run. Frame 4 is
    // captured, while the shot asked for at frame 5 is never written.
    const Outcome outcome = RunReplay("--input " + input.string() + " --shot 4:" + shot4.string() + " --shot 5:" +
                                shot5.string() + " --events " + log.string());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_TRUE(fs::exists(shot4));
    EXPECT_FALSE(fs::exists(shot5));

    const fs::path shot3 = dir_ / "f3.png";
    // Here the limit ends the run and a shot beyond it is skipped without an error: the status
    // stays 0.
    const Outcome limited = RunReplay("--frames 2 --shot 3:" + shot3.string());
    EXPECT_EQ(limited.status, 0) << limited.output;
    EXPECT_FALSE(fs::exists(shot3));
}

}  // namespace

namespace {

// One "F WORK_US" line per frame run, in order; an unwritable path only costs the times.
TEST_F(ReplayRunner, FrameTimesListEveryFrameWithItsWork)
{
    const fs::path times = dir_ / "times.txt";
    const Outcome outcome = RunReplay("--frames 30", "QUORENTA_FRAME_TIMES=" + times.string());
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    std::istringstream lines(ReadFileBytes(times));
    // The next frame number wanted. It goes up once per line read, so a gap, a repeat or a wrong
    // order fails at once, and after the last line it stands one past the final frame: 31 lines
    // leave it at 32.
    int expected = 1;
    int frame = 0;
    long long work = -1;
    while (lines >> frame >> work) {
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(work, 0);
    }
    // The loop stops at the end of the text and also at anything that is not a number. Only the
    // first sets eof here, so a damaged line cannot pass as a short list.
    EXPECT_TRUE(lines.eof()) << "every line is two numbers";
    EXPECT_EQ(expected, 32) << "frames 1 to 31: the 31st is the one that finds the window closed";

    // The parent folders do not exist, so the file cannot be created. The run must still end with
    // status 0 and only report the failure.
    const Outcome unwritable = RunReplay("--frames 3", "QUORENTA_FRAME_TIMES=" + (dir_ / "no/such/dir").string());
    EXPECT_EQ(unwritable.status, 0) << unwritable.output;
    EXPECT_NE(unwritable.output.find("could not write"), std::string::npos) << unwritable.output;
}

}  // namespace
