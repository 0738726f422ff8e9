#pragma once
// What the game needs of a push-message client library: the dependency check and its fix-up, the
// log level, and the message and registration-token events. There is none on the desktop or in
// the browser; a real one can be plugged in behind this. Events and the fix-up's completion
// arrive on the main thread (a library that calls back on its own thread hands them over first).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/log.h"
#include "services/ad_network.h"

namespace services {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::optional<PushNotification> notification;
    std::string from;
    std::map<std::string, std::string> data;
};

class MessageListener {
public:
    virtual ~MessageListener() = default;
    virtual void OnMessageReceived(const PushMessage& message) = 0;
};

class TokenListener {
public:
    virtual ~TokenListener() = default;
    virtual void OnTokenReceived(const std::string& token) = 0;
};

enum class MessagingLogLevel { Debug, Info, Warning, Error };

class MessagingSdk {
public:
    virtual ~MessagingSdk() = default;
    virtual DependencyStatus CheckDependencies() = 0;
    // Starts the fix-up; `done` runs once when it has completed (at once or later).
    virtual void FixDependenciesAsync(std::function<void()> done) = 0;
    virtual void SetLogLevel(MessagingLogLevel level) = 0;
    EventSource<MessageListener> messageReceived;
    EventSource<TokenListener> tokenReceived;
};

// No messaging service here: the library is "available" (nothing to install) but no message or
// token ever arrives.
std::shared_ptr<MessagingSdk> MakeSilentMessaging(engine::Log& log);

}  // namespace services
