#include "platform/sdl/desktop_services.h"

#include "platform/sdl/desktop_system.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/local_plugin.h"
#include "services/plugin_wrapper.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser/page_bridge.h"
#endif

namespace sdl {

void UseDesktopServices(engine::Scene& scene) {
    engine::Log& log = scene.log();
    services::LocalPluginHooks hooks;
#ifdef __EMSCRIPTEN__
    hooks.share = browser::Share;  // SDL's clipboard in a page reaches no clipboard at all
#else
    hooks.copyToClipboard = CopyToClipboard;
#endif
    hooks.country = LocaleCountry;
    // Holds the log by reference, so the hook must not outlive the scene's log.
    hooks.minimise = [&log] {
        if (!MinimiseWindow()) log.Info("Plugin: no window to minimise");
    };
    // The hooks are moved into the bridge, so they must be complete by now.
    if (auto* wrapper = scene.FindObjectOfType<PluginWrapper>(true))
        wrapper->bridge = services::MakeLocalBridge(scene.platform(), log, std::move(hooks));
    if (auto* ads = scene.FindObjectOfType<AdmobManager>(true)) ads->network = services::MakeLoggingAdNetwork(log);
    if (auto* push = scene.FindObjectOfType<FirebaseManager>(true)) push->messaging = services::MakeSilentMessaging(log);
}

}  // namespace sdl
