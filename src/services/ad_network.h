#pragma once
// What the game needs of an ad network's client library. There is none on the desktop or in the
// browser; the logging network stands in for it, and a real one can be plugged in behind this.
#include <map>
#include <memory>
#include <string>

#include "engine/log.h"

namespace services {

// Targeting extras sent with every load.
struct AdRequest {
    std::map<std::string, std::string> extras;
};

// One full-screen interstitial of an ad unit. The game drops it when it asks for the next one,
// which may be while it is still on screen: dropping it must not close a shown ad.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
};

// No ad network here: every call becomes a log line and no ad ever loads.
std::shared_ptr<AdNetwork> MakeLoggingAdNetwork(engine::Log& log);

}  // namespace services
