// The pop-up stack: last opened on top, closing hides only the top, empty-stack calls are harmless.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "shell/stack_manager.h"

namespace {

// Runs the pop-up stack in a small scene and checks which panel is on top, which ones are hidden
// and what calls on an empty stack return. The scene's builder makes the StackManager and two
// panels and stores their addresses in the fixture. Each test makes its own StackFixture, so it
// begins with an empty stack and ready pointers.
struct StackFixture : EngineFixture {
    StackManager* stack = nullptr;
    engine::GameObject* a = nullptr;
    engine::GameObject* b = nullptr;
    StackFixture() {
        // The builder captures this, so the fixture must stay at its address for as long as the
        // scene may build.
        scene.SetBuilder([this](engine::Scene& s) {
            stack = &s.CreateRoot("StackManager").AddComponent<StackManager>();
            a = &s.CreateRoot("PanelA");
            b = &s.CreateRoot("PanelB");
        });
        scene.Start();
    }
};

TEST(StackManager, PushedPanelsCloseFromTheTopOnly) {
    StackFixture f;
    f.stack->Push(f.a);
    f.stack->Push(f.b);
    EXPECT_TRUE(f.log.Contains("PUSH==PanelA"));
    EXPECT_TRUE(f.log.Contains("PUSH==PanelB"));
    EXPECT_TRUE(f.a->activeSelf()) << "pushing never changes a panel's active flag";

    EXPECT_EQ(f.stack->Peek(), f.b);
    f.stack->ClosePopUp();
    EXPECT_FALSE(f.b->activeSelf());
    EXPECT_TRUE(f.a->activeSelf()) << "the panel below stays shown";
    EXPECT_EQ(f.stack->Peek(), f.a);
    EXPECT_EQ(f.stack->Pop(), f.a);
    EXPECT_TRUE(f.a->activeSelf()) << "Pop does not hide";
    EXPECT_TRUE(f.stack->stack.empty());
}

TEST(StackManager, TheSamePanelTwiceNeedsTwoCloses) {
    StackFixture f;
    f.stack->Push(f.a);
    // Equal entries are not merged: the first close removes one and leaves the other on top.
    f.stack->Push(f.a);
    f.stack->ClosePopUp();
    EXPECT_EQ(f.stack->Peek(), f.a);
    f.stack->ClosePopUp();
    EXPECT_EQ(f.stack->Peek(), nullptr);
}

TEST(StackManager, EmptyStackCallsChangeNothing) {
    StackFixture f;
    EXPECT_EQ(f.stack->Pop(), nullptr);
    EXPECT_EQ(f.stack->Peek(), nullptr);
    f.stack->ClosePopUp();
    EXPECT_TRUE(f.stack->stack.empty());
    EXPECT_EQ(f.log.Count("Pool is empty!"), 3);  // Pop, Peek, and the Peek inside ClosePopUp
}

TEST(StackManager, DestroyedPanelsCountAsClosed) {
    StackFixture f;
    f.stack->Push(f.a);
    f.stack->Push(f.b);
    f.scene.Destroy(*f.b);
    // The step lets the scene deal with the destroyed panel before the stack is looked at.
    f.scene.Step(1.0 / 60);
    // The dead entry does not hide the live panel below it, nor block the touch guard for ever.
    EXPECT_EQ(f.stack->Peek(), f.a);
    f.stack->ClosePopUp();
    EXPECT_FALSE(f.a->activeSelf());
    EXPECT_EQ(f.stack->Peek(), nullptr);
}

TEST(StackManager, TheFirstInstanceStaysRegistered) {
    StackFixture f;
    // A later manager must neither take over the registered instance nor clear it when it is
    // destroyed.
    auto& second = f.scene.CreateRoot("Second").AddComponent<StackManager>();
    EXPECT_EQ(StackManager::instance, f.stack);
    f.scene.Destroy(second.gameObject());
    f.scene.Step(1.0 / 60);
    EXPECT_EQ(StackManager::instance, f.stack);
}

TEST(StackManager, AClosedPanelLeavesTheStackWhereverItStands) {
    StackFixture f;
    f.stack->Push(f.a);
    f.stack->Push(f.b);
    // ClosePanel goes by the panel and not by its position, so it hides this one and removes its
    // entry, while ClosePopUp works only on the top.
    f.stack->ClosePanel(f.a);  // under b
    EXPECT_FALSE(f.a->activeSelf());
    EXPECT_TRUE(f.b->activeSelf()) << "the panel above stays open";
    ASSERT_EQ(f.stack->stack.size(), 1u);
    EXPECT_EQ(f.stack->Peek(), f.b);
    f.stack->ClosePanel(f.a);  // no longer on the stack: only hidden again
    f.stack->ClosePanel(nullptr);
    EXPECT_EQ(f.stack->Peek(), f.b);
}

}  // namespace
