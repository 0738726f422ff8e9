/*
 * Routes messages from the Android side to receivers by object name, and provides a bridge that
 * only writes down what it is asked to do. LoggingBridge creates an object for whatever class name
 * it is given; that object's calls reach the log through Describe, and those with a result return
 * empty or false.
 */
#include "services/plugin_bridge.h"

#include <algorithm>

namespace services {

void AndroidBridge::SetMessageReceiver(const std::string& objectName, MessageReceiver receiver) {
    // Keeps at most one entry per name. Without it an earlier receiver would go on getting the
    // messages, since delivery stops at the first match.
    ClearMessageReceiver(objectName);
    receivers_.emplace_back(objectName, std::move(receiver));
}

void AndroidBridge::ClearMessageReceiver(const std::string& objectName) {
    std::erase_if(receivers_, [&](const auto& entry) { return entry.first == objectName; });
}

// True means that a receiver was found and called, not that it knew the method.
bool AndroidBridge::DeliverMessage(const std::string& objectName, const std::string& method,
                                   const std::string& argument) {
    auto it = std::find_if(receivers_.begin(), receivers_.end(), [&](const auto& e) { return e.first == objectName; });
    if (it == receivers_.end()) return false;
    auto receiver = it->second;  // a copy: the receiver may clear itself
    receiver(method, argument);
    return true;
}

std::string Describe(const PluginArgument& argument) {
    if (auto* text = std::get_if<std::string>(&argument)) return "\"" + *text + "\"";
    if (auto* number = std::get_if<std::int32_t>(&argument)) return std::to_string(*number);
    // With text and number ruled out, the handle is the one alternative left for std::get.
    return "object#" + std::to_string(std::get<AndroidObjectHandle>(argument).id);
}

namespace {

class LoggingPlugin : public PluginObject {
public:
    LoggingPlugin(engine::Log& log, std::string className) : log_(log), className_(std::move(className)) {}
    void Call(const std::string& method, const PluginArguments& arguments) override {
        std::string line = "Plugin: would call " + className_ + "." + method + "(";
        // The separator goes before each argument but the first: "Hi" and 1 come out as ("Hi", 1).
        for (size_t i = 0; i < arguments.size(); ++i) line += (i ? ", " : "") + Describe(arguments[i]);
        log_.Info(line + ")");
    }
    std::string CallString(const std::string& method) override {
        Call(method, {});
        return "";
    }
    bool CallBool(const std::string& method) override {
        Call(method, {});
        return false;
    }

private:
    engine::Log& log_;
    std::string className_;
};

class LoggingBridge : public AndroidBridge {
public:
    explicit LoggingBridge(engine::Log& log) : log_(log) {}
    std::optional<AndroidObjectHandle> CurrentActivity() override { return std::nullopt; }
    std::unique_ptr<PluginObject> CreateObject(const std::string& className) override {
        return std::make_unique<LoggingPlugin>(log_, className);
    }

private:
    engine::Log& log_;
};

}  // namespace

std::shared_ptr<AndroidBridge> MakeLoggingBridge(engine::Log& log) { return std::make_shared<LoggingBridge>(log); }

}  // namespace services
