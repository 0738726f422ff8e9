#pragma once
// The engine's bridge to the Android side, as the plugin wrapper uses it: read the running
// activity, create an Android-side object by class name, call its methods by name, and receive a
// message from the Android side for a named scene object. The plugin's class and method names are
// data (PluginContract), so an Android build's bridge (JNI) calls them unchanged; the desktop and
// the browser answer the same names with the nearest thing they have.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/log.h"

namespace services {

// The game's Android-side plugin, as the Android build knows it.
struct PluginContract {
    static constexpr const char* kClassName = "android.com.tarnplug.AndroidPlugin";
    static constexpr const char* kInit = "init";                    // (activity)
    static constexpr const char* kShowToast = "showToast";          // (message, length code)
    static constexpr const char* kGetCountry = "getCountry";        // () -> string
    static constexpr const char* kIsInternetConnected = "isInternetConnected";  // () -> boolean
    static constexpr const char* kMinimizeApp = "minimizeApp";      // ()
    static constexpr const char* kQuiteApp = "quiteApp";            // ()
    static constexpr const char* kShareTex = "shareTex";            // (title, text)
    static constexpr const char* kSendEmail = "sendEmail";          // (address, subject, body)
    // The method of the scene object carrying the wrapper that the plugin sends network changes to.
    static constexpr const char* kNetworkStatusCallback = "networkStatusCallback";
};

// A handle of an Android-side object (the running activity); opaque to the game.
struct AndroidObjectHandle {
    std::uint64_t id = 0;
    friend bool operator==(AndroidObjectHandle, AndroidObjectHandle) = default;
};

// One argument of a call into the Android side.
using PluginArgument = std::variant<std::string, std::int32_t, AndroidObjectHandle>;
using PluginArguments = std::vector<PluginArgument>;

// An Android-side object created through the bridge. Calls run on the main thread.
class PluginObject {
public:
    virtual ~PluginObject() = default;
    virtual void Call(const std::string& method, const PluginArguments& arguments) = 0;
    virtual std::string CallString(const std::string& method) = 0;
    virtual bool CallBool(const std::string& method) = 0;
};

class AndroidBridge {
public:
    // A message from the Android side for one scene object: the method's name and its one argument.
    using MessageReceiver = std::function<void(const std::string& method, const std::string& argument)>;

    virtual ~AndroidBridge() = default;
    // The running activity; none when it cannot be read.
    virtual std::optional<AndroidObjectHandle> CurrentActivity() = 0;
    // A new object of the class, made with no constructor arguments; none for an unknown class.
    virtual std::unique_ptr<PluginObject> CreateObject(const std::string& className) = 0;
    // Messages addressed to `objectName` go to `receiver` until it is cleared.
    void SetMessageReceiver(const std::string& objectName, MessageReceiver receiver);
    void ClearMessageReceiver(const std::string& objectName);
    // Delivers a message as the Android side would (false when no object of that name listens).
    bool DeliverMessage(const std::string& objectName, const std::string& method, const std::string& argument);

private:
    std::vector<std::pair<std::string, MessageReceiver>> receivers_;
};

// No Android side: every call becomes a log line; the country is empty and there is no network.
std::shared_ptr<AndroidBridge> MakeLoggingBridge(engine::Log& log);

// The argument as it reads in a log line.
std::string Describe(const PluginArgument& argument);

}  // namespace services
