/*
 * Takes a snapshot of a running classic match or challenge level and builds the game up again from
 * it. Both restore functions start a fresh game by the normal route and then overwrite its state,
 * so that the objects the snapshot talks about exist first. ClassicAtRest tells when a classic
 * match stands still between moves with a throw to come. Much of the classic state is static, so
 * it describes one match at a time.
 */
#include "resume/match_state.h"

#include <algorithm>
#include <map>

#include "challenge/board_places.h"
#include "challenge/challeneg_dice_handler.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_hint.h"
#include "challenge/challenge_ui_handler.h"
#include "classic/offline_board_manager.h"
#include "board/global_storage.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "shell/stack_manager.h"

namespace resume {

namespace {

// The face a seat's dice shows, 1 to 6 (a rolling picture counts as the first face).
int FaceShown(const OfflinePlayerManager& seat) {
    const OfflineDiceHandler* dice = seat.dice();
    const engine::SpriteView* face = dice ? dice->diceSprite.get() : nullptr;
    if (!face || !GlobalStorage::instance) return 1;
    const auto& faces = GlobalStorage::instance->diceNormalSprites;
    // The value is known here only by its picture: a match at index 3 means a 4.
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (face->sprite == faces[i]) return static_cast<int>(i) + 1;
    return 1;
}

// Changes the picture alone, not OfflineDiceHandler::diceValue. A value outside 1 to 6 leaves the
// face as it is.
void ShowFace(OfflinePlayerManager& seat, int value) {
    OfflineDiceHandler* dice = seat.dice();
    engine::SpriteView* face = dice ? dice->diceSprite.get() : nullptr;
    if (face && GlobalStorage::instance && value >= 1 && value <= 6)
        face->sprite = GlobalStorage::instance->diceNormalSprites[static_cast<std::size_t>(value - 1)];
}

void SetActiveIfPresent(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

bool Contains(const std::vector<OfflineGamePlayManager::SeatRef>& seats, const OfflinePlayerManager* seat) {
    return std::find(seats.begin(), seats.end(), seat) != seats.end();
}

}  // namespace

// ---- the classic match ----

std::optional<ClassicSnapshot> CaptureClassic(const OfflineGamePlayManager& match) {
    const OfflinePlayerManager* turn = OfflineGamePlayManager::currentPlayerTurn.get();
    if (match.isMatchOver() || !turn || match.playerOnBoard.size() < 2) return std::nullopt;
    ClassicSnapshot s;
    s.colour = OfflineBoardManager::boardSpriteIndex;
    s.with = OfflineGamePlayManager::currentGamePlayWithLocalOrComputer;
    s.rules = OfflineGamePlayManager::offlineGamePlayMode;
    s.computerLevel = OfflineGamePlayManager::computerLevel;
    s.seats.reserve(match.allPlayers.size());
    for (const auto& ref : match.allPlayers) {
        const OfflinePlayerManager* seat = ref.get();
        if (!seat || seat->myTokens.size() != 4) continue;  // not seated in this match
        SeatSnapshot out;
        out.seat = seat->playerId;
        out.name = seat->ShownName();
        // Won has to be tested first: under Teams a seat that is home is in both lists, since it
        // plays on for its partner.
        out.status = Contains(match.winPlayerList, seat)  ? SeatStatus::Won
                     : Contains(match.playerOnBoard, seat) ? SeatStatus::Playing
                                                           : SeatStatus::Removed;
        // A missing token is stored as -1, so the other tokens keep their index.
        for (std::size_t t = 0; t < 4; ++t) out.tokens[t] = seat->myTokens[t] ? seat->myTokens[t]->currentPositionIndex : -1;
        out.lastThrows = seat->last2DiceValueArray;
        out.homePathOpen = seat->isAllowToEnterTokenIntoHomePath;
        out.face = FaceShown(*seat);
        s.seats.push_back(std::move(out));
    }
    // Counts winners and removed seats too, because the restored match is started with all of
    // them.
    s.players = static_cast<int>(s.seats.size());
    s.turnSeat = turn->playerId;
    // Keeps the order of the list, which RestoreClassic rebuilds by appending in the same order.
    for (const auto& seat : match.winPlayerList)
        if (seat) s.winners.push_back(seat->playerId);
    s.diceValue = OfflineDiceHandler::diceValue;
    s.house = match.matchRules();
    return s;
}

// The snapshot has no field for a walk or a pending turn change, so one taken in the middle of
// either would lose it. This is true only when nothing of the kind is under way and the seat on
// turn has its dice visible, still and ready for a tap or for the computer's throw.
bool ClassicAtRest(const OfflineGamePlayManager& match) {
    const OfflinePlayerManager* seat = OfflineGamePlayManager::currentPlayerTurn.get();
    if (!seat || match.isMatchOver() || match.isTokenMoving() || match.runningWalkBacks() > 0) return false;
    // Between a move and the next throw the match may be waiting on one of these delayed calls.
    // They are looked up by name, so the strings must match the ones used to start them.
    if (match.IsInvoking("ChangeTurn") || match.IsInvoking("DoCurrentPlayerTurnAgain")) return false;
    const OfflineDiceHandler* dice = seat->dice();
    if (!dice || dice->isRolling() || !dice->gameObject().activeSelf()) return false;
    return dice->touchable() || match.computerAboutToThrow();
}

// The order of steps matters: the static choices, the fresh start, tokens and dice, the layout of
// shared squares, then winners and removed seats leaving the play order, and the turn last, since
// its index depends on who is left.
void RestoreClassic(const ClassicSnapshot& s, OfflineMainMenuCanvas& menu) {
    // As the setup menu starts a match.
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    if (menu.MainMenuRef) menu.MainMenuRef->SetActive(false);
    if (menu.offlineMainMenuParent) menu.offlineMainMenuParent->SetActive(false);
    if (menu.offlineGamePlayParent) menu.offlineGamePlayParent->SetActive(true);
    OfflineBoardManager::playerSize = s.players;
    OfflineBoardManager::boardSpriteIndex = s.colour;
    OfflineGamePlayManager::currentGamePlayWithLocalOrComputer = s.with;
    OfflineGamePlayManager::offlineGamePlayMode = s.rules;
    OfflineGamePlayManager::computerLevel = s.computerLevel;
    // The kept match's house rules for its start; the ones chosen for the next match stay.
    const classic_rules::HouseRules chosen = OfflineGamePlayManager::houseRules;
    OfflineGamePlayManager::houseRules = s.house;
    OfflineBoardManager board;
    board.SetBoard();
    // Put back before the check below, so that the kept match's rules do not stay behind even when
    // no match came up.
    OfflineGamePlayManager::houseRules = chosen;
    OfflineGamePlayManager* match = OfflineGamePlayManager::instance;
    if (!match) return;
    // Remembered now because the layout of the squares below overwrites currentPlayerTurn.
    const OfflineGamePlayManager::SeatRef first = OfflineGamePlayManager::currentPlayerTurn;  // the start gave it the dice

    const bool quick = s.rules == OfflineGamePlayMode::QUICK_MODE;
    const bool friends = s.with == OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER;
    std::map<int, int> squares;  // squares whose tokens are laid out again, with a seat that has a token there
    for (const SeatSnapshot& snap : s.seats) {
        OfflinePlayerManager* seat = match->GetPlayer(snap.seat);
        if (!seat) continue;
        // Only a match among friends gets its names from the snapshot; otherwise the names set by
        // the start stay.
        if (friends)
            if (engine::GameObject* nameObj = seat->ProfileChild("Text_PlayerName"))
                if (auto* text = nameObj->GetComponent<engine::TextView>()) text->text = snap.name;
        for (int t = 0; t < 4; ++t) {
            board.SetTokenAtThePosition(snap.seat, t, snap.tokens[static_cast<std::size_t>(t)]);
            // Tokens of removed seats are left out, as they are hidden further down. The map keeps
            // one seat per square, so each shared square is laid out once.
            if (snap.status != SeatStatus::Removed)
                if (int g = match->GetGlobalPosition(snap.seat, snap.tokens[static_cast<std::size_t>(t)]); g >= 0) squares[g] = snap.seat;
        }
        seat->last2DiceValueArray = snap.lastThrows;
        ShowFace(*seat, snap.face);
        // The fresh start has the home path as for a new match. A seat that had already opened it
        // in quick mode gets the permission back and loses the block picture and its animation.
        if (quick && snap.homePathOpen) {
            seat->isAllowToEnterTokenIntoHomePath = true;
            SetActiveIfPresent(seat->myPathBlockImage.get(), false);
            board.DoHomePathBlockImageRotateAnimation(snap.seat, false);
        }
    }
    // Every seat that took part still sits in the play order here, and the seat whose tokens are
    // laid out is taken as on turn (off a safe square only one seat's tokens share one): the
    // layout is the one the match drew when the tokens arrived.
    for (const auto& [square, seat] : squares) {
        // Borrowed for the length of this loop; the real turn is set at the end.
        OfflineGamePlayManager::currentPlayerTurn = match->GetPlayer(seat);
        match->CheckTokenOnSameSquare(square, false);
    }

    for (int id : s.winners) {
        OfflinePlayerManager* seat = match->GetPlayer(id);
        if (!seat) continue;
        SetActiveIfPresent(seat->ProfileChild("Image_Win"), true);
        SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), false);
        if (quick)  // the tokens that jumped home are drawn alone, as the win drew them
            for (auto& ref : seat->myTokens)
                if (OfflineTokenHandler* token = ref.get()) {
                    token->gameObject().localScale = engine::Vec3::One();
                    token->gameObject().localPosition = {};
                    token->isTokenTogetherOnSameSquare = false;
                    match->GiveTokenSortingLayerAtTokenMoveTime(token->gameObject(), "TSL_9");
                }
        // The winners come in their saved order, so the places stay the same.
        match->winPlayerList.push_back(seat);
        // Under Teams a seat home plays on for its partner.
        if (!s.house.teams) std::erase(match->playerOnBoard, OfflineGamePlayManager::SeatRef(seat));
    }
    for (const SeatSnapshot& snap : s.seats) {
        if (snap.status != SeatStatus::Removed) continue;
        OfflinePlayerManager* seat = match->GetPlayer(snap.seat);
        if (!seat) continue;
        // The tokens of a seat that left are hidden, not destroyed, and keep the positions set
        // above.
        for (auto& ref : seat->myTokens)
            if (OfflineTokenHandler* token = ref.get()) token->gameObject().SetActive(false);
        SetActiveIfPresent(seat->ProfileChild("Image_Left"), true);
        SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), false);
        SetActiveIfPresent(seat->ProfileChild("Image_DiceHandlerBackImage"), false);
        std::erase(match->playerOnBoard, OfflineGamePlayManager::SeatRef(seat));
    }
    // Called once the play order has its final length.
    match->CheckPlayerOnTheBoardForRemoveButtonPerformance();

    // The turn: the first seat's dice, given by the start, goes to the seat on turn.
    if (first) {
        if (auto* dice = first->dice()) dice->SetTouchable(false);
        SetActiveIfPresent(first->diceObject(), false);
        // The start also switched on the first seat's turn arrow; without this it would go on
        // pointing there after the turn has moved.
        match->DoTurnIndicatorAnimationForOfflineGamePlay(false, first->myTurnIndicatorArrowObj.get());
    }
    OfflinePlayerManager* turn = match->GetPlayer(s.turnSeat);
    // The index counts places in the play order, not seat numbers: with seats 0, 2 and 3 left,
    // seat 2 has index 1. It can therefore be found only after the winners and removed seats are
    // gone.
    const auto at = std::find(match->playerOnBoard.begin(), match->playerOnBoard.end(), turn);
    if (!turn || at == match->playerOnBoard.end()) return;
    OfflineGamePlayManager::currentPlayerTurnIndex = static_cast<int>(at - match->playerOnBoard.begin());
    OfflineGamePlayManager::currentPlayerTurn = turn;
    OfflineDiceHandler::diceValue = s.diceValue;
    SetActiveIfPresent(turn->diceObject(), true);
    // Goes through the match's own call for a repeated turn, after the index, the seat, the value
    // and the visible dice are all in place.
    match->DoCurrentPlayerTurnAgain();
}

// ---- the challenge level ----

std::optional<LevelSnapshot> CaptureLevel(const ChallengeUIHandler& ui) {
    const ChallengeGameplayManager* manager = ui.ChallengeGameplayManagerRef.get();
    const Challange* level = manager ? manager->runningLevel() : nullptr;
    // A level counts as running only while its play screen is active and it has tokens.
    if (!level || !ui.GamePlay || !ui.GamePlay->activeSelf() || manager->currentTokenInChalleneg.empty()) return std::nullopt;
    LevelSnapshot s;
    s.levelIndex = manager->CurrentLevel;
    s.levelNumber = level->level;
    s.throwsLeft = manager->diceTapCount;
    s.tokensNeeded = manager->destinationTokenCount;
    // A missing token still takes its place as -1, because RestoreLevel matches tokens by index.
    for (const auto& token : manager->currentTokenInChalleneg) s.tokens.push_back(token ? token->currentPositionIndex : -1);
    if (const ChallengeHint* hint = ChallengeHint::instance) s.hintsUsed = hint->hintsUsed();
    return s;
}

void RestoreLevel(const LevelSnapshot& s, ChallengeUIHandler& ui) {
    if (auto* stack = StackManager::instance)
        while (!stack->stack.empty()) stack->ClosePopUp();
    ChallengeGameplayManager* manager = ui.ChallengeGameplayManagerRef.get();
    if (!manager) return;
    // The fresh start of the level is no rest point of the level being continued.
    auto waiting = std::move(manager->onWaitingForThrow);
    // Cleared explicitly, because a moved-from std::function may still hold its old target.
    manager->onWaitingForThrow = nullptr;
    ui.Level_Button(s.levelIndex);
    // Given back before the early return below, so the callback is kept even when the tokens do
    // not match.
    manager->onWaitingForThrow = std::move(waiting);
    if (auto* hint = ChallengeHint::instance) hint->ContinueWithHintsUsed(s.hintsUsed);
    // With another number of tokens the saved positions cannot be assigned, and the level stays as
    // freshly started, apart from the hints used.
    if (manager->currentTokenInChalleneg.size() != s.tokens.size()) return;
    manager->diceTapCount = s.throwsLeft;
    manager->destinationTokenCount = s.tokensNeeded;
    // The counts were written directly, so the display has to be brought up to date by hand.
    manager->ShowBudget();
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        ChallenegTokenHandler* token = manager->currentTokenInChalleneg[i].get();
        engine::GameObject* root = token ? token->transformForMove.get() : nullptr;
        if (!root) continue;
        const int p = s.tokens[i];
        manager->tweens().Cancel(*root);  // no pop-in: the tokens stand where they were left
        root->localScale = engine::Vec3::One();
        root->localPosition = challenge::TokenPlace(static_cast<int>(i), p);
        // Both position fields are set to the same value so that they agree with where the token
        // is drawn.
        token->currentPositionIndex = p;
        token->PosIndex = p;
    }
    // The first two tokens are drawn side by side when they share a square.
    if (ChallenegTokenHandler* first = manager->currentTokenInChalleneg.front().get()) first->Move_Adjust();
    // Reports the rest point held back during the start, now that the restored state is complete.
    if (manager->onWaitingForThrow) manager->onWaitingForThrow();
}

}  // namespace resume
