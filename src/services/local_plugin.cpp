/*
 * Answers the plugin's method names with what the device itself offers: on-screen notices, the
 * platform's address opener and quit, and the hooks. MakeLocalBridge hands the hooks to a
 * LocalBridge, whose CreateObject copies them into a new LocalPlugin; calls then arrive by name
 * and are matched by string comparison. The platform and the log are held by reference throughout,
 * so both must outlive the bridge and the objects it creates. An unknown method name ends in a
 * warning, with an empty or false answer where one is due.
 */
#include "services/local_plugin.h"

#include "services/mailto.h"
#include "shell/toast.h"

namespace services {

namespace {

// An index past the end or an argument of another type gives an empty string, so a call with too
// few or mistyped arguments still runs. With the arguments "Hi" and 1, index 0 gives "Hi" and
// index 1 gives "".
std::string TextAt(const PluginArguments& arguments, size_t i) {
    if (i >= arguments.size()) return "";
    auto* text = std::get_if<std::string>(&arguments[i]);
    return text ? *text : "";
}

// The counterpart for numbers, falling back to 0: a toast sent without a length code is shown for
// the time that belongs to code 0.
std::int32_t NumberAt(const PluginArguments& arguments, size_t i) {
    if (i >= arguments.size()) return 0;
    auto* number = std::get_if<std::int32_t>(&arguments[i]);
    return number ? *number : 0;
}

class LocalPlugin : public PluginObject {
public:
    LocalPlugin(engine::Platform& platform, engine::Log& log, LocalPluginHooks hooks)
        : platform_(platform), log_(log), hooks_(std::move(hooks)) {}

    void Call(const std::string& method, const PluginArguments& a) override {
        if (method == PluginContract::kInit) {
            log_.Info("Plugin: ready on this device");
        } else if (method == PluginContract::kShowToast) {
            Toast::Show(TextAt(a, 0), Toast::SecondsForLengthCode(NumberAt(a, 1)));
        } else if (method == PluginContract::kMinimizeApp) {
            if (hooks_.minimise) hooks_.minimise();
            else log_.Info("Plugin: this device cannot minimise the game");
        } else if (method == PluginContract::kQuiteApp) {
            platform_.Quit();
        } else if (method == PluginContract::kShareTex) {
            // Argument 0 is the title, which is not used here; only the text is shared.
            Share(TextAt(a, 1));
        } else if (method == PluginContract::kSendEmail) {
            platform_.OpenUrl(MailtoAddress(TextAt(a, 0), TextAt(a, 1), TextAt(a, 2)));
        } else {
            log_.Warning("Plugin: no method " + method);
        }
    }
    std::string CallString(const std::string& method) override {
        // Calling an unset std::function throws, hence the test; an empty answer stands for an
        // unknown country.
        if (method == PluginContract::kGetCountry) return hooks_.country ? hooks_.country() : "";
        log_.Warning("Plugin: no text method " + method);
        return "";
    }
    bool CallBool(const std::string& method) override {
        // Never probes the network: a game offline by design reports no connection.
        if (method == PluginContract::kIsInternetConnected) return false;
        log_.Warning("Plugin: no yes/no method " + method);
        return false;
    }

private:
    // Tries the share hook, then the clipboard hook, then settles for a notice. When the share
    // hook is set, the clipboard hook is not tried, whatever the outcome.
    void Share(const std::string& text) {
        if (hooks_.share) {
            // The outcome may arrive after this object is gone, so the callback captures the log's
            // address rather than `this`; the log must still exist by then.
            engine::Log* log = &log_;
            hooks_.share(text, [log](ShareOutcome outcome) {
                switch (outcome) {
                    case ShareOutcome::Shared: log->Info("Plugin: share text handed to the share sheet"); break;
                    case ShareOutcome::Copied:
                        log->Info("Plugin: share text copied to the clipboard");
                        Toast::Show(kSharedToClipboardNotice, Toast::kShortSeconds);
                        break;
                    case ShareOutcome::ShownToCopy:
                        log->Warning("Plugin: no share sheet or clipboard; the text is shown to copy by hand");
                        Toast::Show(kShareByHandNotice, Toast::kShortSeconds);
                        break;
                    case ShareOutcome::Cancelled: log->Info("Plugin: share cancelled"); break;
                }
            });
            return;
        }
        if (!hooks_.copyToClipboard) {
            log_.Info("Plugin: no share sheet or clipboard here; the text was: " + text);
            Toast::Show(kNoShareNotice, Toast::kShortSeconds);
            return;
        }
        std::string why;
        if (hooks_.copyToClipboard(text, &why)) {
            log_.Info("Plugin: share text copied to the clipboard");
            Toast::Show(kSharedToClipboardNotice, Toast::kShortSeconds);
        } else {
            log_.Warning("Plugin: could not copy the share text to the clipboard: " + why);
            Toast::Show(kShareFailedNotice, Toast::kShortSeconds);
        }
    }

    engine::Platform& platform_;
    engine::Log& log_;
    LocalPluginHooks hooks_;
};

// Copies its hooks into each object it makes, so a plugin object can outlive the bridge. A class
// name other than the contract's yields null, which the caller has to check.
class LocalBridge : public AndroidBridge {
public:
    LocalBridge(engine::Platform& platform, engine::Log& log, LocalPluginHooks hooks)
        : platform_(platform), log_(log), hooks_(std::move(hooks)) {}
    // The game's own window stands in for the running activity.
    std::optional<AndroidObjectHandle> CurrentActivity() override { return AndroidObjectHandle{1}; }
    std::unique_ptr<PluginObject> CreateObject(const std::string& className) override {
        if (className != PluginContract::kClassName) return nullptr;
        return std::make_unique<LocalPlugin>(platform_, log_, hooks_);
    }

private:
    engine::Platform& platform_;
    engine::Log& log_;
    LocalPluginHooks hooks_;
};

}  // namespace

std::shared_ptr<AndroidBridge> MakeLocalBridge(engine::Platform& platform, engine::Log& log, LocalPluginHooks hooks) {
    return std::make_shared<LocalBridge>(platform, log, std::move(hooks));
}

}  // namespace services
