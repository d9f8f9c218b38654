// Scene list: ordering, additions and removals while the frame loop walks the list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/shared_state.h"
#include "app/scene_list.h"
#include "tests/support/scenes.h"

namespace {

// One log shared by the probes of a test, in call order. Tests clear it after their setup so that
// the "init" lines from AddScene stay out of the expected sequence.
std::vector<std::string> trace;

// A scene that records its calls and runs an optional action in its Update.
class Probe : public Scene {
public:
    Probe(std::string name, std::function<void()> action = {}) : name_(std::move(name)), action_(std::move(action)) {}
    void Init() override { trace.push_back("init " + name_); }
    void Update() override
    {
        // Logged before the action runs, so whatever the action adds or removes appears after this
        // scene's own "update" line.
        trace.push_back("update " + name_);
        if (action_) action_();
    }
    // Shows the moment the list deletes the scene, which the tests compare with the updates around
    // it.
    ~Probe() override { trace.push_back("destroy " + name_); }

private:
    std::string name_;
    std::function<void()> action_;
};

class SceneListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list and the quit flag are globals that outlive a test. Scenes go before the trace
        // is cleared, because their destructors write to it.
        DestroyAllScenes();
        trace.clear();
        quitRequested = false;
    }
    void TearDown() override
    {
        DestroyAllScenes();
        quitRequested = false;
    }
};

// Insertion order is a, b, c, d, but the pass goes by layer: b (100), d (200), then a and c, which
// share 400 and keep the order they were added in.
TEST_F(SceneListTest, KeepsLayerOrderAndAddsEqualLayersBehind)
{
    AddScene(new Probe("a"), 400);
    AddScene(new Probe("b"), 100);
    AddScene(new Probe("c"), 400);
    AddScene(new Probe("d"), 200);
    EXPECT_EQ(Layers(), (std::vector<int>{100, 200, 400, 400}));
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update b", "update d", "update a", "update c"}));
    // Removing a shared layer from outside the pass takes the older entry.
    trace.clear();
    RemoveScene(400);
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy a"}));
}

TEST_F(SceneListTest, InitRunsBeforeTheEntryJoins)
{
    // Starts at a value the list size will not have here, so the check for 0 also fails if Init
    // was not called at all.
    size_t seen = 99;
    class Counting : public Scene {
    public:
        explicit Counting(size_t* seen) : seen_(seen) {}
        // Reads the size from inside AddScene: 0 means the scene is not in the list yet, while
        // after the call returns the size is 1.
        void Init() override { *seen_ = sceneList.size(); }
        void Update() override {}

    private:
        size_t* seen_;
    };
    AddScene(new Counting(&seen), 100);
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(sceneList.size(), 1u);
}

// The runner sits at 200. Layer 300 and the second 200 land after it and still run in this pass;
// layer 100 lands before it and waits for the next one.
TEST_F(SceneListTest, AddedSceneRunsThisFrameOnlyWhenBehindTheCursor)
{
    bool added = false;
    AddScene(new Probe("runner", [&] {
                 // The runner updates again in the second pass; without this flag it would add
                 // three more scenes there.
                 if (added) return;
                 added = true;
                 AddScene(new Probe("higher"), 300);
                 AddScene(new Probe("lower"), 100);
                 AddScene(new Probe("equal"), 200);
             }),
             200);
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update runner", "init higher", "init lower", "init equal",
                                               "update equal", "update higher"}));
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update lower", "update runner", "update equal", "update higher"}));
}

TEST_F(SceneListTest, SceneRemovingItselfOrOthersDuringThePass)
{
    AddScene(new Probe("title", [] { RemoveScene(100); }), 100);
    AddScene(new Probe("middle", [] { RemoveScene(300); }), 200);
    AddScene(new Probe("top"), 300);
    trace.clear();
    RunScenePass();
    // The title goes, the next scene still runs, and the removed top one never runs.
    EXPECT_EQ(trace, (std::vector<std::string>{"update title", "destroy title", "update middle", "destroy top"}));
    EXPECT_EQ(Layers(), (std::vector<int>{200}));
    // The flag must not stay set after a pass, even one in which scenes were removed.
    EXPECT_FALSE(cursorMoved);
}

// With the last entry gone there is nothing after the cursor, so the pass has to end there. It
// still returns true, since false is what a quit request gives.
TEST_F(SceneListTest, LastSceneRemovingItselfEndsThePass)
{
    AddScene(new Probe("a"), 100);
    AddScene(new Probe("b", [] { RemoveScene(150); }), 150);
    trace.clear();
    EXPECT_TRUE(RunScenePass());
    EXPECT_EQ(trace, (std::vector<std::string>{"update a", "update b", "destroy b"}));
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update a"}));
}

// The fade changes the list on both sides of its own place: [game, fade] becomes [title, game,
// fade], then [title, fade], then [title]. The title went in before the cursor, so its first
// update belongs to the next pass.
TEST_F(SceneListTest, ReturnTransitionSequenceLeavesTheTitleAlone)
{
    AddScene(new Probe("game"), 400);
    AddScene(new Probe("fade", [] {
                 AddScene(new Probe("title"), 100);
                 RemoveScene(400);
                 RemoveScene(999);
             }),
             999);
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update game", "update fade", "init title", "destroy game",
                                               "destroy fade"}));
    EXPECT_EQ(Layers(), (std::vector<int>{100}));
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update title"}));
}

// A removal that finds nothing must leave the cursor alone, or b could be skipped or a run twice.
TEST_F(SceneListTest, RemovingAMissingLayerChangesNothing)
{
    AddScene(new Probe("a", [] { RemoveScene(555); }), 100);
    AddScene(new Probe("b"), 200);
    trace.clear();
    RunScenePass();
    EXPECT_EQ(trace, (std::vector<std::string>{"update a", "update b"}));
    EXPECT_EQ(Layers(), (std::vector<int>{100, 200}));
    EXPECT_FALSE(cursorMoved);
}

// The request takes effect between scenes: a finishes its update, b gets none, and the pass
// returns false. Both stay in the list until DestroyAllScenes, which deletes them from the front.
TEST_F(SceneListTest, QuitRequestStopsThePassAndShutdownDestroysAll)
{
    AddScene(new Probe("a", [] { quitRequested = true; }), 100);
    AddScene(new Probe("b"), 200);
    trace.clear();
    EXPECT_FALSE(RunScenePass());
    EXPECT_EQ(trace, (std::vector<std::string>{"update a"}));
    trace.clear();
    DestroyAllScenes();
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy a", "destroy b"}));
    EXPECT_TRUE(sceneList.empty());
}

}  // namespace
