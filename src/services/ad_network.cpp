/*
 * Implements the ad interfaces without any ads: initialising, loading and showing just write a log
 * line. Nothing ever reports itself as loaded and no event is raised, so attached listeners stay
 * silent. The log is held by reference and must outlive the network and the ads made from it.
 */
#include "services/ad_network.h"

namespace services {

namespace {

// Each pair brings its own leading space, so the result can follow the unit name directly: one
// extra gives " key=value", none gives an empty string.
std::string Extras(const AdRequest& request) {
    std::string extras;
    for (const auto& [key, value] : request.extras) extras += " " + key + "=" + value;
    return extras;
}

class LoggingInterstitial : public InterstitialAd {
public:
    LoggingInterstitial(engine::Log& log, std::string unitId) : log_(log), unitId_(std::move(unitId)) {}
    void Load(const AdRequest& request) override {
        log_.Info("Ads: would load interstitial '" + unitId_ + "'" + Extras(request));
    }
    // Stays false even after Load, so a caller that checks first never gets to Show.
    bool IsLoaded() const override { return false; }
    void Show() override { log_.Info("Ads: would show interstitial '" + unitId_ + "'"); }

private:
    engine::Log& log_;
    std::string unitId_;
};

class LoggingRewardedVideo : public RewardedVideoAd {
public:
    explicit LoggingRewardedVideo(engine::Log& log) : log_(log) {}
    void Load(const AdRequest& request, const std::string& unitId) override {
        log_.Info("Ads: would load rewarded video '" + unitId + "'" + Extras(request));
    }
    bool IsLoaded() const override { return false; }

private:
    engine::Log& log_;
};

class LoggingAdNetwork : public AdNetwork {
public:
    // The rewarded video object is made once and shared, so listeners attached to it stay valid
    // across calls to RewardBasedVideo. Interstitials, in contrast, are new on every request.
    explicit LoggingAdNetwork(engine::Log& log) : log_(log), rewardedVideo_(std::make_shared<LoggingRewardedVideo>(log)) {}
    void Initialize(const std::string& applicationId) override {
        log_.Info("Ads: would initialise the ad network with application '" + applicationId + "'");
    }
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        return std::make_unique<LoggingInterstitial>(log_, unitId);
    }
    std::shared_ptr<RewardedVideoAd> RewardBasedVideo() override { return rewardedVideo_; }

private:
    engine::Log& log_;
    std::shared_ptr<RewardedVideoAd> rewardedVideo_;
};

}  // namespace

std::shared_ptr<AdNetwork> MakeLoggingAdNetwork(engine::Log& log) { return std::make_shared<LoggingAdNetwork>(log); }

}  // namespace services
