#pragma once
// The "Rules" page: the house rules of the classic match, reached from both setup panels. Each
// option is a switch; the turn speed is one of three. The choice is remembered in the settings
// and holds for the next match.
#include <string>

#include "classic/house_rules.h"
#include "engine/engine.h"

namespace scene {

// Builds the hidden modal panel "RulesPanel" under `layer`: a row per option ("Rule_plain-dice"
// and so on, each with its highlight as child 0), the speeds ("Speed_normal", "Speed_fast",
// "Speed_instant") and "Button_Done".
engine::GameObject& BuildRulesPage(engine::GameObject& layer, engine::Vec2 screenSize);
// Opens it over the setup panel (a "Rules" button on each panel calls this).
void OpenRulesPage();
// The button that opens it, for a setup panel.
engine::GameObject& RulesPageButton(engine::GameObject& panel, engine::Vec2 position);

// The house rules named for the rule hint: "" when none is on, else e.g.
// "House rules: Plain dice, Blocks · fast turns".
std::string HouseRulesHint(const classic_rules::HouseRules& house);

}  // namespace scene
