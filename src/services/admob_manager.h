#pragma once
// Full-screen interstitial ads at the ends of games, and a rewarded video kept loaded (no screen
// offers it). The ad network sits behind services::AdNetwork; the application id and unit ids are
// deployment values read from the settings store (empty: no request). Any controller reaches it
// through `AdmobManager::instance`: `if (auto* ads = AdmobManager::instance) ads->ShowInterstitial();`
#include <memory>
#include <string>

#include "engine/engine.h"
#include "services/ad_network.h"
#include "services/deployment.h"

class AdmobManager : public engine::Component,
                     public services::InterstitialListener,
                     public services::RewardedVideoListener {
public:
    static inline AdmobManager* instance = nullptr;
    // Interstitials show only while this is exactly "0".
    static inline std::string adPriority = "0";
    // The rewarded video's flags, set by its handlers and consumed by the frame step.
    static inline bool isAdWatched = false;
    static inline bool isAdSkipped = false;
    static inline bool isVideoFinished = false;
    static inline bool isRewardPending = false;  // never set or read

    // Settings-store keys of the deployment values (empty when not configured).
    static constexpr const char* kApplicationIdKey = services::deployment::kAdApplicationId;
    static constexpr const char* kInterstitialUnitKey = services::deployment::kInterstitialUnit;
    static constexpr const char* kRewardedVideoUnitKey = services::deployment::kRewardedVideoUnit;
    static constexpr int kTargetFrameRate = 60;
    static constexpr double kPendingTaskDelay = 1.0;

    AdmobManager();
    ~AdmobManager() override;

    // The ad network; a logging stand-in when the scene sets none.
    std::shared_ptr<services::AdNetwork> network;
    std::string adUnitIdRewardVideo;
    std::string adUnitIdInterstitial;
    std::string adUnitAN;  // a second network's unit: stored and cleared only
    bool isANLoaded = false;  // never set or read
    services::AdRequest adRequest;
    // The most recently requested interstitial, whatever its state.
    std::shared_ptr<services::InterstitialAd> interstitial;
    std::shared_ptr<services::RewardedVideoAd> rewardBasedVideo;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the current interstitial when it has loaded, then asks for the next one.
    void ShowInterstitial();
    void ShowRewardVideo();
    bool IsRewardVideoAdLoaded() const;
    void SetInterstitialAdID(const std::string& unitId);
    void SetVideoRewardAdID(const std::string& unitId);
    void SetANInterstitialAdID(const std::string& unitId);
    void LoadANInterstitial();
    void SetTestAdID();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void InterstitialAdEventsSubscriber();
    void VideoRewardAdEventsSubscriber();
    void AdEventsSubscribe();
    void PerformPendingTask();

    // The interstitial that carries the handlers (the first one made), if any.
    const services::InterstitialAd* interstitialWithHandlers() const { return handlersOn_.get(); }

    // Interstitial events.
    void HandleOnAdLoadedInterstitial() override;
    void HandleOnAdFailedToLoadInterstitial(const std::string& message) override;
    void HandleOnAdOpeningInterstitial() override;
    void HandleOnAdClosedInterstitial() override;
    void HandleOnAdLeavingApplicationInterstitial() override;
    // Rewarded-video events.
    void HandleRewardBasedVideoLoaded() override;
    void HandleRewardBasedVideoFailedToLoad(const std::string& message) override;
    void HandleRewardBasedVideoOpened() override;
    void HandleRewardBasedVideoStarted() override;
    void HandleRewardBasedVideoRewarded() override;
    void HandleRewardBasedVideoClosed() override;
    void HandleRewardBasedVideoLeftApplication() override;

private:
    void DetachHandlers();

    // Kept alive while it carries the handlers, so that its events never reach a dropped object
    // and the handlers can be detached from it when this controller goes.
    std::shared_ptr<services::InterstitialAd> handlersOn_;
    bool rewardHandlersAttached_ = false;
};
