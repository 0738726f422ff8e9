#pragma once
// The online play screens: "Button_PlayOnline" on the main menu, the panel with "Create room" and
// "Join room" ("OnlinePanel"), the create panel ("OnlineCreatePanel"), the join panel
// ("OnlineJoinPanel"), the lobby ("OnlineLobbyPanel", the code shown large, "Share", the seats in
// their colours, the host's "Start"), the "Reconnecting..." banner, and on the match's seat cards
// the turn clock ring and the "Computer" mark of a seat the computer took over.
#include "engine/engine.h"

class OnlinePlay;

namespace scene {

OnlinePlay& BuildOnlinePanels(engine::GameObject& ui, engine::GameObject& mainMenu, engine::Vec2 screenSize);

}  // namespace scene
