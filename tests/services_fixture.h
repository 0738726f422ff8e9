/*
 * Puts recording doubles for the plugin bridge, the ad network and messaging into the game scene,
 * for test classes to derive from. The constructor only stores the afterBuild hook, which reads
 * the three pointers when it runs, so a test may replace a double and start the app again to have
 * the new one used. The deployment values are written by a separate call, which derived fixtures
 * make before they start the app.
 */
#pragma once
// The game scene with the platform services' test doubles plugged in, and the deployment values
// a shipped game would carry.
#include "game_fixture.h"
#include "service_doubles.h"
#include "services/admob_manager.h"
#include "services/deployment.h"
#include "services/firebase_manager.h"
#include "services/plugin_wrapper.h"
#include "services/share_manager.h"
#include "shell/toast.h"

class ServicesFixture : public GameFixture {
protected:
    static constexpr const char* kStore = "https://play.example.com/store/apps/details?id=ludo";
    static constexpr const char* kDownload = "https://example.com/ludo.apk";
    static constexpr const char* kAppId = "1234567890~111";
    static constexpr const char* kInterstitialUnit = "1234567890/222";
    static constexpr const char* kRewardUnit = "1234567890/333";

    std::shared_ptr<doubles::RecordingBridge> bridge = std::make_shared<doubles::RecordingBridge>();
    std::shared_ptr<doubles::RecordingAdNetwork> ads = std::make_shared<doubles::RecordingAdNetwork>();
    std::shared_ptr<doubles::RecordingMessaging> messaging = std::make_shared<doubles::RecordingMessaging>();

    ServicesFixture() {
        // The ad flags are statics and outlive each scene, so they are reset before and after a
        // test.
        ResetAdFlags();
        afterBuild = [this](engine::Scene& s) {
            s.FindObjectOfType<PluginWrapper>(true)->bridge = bridge;
            s.FindObjectOfType<AdmobManager>(true)->network = ads;
            s.FindObjectOfType<FirebaseManager>(true)->messaging = messaging;
        };
    }
    ~ServicesFixture() override { ResetAdFlags(); }

    void SetDeploymentValues() {
        namespace d = services::deployment;
        settings->SetString(d::kStorePageAddress, kStore);
        settings->SetString(d::kDownloadAddress, kDownload);
        settings->SetString(d::kAdApplicationId, kAppId);
        settings->SetString(d::kInterstitialUnit, kInterstitialUnit);
        settings->SetString(d::kRewardedVideoUnit, kRewardUnit);
    }
    static void ResetAdFlags() {
        AdmobManager::isAdWatched = AdmobManager::isAdSkipped = AdmobManager::isVideoFinished = false;
        AdmobManager::adPriority = "0";
    }
    // No Toast instance reads the same as no notice.
    std::string ToastText() const { return Toast::instance ? Toast::instance->shownText() : ""; }
};
