#include "services/browser_services.h"

#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/local_plugin.h"
#include "services/plugin_wrapper.h"

namespace services {

void UseBrowserServices(engine::Scene& scene) {
    // To fill in: navigator.share where the page offers it, else the clipboard.
    if (auto* wrapper = scene.FindObjectOfType<PluginWrapper>(true))
        wrapper->bridge = MakeLocalBridge(scene.platform(), scene.log(), LocalPluginHooks{});
    if (auto* ads = scene.FindObjectOfType<AdmobManager>(true)) ads->network = MakeLoggingAdNetwork(scene.log());
    if (auto* push = scene.FindObjectOfType<FirebaseManager>(true)) push->messaging = MakeSilentMessaging(scene.log());
}

}  // namespace services
