// The scene keeps a list of the components with a frame step and gathers it again only when the
// tree changes: every kind of change must still reach the next frame, in tree order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Appends its tag to a list owned by the test, so after one step that list shows both which
// tickers ran and in what order.
struct Ticker : engine::Component {
    Names* out;
    std::string tag;
    Ticker(Names* o, std::string t) : out(o), tag(std::move(t)) {}
    void Update() override { out->push_back(tag); }
};

// A component without a frame step of its own, and one derived from a component type.
struct Quiet : engine::Component {};
// Adds no behaviour of its own; it exists so that a look-up for Ticker has to match a derived type
// and not just the exact one.
struct LoudTicker : Ticker {
    using Ticker::Ticker;
};

// The list is destroyed before the scene in the base. That works because a ticker writes only in
// Update; one that also reported from OnDestroy would need a list that outlives the scene.
struct Tree : EngineFixture {
    Names ticks;
    engine::GameObject* a = nullptr;   // World/A      ticker "a"
    engine::GameObject* a1 = nullptr;  // World/A/A1   ticker "a1"
    engine::GameObject* b = nullptr;   // World/B      ticker "b"
    Ticker* tb = nullptr;
    Tree() {
        auto& world = scene.CreateRoot("World");
        a = &world.AddChild("A");
        a->AddComponent<Ticker>(&ticks, "a");
        a1 = &a->AddChild("A1");
        a1->AddComponent<Ticker>(&ticks, "a1");
        b = &world.AddChild("B");
        tb = &b->AddComponent<Ticker>(&ticks, "b");
        world.AddChild("Empty").AddComponent<Quiet>();
        scene.Start();
    }
    // Clears first, so ticks left by an extra Step inside a case's change are not counted, and
    // returns a copy that later frames cannot alter.
    Names Frame() {
        ticks.clear();
        scene.Step(1.0 / 60);
        return ticks;
    }
};

TEST(EngineFrameStep, EveryChangeToTheTreeReachesTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        Names after;
    };
    // Expected orders are depth first: an object's own components in the order added, then its
    // children, then the next sibling, so "a1+" lands between "a1" and "b". Destroy takes effect
    // at the end of a frame, hence the Step(0) in that case. The Step(0) in "reactivated" lets a
    // frame pass with A off, so that turning it on is a change by itself.
    const Case cases[] = {
        {"nothing", [](Tree&) {}, {"a", "a1", "b"}},
        {"parent deactivated", [](Tree& t) { t.a->SetActive(false); }, {"b"}},
        {"child deactivated", [](Tree& t) { t.a1->SetActive(false); }, {"a", "b"}},
        {"component disabled", [](Tree& t) { t.tb->SetEnabled(false); }, {"a", "a1"}},
        {"disabled and enabled again", [](Tree& t) { t.tb->SetEnabled(false); t.tb->SetEnabled(true); }, {"a", "a1", "b"}},
        {"destroyed", [](Tree& t) { t.scene.Destroy(*t.a); t.scene.Step(0); }, {"b"}},
        {"component added", [](Tree& t) { t.a1->AddComponent<Ticker>(&t.ticks, "a1+"); }, {"a", "a1", "a1+", "b"}},
        {"child added under a quiet object",
         [](Tree& t) { t.scene.Find("Empty")->AddChild("New").AddComponent<Ticker>(&t.ticks, "new"); },
         {"a", "a1", "b", "new"}},
        {"root added", [](Tree& t) { t.scene.CreateRoot("Late").AddComponent<Ticker>(&t.ticks, "late"); },
         {"a", "a1", "b", "late"}},
        {"reactivated", [](Tree& t) { t.a->SetActive(false); t.scene.Step(0); t.a->SetActive(true); }, {"a", "a1", "b"}},
    };
    for (const auto& c : cases) {
        Tree t;
        // This frame runs before the change so that the change meets a list already in use;
        // without it, a list gathered once and never again would pass.
        EXPECT_EQ(t.Frame(), (Names{"a", "a1", "b"})) << c.what;
        c.change(t);
        EXPECT_EQ(t.Frame(), c.after) << c.what;
    }
}

TEST(EngineFrameStep, ComponentTurnedOffByAnEarlierOneSkipsThisFrame) {
    Tree t;
    struct Switch : engine::Component {
        engine::GameObject* target;
        explicit Switch(engine::GameObject* o) : target(o) {}
        void Update() override { target->SetActive(false); }
    };
    // The order becomes a, Switch, a1, b: B is active when the frame begins and goes off before
    // its turn.
    t.scene.roots()[0]->Child(0)->AddComponent<Switch>(t.b);  // on A, after A's ticker
    EXPECT_EQ(t.Frame(), (Names{"a", "a1"}));
    EXPECT_EQ(t.Frame(), (Names{"a", "a1"}));
}

TEST(EngineFrameStep, LookUpsFindExactAndDerivedTypes) {
    Tree t;
    auto& o = t.scene.CreateRoot("Mixed");
    auto& quiet = o.AddComponent<Quiet>();
    auto& loud = o.AddComponent<LoudTicker>(&t.ticks, "loud");
    EXPECT_EQ(o.GetComponent<Quiet>(), &quiet);
    EXPECT_EQ(o.GetComponent<LoudTicker>(), &loud);
    EXPECT_EQ(o.GetComponent<Ticker>(), &loud);  // through its base
    EXPECT_EQ(o.GetComponent<engine::SpriteView>(), nullptr);
    // World holds the tickers a, a1 and b. "loud" sits under another root and Quiet is no Ticker,
    // so neither counts.
    std::vector<Ticker*> all;
    t.scene.roots()[0]->GetComponentsInChildren(all);
    EXPECT_EQ(all.size(), 3u);
}

}  // namespace
