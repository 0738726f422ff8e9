/*
 * Passes share requests on to the plugin wrapper, which adds the game line itself, so messages are
 * handed over without it.
 */
#include "services/share_manager.h"

#include "services/deployment.h"
#include "services/plugin_wrapper.h"
#include "services/share_text.h"

void ShareManager::Awake() {
    instance = this;
    // This copy is for display; the shared text is put together separately in
    // PluginWrapper::ShareText.
    simpleMessageWithGameLinkToDisplay =
        services::GameLine(services::deployment::Value(settings(), services::deployment::kStorePageAddress));
    if (!settings().HasKey(PREFS_FACEBOOKSHARECOMPLETEREF)) settings().SetInt(PREFS_FACEBOOKSHARECOMPLETEREF, 0);
}

void ShareManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The bridge appends the game line to every message: an empty message carries it exactly once.
void ShareManager::ShareGame() { SimpleShareMessage(""); }

void ShareManager::SimpleShareMessage(const std::string& message) {
    // Without a wrapper the request is dropped.
    if (auto* bridge = PluginWrapper::instance) bridge->ShareText(services::kGameName, message);
}

void ShareManager::ShareScreenShotOnClickButton(std::int32_t) {}
