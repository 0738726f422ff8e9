#pragma once
// The plugin's methods answered on this device instead of on Android (desktop, browser): the
// nearest thing to each, reached by the same method names. What differs per device comes in as
// hooks; a missing hook means the device has no such thing.
#include <functional>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/platform.h"
#include "services/plugin_bridge.h"

namespace services {

// How a share through the device's own share sheet ended.
enum class ShareOutcome { Shared, Copied, ShownToCopy, Cancelled };

struct LocalPluginHooks {
    // The device's share sheet, else its clipboard, else the text shown for copying by hand (a web
    // page); `done` comes later, with what happened. Used instead of copyToClipboard when present.
    std::function<void(const std::string& text, std::function<void(ShareOutcome)> done)> share;
    // Puts the text on the clipboard; false when it could not (`why` says why).
    std::function<bool(const std::string& text, std::string* why)> copyToClipboard;
    // The user's country code ("DE"), empty when unknown.
    std::function<std::string()> country;
    std::function<void()> minimise;
};

// Toasts become on-screen notices, the share text goes to the clipboard (with a notice saying so),
// e-mail opens a mailto: address through the platform's address opener, quit asks the platform
// to quit, and the network check says "not connected" without probing anything.
std::shared_ptr<AndroidBridge> MakeLocalBridge(engine::Platform& platform, engine::Log& log, LocalPluginHooks hooks);

// The notices of a share.
inline constexpr const char* kSharedToClipboardNotice = "Copied to the clipboard: paste it to share";
inline constexpr const char* kShareFailedNotice = "Could not copy to the clipboard";
inline constexpr const char* kShareByHandNotice = "Copy the text shown to share it";
inline constexpr const char* kNoShareNotice = "Sharing is not available here yet";

}  // namespace services
