// The store's files on their own: one temporary file per write, never through a link, reads that never block, the lock and the clearing of stale temporaries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/platform/state_store.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class StateStore : public ScratchFolderTest {
protected:
    StateStore() : ScratchFolderTest("quorenta-store-") {}
    void TearDown() override
    {
        kit::UnlockStatePlace();
        ScratchFolderTest::TearDown();
    }
    std::string Place() const { return (dir_ / "state").string(); }
};

// A text that shows when it is not whole: its own length at the start, its end marked.
std::string Whole(int writer, int n)
{
    const std::string body(static_cast<std::size_t>(100 + (writer * 7919 + n * 104729) % 4000), static_cast<char>('a' + writer));
    return std::to_string(body.size()) + " " + body + " end\n";
}

bool IsWhole(const std::string& text)
{
    const std::size_t space = text.find(' ');
    if (space == std::string::npos) return false;
    const std::size_t length = std::stoul(text.substr(0, space));
    return text.size() == space + 1 + length + 5 && text.compare(text.size() - 5, 5, " end\n") == 0;
}

TEST_F(StateStore, TwoWritersOfOneEntryNeverMixAndEveryVersionReadsWhole)
{
    const std::string place = Place();
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int n = 0; n < 300; ++n) {
                std::string error;
                if (!kit::WriteStateAtomically(place, "game.txt", Whole(w, n), &error)) {
                    ADD_FAILURE() << error;
                    ++failures;
                }
            }
        });
    }
    int reads = 0;
    std::thread reader([&] {
        while (writing) {
            std::string text;
            if (kit::ReadState(place, "game.txt", 1 << 20, &text) != kit::StateRead::Read) continue;
            ++reads;
            EXPECT_TRUE(IsWhole(text)) << text.size() << " bytes: " << text.substr(0, 40);
        }
    });
    for (std::thread& t : writers) t.join();
    writing = false;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_GT(reads, 0);
    // Nothing left behind but the entry.
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(place)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"game.txt"});
}

TEST_F(StateStore, WritesNeverGoThroughALinkOrIntoAFifoAtTheOldTemporaryName)
{
    const std::string place = Place();
    fs::create_directories(place);
    const fs::path other = dir_ / "someone-elses.txt";
    ASSERT_TRUE(WriteFileBytes(other, "theirs\n"));
    fs::create_symlink(other, fs::path(place) / "game.txt.new");
    ASSERT_EQ(mkfifo((fs::path(place) / "settings.txt.new").c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(kit::WriteStateAtomically(place, "game.txt", "ours\n", &error)) << error;
    ASSERT_TRUE(kit::WriteStateAtomically(place, "settings.txt", "ours too\n", &error)) << error;
    EXPECT_EQ(ReadFileBytes(other), "theirs\n");
    EXPECT_EQ(ReadFileBytes(fs::path(place) / "game.txt"), "ours\n");
    EXPECT_EQ(ReadFileBytes(fs::path(place) / "settings.txt"), "ours too\n");

    // A link at the entry itself is replaced, never written through.
    fs::remove(fs::path(place) / "game.txt");
    fs::create_symlink(other, fs::path(place) / "game.txt");
    ASSERT_TRUE(kit::WriteStateAtomically(place, "game.txt", "ours again\n", &error)) << error;
    EXPECT_EQ(ReadFileBytes(other), "theirs\n");
    EXPECT_FALSE(fs::is_symlink(fs::path(place) / "game.txt"));
    EXPECT_EQ(ReadFileBytes(fs::path(place) / "game.txt"), "ours again\n");
}

TEST_F(StateStore, ReadsTellWhatStandsThereWithoutBlocking)
{
    const fs::path place = Place();
    fs::create_directories(place);
    ASSERT_TRUE(WriteFileBytes(dir_ / "target.txt", "a file\n"));
    ASSERT_TRUE(WriteFileBytes(place / "file", "a file\n"));
    ASSERT_TRUE(WriteFileBytes(place / "large", std::string(5000, 'x')));
    fs::create_symlink(dir_ / "target.txt", place / "link");
    fs::create_symlink(dir_ / "nowhere", place / "dangling");
    ASSERT_EQ(mkfifo((place / "fifo").c_str(), 0600), 0);
    fs::create_directories(place / "folder");
    const struct {
        const char* name;
        kit::StateRead read;
        const char* why;
    } cases[] = {
        {"missing", kit::StateRead::Missing, ""},
        {"file", kit::StateRead::Read, ""},
        {"large", kit::StateRead::TooLarge, ""},
        {"link", kit::StateRead::NotAFile, "a link, not a file"},
        {"dangling", kit::StateRead::NotAFile, "a link, not a file"},
        {"fifo", kit::StateRead::NotAFile, "a FIFO, not a file"},
        {"folder", kit::StateRead::Folder, "a folder, not a file"},
    };
    for (const auto& c : cases) {
        std::string data;
        std::string why;
        EXPECT_EQ(kit::ReadState(place.string(), c.name, 4096, &data, &why), c.read) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (c.read == kit::StateRead::Read) {
            EXPECT_EQ(data, "a file\n");
        }
    }
    // No permission to read (the superuser reads anything, so only as anyone else).
    if (geteuid() != 0) {
        ASSERT_TRUE(WriteFileBytes(place / "locked", "a file\n"));
        fs::permissions(place / "locked", fs::perms::none);
        std::string data;
        std::string why;
        EXPECT_EQ(kit::ReadState(place.string(), "locked", 4096, &data, &why), kit::StateRead::Unreadable);
        EXPECT_EQ(why, "Permission denied");
    }
}

TEST_F(StateStore, TheLockIsHeldByOneAndStaleTemporariesOfItsOwnEntriesAreCleared)
{
    const fs::path place = Place();
    fs::create_directories(place);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {"game.txt.new-123-4", true, true},
        {"game.txt.new", true, true},  // the name earlier versions used
        {"settings.txt.new-9-0", true, true},
        {"game.txt.new-123-5", false, false},  // a live writer's, a moment old
        {"game.txt.new-x", true, false},
        {"game.txt.new-1-2.bad", true, false},
        {"notes.txt.new-1-2", true, false},  // not an entry of the game's
        {"game.txt", true, false},
    };
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const auto& f : files) {
        ASSERT_TRUE(WriteFileBytes(place / f.name, "x"));
        if (f.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, (place / f.name).c_str(), longAgo, 0), 0);
        }
    }
    // Old but not a file: a folder or a FIFO there is not the game's own leftover.
    fs::create_directories(place / "settings.txt.new-1-1");
    ASSERT_EQ(utimensat(AT_FDCWD, (place / "settings.txt.new-1-1").c_str(), longAgo, 0), 0);

    // Someone else holds it: not this one's, and nothing is cleared.
    const int other = open((place / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(kit::LockStatePlace(place.string(), {"game.txt", "settings.txt"}), kit::StateLock::Elsewhere);
    EXPECT_TRUE(fs::exists(place / "game.txt.new-123-4"));
    close(other);

    // Let go: this one takes it, clears only its own old temporaries and holds it against others.
    EXPECT_EQ(kit::LockStatePlace(place.string(), {"game.txt", "settings.txt"}), kit::StateLock::Held);
    for (const auto& f : files) {
        EXPECT_EQ(fs::exists(place / f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(fs::is_directory(place / "settings.txt.new-1-1"));
    const int again = open((place / "lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(again, 0);
    EXPECT_NE(flock(again, LOCK_EX | LOCK_NB), 0);
    kit::UnlockStatePlace();
    EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0);
    close(again);

    // A place that cannot be made: no lock, and the writes will say why.
    ASSERT_TRUE(WriteFileBytes(dir_ / "blocked", "x"));
    EXPECT_EQ(kit::LockStatePlace((dir_ / "blocked" / "state").string(), {"game.txt"}), kit::StateLock::Failed);
}

}  // namespace
