/*
 * Runs one seat of the classic match in the scene: it gives the rules its token positions, finds
 * its dice and profile children by name, takes the seat out of a running match and clears it
 * again. The lookups are const but fill mutable caches, which are checked on each use because
 * scene objects can go away. Removal works through OfflineGamePlayManager::instance and does
 * nothing without it, while the reset only skips the turn arrow then. Both keep a strict order:
 * what is read from a token comes before that token is changed or destroyed.
 */
#include "classic/offline_player_manager.h"

#include <algorithm>

#include "board/global_storage.h"
#include "classic/classic_rules.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_token_handler.h"

namespace {
// Accepts null, so the result of a lookup by name can be passed straight in and a profile without
// that child is simply skipped.
void SetActiveIfPresent(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}
}  // namespace

void OfflinePlayerManager::Awake() { last2DiceValueArray = {-1, -1}; }

// The cached object is looked up again once it is gone or about to be destroyed. A failed search
// stores null, so the next call searches again.
engine::GameObject* OfflinePlayerManager::diceObject() const {
    engine::GameObject* dice = diceObject_.get();
    if (!dice || dice->destroyPending()) {
        // The spelling has to match the object's name in the scene exactly.
        dice = gameObject().Find("DiceHandller");
        diceObject_ = dice;
    }
    return dice;
}

OfflineDiceHandler* OfflinePlayerManager::dice() const {
    engine::GameObject* obj = diceObject();
    return obj ? obj->GetComponent<OfflineDiceHandler>() : nullptr;
}

// Keys are compared by address, not by text, and the pointer itself is stored, so a name must
// outlive this component. The same text at another address merely takes a second slot. A cached
// child counts only while it is alive, directly under the current profile and still so named;
// otherwise it is searched for again and its slot overwritten.
engine::GameObject* OfflinePlayerManager::ProfileChild(const char* name) const {
    engine::GameObject* profile = myProfileParent.get();
    if (!profile) return nullptr;
    // Callers pass literals: the pointer finds the slot, the name makes sure.
    size_t slot = profileChildren_.size();
    // slot == size() means no slot to write to; it ends as the slot holding this key, else the
    // first empty one.
    for (size_t i = 0; i < profileChildren_.size(); ++i) {
        auto& [key, child] = profileChildren_[i];
        if (key == name) {
            engine::GameObject* found = child.get();
            if (found && !found->destroyPending() && found->parent() == profile && found->name() == name) return found;
            slot = i;
            break;
        }
        if (!key && slot == profileChildren_.size()) slot = i;
    }
    engine::GameObject* found = profile->Find(name);
    // A name that is not found is not remembered, so it is searched for at each call. With all
    // slots taken by other keys the child is still returned, just not cached.
    if (found && slot < profileChildren_.size()) profileChildren_[slot] = {name, found};
    return found;
}

std::string OfflinePlayerManager::ShownName() const {
    const bool computerMatch = OfflineGamePlayManager::currentGamePlayWithLocalOrComputer ==
                               OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER;
    engine::GameObject* nameObj = ProfileChild(computerMatch ? "Text_ComputerName" : "Text_PlayerName");
    auto* text = nameObj ? nameObj->GetComponent<engine::TextView>() : nullptr;
    return text ? text->text : std::string();
}

void OfflinePlayerManager::ShowNoMoveNotice(bool show) const { SetActiveIfPresent(ProfileChild("Text_NoMove"), show); }

bool OfflinePlayerManager::CheckIsAllTokenAtFinalPosition() const {
    return classic_rules::SeatHasWon(TokenPositions(),
                                     OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE);
}

// Missing tokens leave no gap: with token 1 gone, entry 1 is token 2, so an index equals a token
// id only while all tokens exist.
classic_rules::SeatPositions OfflinePlayerManager::TokenPositions() const {
    classic_rules::SeatPositions positions;
    for (auto& ref : myTokens)
        if (ref) positions.push_back(ref->currentPositionIndex);
    return positions;
}

void OfflinePlayerManager::RemovePlayerFromTheGamePlay() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager || manager->isMatchOver()) return;
    // A seat that has already won or been removed is not in play any more.
    if (std::find(manager->playerOnBoard.begin(), manager->playerOnBoard.end(), this) == manager->playerOnBoard.end()) return;

    std::vector<int> sharedSquares;  // squares whose remaining tokens are laid out again
    for (auto& ref : myTokens) {
        OfflineTokenHandler* token = ref.get();
        if (!token) continue;
        // Read before the position is overwritten below. Two tokens of this seat on one square
        // list it twice, and it is then laid out twice.
        if (token->isTokenTogetherOnSameSquare)
            sharedSquares.push_back(manager->GetGlobalPosition(playerId, token->currentPositionIndex));
        token->currentPositionIndex = OfflineGamePlayManager::START_POSITION;
        token->isTokenTogetherOnSameSquare = false;
        token->SetTouchable(false);
        if (engine::GameObject* chip = token->tokenAnimChip.get()) {
            // The ring's running tween is cancelled before the ring is hidden.
            manager->tweens().Cancel(*chip);
            chip->SetActive(false);
        }
        manager->EndOfferBounce(*token);
        token->gameObject().SetActive(false);  // the token root stays where it was
    }
    SetActiveIfPresent(ProfileChild("Image_Left"), true);
    SetActiveIfPresent(ProfileChild("Button_RemovePlayerFromBoard"), false);
    SetActiveIfPresent(ProfileChild("Image_DiceHandlerBackImage"), false);

    // This can end the match, which is why isMatchOver() is asked again before anything more is
    // laid out.
    manager->TakeSeatOutOfPlay(*this);
    if (manager->isMatchOver()) return;
    // Only now have all tokens of this seat left their squares, so the layout no longer counts
    // them at their old positions.
    for (int square : sharedSquares) manager->CheckTokenOnSameSquare(square, false);
    // A token on offer stays at full size while it is offered, as the offer drew it.
    if (OfflinePlayerManager* turn = OfflineGamePlayManager::currentPlayerTurn.get())
        for (auto& ref : turn->myTokens)
            if (OfflineTokenHandler* token = ref.get(); token && token->touchable())
                token->gameObject().localScale = engine::Vec3::One();
}

void OfflinePlayerManager::ResetOfflinePlayerThings() {
    last2DiceValueArray = {-1, -1};
    // The member's initial value is true, so a reset seat differs from a fresh one here.
    isAllowToEnterTokenIntoHomePath = false;
    if (engine::GameObject* nameObj = ProfileChild("Text_PlayerName"))
        if (auto* text = nameObj->GetComponent<engine::TextView>()) text->text.clear();

    // Done while the dice object is still active; it is hidden right after.
    if (OfflineDiceHandler* seatDice = dice()) {
        seatDice->StopDiceAnimation();
        seatDice->SetTouchable(false);
        if (engine::SpriteView* face = seatDice->diceSprite.get())
            face->sprite = GlobalStorage::instance ? GlobalStorage::instance->diceNormalSprites[0] : nullptr;
        seatDice->SetTint(engine::Color::White());
    }
    SetActiveIfPresent(diceObject(), false);

    SetActiveIfPresent(ProfileChild("Image_Win"), false);
    SetActiveIfPresent(ProfileChild("Image_Left"), false);
    ShowNoMoveNotice(false);
    SetActiveIfPresent(ProfileChild("Button_RemovePlayerFromBoard"), false);
    SetActiveIfPresent(ProfileChild("Image_DiceHandlerBackImage"), true);

    if (OfflineGamePlayManager* manager = OfflineGamePlayManager::instance)
        manager->DoTurnIndicatorAnimationForOfflineGamePlay(false, myTurnIndicatorArrowObj.get());
    // Runs on a temporary board manager, so nothing kept in that object lasts beyond this call.
    OfflineBoardManager().DoHomePathBlockImageRotateAnimation(playerId, false);
    // Hidden too: the next setup shows blocks only for the seats it seats, and a block left from a
    // larger quick match would stand on the board of a seat that does not play.
    SetActiveIfPresent(myPathBlockImage.get(), false);

    // The root goes, not just the token object, which is its child; destroying the child alone
    // would leave the root behind. The list is cleared afterwards because it is the way to the
    // roots.
    for (auto& ref : myTokens)
        if (OfflineTokenHandler* token = ref.get()) scene().Destroy(token->tokenRoot());
    myTokens.clear();

    SetActiveIfPresent(myProfileParent.get(), false);
    gameObject().SetActive(false);
}
