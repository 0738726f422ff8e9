#pragma once
// What the game needs of an ad network's client library: interstitials made per request, the one
// rewarded-video object, and their events. There is none on the desktop or in the browser; the
// logging network stands in for it, and a real one can be plugged in behind this. Events reach
// the handlers attached to the object that raises them, on the main thread (a network whose SDK
// calls back on its own thread hands the events over to the main thread first).
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"

namespace services {

// Targeting extras sent with every load.
struct AdRequest {
    std::map<std::string, std::string> extras;
};

// The five interstitial events.
class InterstitialListener {
public:
    virtual ~InterstitialListener() = default;
    virtual void HandleOnAdLoadedInterstitial() = 0;
    virtual void HandleOnAdFailedToLoadInterstitial(const std::string& message) = 0;
    virtual void HandleOnAdOpeningInterstitial() = 0;
    virtual void HandleOnAdClosedInterstitial() = 0;
    virtual void HandleOnAdLeavingApplicationInterstitial() = 0;
};

// The seven rewarded-video events.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void HandleRewardBasedVideoLoaded() = 0;
    virtual void HandleRewardBasedVideoFailedToLoad(const std::string& message) = 0;
    virtual void HandleRewardBasedVideoOpened() = 0;
    virtual void HandleRewardBasedVideoStarted() = 0;
    virtual void HandleRewardBasedVideoRewarded() = 0;
    virtual void HandleRewardBasedVideoClosed() = 0;
    virtual void HandleRewardBasedVideoLeftApplication() = 0;
};

// Attach and detach of handlers; the raise helpers call every attached listener (a listener may
// detach itself while it runs).
template <class Listener>
class EventSource {
public:
    void AddListener(Listener* listener) { listeners_.push_back(listener); }
    void RemoveListener(Listener* listener) { std::erase(listeners_, listener); }
    size_t listenerCount() const { return listeners_.size(); }
    template <class Method, class... Args>
    void Raise(Method method, const Args&... args) {
        auto listeners = listeners_;
        for (Listener* l : listeners)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) (l->*method)(args...);
    }

private:
    std::vector<Listener*> listeners_;
};

// One full-screen interstitial of an ad unit. The game drops it when it asks for the next one,
// which may be while it is still on screen: dropping it must not close a shown ad.
class InterstitialAd : public EventSource<InterstitialListener> {
public:
    virtual ~InterstitialAd() = default;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Frees the SDK's resources; the object raises no event afterwards.
    virtual void Destroy() {}
};

// The SDK's single rewarded-video object.
class RewardedVideoAd : public EventSource<RewardedVideoListener> {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void Load(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    // The one rewarded-video object; none on a network that offers no rewarded video.
    virtual std::shared_ptr<RewardedVideoAd> RewardBasedVideo() { return nullptr; }
};

// No ad network here: every call becomes a log line and no ad ever loads, so none is shown.
std::shared_ptr<AdNetwork> MakeLoggingAdNetwork(engine::Log& log);

}  // namespace services
