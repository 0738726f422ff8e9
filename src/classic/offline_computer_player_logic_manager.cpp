/*
 * Plays a computer seat through the same taps a person would make, on the dice and then on a
 * token. The choice is worked out by the pure rules on the manager's view of the match and comes
 * back as a token id, which is then matched to a token in the list the caller passed.
 */
#include "classic/offline_computer_player_logic_manager.h"

#include "board/global_storage.h"
#include "classic/classic_match.h"
#include "classic/computer_level.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"

namespace {

int ThrownValue() { return OfflineDiceHandler::diceValue; }

}  // namespace

engine::Routine OfflineComputerPlayerLogicManager::TapDiceManuallyForComputer() {
    const OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    // The generation is noted before the wait and compared after it, so a throw planned for a turn
    // that has since ended is dropped. The manager is fetched anew as well, because it may be gone
    // by then.
    const int generation = manager ? manager->actionGeneration() : 0;
    co_await engine::Wait(manager ? manager->Paced(kThinkSeconds) : kThinkSeconds);
    manager = OfflineGamePlayManager::instance;
    if (!manager || manager->actionGeneration() != generation) co_return;  // the turn was taken away meanwhile
    OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!seat) co_return;
    if (engine::GameObject* diceObject = seat->gameObject().Find("DiceHandller"))
        if (auto* dice = diceObject->GetComponent<OfflineDiceHandler>()) dice->DiceTapped();
}

void OfflineComputerPlayerLogicManager::CheckComputerTokenMovePosibilities(TokenList movableTokensList) {
    // With no token to choose, nothing is tapped.
    if (OfflineTokenHandler* token = ChooseToken(OfflineGamePlayManager::computerLevel, movableTokensList))
        token->TokenTapped();
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::ChooseToken(classic_rules::ComputerLevel level,
                                                                   const TokenList& list) {
    // Easy picks among the tokens in the given list, while PickToken works out the movable ones
    // itself from the match view.
    if (level == classic_rules::ComputerLevel::Easy) return ChooseToken(list);
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager || !OfflineGamePlayManager::currentPlayerTurn) return FirstToken(list);
    const int pick = classic_rules::PickToken(level, manager->MatchView(), ThrownValue());
    // A pick of -1, or an id that is not in the list, matches nothing and falls through to the
    // first token.
    for (auto& token : list)
        if (token && token->myId == pick) return token.get();
    return FirstToken(list);
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::ChooseToken(const TokenList& list) {
    // The chain of the pure rules on the match as they see it, house rules and all.
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager || !OfflineGamePlayManager::currentPlayerTurn) return FirstToken(list);
    classic_rules::TokenIds ids;
    for (auto& token : list)
        if (token) ids.push_back(token->myId);
    // A list that is empty or holds only null references yields no token, and the chain is not
    // asked.
    if (ids.size == 0) return nullptr;
    const int pick = classic_rules::ComputerPick(manager->MatchView(), ids, ThrownValue());
    for (auto& token : list)
        if (token && token->myId == pick) return token.get();
    return FirstToken(list);
}

OfflineTokenHandler* OfflineComputerPlayerLogicManager::FirstToken(const TokenList& list) {
    // No random choice: the lowest token id wins.
    for (auto& token : list)
        if (token) return token.get();
    return nullptr;
}
