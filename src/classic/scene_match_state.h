#pragma once
// The running classic match of the scene as the plain match state the rules play on, so that
// the computer levels that search (and a person's stand-in that plays like them) see the same
// match as the rules engine would.
#include "classic/classic_match.h"

class OfflineGamePlayManager;

// The seats in play with their tokens, throw memories and home-path rights, the seat on turn and
// the finishing order so far. Call it only while a seat is on turn.
classic_rules::MatchState SceneMatchState(const OfflineGamePlayManager& manager);
