// The player's own pictures through the runner with a store: a dropped PNG kept and shown exactly,
// the files refused, pages and arrows, removal, the 61st, a lost order, a whole game, and no store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/draw/png_io.h"
#include "kit/picture/picture_import.h"
#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/game_plan.h"
#include "tests/support/input_script.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/shuffle_mirror.h"

namespace fs = std::filesystem;

namespace {

// The menus: ゲームスタート in frame 10, Easy in 80; the picture selection shows from frame 121.
constexpr int kSelection = 121;
// Nine frames after the selection first shows, so the shot at kDrop - 1 = 129 catches the page
// undisturbed and serves as the picture before the drop.
constexpr int kDrop = 130;
// The first cell of a page, the arrows, the decide and own pictures' buttons.
constexpr int kCellX = 96;
// The top left of a 128 x 128 cell. The ranges used below follow from it: the cell beside it
// starts at x 256, and the second row covers y 328 to 456.
constexpr int kCellY = 176;

// The script that every run reaching the picture selection starts with. It ends with the pointer
// back at the resting place, so that two shots compared later have the pointer in the same spot.
std::string Menus()
{
    Script script;
    script.At(0, kRestX, kRestY).Click(10, 320, 384).Click(80, 256, 280).At(81, kRestX, kRestY);
    return script.text;
}

// A 640 x 480 picture whose every pixel differs from its neighbours, so a wrong sample shows.
std::vector<std::uint32_t> FixturePixels()
{
    // Neighbours to the right differ by 7 in red and those below by 1, both modulo 256. Pixel (10,
    // 2) gets red 72, green 29 and blue 20. Alpha is full everywhere, so comparing colours alone
    // loses nothing.
    std::vector<std::uint32_t> pixels(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t r = (x * 7 + y) % 256;
            const std::uint32_t g = (y * 13 + x / 3) % 256;
            const std::uint32_t b = (x * y) % 256;
            pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

// Puts one event on each line, for the messages printed when an expectation fails.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Counts the differing pixels in a half-open rectangle: x2 and y2 lie just outside it, so 96, 176,
// 224, 304 covers exactly one 128 x 128 cell. Each comparison adds 0 or 1. Callers expect 0 for an
// untouched region and more than 0 for a changed one.
int Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int x1, int y1, int x2, int y2)
{
    int differ = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    }
    return differ;
}

// Every Run starts the replay program afresh, and what carries over from one run to the next
// within a test is the State() folder. The tests therefore judge the program from outside: by its
// event lines, its frame shots and the files it leaves in the store.
class OwnPicturesRunner : public ScratchFolderTest {
protected:
    OwnPicturesRunner() : ScratchFolderTest("quorenta-own-pictures-") {}

    void SetUp() override
    {
        // The base comes first because dir_, which the paths below build on, belongs to it. A
        // failed ASSERT here keeps the test body from running, so no test drops a picture that was
        // never written.
        ScratchFolderTest::SetUp();
        fixture_ = dir_ / "photo.png";
        const std::vector<std::uint32_t> pixels = FixturePixels();
        ASSERT_TRUE(kit::WritePng(fixture_.string().c_str(), pixels.data(), 640, 480));
        // A valid PNG, so when it is refused the reason can only be its size and not its contents.
        const std::vector<std::uint32_t> small(32 * 32, 0xFF336699u);
        small_ = dir_ / "small.png";
        ASSERT_TRUE(kit::WritePng(small_.string().c_str(), small.data(), 32, 32));
    }

    // SetUp does not create this folder. The program makes it when a run has a store, and the test
    // without a store relies on its still being absent afterwards.
    fs::path State() const { return dir_ / "state"; }
    fs::path Pictures() const { return State() / "pictures"; }

    // Runs the script; the events, and the output in *output.
    std::vector<std::string> Run(const std::string& script, int frames, const std::string& more,
                                 std::string* output = nullptr, bool store = true)
    {
        // The text in `more` goes straight onto the end of the command, so it has to begin with a
        // space. The frame count is one more than the last frame wanted: 132 runs frames 0 to 131.
        std::string said;
        const fs::path events = dir_ / "events.txt";
        // Removed first so that a run which writes no events cannot hand back those of the run
        // before.
        fs::remove(events);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The fixed seed makes the shuffle repeatable, and it has to stay equal
        // to the one given to ShuffleMirror in the game test.
        EXPECT_EQ(RunCommand(ReplayCommand("--input " + ShellQuote(Write("input.txt", script).string()) + " --frames " +
                                               std::to_string(frames) + " --events " + ShellQuote(events.string()) +
                                               (store ? " --state " + ShellQuote(State().string()) : "") + more,
                                           "QUORENTA_SEED=7"),
                             &said),
                  0)
            << said;
        if (output) *output = said;
        return ReadLines(events);
    }

    // The path is written as it is, without quotes, and runs to the end of the line.
    std::string Drop(int frame, const fs::path& file) const { return std::to_string(frame) + " drop " + file.string() + "\n"; }

    // A folder that does not exist counts as holding no pictures. The names are sorted because a
    // directory iterator promises no order, and the tests compare the whole list.
    std::vector<std::string> PictureFiles() const
    {
        std::vector<std::string> names;
        if (!fs::exists(Pictures())) return names;
        for (const auto& entry : fs::directory_iterator(Pictures())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The added picture's content name, from its event line.
    static std::string AddedName(const std::vector<std::string>& events, int frame)
    {
        // The space after the frame number and the one after the event name make this an exact
        // match: asking for frame 13 does not find a line of frame 130.
        const std::string stem = std::to_string(frame) + " picture-added ";
        for (const std::string& line : events) {
            if (line.rfind(stem, 0) != 0) continue;
            const std::string name = line.substr(stem.size());
            // Only 32 lower case hexadecimal digits pass as a name. Anything else is skipped, and
            // with no match the result is empty, which callers have to check before they build a
            // path from it.
            if (name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos) return name;
        }
        return "";
    }

    fs::path fixture_;
    fs::path small_;
};

TEST_F(OwnPicturesRunner, ADroppedPictureIsKeptExactlyAndShownSelectedOnItsPage)
{
    const fs::path before = dir_ / "before.png";
    const fs::path after = dir_ / "after.png";
    const std::vector<std::string> events =
        Run(Menus() + Drop(kDrop, fixture_), kDrop + 2, ShotOption(kDrop - 1, before) + ShotOption(kDrop, after));
    const std::string name = AddedName(events, kDrop);
    ASSERT_FALSE(name.empty()) << JoinLines(events);
    EXPECT_EQ(PictureFiles(), std::vector<std::string>{name + ".png"});
    // The order file in full: a heading, one line for each picture and a closing line. Comparing
    // the whole text also shows that nothing else was listed.
    EXPECT_EQ(ReadFileBytes(State() / "pictures.txt"), "quorenta-pictures 1\npicture " + name + "\nend\n");

    // Kept as it came: a picture already 640 x 480 is not touched.
    int w = 0;
    int h = 0;
    // Decoded and compared by pixels and size, so this check does not depend on how the PNG was
    // compressed.
    const std::vector<std::uint32_t> kept = ReadPngRgb(Pictures() / (name + ".png"), &w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(kept, RgbOnly(FixturePixels()));

    // Its thumbnail in the first cell, sampled as the six are (height 128, the middle of its
    // width), where the selection frame lets it show.
    const std::vector<std::uint32_t> frame = ReadFramePng(after);
    std::vector<std::uint32_t> selected;
    int fw = 0;
    int fh = 0;
    ASSERT_TRUE(kit::ReadPng("res/img/imgSelected.png", &selected, &fw, &fh));
    const std::vector<std::uint32_t> source = FixturePixels();
    int wrong = 0;
    int seen = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Pixels that the selection frame covers, even partly, cannot show the thumbnail's own
            // colour and are left out. Cell pixels beyond the frame image's size are still
            // checked.
            if (x < fw && y < fh && (selected[static_cast<std::size_t>(y * fw + x)] >> 24) != 0) continue;
            // At height 128 the 640 x 480 picture is 640 * 128 / 480 = 170 wide, rounded down, and
            // (170 - 128) / 2 = 21 columns are cut off on each side.
            const long long dx = x + 21;  // the 170 wide picture starts 21 left of the cell
            // Takes the source pixel under the middle of each thumbnail pixel, with both sides
            // doubled to stay in whole numbers. For x = 0, dx is 21 and 43 * 640 / 340 gives
            // column 80; for x = 127 it is column 559. Row 0 samples source row 1.
            const long long sx = ((2 * dx + 1) * 640) / 340;
            const long long sy = ((2 * y + 1) * 480) / 256;
            ++seen;
            wrong += PixelAt(frame, kCellX + x, kCellY + y) != (source[static_cast<std::size_t>(sy * 640 + sx)] & 0xFFFFFFu);
        }
    }
    // Guards the check after it: if the selection frame hid nearly the whole cell, no wrong pixels
    // would prove nothing. More than 10000 of the 16384 have to be compared.
    EXPECT_GT(seen, 100 * 100);
    EXPECT_EQ(wrong, 0);

    // The page turned to it: the six are gone, and the arrows stand beside the grid.
    const std::vector<std::uint32_t> first = ReadFramePng(before);
    // The first two regions are the 48 x 48 squares left and right of the grid where the arrows
    // appear. The third is the second cell of the first row; the first cell would differ anyway,
    // as it now holds the dropped picture.
    EXPECT_GT(Differences(first, frame, 24, 292, 72, 340), 0);
    EXPECT_GT(Differences(first, frame, 568, 292, 616, 340), 0);
    EXPECT_GT(Differences(first, frame, 256, 176, 384, 304), 0);
}

TEST_F(OwnPicturesRunner, FilesThatAreNoPictureAreRefusedWithTheirReasonAndNothingAdded)
{
    // The name ends in .png but the contents are text, so this case shows that the extension alone
    // does not get a file accepted.
    const fs::path text = Write("notes.png", "not a picture at all\n");
    struct Case {
        fs::path file;
        const char* word;
        const char* line;
    };
    // Each case pairs a file with the reason word in its event and the line shown to the player.
    // gone.png is never created, which makes it the case of a file that cannot be opened.
    const std::vector<Case> cases = {
        {small_, "too-small", "小さすぎる画像です"},
        {text, "unreadable", "読み込めない画像です"},
        {dir_ / "gone.png", "unopenable", "ファイルを読み込めません"},
        {"tests/fixtures/pictures/16385px.png", "too-large", "大きすぎる画像です"},
        {"tests/fixtures/pictures/64mp-plus.jpg", "too-large", "大きすぎる画像です"},
        {"tests/fixtures/pictures/63px.webp", "too-small", "小さすぎる画像です"},
        {"tests/fixtures/pictures/truncated.jpg", "unreadable", "読み込めない画像です"},
        {"tests/fixtures/pictures/corrupt.webp", "unreadable", "読み込めない画像です"},
        {"tests/fixtures/pictures/picture.gif", "unreadable", "読み込めない画像です"},
    };
    std::string script = Menus();
    // The drops are ten frames apart, so each refusal can be told by its own frame number: the
    // nine cases fall on frames 130 to 210, and the closing shot is taken at 220.
    for (std::size_t i = 0; i < cases.size(); ++i) script += Drop(kDrop + 10 * static_cast<int>(i), cases[i].file);
    const fs::path before = dir_ / "before.png";
    const fs::path after = dir_ / "after.png";
    const int last = kDrop + 10 * static_cast<int>(cases.size());
    const std::vector<std::string> events =
        Run(script, last + 1, " --answer yes" + ShotOption(kDrop - 1, before) + ShotOption(last, after));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string frame = std::to_string(kDrop + 10 * static_cast<int>(i));
        SCOPED_TRACE(cases[i].word);
        // The whole line is compared, so the right word in the wrong frame does not count.
        EXPECT_NE(std::find(events.begin(), events.end(), frame + " picture-refused " + cases[i].word), events.end())
            << JoinLines(events);
        EXPECT_NE(std::find(events.begin(), events.end(), frame + " message 自分の画像 | " + cases[i].line), events.end());
    }
    EXPECT_TRUE(PictureFiles().empty());
    // The game goes on as it was: no page, no arrows.
    EXPECT_EQ(ReadFramePng(before), ReadFramePng(after));
}

// Every format the desktop reads reaches the store as exactly what the import makes of it, under its name.
TEST_F(OwnPicturesRunner, EveryFormatIsKeptAsTheImportMadeIt)
{
    const std::vector<fs::path> files = {
        "tests/fixtures/pictures/baseline.jpg",    "tests/fixtures/pictures/progressive.jpg",
        "tests/fixtures/pictures/ycck.jpg",        "tests/fixtures/pictures/orientation6.jpg",
        "tests/fixtures/pictures/palette4.png",    "tests/fixtures/pictures/rgba16.png",
        "tests/fixtures/pictures/lossy.webp",      "tests/fixtures/pictures/alpha-lossless.webp",
        "tests/fixtures/pictures/animated.webp",
    };
    std::string script = Menus();
    for (std::size_t i = 0; i < files.size(); ++i) script += Drop(kDrop + 10 * static_cast<int>(i), files[i]);
    // The last of the nine drops is at frame 210 and the run goes on to 219, which leaves it as
    // much time as the others had.
    const std::vector<std::string> events = Run(script, kDrop + 10 * static_cast<int>(files.size()), "");
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].string());
        // The import is run here, in the test's own process, on the same file. Its result is then
        // held against the event's name and the stored bytes, so the two agree only if the import
        // gives the same output each time.
        const kit::ImportedPicture expected = kit::ImportPictureFile(files[i].string());
        ASSERT_EQ(expected.refusal, kit::PictureRefusal::None);
        const std::string name = AddedName(events, kDrop + 10 * static_cast<int>(i));
        EXPECT_EQ(name, expected.name) << JoinLines(events);
        // Byte for byte, unlike the pixel comparison for the dropped PNG: the store has to write
        // the import's PNG unaltered.
        EXPECT_EQ(ReadFileBytes(Pictures() / (name + ".png")),
                  std::string(expected.png.begin(), expected.png.end()));
    }
}

TEST_F(OwnPicturesRunner, RemovingAnOwnPictureAsksAndTakesItsFileAndPageAway)
{
    const fs::path page = dir_ / "page.png";
    const fs::path removed = dir_ / "removed.png";
    const fs::path first = dir_ / "first.png";
    Script script;
    script.text = Menus() + Drop(kDrop, fixture_);
    // A right click on it, answered はい.
    script.Click(kDrop + 10, kCellX + 60, kCellY + 60, 2).At(kDrop + 11, kRestX, kRestY);
    // The shots stand on both sides of the removal: 129 before the drop, 135 with the own page
    // showing, and 145 after the right click at 140 has been answered.
    const std::vector<std::string> events = Run(script.text, kDrop + 20,
                                                " --answer yes" + ShotOption(kDrop - 1, first) +
                                                    ShotOption(kDrop + 5, page) + ShotOption(kDrop + 15, removed));
    EXPECT_NE(std::find(events.begin(), events.end(),
                        std::to_string(kDrop + 10) + " message 自分の画像 | この画像を削除しますか?"),
              events.end())
        << JoinLines(events);
    EXPECT_TRUE(PictureFiles().empty());
    EXPECT_EQ(ReadFileBytes(State() / "pictures.txt"), "quorenta-pictures 1\nend\n");
    // Back on the six, without arrows, nothing selected: as before the drop.
    EXPECT_NE(ReadFramePng(page), ReadFramePng(first));
    // Whole frames are compared, so a leftover arrow, selection or focus mark anywhere would fail
    // it.
    EXPECT_EQ(ReadFramePng(removed), ReadFramePng(first));
}

TEST_F(OwnPicturesRunner, KeysAndThePadTurnThePagesWithTheFocusAndDeleteRemoves)
{
    std::string script = Menus() + Drop(kDrop, fixture_);
    // Tab shows the focus on the own picture; Right, past its row's end, turns to the six with the
    // focus on the first of the row; the pad's right shoulder turns back; Delete asks.
    script += "140 key Tab\n150 key Right\n160 pad rightshoulder\n170 key Delete\n";
    const fs::path own = dir_ / "own.png";
    const fs::path six = dir_ / "six.png";
    const fs::path back = dir_ / "back.png";
    const fs::path before = dir_ / "before.png";
    // Each shot is taken five frames after the input it checks and five before the next: 145 after
    // Tab, 155 after Right, 165 after the shoulder button.
    const std::vector<std::string> events =
        Run(script, 175, " --answer yes" + ShotOption(kDrop - 1, before) + ShotOption(145, own) + ShotOption(155, six) + ShotOption(165, back));
    const std::vector<std::uint32_t> ownPage = ReadFramePng(own);
    const std::vector<std::uint32_t> sixPage = ReadFramePng(six);
    const std::uint32_t focusBlue = 0x3080C0;
    // Four pixels left of the first cell, where the focus outline runs. Both pages are probed at
    // the same spot, as the focus is on the first cell each time.
    EXPECT_EQ(PixelAt(ownPage, kCellX - 4, kCellY + 60), focusBlue);
    EXPECT_EQ(PixelAt(sixPage, kCellX - 4, kCellY + 60), focusBlue);
    // The six as they were before the drop, in the second row at least.
    EXPECT_EQ(Differences(sixPage, ReadFramePng(before), 96, 328, 544, 456), 0);
    // The first cell has to differ between the pages; otherwise a page that never turned could
    // pass, given that the outline is the same on both.
    EXPECT_GT(Differences(sixPage, ownPage, 96, 176, 224, 304), 0);
    // Only the top 500 rows have to match, so the part of the window below them may differ between
    // the two shots.
    EXPECT_EQ(Differences(ReadFramePng(back), ownPage, 0, 0, 640, 500), 0);
    EXPECT_NE(std::find(events.begin(), events.end(), "170 message 自分の画像 | この画像を削除しますか?"), events.end())
        << JoinLines(events);
    EXPECT_TRUE(PictureFiles().empty());
}

TEST_F(OwnPicturesRunner, AStoreThatCannotKeepPicturesSaysSoOnceAndPlaysThemThisRun)
{
    // A file where the pictures' folder would be.
    fs::create_directories(State());
    // With an ordinary file of that name in place, the folder cannot be created, so saving fails
    // while the rest of the store stays usable.
    ASSERT_TRUE(WriteFileBytes(Pictures(), "in the way\n"));
    const fs::path shown = dir_ / "shown.png";
    const fs::path stored = dir_ / "stored.png";
    // The same picture is dropped twice, at 130 and 140, because it takes a second failure to show
    // that the message is not repeated.
    const std::vector<std::string> events = Run(Menus() + Drop(kDrop, fixture_) + Drop(kDrop + 10, fixture_), kDrop + 12,
                                                " --answer yes" + ShotOption(kDrop + 11, shown));
    const std::string said = "message 自分の画像 | 画像を保存できません。この画像は今回だけ使えます。";
    // Matches the end of the line without its frame number, so a repeat in any frame would raise
    // the count above 1.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [&](const std::string& l) { return l.ends_with(said); }), 1)
        << JoinLines(events);
    // The second drop still reports the picture as added, though nothing could be written.
    EXPECT_FALSE(AddedName(events, kDrop + 10).empty());
    // Shown as it would be from a store that keeps it.
    fs::remove(Pictures());
    // With the obstacle gone the picture can be stored. The shot is at the same frame, 141, as in
    // the first run, so the two can be compared whole.
    Run(Menus() + Drop(kDrop, fixture_), kDrop + 12, ShotOption(kDrop + 11, stored));
    EXPECT_EQ(ReadFramePng(shown), ReadFramePng(stored));
}

TEST_F(OwnPicturesRunner, The61stAsksToRemoveTheOldestAndALostOrderLosesNoPicture)
{
    // 60 pictures, and an order that cannot be read.
    fs::create_directories(Pictures());
    // All 60 files share these bytes. Only their names tell them apart, which is all this test
    // needs.
    const std::string bytes = ReadFileBytes(small_);
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        char name[33];
        // Makes valid names that sort in counting order: 31 zeros and a 1 for the first, ending in
        // 3c for the sixtieth. The buffer is 33 long for 32 digits and the closing zero.
        std::snprintf(name, sizeof name, "%032x", i + 1);
        names.push_back(name);
        ASSERT_TRUE(WriteFileBytes(Pictures() / (names.back() + ".png"), bytes));
    }
    // Heading and closing line are in order, but the name is not 32 hexadecimal digits, and that
    // is enough for the order to be rejected.
    ASSERT_TRUE(WriteFileBytes(State() / "pictures.txt", "quorenta-pictures 1\npicture nonsense\nend\n"));
    std::string output;
    const std::vector<std::string> events = Run(Menus() + Drop(kDrop, fixture_), kDrop + 2, " --answer yes", &output);
    // The order that could not be read is mentioned in the output and set aside under another
    // name, so its contents are not simply overwritten.
    EXPECT_NE(output.find("pictures.txt"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(State() / "pictures.txt.bad"));
    EXPECT_NE(std::find(events.begin(), events.end(),
                        std::to_string(kDrop) + " message 自分の画像 | 自分の画像は60枚までです。いちばん古い画像を削除しますか?"),
              events.end())
        << JoinLines(events);
    const std::string added = AddedName(events, kDrop);
    ASSERT_FALSE(added.empty());
    // Without an order the folder's pictures count as older than any added, by name: the last
    // name is the oldest and goes.
    std::vector<std::string> expected;
    // Stops at 59, leaving out the last name, the one ending in 3c. The added name can fall
    // anywhere among the others, hence the new sort.
    for (int i = 0; i < 59; ++i) expected.push_back(names[static_cast<std::size_t>(i)] + ".png");
    expected.push_back(added + ".png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(PictureFiles(), expected);
    // The order runs from newest to oldest: the added picture first, then the 59 that remain, by
    // rising name.
    std::string order = "quorenta-pictures 1\npicture " + added + "\n";
    for (int i = 0; i < 59; ++i) order += "picture " + names[static_cast<std::size_t>(i)] + "\n";
    EXPECT_EQ(ReadFileBytes(State() / "pictures.txt"), order + "end\n");
}

TEST_F(OwnPicturesRunner, AGameOfAnOwnPictureIsKeptResumedAndRecordedUnderItsName)
{
    // Dropped, 決定, the instructions clicked away and the first move undoing the shuffle; the
    // run ends there, the game kept.
    ShuffleMirror mirror(7);
    const std::vector<Hex> clicks = UndoingClicks(mirror.Next(0));
    // With a single click the first run would already solve the puzzle, and there would be no
    // unfinished game to keep.
    ASSERT_GE(clicks.size(), 2u);
    const int decide = kDrop + 10;
    // The frame in which the game scene is expected, 100 after the decision at 140. The later
    // clicks are timed from it, and the add-scene event below confirms it.
    const int game = decide + 100;
    Script first;
    first.text = Menus() + Drop(kDrop, fixture_);
    first.Click(decide, 320, 520).At(decide + 1, kRestX, kRestY);
    first.Click(game + 130, kRestX, kRestY).At(game + 131, kRestX, kRestY);
    const auto point = HexagonPoint(0, 0, clicks[0]);
    first.Click(game + 150, point.first, point.second).At(game + 151, kRestX, kRestY);
    const std::vector<std::string> events = Run(first.text, game + 170, "");
    const std::string name = AddedName(events, kDrop);
    ASSERT_FALSE(name.empty());
    EXPECT_NE(std::find(events.begin(), events.end(), std::to_string(game) + " add-scene 400"), events.end())
        << JoinLines(events);
    const std::string kept = ReadFileBytes(State() / "game.txt");
    // The line breaks on both sides make sure that the name fills a line of its own.
    EXPECT_NE(kept.find("\npicture " + name + "\n"), std::string::npos) << kept;

    // The next start offers it back (はい), and the rest of the moves solve it.
    Script again;
    again.At(0, kRestX, kRestY);
    // There are no menus this time, because the offer to resume comes in frame 0. The first click
    // falls on frame 137, and the others follow 14 frames apart.
    int frame = 1 + 124 + 2 + 10;
    // Starts at 1: clicks[0] was made in the first run and is part of the kept game.
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        const auto at = HexagonPoint(0, 0, clicks[i]);
        again.Click(frame, at.first, at.second).At(frame + 1, kRestX, kRestY);
        frame += 14;
    }
    const std::vector<std::string> resumed = Run(again.text, frame + 140, " --answer yes");
    EXPECT_NE(std::find(resumed.begin(), resumed.end(), "0 message 続きから | 前回のゲームの続きを遊びますか?"),
              resumed.end())
        << JoinLines(resumed);
    // A solved game must not be offered again, so its file has to be gone.
    EXPECT_FALSE(fs::exists(State() / "game.txt"));
    const std::string records = ReadFileBytes(State() / "records.txt");
    // The count covers the moves of both runs, the one before the break and those after it. The
    // space behind it keeps a count of 3 from matching 35.
    EXPECT_NE(records.find("\npuzzle 0 " + name + " " + std::to_string(clicks.size()) + " "), std::string::npos)
        << records;
}

TEST_F(OwnPicturesRunner, WithoutAStoreADropIsRefusedAndNothingChanges)
{
    const fs::path with = dir_ / "with.png";
    const fs::path without = dir_ / "without.png";
    std::string output;
    const std::vector<std::string> dropped =
        Run(Menus() + Drop(kDrop, fixture_), kDrop + 2, ShotOption(kDrop + 1, with), &output, false);
    // The output has to name both the refused drop and the option that would allow it, so the user
    // can tell what to change.
    EXPECT_NE(output.find("drop"), std::string::npos) << output;
    EXPECT_NE(output.find("--state"), std::string::npos) << output;
    const std::vector<std::string> plain = Run(Menus(), kDrop + 2, ShotOption(kDrop + 1, without), nullptr, false);
    // A run without any drop is the measure here: equal events mean that the refusal shows up in
    // the output alone and not as a game event.
    EXPECT_EQ(dropped, plain);
    EXPECT_EQ(ReadFramePng(with), ReadFramePng(without));
    EXPECT_FALSE(fs::exists(State()));
}

}  // namespace
