#pragma once
// The platform services' scene objects: the plugin bridge ("PluginWrapper", the name the plugin
// sends its network messages to), sharing, ads, push messages with the update-or-maintenance
// dialog, and the toast layer above everything.
#include "engine/engine.h"
#include "scene/scene_roots.h"

namespace scene {

void BuildServices(engine::Scene& scene, const SceneRoots& roots);

// The dialog "Panel_UpdateOrMaintenanceDialog" under `parent` (hidden): title, message and the
// buttons Button_ForceUpdate, Button_Update, Button_Later, Button_Download and Button_Ok.
engine::GameObject& BuildUpdateDialog(engine::GameObject& parent, engine::Vec2 screenSize);

}  // namespace scene
