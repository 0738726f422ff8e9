#pragma once
// Between the running game and its snapshot: reading a classic match or a challenge level into a
// snapshot at a rest point, and rebuilding one from a checked snapshot with the game's own setup
// and layout code (shared squares, home-path blocks and the pair of level tokens are laid out
// again from the positions, not stored).
#include <optional>

#include "resume/snapshot.h"

class OfflineGamePlayManager;
class OfflineMainMenuCanvas;
class ChallengeUIHandler;

namespace resume {

// The classic match in play, or nothing when none is.
std::optional<ClassicSnapshot> CaptureClassic(const OfflineGamePlayManager& match);
// Whether the classic match waits for a throw now, with nothing under way.
bool ClassicAtRest(const OfflineGamePlayManager& match);
// Starts the match of `snapshot` (checked by ClassicFault) as the setup menu starts one, then
// puts every seat, token and turn where the snapshot has them and hands the dice on.
void RestoreClassic(const ClassicSnapshot& snapshot, OfflineMainMenuCanvas& menu);

// The challenge level in play, or nothing when none is.
std::optional<LevelSnapshot> CaptureLevel(const ChallengeUIHandler& ui);
// Starts the level of `snapshot` (checked by LevelFault) as its tile does, then puts the budget,
// the goal and the tokens where the snapshot has them.
void RestoreLevel(const LevelSnapshot& snapshot, ChallengeUIHandler& ui);

}  // namespace resume
