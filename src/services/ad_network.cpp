#include "services/ad_network.h"

namespace services {

namespace {

class LoggingInterstitial : public InterstitialAd {
public:
    LoggingInterstitial(engine::Log& log, std::string unitId) : log_(log), unitId_(std::move(unitId)) {}
    void Load(const AdRequest& request) override {
        std::string extras;
        for (const auto& [key, value] : request.extras) extras += " " + key + "=" + value;
        log_.Info("Ads: would load interstitial '" + unitId_ + "'" + extras);
    }
    bool IsLoaded() const override { return false; }
    void Show() override { log_.Info("Ads: would show interstitial '" + unitId_ + "'"); }

private:
    engine::Log& log_;
    std::string unitId_;
};

class LoggingAdNetwork : public AdNetwork {
public:
    explicit LoggingAdNetwork(engine::Log& log) : log_(log) {}
    void Initialize(const std::string& applicationId) override {
        log_.Info("Ads: would initialise the ad network with application '" + applicationId + "'");
    }
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        return std::make_unique<LoggingInterstitial>(log_, unitId);
    }

private:
    engine::Log& log_;
};

}  // namespace

std::shared_ptr<AdNetwork> MakeLoggingAdNetwork(engine::Log& log) { return std::make_shared<LoggingAdNetwork>(log); }

}  // namespace services
