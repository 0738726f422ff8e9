#pragma once
// The browser build's platform services, a placeholder the web build fills in: the plugin's
// methods answered in the page (no share sheet or clipboard yet: a share shows a notice), no ads,
// no push messages.
#include "engine/engine.h"

namespace services {

// Call after the game scene is built and before it starts.
void UseBrowserServices(engine::Scene& scene);

}  // namespace services
