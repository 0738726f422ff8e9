#pragma once
// Full-screen interstitial ads at the ends of games. The ad network sits behind services::AdNetwork;
// the application id and unit ids are deployment values read from the settings store. The rewarded
// video and the ad event handlers come with the rest of the advertising work.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "services/ad_network.h"

class AdmobManager : public engine::Component {
public:
    static inline AdmobManager* instance = nullptr;
    // Interstitials show only while this is exactly "0".
    static inline std::string adPriority = "0";

    // Settings-store keys of the deployment values (empty when not configured).
    static constexpr const char* kApplicationIdKey = "ads_application_id";
    static constexpr const char* kInterstitialUnitKey = "ads_interstitial_unit";
    static constexpr int kTargetFrameRate = 60;

    // The ad network; a logging stand-in when the scene sets none.
    std::shared_ptr<services::AdNetwork> network;
    std::string adUnitIdInterstitial;
    services::AdRequest adRequest;
    // The most recently requested interstitial, whatever its state.
    std::unique_ptr<services::InterstitialAd> interstitial;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the current interstitial when it has loaded, then asks for the next one.
    void ShowInterstitial();
    void SetInterstitialAdID(const std::string& unitId);
    void RequestInterstitial();
};
