#pragma once
// The computer player: throws for a computer seat shortly after its turn begins and, when a throw
// leaves a real choice, picks a token: at the Easy level by a fixed chain of preferences, at the
// others by the search of computer_level on the match as the rules see it. Deterministic: the
// same board and throw always give the same move. Holds no state.
#include <vector>

#include "board/board_tables.h"
#include "classic/classic_rules.h"
#include "classic/computer_level.h"
#include "engine/engine.h"

class OfflineTokenHandler;

class OfflineComputerPlayerLogicManager {
public:
    using TokenList = std::vector<engine::Ref<OfflineTokenHandler>>;
    static constexpr double kThinkSeconds = 0.3;

    // Stepped routine run on the match manager: waits, then throws the dice of the seat on turn.
    engine::Routine TapDiceManuallyForComputer();

    // Moves the token of the level chosen for the computer seats: at Easy the chain of preferences
    // (classic_rules::ComputerPick), above it the search (classic_rules::PickToken), both on the
    // match as the rules see it, so the house rules hold.
    void CheckComputerTokenMovePosibilities(TokenList movableTokensList);

    // The token the chain would move, without moving it (for a person who plays like the computer).
    static OfflineTokenHandler* ChooseToken(const TokenList& movableTokensList);
    // The token a level would move, without moving it.
    static OfflineTokenHandler* ChooseToken(classic_rules::ComputerLevel level, const TokenList& movableTokensList);

private:
    static OfflineTokenHandler* FirstToken(const TokenList& list);
};
