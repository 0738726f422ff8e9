/*
 * Checks the order in which a scene wakes, enables, starts, updates, disables and destroys its
 * components, and how objects are found, placed and removed. Journal components append each step
 * to a list held by the test, and comparing the whole list catches a missing, repeated or
 * misplaced step. The remaining tests build small trees and check activity through ancestors,
 * look-up by name, path and number, transforms, delayed destruction and reloading. Weak references
 * show when an object is really gone, as opposed to merely no longer found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// Records every lifecycle step into a shared journal.
struct Journal : engine::Component {
    std::vector<std::string>* out;
    std::string tag;
    Journal(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void Awake() override { out->push_back(tag + ".Awake"); }
    void OnEnable() override { out->push_back(tag + ".OnEnable"); }
    void Start() override { out->push_back(tag + ".Start"); }
    void Update() override { out->push_back(tag + ".Update"); }
    void OnDisable() override { out->push_back(tag + ".OnDisable"); }
    void OnDestroy() override { out->push_back(tag + ".OnDestroy"); }
};

using Steps = std::vector<std::string>;

// The start orders run against creation order: Awake and OnEnable go a then b, while Start goes by
// startOrder, so b (-1) comes before a (5). The hidden object gets no step at all, not even Awake.
TEST(EngineLifecycle, SceneStartRunsAllEarlyStepsThenStartsInStartOrder) {
    Steps j;  // outlives the scene, whose teardown still reports to it
    EngineFixture f;
    auto& a = f.scene.CreateRoot("A");
    a.AddComponent<Journal>(&j, "a").startOrder = 5;
    auto& b = f.scene.CreateRoot("B");
    b.AddComponent<Journal>(&j, "b").startOrder = -1;
    auto& hidden = f.scene.CreateRoot("Hidden");
    hidden.AddComponent<Journal>(&j, "h");
    hidden.SetActive(false);
    f.scene.Start();
    EXPECT_EQ(j, (Steps{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "b.Start", "a.Start"}));
}

TEST(EngineLifecycle, EarlyStepRunsInsideTheActivatingCallAndStartBeforeFirstUpdate) {
    Steps j;  // outlives the scene, whose teardown still reports to it
    EngineFixture f;
    auto& panel = f.scene.CreateRoot("Panel");
    auto& child = panel.AddChild("Child");
    child.AddComponent<Journal>(&j, "c");
    // Turned off before the scene starts, so the child has not been woken yet and the later
    // activation is its first.
    panel.SetActive(false);
    f.scene.Start();
    EXPECT_TRUE(j.empty());

    panel.SetActive(true);
    EXPECT_EQ(j, (Steps{"c.Awake", "c.OnEnable"}));  // usable on the next line
    f.StepFrames(1);
    EXPECT_EQ(j, (Steps{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));

    j.clear();
    // A whole frame passes while the panel is off; an Update from it would show up between
    // OnDisable and OnEnable.
    panel.SetActive(false);
    f.StepFrames(1);
    panel.SetActive(true);
    f.StepFrames(1);
    EXPECT_EQ(j, (Steps{"c.OnDisable", "c.OnEnable", "c.Update"}));  // Awake and Start only once
}

TEST(EngineLifecycle, ActiveInHierarchyFollowsAncestors) {
    EngineFixture f;
    auto& root = f.scene.CreateRoot("R");
    auto& mid = root.AddChild("M");
    auto& leaf = mid.AddChild("L");
    f.scene.Start();
    mid.SetActive(false);
    // Turning off the middle object leaves the leaf's own flag alone, so turning the middle one on
    // again brings the leaf back without touching it.
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_EQ(f.scene.Find("L"), nullptr);  // finding by name sees active objects only
    mid.SetActive(true);
    EXPECT_EQ(f.scene.Find("L"), &leaf);
}

// Two panels share a name, and the one at the top level is created first. A path search must stay
// below the object it starts from, or it would return the wrong Text_Message. Child numbers
// outside the range, negative ones included, give nullptr.
TEST(EngineLifecycle, ChildrenByNamePathAndNumber) {
    EngineFixture f;
    auto& panel = f.scene.CreateRoot("Panel_RemoveConfirmationDialogue");
    panel.AddChild("Text_Message");
    auto& yes = panel.AddChild("Button_Yes");
    auto& root = f.scene.CreateRoot("Root");
    auto& inner = root.AddChild("Panel_RemoveConfirmationDialogue");
    auto& msg = inner.AddChild("Text_Message");
    EXPECT_EQ(root.Find("Panel_RemoveConfirmationDialogue/Text_Message"), &msg);
    EXPECT_EQ(root.Find("Panel_RemoveConfirmationDialogue/Nope"), nullptr);
    EXPECT_EQ(panel.Child(1), &yes);
    EXPECT_EQ(panel.Child(2), nullptr);
    EXPECT_EQ(panel.Child(-1), nullptr);
    EXPECT_EQ(yes.SiblingIndex(), 1);
}

TEST(EngineLifecycle, LocalToWorldMapping) {
    EngineFixture f;
    auto& board = f.scene.CreateRoot("Board");
    board.localScale = engine::Vec3::Uniform(2);
    board.localPosition = {1, 0, 0};
    auto& token = board.AddChild("Token");
    token.localPosition = {0.5f, 0.25f, 0};
    // Scale first, then offset: 0.5 * 2 + 1 = 2 and 0.25 * 2 = 0.5. SetPosition goes the other
    // way: (3 - 1) / 2 = 1 and 3 / 2 = 1.5.
    EXPECT_TRUE(engine::Near(token.position(), {2, 0.5f, 0}));
    token.SetPosition({3, 3, 0});
    EXPECT_TRUE(engine::Near(token.localPosition, {1, 1.5f, 0}));

    board.localEulerAngles = {0, 0, 90};  // a quarter turn anticlockwise about the viewer axis
    // Rotation comes between scale and offset: (1, 0) scales to (2, 0), turns to (0, 2) and moves
    // to (1, 2).
    EXPECT_TRUE(engine::Near(board.TransformPoint({1, 0, 0}), {1, 2, 0}));
    EXPECT_TRUE(engine::Near(board.InverseTransformPoint({1, 2, 0}), {1, 0, 0}));
}

TEST(EngineLifecycle, DestroyAppliesAtFrameEndAndReferencesThenReadNone) {
    Steps j;  // outlives the scene, whose teardown still reports to it
    EngineFixture f;
    auto& obj = f.scene.CreateRoot("Obj");
    auto& child = obj.AddChild("Child");
    auto& journal = child.AddComponent<Journal>(&j, "c");
    f.scene.Start();
    engine::ObjRef ref(&obj);
    engine::Ref<Journal> cref(&journal);

    f.scene.Destroy(obj);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // The name look-up drops the object at once, while references hold until the frame ends, so
    // code running later in the same frame can still use them.
    EXPECT_EQ(f.scene.Find("Obj"), nullptr);
    f.StepFrames(1);
    EXPECT_FALSE(ref);
    // Only the parent was destroyed; the child and its component go with it.
    EXPECT_FALSE(cref);
    EXPECT_EQ(j.back(), "c.OnDestroy");
    EXPECT_TRUE(f.scene.roots().empty());
}

TEST(EngineLifecycle, DelayedDestroy) {
    EngineFixture f;
    auto& obj = f.scene.CreateRoot("Effect");
    f.scene.Start();
    engine::ObjRef ref(&obj);
    f.scene.Destroy(obj, 0.5);
    f.RunUntil(0.45);
    EXPECT_TRUE(ref);
    // At 60 Hz the clock stands at 0.45 s after 27 steps and here passes 0.5 s, ending near 0.517
    // s after 31.
    f.RunUntil(0.51);
    EXPECT_FALSE(ref);
}

TEST(EngineLifecycle, ReloadKeepsPersistentRootsAndRebuilds) {
    EngineFixture f;
    int builds = 0;
    f.scene.SetBuilder([&](engine::Scene& s) {
        ++builds;
        s.CreateRoot("Level");
    });
    f.scene.Start();
    auto& keeper = f.scene.CreateRoot("Keeper");
    f.scene.DontDestroyOnLoad(keeper);
    engine::ObjRef oldLevel(f.scene.Find("Level"));
    f.scene.Reload();
    // One build for the first start and one for the reload. The old Level reference reads none
    // although an object of that name exists again, so Level was rebuilt and not kept, while
    // Keeper is still the same object.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldLevel);
    EXPECT_NE(f.scene.Find("Level"), nullptr);
    EXPECT_EQ(f.scene.Find("Keeper"), &keeper);
}

TEST(EngineLifecycle, FindObjectOfType) {
    Steps j;  // outlives the scene, whose teardown still reports to it
    EngineFixture f;
    auto& hidden = f.scene.CreateRoot("Hidden");
    hidden.AddComponent<Journal>(&j, "h");
    hidden.SetActive(false);
    f.scene.Start();
    EXPECT_EQ(f.scene.FindObjectOfType<Journal>(), nullptr);
    // The object was off before the scene started, so its component has never been woken; the
    // wider search finds it all the same.
    EXPECT_NE(f.scene.FindObjectOfType<Journal>(/*includeInactive=*/true), nullptr);
}

}  // namespace
