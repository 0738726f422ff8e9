// The plugin's methods answered on this device (desktop, browser), the mailto: addresses they
// open, and the toast that says what happened.
#include <string>

#include "services/local_plugin.h"
#include "services/mailto.h"
#include "services_fixture.h"

namespace {

using services::PluginContract;

// The address keeps its '@', but '?' becomes %3F and '=' becomes %3D, so it cannot start the query
// early. In the subject and body '@' is encoded too, as %40. Encoding goes byte by byte: the two
// UTF-8 bytes of the accented letter give %C3%A9. A space gives %20, not '+', and empty parts
// still leave both fields in place.
TEST(Mailto, EveryPartIsPercentEncodedSoNoneCanAddFieldsOrBreakTheAddress) {
    const struct {
        const char* address;
        const char* subject;
        const char* body;
        const char* expected;
    } cases[] = {
        {"help@example.com", "Hi", "Plain", "mailto:help@example.com?subject=Hi&body=Plain"},
        {"a@b.c", "Two words", "Line one\nLine two", "mailto:a@b.c?subject=Two%20words&body=Line%20one%0ALine%20two"},
        // A part cannot smuggle in another header, a second recipient or a fragment.
        {"x@y.z?cc=evil@e.f", "a&bcc=evil@e.f", "50% #1", "mailto:x@y.z%3Fcc%3Devil@e.f?subject=a%26bcc%3Devil%40e.f&body=50%25%20%231"},
        {"", "", "", "mailto:?subject=&body="},
        {"-x@y.z", "caf\xC3\xA9", "\"quoted\" 'single' $HOME `cmd`",
         "mailto:-x@y.z?subject=caf%C3%A9&body=%22quoted%22%20%27single%27%20%24HOME%20%60cmd%60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(services::MailtoAddress(c.address, c.subject, c.body), c.expected);
    }
}

// Runs the local plugin inside a started app, so that its notices reach the real Toast, while the
// hooks read and write this fixture's clipboard members.
class LocalPluginTest : public ServicesFixture {
protected:
    std::string clipboard;
    bool clipboardWorks = true;

    void SetUp() override {
        SetDeploymentValues();
        StartApp();
    }
    // The hooks read the members when they are called, so clipboardWorks may also change after the
    // plugin is made. With withClipboard false the hook stays an empty std::function, which stands
    // for a device without a clipboard.
    std::unique_ptr<services::PluginObject> MakePlugin(bool withClipboard = true) {
        services::LocalPluginHooks hooks;
        if (withClipboard)
            hooks.copyToClipboard = [this](const std::string& text, std::string* why) {
                // A failing clipboard gives its reason through `why` and leaves the stored text
                // alone, so the test can expect an empty clipboard.
                if (!clipboardWorks) {
                    *why = "the clipboard is busy";
                    return false;
                }
                clipboard = text;
                return true;
            };
        hooks.country = [] { return std::string("DE"); };
        localBridge_ = services::MakeLocalBridge(device, log, std::move(hooks));
        return localBridge_->CreateObject(PluginContract::kClassName);
    }

private:
    // Holds on to the bridge after MakePlugin returns, since the caller gets only the plugin
    // object; the next MakePlugin call replaces it.
    std::shared_ptr<services::AndroidBridge> localBridge_;
};

TEST_F(LocalPluginTest, ShareGoesToTheClipboardWithANoticeSayingWhatHappened) {
    const struct {
        const char* what;
        bool hook, works;
        const char* clipboard;
        const char* notice;
    } cases[] = {
        {"a clipboard", true, true, "the text", services::kSharedToClipboardNotice},
        {"a clipboard that fails", true, false, "", services::kShareFailedNotice},
        {"no clipboard and no share sheet", false, true, "", services::kNoShareNotice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that the text copied in the first case cannot pass for a copy in a later one.
        clipboard.clear();
        clipboardWorks = c.works;
        auto plugin = MakePlugin(c.hook);
        plugin->Call(PluginContract::kShareTex, {std::string("Ludo"), std::string("the text")});
        EXPECT_EQ(clipboard, c.clipboard);
        EXPECT_EQ(ToastText(), c.notice);
    }
}

TEST_F(LocalPluginTest, AShareSheetSaysCopiedOnlyWhenTheClipboardTookTheText) {
    using services::ShareOutcome;
    const struct {
        ShareOutcome outcome;
        const char* notice;
    } cases[] = {
        {ShareOutcome::Shared, ""},
        {ShareOutcome::Copied, services::kSharedToClipboardNotice},
        {ShareOutcome::ShownToCopy, services::kShareByHandNotice},
        {ShareOutcome::Cancelled, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // The hook stores the text and the completion callback here instead of finishing at once,
        // which lets the test look at the state while the share is still open.
        std::string handed;
        std::function<void(ShareOutcome)> done;
        services::LocalPluginHooks hooks;
        hooks.share = [&](const std::string& text, std::function<void(ShareOutcome)> d) {
            handed = text;
            done = std::move(d);
        };
        // A clipboard that would say "Copied" must not be used when the share sheet is there.
        hooks.copyToClipboard = [this](const std::string& text, std::string*) {
            clipboard = text;
            return true;
        };
        clipboard.clear();
        auto bridge = services::MakeLocalBridge(device, log, std::move(hooks));
        auto plugin = bridge->CreateObject(PluginContract::kClassName);
        // Without this, the notice of the Copied case would still be readable in the next one and
        // break the check that nothing is said before the share ends.
        Toast::Show("", Toast::kShortSeconds);  // the last case's notice off the label
        plugin->Call(PluginContract::kShareTex, {std::string("Ludo"), std::string("the text")});
        EXPECT_EQ(handed, "the text");
        EXPECT_EQ(clipboard, "");
        EXPECT_EQ(ToastText(), "") << "nothing is said before the share has ended";
        // Calling an empty std::function throws, so the test stops here if the hook was never
        // reached.
        ASSERT_TRUE(done);
        // Ends the share by hand. Only Copied and ShownToCopy lead to a notice; Shared and
        // Cancelled leave the label empty.
        done(c.outcome);
        EXPECT_EQ(ToastText(), c.notice);
    }
}

TEST_F(LocalPluginTest, TheOtherMethodsDoTheNearestThing) {
    auto plugin = MakePlugin();
    // A class name other than the plugin's own gives a null pointer, not an object that ignores
    // its calls.
    EXPECT_EQ(services::MakeLocalBridge(device, log, {})->CreateObject("some.other.Class"), nullptr);
    EXPECT_EQ(plugin->CallString(PluginContract::kGetCountry), "DE");
    EXPECT_FALSE(plugin->CallBool(PluginContract::kIsInternetConnected));  // never probes

    plugin->Call(PluginContract::kSendEmail,
                 {std::string("help@example.com"), std::string("Ludo?"), std::string("Hi & bye")});
    ASSERT_EQ(device.openedUrls.size(), 1u);
    // The '&' in the body arrives as %26, so the text after it stays in the body instead of
    // opening a new field.
    EXPECT_EQ(device.openedUrls[0], "mailto:help@example.com?subject=Ludo%3F&body=Hi%20%26%20bye");

    plugin->Call(PluginContract::kShowToast, {std::string("Hello"), std::int32_t{0}});
    EXPECT_EQ(ToastText(), "Hello");

    plugin->Call(PluginContract::kMinimizeApp, {});  // no window here: a log line
    // Checked before the quit call, to show that minimizing alone does not ask the device to quit.
    EXPECT_FALSE(device.quitRequested);
    plugin->Call(PluginContract::kQuiteApp, {});
    EXPECT_TRUE(device.quitRequested);
}

class ToastTest : public ServicesFixture {
protected:
    void SetUp() override { StartApp(); }
    void RunFor(double seconds) {
        // Runs whole frames until the scene clock reaches the target. The small tolerance absorbs
        // rounding: a sum of frame steps that ends a hair below the target would otherwise cost
        // one frame more.
        double until = scene->clock().now + seconds;
        while (scene->clock().now + 1e-9 < until) Frame();
    }
};

TEST_F(ToastTest, ANoticeStaysForItsTimeThenFadesOut) {
    // Code 1 gives the long time and 0 the short one; 7, which is neither, falls back to the short
    // time.
    const struct {
        int lengthCode;
        double seconds;
    } cases[] = {{0, Toast::kShortSeconds}, {1, Toast::kLongSeconds}, {7, Toast::kShortSeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE("length code " + std::to_string(c.lengthCode));
        Toast::Show("Saved", Toast::SecondsForLengthCode(c.lengthCode));
        engine::GameObject& label = *Toast::instance->label;
        // Looks at three moments: 0.1 s before the end, when the notice is still opaque; half a
        // fade after the end, when it is partly transparent; and one and a half fades after it,
        // when text and label are gone.
        RunFor(c.seconds - 0.1);
        EXPECT_EQ(ToastText(), "Saved");
        EXPECT_FLOAT_EQ(label.GetComponent<engine::ImageView>()->color.a, 1.0f);
        RunFor(0.1 + Toast::kFadeSeconds / 2);
        EXPECT_LT(label.GetComponent<engine::ImageView>()->color.a, 1.0f);  // fading
        RunFor(Toast::kFadeSeconds);
        EXPECT_EQ(ToastText(), "");
        EXPECT_FALSE(label.activeSelf());
    }
}

TEST_F(ToastTest, ANewerNoticeReplacesTheOneOnScreenAndGetsItsWholeTime) {
    Toast::Show("First", 2);
    RunFor(1.9);
    Toast::Show("Second", 2);
    // The clock is now 2.9 s after the first notice, whose 2 s are over, but only 1.0 s into the
    // second, which must therefore still be fully opaque.
    RunFor(1.0);  // past the first notice's end
    EXPECT_EQ(ToastText(), "Second");
    EXPECT_FLOAT_EQ(Toast::instance->label->Find("Text")->GetComponent<engine::TextView>()->color.a, 1.0f);
    // A shown notice fades also on the fast clock.
    while (scene->StepToNextDue()) {
    }
    // The loop has stepped through everything that was due, so the fade has run to its end without
    // single frames.
    EXPECT_EQ(ToastText(), "");
}

TEST_F(ToastTest, TheNoticeCatchesNoTouch) {
    Toast::Show("Over the buttons", 5);
    // The touch goes to the label's own position, turned from canvas into screen coordinates, so
    // the label would be the hit if it took touches.
    engine::Vec3 at = Toast::instance->label->position();
    auto hit = scene->Touch(scene->CanvasToScreen({at.x, at.y}));
    EXPECT_NE(hit.uiHit, Toast::instance->label.get());
}

}  // namespace
