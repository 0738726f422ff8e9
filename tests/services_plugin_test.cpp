// The plugin bridge and the share texts, against the recording bridge.
#include <string>
#include <vector>

#include "services/share_text.h"
#include "services_fixture.h"

namespace {

using services::PluginContract;

class PluginBridgeTest : public ServicesFixture {
protected:
    void SetUp() override {
        SetDeploymentValues();
        StartApp();
    }
    // The expected text is spelled out here instead of being taken from the share code, so a
    // change in wording, spacing or line breaks shows up as a failure.
    std::string GameLine() const { return std::string("Ludo : Download And Play. \n\nFor Android : ") + kStore; }
};

TEST_F(PluginBridgeTest, StartMakesThePluginByItsClassNameAndHandsItTheActivity) {
    ASSERT_EQ(bridge->createdClasses, std::vector<std::string>{"android.com.tarnplug.AndroidPlugin"});
    auto init = bridge->CallsOf("init");
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(init[0].arguments.size(), 1u);
    EXPECT_EQ(std::get<services::AndroidObjectHandle>(init[0].arguments[0]), services::AndroidObjectHandle{42});
    EXPECT_EQ(PluginWrapper::instance->gameObject().name(), "PluginWrapper");

    // An activity that cannot be read: the plugin is still made and initialised, without one.
    bridge = std::make_shared<doubles::RecordingBridge>();
    bridge->activity.reset();
    // Starting again builds a new scene, and the afterBuild hook hands it the bridge that was just
    // put in place.
    StartApp();
    ASSERT_EQ(bridge->CallsOf("init").size(), 1u);
    EXPECT_TRUE(bridge->CallsOf("init")[0].arguments.empty());
}

// The comparison is exact: other capitals, a leading space, "1" and an empty text all count as not
// connected.
TEST_F(PluginBridgeTest, OnlyTheExactTextTrueReportsAConnection) {
    std::vector<bool> heard;
    int id = PluginWrapper::InternetStatusChanged.Subscribe([&](bool status) { heard.push_back(status); });
    const struct {
        const char* status;
        bool connected;
    } cases[] = {{"true", true}, {"false", false}, {"True", false}, {"TRUE", false}, {"", false}, {" true", false},
                 {"1", false},   {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("status '") + c.status + "'");
        // Emptied for each case, so the comparison also proves that one message raises exactly one
        // event.
        heard.clear();
        ASSERT_TRUE(bridge->SendNetworkStatus(c.status));
        EXPECT_EQ(heard, std::vector<bool>{c.connected});
    }
    // The event is static while the listener holds a reference to the local `heard`, so it has to
    // be removed before the test returns.
    PluginWrapper::InternetStatusChanged.Unsubscribe(id);
    EXPECT_EQ(PluginWrapper::InternetStatusChanged.listenerCount(), 0u);
    EXPECT_TRUE(bridge->SendNetworkStatus("true"));  // without listeners: nothing happens
}

TEST_F(PluginBridgeTest, NoMessageReachesAWrapperThatIsGone) {
    // Destroys the scene and the wrapper in it, while the fixture still owns the bridge; a later
    // message then finds no receiver and the send reports false.
    scene.reset();
    EXPECT_FALSE(bridge->SendNetworkStatus("true"));
}

// The game line follows the message with nothing in between: "Hi" gives "HiLudo : Download And
// Play." and so on, and an empty message gives the bare line.
TEST_F(PluginBridgeTest, ShareTextsHoldTheGameLineOnceAfterTheMessage) {
    const struct {
        const char* what;
        std::function<void()> share;
        std::string text;
    } cases[] = {
        {"ShareGame", [] { ShareManager::instance->ShareGame(); }, GameLine()},
        {"SimpleShareMessage Hi", [] { ShareManager::instance->SimpleShareMessage("Hi"); }, "Hi" + GameLine()},
        {"SimpleShareMessage empty", [] { ShareManager::instance->SimpleShareMessage(""); }, GameLine()},
        {"the main menu's Share button", [this] { ASSERT_TRUE(Tap("MainMenu_Panel/Button_Share")); }, GameLine()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what start-up and earlier cases recorded, so that one tap or call must account for
        // exactly one share.
        bridge->calls.clear();
        c.share();
        auto shares = bridge->CallsOf("shareTex");
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0].Texts(), (std::vector<std::string>{"Ludo", c.text}));
    }
    EXPECT_EQ(ShareManager::instance->simpleMessageWithGameLinkToDisplay, GameLine());
    EXPECT_EQ(services::ShareTextWithGameLine("", kStore), GameLine());
}

TEST_F(PluginBridgeTest, WithoutAStoreAddressTheGameLineEndsWithItsCaption) {
    // SetUp has already stored an address, so it is deleted and the app started again. The missing
    // value adds nothing, and the line keeps its caption with the trailing space.
    settings->DeleteKey(services::deployment::kStorePageAddress);
    StartApp();
    ShareManager::instance->ShareGame();
    ASSERT_EQ(bridge->CallsOf("shareTex").size(), 1u);
    EXPECT_EQ(bridge->CallsOf("shareTex")[0].Texts()[1], "Ludo : Download And Play. \n\nFor Android : ");
}

TEST_F(PluginBridgeTest, EachOperationCallsItsPluginMethodWithItsArgumentsInOrder) {
    // The start itself records a call to init, which would shift the indexes used below.
    bridge->calls.clear();
    PluginWrapper& w = *PluginWrapper::instance;
    w.ShowToast("Saved", 1);
    EXPECT_EQ(w.GetCountry(), "IN");
    EXPECT_TRUE(w.IsInternetAvailable());
    w.MinimizeApp();
    w.QuiteApp();
    w.sendEmail("a@b.example", "Hello", "Body text");
    w.ShareFacebook();  // only a diagnostic line
    ShareManager::instance->ShareScreenShotOnClickButton(3);  // does nothing

    std::vector<std::string> methods;
    for (const auto& c : bridge->calls) methods.push_back(c.method);
    // Eight operations leave six entries, because the last two never reach the plugin.
    EXPECT_EQ(methods, (std::vector<std::string>{"showToast", "getCountry", "isInternetConnected", "minimizeApp",
                                                 "quiteApp", "sendEmail"}));
    ASSERT_EQ(bridge->calls[0].arguments.size(), 2u);
    EXPECT_EQ(std::get<std::string>(bridge->calls[0].arguments[0]), "Saved");
    // std::get throws when the argument holds another type, so this also checks that the length
    // code is passed as a 32-bit integer.
    EXPECT_EQ(std::get<std::int32_t>(bridge->calls[0].arguments[1]), 1);
    EXPECT_EQ(bridge->calls[5].Texts(), (std::vector<std::string>{"a@b.example", "Hello", "Body text"}));
    EXPECT_TRUE(log.Contains("ShareFacebook"));
}

TEST_F(PluginBridgeTest, FacebookShareEntryIsWrittenOnceAsZero) {
    UseSettingsFile();
    StartApp();
    EXPECT_TRUE(settings->HasKey("facebookShareCompleteRef"));
    // The fallback of -1 tells a stored zero from a missing entry.
    EXPECT_EQ(settings->GetInt("facebookShareCompleteRef", -1), 0);
    settings->SetInt("facebookShareCompleteRef", 5);
    RestartApp();
    // The 5 survives the restart: the zero is written only when the key is not there yet.
    EXPECT_EQ(settings->GetInt("facebookShareCompleteRef", -1), 5);
}

}  // namespace
