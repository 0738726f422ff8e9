#pragma once
// The game's bridge to its Android-side plugin: made when the scene starts, handed the running
// activity, and offering the plugin's services as plain calls. The plugin reports network changes
// through networkStatusCallback, which raises InternetStatusChanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/plugin_bridge.h"

// Listeners of InternetStatusChanged: `status` true when connected.
using OnInternetStatusChanged = std::function<void(bool status)>;

// An event with any number of listeners. Subscribe returns the id to unsubscribe with.
class InternetStatusEvent {
public:
    int Subscribe(OnInternetStatusChanged listener);
    void Unsubscribe(int id);
    void Raise(bool status) const;
    size_t listenerCount() const { return listeners_.size(); }

private:
    int nextId_ = 1;
    std::vector<std::pair<int, OnInternetStatusChanged>> listeners_;
};

class PluginWrapper : public engine::Component {
public:
    static inline PluginWrapper* instance = nullptr;
    // The scene object carrying the wrapper; the plugin addresses its network messages to it.
    static constexpr const char* kObjectName = "PluginWrapper";

    // Raised on every network change the plugin reports; nothing in the game listens.
    static inline InternetStatusEvent InternetStatusChanged;

    // The engine's bridge; a logging stand-in when the scene sets none.
    std::shared_ptr<services::AndroidBridge> bridge;
    std::optional<services::AndroidObjectHandle> activityContext;
    std::unique_ptr<services::PluginObject> plugin;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowToast(const std::string& message, std::int32_t length);
    std::string GetCountry();
    bool IsInternetAvailable();
    void MinimizeApp();
    void QuiteApp();
    // Sends `message` followed by the game line (see ShareManager) to the share sheet.
    void ShareText(const std::string& title, const std::string& message);
    void sendEmail(const std::string& mailAddress, const std::string& subject, const std::string& body);
    void ShareFacebook();

    // From the plugin: "true" exactly means connected; any other text means not.
    void networkStatusCallback(const std::string& status);

private:
    std::string registeredName_;
};
