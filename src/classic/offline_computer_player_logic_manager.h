#pragma once
// The computer player: throws for a computer seat shortly after its turn begins and, when a throw
// leaves a real choice, picks a token: at the Easy level by a fixed chain of preferences, at the
// others by the search of computer_level on the match as plain state. Deterministic: the same
// board and throw always give the same move. Holds no state.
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

    // Moves the token of the level chosen for the computer seats: above Easy the searched one,
    // else the chain, where each step moves the first token of the list that passes it, or hands on.
    void CheckComputerTokenMovePosibilities(TokenList movableTokensList);
    bool CheckIsAnyTokenAtHome(const TokenList& movableTokensList);
    void CheckIsPossibleToKillAnyToken(const TokenList& movableTokensList);
    void CheckIsPossibleToReachAnyTokenAtFinalPosition(const TokenList& movableTokensList);
    void CheckIsPossibleToMoveAnyTokenAtSafePosition(const TokenList& movableTokensList);
    void CheckIsAnyTokenCanReachNearAtFinalPosition(const TokenList& movableTokensList);
    void MoveAnyRandomToken(const TokenList& movableTokensList);

    // The token the chain would move, without moving it (for a person who plays like the computer).
    static OfflineTokenHandler* ChooseToken(const TokenList& movableTokensList);
    // The token a level would move, without moving it.
    static OfflineTokenHandler* ChooseToken(classic_rules::ComputerLevel level, const TokenList& movableTokensList);

private:
    // Hands the listed tokens' positions (in list order) to a rule of classic_rules and maps its
    // pick back to the token.
    template <class Rule>
    static OfflineTokenHandler* Pick(const TokenList& list, const Rule& rule);

    // What each step of the chain picks, or nullptr to hand on to the next step (the rules are
    // in classic_rules).
    static OfflineTokenHandler* TokenLeavingTheYard(const TokenList& list);
    static OfflineTokenHandler* TokenHitting(const TokenList& list);
    static OfflineTokenHandler* TokenFinishing(const TokenList& list);
    static OfflineTokenHandler* TokenReachingSafety(const TokenList& list);
    static OfflineTokenHandler* TokenNearingHome(const TokenList& list);
    static OfflineTokenHandler* FirstToken(const TokenList& list);
};
