/*
 * Connects the game to its Android plugin in both directions. Awake settles which bridge is used
 * and registers for incoming messages, and Start then makes the plugin object and passes it the
 * activity. Outgoing calls go straight to that object; while it is null they do nothing, or answer
 * with an empty string or false. An incoming network message goes from the bridge's receiver
 * through networkStatusCallback to the event's listeners.
 */
#include "services/plugin_wrapper.h"

#include <algorithm>

#include "services/deployment.h"
#include "services/share_text.h"

using services::PluginContract;

int InternetStatusEvent::Subscribe(OnInternetStatusChanged listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a later listener.
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void InternetStatusEvent::Unsubscribe(int id) {
    // An unknown id removes nothing, and the remaining listeners keep their order.
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

// Listeners run in the order they subscribed. One that is unsubscribed by an earlier listener
// during the raise is still called this time, because the loop runs over the copy.
void InternetStatusEvent::Raise(bool status) const {
    auto listeners = listeners_;  // a copy: a listener may unsubscribe itself
    for (const auto& [id, listener] : listeners) listener(status);
}

void PluginWrapper::Awake() {
    instance = this;
    // A bridge set before Awake is kept.
    if (!bridge) bridge = services::MakeLoggingBridge(log());
    // Messages reach this object only while it exists.
    registeredName_ = gameObject().name();
    // The receiver captures this object, so OnDestroy has to clear it. The name is stored so that
    // the same one is used for both calls, even if the object is renamed in between.
    bridge->SetMessageReceiver(registeredName_, [this](const std::string& method, const std::string& argument) {
        if (method == PluginContract::kNetworkStatusCallback) networkStatusCallback(argument);
        else log().Warning("PluginWrapper: no method " + method + " for a message from the plugin");
    });
}

void PluginWrapper::Start() {
    activityContext = bridge->CurrentActivity();
    if (!activityContext) log().Warning("PluginWrapper: the running activity could not be read");
    plugin = bridge->CreateObject(PluginContract::kClassName);
    if (!plugin) {
        log().Warning(std::string("PluginWrapper: no plugin class ") + PluginContract::kClassName);
        return;
    }
    services::PluginArguments init;
    // Without an activity the init call still goes out, with an empty argument list.
    if (activityContext) init.emplace_back(*activityContext);
    plugin->Call(PluginContract::kInit, init);
}

void PluginWrapper::OnDestroy() {
    if (bridge) bridge->ClearMessageReceiver(registeredName_);
    // Another wrapper may have taken over the instance since, and it must stay reachable.
    if (instance == this) instance = nullptr;
}

void PluginWrapper::ShowToast(const std::string& message, std::int32_t length) {
    if (plugin) plugin->Call(PluginContract::kShowToast, {message, length});
}

std::string PluginWrapper::GetCountry() { return plugin ? plugin->CallString(PluginContract::kGetCountry) : ""; }

bool PluginWrapper::IsInternetAvailable() {
    return plugin && plugin->CallBool(PluginContract::kIsInternetConnected);
}

void PluginWrapper::MinimizeApp() {
    if (plugin) plugin->Call(PluginContract::kMinimizeApp, {});
}

void PluginWrapper::QuiteApp() {
    if (plugin) plugin->Call(PluginContract::kQuiteApp, {});
}

void PluginWrapper::ShareText(const std::string& title, const std::string& message) {
    const std::string text = services::ShareTextWithGameLine(
        message, services::deployment::Value(settings(), services::deployment::kStorePageAddress));
    if (plugin) plugin->Call(PluginContract::kShareTex, {title, text});
}

void PluginWrapper::sendEmail(const std::string& mailAddress, const std::string& subject, const std::string& body) {
    if (plugin) plugin->Call(PluginContract::kSendEmail, {mailAddress, subject, body});
}

void PluginWrapper::ShareFacebook() { log().Info("Into ShareFacebook (not offered)"); }

void PluginWrapper::networkStatusCallback(const std::string& status) {
    const bool connected = status == "true";
    log().Info(std::string("Into networkStatusCallback: ") + (connected ? "connected" : "not connected") + " (\"" +
               status + "\")");
    InternetStatusChanged.Raise(connected);
}
