#pragma once
// The "Dice" button of the match's top bar and the panel it opens: how often each face came up for
// each seat in this match, beside what the throw rule makes of a fair die for the same throws.
#include "engine/engine.h"

namespace scene {

// The sentence under the table: the rule is not a plain die, and by how much.
extern const char* const kDiceRuleSentence;

// Builds "Button_Dice" on the top bar and "DicePanel" (hidden) under `ui`.
void BuildDiceButtonAndPanel(engine::GameObject& topBar, engine::GameObject& ui);

}  // namespace scene
