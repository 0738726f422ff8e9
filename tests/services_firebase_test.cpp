// Push messages, the remote settings' names and defaults, and the update dialog, against the
// recording messaging library.
#include <string>

#include "services_fixture.h"

namespace {

using services::DependencyStatus;

// Stores the deployment values but does not start the app, because the tests first choose the
// device or the messaging status that the start will meet.
class FirebaseTest : public ServicesFixture {
protected:
    void SetUp() override { SetDeploymentValues(); }
    // Valid only after StartApp and while the scene exists.
    FirebaseManager& Push() const { return *FirebaseManager::instance; }
    bool DialogShown() const { return Obj("Panel_UpdateOrMaintenanceDialog").activeSelf(); }
};

TEST_F(FirebaseTest, MessagingStartsWhenTheDependenciesAreAvailableAtStartOrAfterTheFixUp) {
    // `before` answers the check made at the start and `after` the one made when the fix-up
    // completes. The last row has the same status in both, so its fix-up changes nothing and
    // messaging must stay off.
    const struct {
        const char* what;
        DependencyStatus before, after;
        bool activeAtStart, activeAfterFix;
    } cases[] = {
        {"available at start", DependencyStatus::Available, DependencyStatus::Available, true, true},
        {"available after the fix-up", DependencyStatus::UnavailableUpdating, DependencyStatus::Available, false, true},
        {"never available", DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableMissing, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messaging = std::make_shared<doubles::RecordingMessaging>();
        messaging->statusBeforeFix = c.before;
        messaging->statusAfterFix = c.after;
        // A token or a log line left by an earlier row would satisfy the checks below, so both are
        // cleared before the start.
        settings->DeleteKey("fcm_token");
        log.Clear();
        StartApp();
        EXPECT_EQ(Push().messagingActive(), c.activeAtStart);
        EXPECT_EQ(messaging->fixUps, c.activeAtStart ? 0 : 1);
        // Does nothing in the first row, where no fix-up was requested.
        messaging->CompleteFix();
        EXPECT_EQ(Push().messagingActive(), c.activeAfterFix);
        EXPECT_EQ(Push().dependencyStatus, c.after);
        EXPECT_EQ(messaging->fixUps, c.activeAtStart ? 0 : 1);  // no further retry
        // The log level is set when messaging starts, so its count also shows that messaging did
        // not start twice.
        EXPECT_EQ(messaging->logLevels.size(), c.activeAfterFix ? 1u : 0u);
        EXPECT_EQ(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"), !c.activeAfterFix);
        messaging->SendToken("token-1");
        // Tests the subscription by its effect: the token reaches the settings only if the manager
        // is listening.
        EXPECT_EQ(settings->HasKey("fcm_token"), c.activeAfterFix);
    }
}

TEST_F(FirebaseTest, AFixUpCompletingAfterTheManagerIsGoneDoesNothing) {
    messaging->statusBeforeFix = DependencyStatus::UnavailableUpdating;
    StartApp();
    // Dropping the scene takes the manager with it, while the double still holds the fix-up's
    // completion.
    scene.reset();
    messaging->CompleteFix();
    // The one check is from the start. A completion that still acted for the manager would check
    // again and make it 2.
    EXPECT_EQ(messaging->checks, 1);
    EXPECT_EQ(messaging->tokenReceived.listenerCount(), 0u);
}

TEST_F(FirebaseTest, TheLatestTokenIsKeptAndMessagesOnlyWriteLines) {
    StartApp();
    messaging->SendToken("first");
    messaging->SendToken("second");
    EXPECT_EQ(settings->GetString("fcm_token"), "second");

    // An empty message changes nothing.
    const size_t lines = log.lines().size();
    // Counted before and after the message, so that a popup or any other object created for it
    // would be noticed.
    const int objects = [&] {
        int n = 0;
        scene->Visit([&](engine::GameObject&) { ++n; });
        return n;
    }();
    messaging->SendMessage({});
    EXPECT_EQ(log.lines().size(), lines);
    EXPECT_EQ(settings->GetString("fcm_token"), "second");
    EXPECT_TRUE(Push().userNotificationDataList.empty());
    int after = 0;
    scene->Visit([&](engine::GameObject&) { ++after; });
    EXPECT_EQ(after, objects);

    // The data holds a "roomCode" entry on purpose. The message's parts must appear in the log,
    // yet neither `roomCode` nor the notification list may be filled from it.
    messaging->SendMessage({services::PushNotification{"Title", "Body"}, "sender-7", {{"roomCode", "42"}}});
    EXPECT_TRUE(log.Contains("Title"));
    EXPECT_TRUE(log.Contains("Body"));
    EXPECT_TRUE(log.Contains("sender-7"));
    EXPECT_TRUE(Push().userNotificationDataList.empty());
    EXPECT_TRUE(Push().roomCode.empty());

    // Gone: its handlers are gone with it.
    scene.reset();
    // The double outlives the scene, so listeners left behind would show up in these counts.
    EXPECT_EQ(messaging->tokenReceived.listenerCount(), 0u);
    EXPECT_EQ(messaging->messageReceived.listenerCount(), 0u);
}

TEST_F(FirebaseTest, UpdateAppOpensTheStorePageOnAndroidOnly) {
    // Android opens the stored address and the iPhone shows a notice; the remaining platforms do
    // neither.
    const struct {
        engine::PlatformId id;
        std::vector<std::string> opened;
        const char* notice;
    } cases[] = {
        {engine::PlatformId::Android, {kStore}, ""},
        {engine::PlatformId::IPhone, {}, "Coming Soon!"},  // words, not an address: shown, not opened
        {engine::PlatformId::Desktop, {}, ""},
        {engine::PlatformId::Browser, {}, ""},
        {engine::PlatformId::Headless, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        device.id = c.id;
        // The device is shared by the rows, so the address opened in the Android row would
        // otherwise still be listed in the next one.
        device.openedUrls.clear();
        StartApp();
        Push().UpdateApp();
        EXPECT_EQ(device.openedUrls, c.opened);
        EXPECT_EQ(ToastText(), c.notice);
    }
}

TEST_F(FirebaseTest, TheDialogsAddressesAreDeploymentValuesAndNothingOpensWithoutOne) {
    device.id = engine::PlatformId::Android;
    StartApp();
    Push().DownloadApp();
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{kDownload});

    // The keys are removed, not blanked, to cover a deployment that never set them. The app then
    // starts again, so that the manager under test begins without the addresses.
    settings->DeleteKey(services::deployment::kStorePageAddress);
    settings->DeleteKey(services::deployment::kDownloadAddress);
    device.openedUrls.clear();
    StartApp();
    Push().UpdateApp();
    Push().DownloadApp();
    EXPECT_TRUE(device.openedUrls.empty());
}

TEST_F(FirebaseTest, ClosingTheDialogHidesItAndLeavesAHiddenOneHidden) {
    StartApp();
    EXPECT_FALSE(DialogShown());  // nothing opens it
    Push().CloseUpdateOrMaintenancePanel();
    EXPECT_FALSE(DialogShown());

    Obj("Panel_UpdateOrMaintenanceDialog").SetActive(true);
    // Goes through the button and not the method, so the scene's wiring is tested too.
    EXPECT_TRUE(Tap("Panel_UpdateOrMaintenanceDialog/BG/Button_Ok"));
    EXPECT_FALSE(DialogShown());
    // The Ok button has just hidden the dialog, so it has to be opened again for the second
    // button.
    Obj("Panel_UpdateOrMaintenanceDialog").SetActive(true);
    EXPECT_TRUE(Tap("Panel_UpdateOrMaintenanceDialog/BG/Button_Download"));
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{kDownload});
    // The placeholders do nothing, and the dialog keeps its visibility.
    Push().SetUpdateOrMaintenanceDialoguePanelData("Maintenance", true, true, true, true);
    Push().FetchData();
    Push().FetchComplete(true);
    Push().DisplayData();
    // The dialog was opened before the Download tap, so this holds only if neither that tap nor
    // the placeholders closed it.
    EXPECT_TRUE(DialogShown());
    // The "Maintenance" text passed above must not reach the dialog.
    EXPECT_TRUE(Push().panelDialogueTextMessageRef->text.empty());
    EXPECT_TRUE(log.Contains("Fetching data..."));
}

TEST_F(FirebaseTest, RemoteKeyNamesFollowThePlatform) {
    // The Desktop row shows that the Android names are also used away from Android; of these three
    // platforms only the iPhone gets the "ios_" prefix.
    const struct {
        engine::PlatformId id;
        const char* version;
        const char* fullScreen;
    } cases[] = {{engine::PlatformId::Android, "android_version", "android_admob_fullscreen_ad_id"},
                 {engine::PlatformId::IPhone, "ios_version", "ios_admob_fullscreen_ad_id"},
                 {engine::PlatformId::Desktop, "android_version", "android_admob_fullscreen_ad_id"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        device.id = c.id;
        StartApp();
        EXPECT_EQ(Push().APP_VERSION_VALUE_SERVER, c.version);
        EXPECT_EQ(Push().ADMOB_FULLSCREEN_AD_ID_KEY, c.fullScreen);
        // These three names carry no platform prefix, so they are the same in each row.
        EXPECT_EQ(Push().ISUNDER_MAINTENANCE_KEY, "isunder_maintenance");
        EXPECT_EQ(Push().AD_PRIORITY_KEY, "ads_priority_flag_new");
        EXPECT_EQ(Push().SERVER_URL_REMOTE, "server_live_url");
    }
    // The remaining names are read straight from the function, with true selecting the iOS set, so
    // no app start is needed.
    const services::RemoteKeys ios = services::RemoteKeysFor(true);
    EXPECT_EQ(ios.APP_VERSION_NOTE_SERVER, "ios_note");
    EXPECT_EQ(ios.APP_DOWNLOAD_URL, "ios_app_download_url");
    EXPECT_EQ(ios.APP_ISFORCE_UPDATE, "ios_isforce_update");
    EXPECT_EQ(ios.APP_ISFORCE_DOWNLOAD, "ios_isforce_download");
    EXPECT_EQ(ios.ADMOB_BANNER_AD_ID_KEY, "ios_admob_banner_ad_id");
    EXPECT_EQ(ios.ADMOB_REWARD_AD_ID_KEY, "ios_admob_reward_ad_id");
    EXPECT_EQ(ios.FB_FULLSCREEN_AD_ID_KEY, "ios_fb_fullscreen_ad_id");
    EXPECT_EQ(ios.ADMOB_NATIVE_AD_ID_KEY, "ios_admob_native_ad_id");
    EXPECT_EQ(ios.ADMOB_FLAG_KEY, "ios_admob_flag");
}

TEST_F(FirebaseTest, TheDefaultsTableIsAssembledInOrderAndChangesNothing) {
    device.id = engine::PlatformId::Android;
    StartApp();
    using V = services::RemoteValue;
    // A vector of pairs and not a map, so that the order is compared as well. The kinds of value
    // differ: `android_admob_flag` and `ads_priority_flag_new` are the text "0", while the
    // maintenance and force entries are booleans.
    const std::vector<std::pair<std::string, V>> expected{
        {"android_version", V{0.1}},  // the version 0.1.0 read as its leading decimal
        {"android_note", V{std::string("Updated version with bug fix")}},
        {"server_live_url", V{std::string()}},
        {"isunder_maintenance", V{false}},
        {"android_isforce_update", V{false}},
        {"android_isforce_download", V{false}},
        {"android_app_download_url", V{std::string()}},
        {"android_admob_fullscreen_ad_id", V{std::string()}},
        {"android_admob_reward_ad_id", V{std::string()}},
        {"android_admob_flag", V{std::string("0")}},
        {"android_fb_fullscreen_ad_id", V{std::string()}},
        {"ads_priority_flag_new", V{std::string("0")}},
    };
    EXPECT_EQ(Push().lastDefaults(), expected);

    // A push message carrying remote-looking values applies none of them.
    messaging->SendMessage({std::nullopt, "server",
                            {{"ads_priority_flag_new", "1"},
                             {"android_admob_fullscreen_ad_id", "9/9"},
                             {"android_version", "99"},
                             {"isunder_maintenance", "true"},
                             {"android_app_download_url", "https://elsewhere.example"}}});
    // From here each check looks at a value that one of the message's keys would have changed,
    // such as the priority going from "0" to "1".
    EXPECT_EQ(AdmobManager::adPriority, "0");
    EXPECT_EQ(AdmobManager::instance->adUnitIdInterstitial, kInterstitialUnit);
    EXPECT_DOUBLE_EQ(Push().APP_VERSION_VALUE_LOCAL, 0.1);
    EXPECT_EQ(Push().downloadAppUrl, kDownload);
    EXPECT_FALSE(DialogShown());
    // Only the start's request: the unit "9/9" in the message caused no new load.
    EXPECT_EQ(ads->requested(), 1);
}

// Reading stops at the first character that cannot continue a plain decimal: "0.1.0" ends at its
// second dot and gives 0.1, and "1.5beta" gives 1.5. Text that does not begin with a number gives
// no value. "inf" and "nan" are listed because common library parsers such as strtod accept them
// as numbers.
TEST(VersionNumber, ThePlainDecimalPrefixOrNothing) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"1.5", 1.5}, {"2", 2.0}, {"0.1.0", 0.1}, {"1.5beta", 1.5}, {"", std::nullopt}, {"v1.5", std::nullopt},
                 {"inf", std::nullopt}, {"nan", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares optionals, so an empty result differs from 0.0 and a failed parse cannot pass
        // as version zero.
        EXPECT_EQ(services::VersionNumber(c.text), c.value);
    }
}

}  // namespace
