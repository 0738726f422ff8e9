/*
 * Stands in for the Android bridge, the ad network and the messaging library, so that the managers
 * can run without a device. What the game asks for is added to public lists and counters, and what
 * it gets back comes from public fields that a test sets beforehand. Events go the other way: a
 * test calls a Raise, Send or Complete helper, which reaches the listeners or the callback the
 * game has registered. Interstitials belong to the game and may be gone when a test looks, so
 * their data sits in a record that the double shares with them.
 */
#pragma once
// Test doubles of the platform services: each records every call and lets a test raise every
// event the real library could.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ad_network.h"
#include "services/messaging_sdk.h"
#include "services/plugin_bridge.h"
#include "services/plugin_wrapper.h"

namespace doubles {

// ---- the Android bridge ----

struct PluginCall {
    std::string method;
    services::PluginArguments arguments;
    // The text arguments in order (the tests' usual question).
    std::vector<std::string> Texts() const {
        // Arguments of another type are skipped, so a position in the result counts texts only and
        // can differ from the position in `arguments`.
        std::vector<std::string> out;
        for (const auto& a : arguments)
            if (auto* t = std::get_if<std::string>(&a)) out.push_back(*t);
        return out;
    }
};

// The plugin objects share one log in the bridge. The order of calls across objects is kept, but
// an entry does not say which object received it.
class RecordingBridge : public services::AndroidBridge {
public:
    std::optional<services::AndroidObjectHandle> activity = services::AndroidObjectHandle{42};
    std::vector<std::string> createdClasses;
    std::vector<PluginCall> calls;
    std::string country = "IN";
    bool internet = true;

    std::optional<services::AndroidObjectHandle> CurrentActivity() override { return activity; }
    std::unique_ptr<services::PluginObject> CreateObject(const std::string& className) override {
        createdClasses.push_back(className);
        // The object keeps a plain reference to this bridge, so the bridge must outlive it.
        return std::make_unique<Object>(*this);
    }
    // The plugin's network message, as the Android side sends it.
    bool SendNetworkStatus(const std::string& status) {
        return DeliverMessage(PluginWrapper::kObjectName, services::PluginContract::kNetworkStatusCallback, status);
    }
    // Returns copies in call order; calls made later need a new query.
    std::vector<PluginCall> CallsOf(const std::string& method) const {
        std::vector<PluginCall> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }

private:
    class Object : public services::PluginObject {
    public:
        explicit Object(RecordingBridge& bridge) : bridge_(bridge) {}
        void Call(const std::string& method, const services::PluginArguments& arguments) override {
            bridge_.calls.push_back({method, arguments});
        }
        // The method name does not affect the answer: a string query gets `country` whatever it
        // asks for. To check the name, a test reads the log.
        std::string CallString(const std::string& method) override {
            bridge_.calls.push_back({method, {}});
            return bridge_.country;
        }
        bool CallBool(const std::string& method) override {
            bridge_.calls.push_back({method, {}});
            return bridge_.internet;
        }

    private:
        RecordingBridge& bridge_;
    };
};

// ---- the ad network ----

class RecordingAdNetwork : public services::AdNetwork {
public:
    // What a test sees of one interstitial; `object` is none once the game has dropped it.
    struct InterstitialRecord {
        std::string unitId;
        int loads = 0;
        int shows = 0;
        bool destroyed = false;
        bool loaded = false;
        // Not an owner. The ad's constructor sets it and its destructor clears it.
        services::InterstitialAd* object = nullptr;
    };
    class Interstitial : public services::InterstitialAd {
    public:
        explicit Interstitial(std::shared_ptr<InterstitialRecord> record) : record_(std::move(record)) {
            record_->object = this;
        }
        ~Interstitial() override { record_->object = nullptr; }
        // Loading only counts. `loaded` stays as it was and no event fires, so a test decides
        // when, and whether, the load succeeds.
        void Load(const services::AdRequest& request) override {
            ++record_->loads;
            lastRequest = request;
        }
        bool IsLoaded() const override { return record_->loaded; }
        void Show() override { ++record_->shows; }
        // Only marks the record. The object lives until its owner releases it, so `destroyed` and
        // a null `object` are separate facts.
        void Destroy() override { record_->destroyed = true; }
        services::AdRequest lastRequest;

    private:
        std::shared_ptr<InterstitialRecord> record_;
    };
    class RewardedVideo : public services::RewardedVideoAd {
    public:
        std::vector<std::string> loads;  // unit ids, one per load
        services::AdRequest lastRequest;
        bool loaded = false;
        void Load(const services::AdRequest& request, const std::string& unitId) override {
            loads.push_back(unitId);
            lastRequest = request;
        }
        bool IsLoaded() const override { return loaded; }
    };

    std::vector<std::string> initialisedWith;
    std::vector<std::shared_ptr<InterstitialRecord>> interstitials;
    // One shared object for the double's whole life, unlike the interstitials, which are created
    // per request. That is why its unit id arrives with each load.
    std::shared_ptr<RewardedVideo> rewardedVideo = std::make_shared<RewardedVideo>();

    void Initialize(const std::string& applicationId) override { initialisedWith.push_back(applicationId); }
    std::unique_ptr<services::InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        auto record = std::make_shared<InterstitialRecord>();
        record->unitId = unitId;
        // Index 0 is the first request and the last index the newest; entries stay after the ad is
        // gone.
        interstitials.push_back(record);
        return std::make_unique<Interstitial>(record);
    }
    std::shared_ptr<services::RewardedVideoAd> RewardBasedVideo() override { return rewardedVideo; }

    int requested() const { return static_cast<int>(interstitials.size()); }
    // Needs an ad that is still alive: `at` checks the index, but `object` is null once the ad has
    // been dropped.
    services::InterstitialAd& Object(size_t i) const { return *interstitials.at(i)->object; }
    // Raises an interstitial event on object `i` as the SDK would.
    template <class Method, class... Args>
    void RaiseOn(size_t i, Method method, const Args&... args) {
        Object(i).Raise(method, args...);
    }
    template <class Method, class... Args>
    void RaiseReward(Method method, const Args&... args) {
        rewardedVideo->Raise(method, args...);
    }
};

// ---- the messaging library ----

class RecordingMessaging : public services::MessagingSdk {
public:
    services::DependencyStatus statusBeforeFix = services::DependencyStatus::Available;
    services::DependencyStatus statusAfterFix = services::DependencyStatus::Available;
    int checks = 0;
    int fixUps = 0;
    std::vector<services::MessagingLogLevel> logLevels;
    std::function<void()> pendingFix;  // the fix-up's completion, for the test to run

    services::DependencyStatus CheckDependencies() override {
        ++checks;
        // The second status counts only when a fix-up was requested and its completion is no
        // longer pending. With UnavailableUpdating before and Available after, a check during the
        // fix-up still gives UnavailableUpdating, and one made inside the completion gives
        // Available.
        return fixUps > 0 && !pendingFix ? statusAfterFix : statusBeforeFix;
    }
    void FixDependenciesAsync(std::function<void()> done) override {
        ++fixUps;
        pendingFix = std::move(done);
    }
    void SetLogLevel(services::MessagingLogLevel level) override { logLevels.push_back(level); }

    void CompleteFix() {
        auto done = std::move(pendingFix);
        // Must be emptied before the completion runs, because CheckDependencies takes an empty
        // `pendingFix` as the sign that the fix-up is over. The assignment is needed since a
        // moved-from std::function has no guaranteed state. Without a pending fix-up the whole
        // call does nothing.
        pendingFix = nullptr;
        if (done) done();
    }
    void SendToken(const std::string& token) { tokenReceived.Raise(&services::TokenListener::OnTokenReceived, token); }
    void SendMessage(const services::PushMessage& m) {
        messageReceived.Raise(&services::MessageListener::OnMessageReceived, m);
    }
};

}  // namespace doubles
