/*
 * Builds the opening position of a match in the scene. SetBoard picks the board picture, fits the
 * board to the screen and then fills the seats; each seat gets its path, colour and mode before
 * its tokens and profile are made, because those steps read them back from the seat. The settings
 * come from the statics here and on the match manager, which is also where seats and tokens are
 * looked up by id. Once the seats are ready, the manager is told to start the game.
 */
#include "classic/offline_board_manager.h"

#include <algorithm>
#include <string>

#include "board/global_storage.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "classic/play_area_shape.h"

namespace {

void SetActiveIfPresent(engine::GameObject* obj, bool active) {
    if (obj) obj->SetActive(active);
}

void SetText(engine::GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* view = obj->GetComponent<engine::TextView>()) view->text = text;
}

// Wraps any colour number into 0..3, negative ones too: 6 gives 2, and -1 gives (-1 + 4) % 4 = 3.
// The results index the four-colour arrays directly.
int ColourIndex(int c) { return ((c % 4) + 4) % 4; }

}  // namespace

void OfflineBoardManager::SetBoard() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager) return;
    if (engine::SpriteView* board = manager->boardImage.get(); board && GlobalStorage::instance)
        board->sprite = GlobalStorage::instance->differentBoardSprites[static_cast<size_t>(ColourIndex(boardSpriteIndex))];
    ScreenAdaption();
    InitializePlayerOnBoard(playerSize);
}

// Sets the board's scale from the present screen and canvas sizes, never from its previous scale,
// so calling it again after a resize does not add up.
void OfflineBoardManager::ScreenAdaption() {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager) return;
    engine::GameObject* board = manager->scene().Find("OfflineLudoBoard");
    if (!board) board = manager->offlineLudoBoard.get();
    if (!board) return;
    const engine::Vec2 screen = manager->platform().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return;  // a minimised window has no shape to fit
    const engine::Vec2 canvas = manager->scene().CanvasSize();
    if (play_area_shape::IsLandscape(canvas)) {
        // A wide window: the board as tall as the screen allows (canvas units to world units).
        const float unitsPerWorld = canvas.y / (2 * manager->scene().cameraHalfHeight);
        // The canvas height covers twice the camera's half height: a canvas 1000 high with a half
        // height of 5 has 100 units to a world unit. Dividing the side by that gives world units,
        // and dividing by the picture's own size gives the scale.
        const float side = play_area_shape::LandscapeBoardSide(canvas) / unitsPerWorld;
        board->localScale = engine::Vec3::Uniform(side / play_area_shape::kBoardPictureUnits);
        return;
    }
    // Screens wider than 9:16 (a square window, a tablet) keep the 9:16 scale: the formula alone
    // would grow the board past the top and bottom of the screen.
    const float ratio = std::max(screen.y / screen.x, 16.0f / 9.0f);
    // A screen of ratio 2 gives 1.779167 / 2, about 0.89, so narrower screens get a smaller board.
    // At 9:16 or wider the scale stays near 1.
    board->localScale = engine::Vec3::Uniform(kReferenceRatio / ratio);
}

// Sets up n seats, held to 2..4, and starts the match. Seats are appended to playerOnBoard without
// clearing it, so the list has to be empty beforehand.
void OfflineBoardManager::InitializePlayerOnBoard(int n) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    GlobalStorage* storage = GlobalStorage::instance;
    if (!manager || !storage || manager->allPlayers.size() < 4) return;
    n = std::clamp(n, 2, 4);
    const bool computerMatch = OfflineGamePlayManager::currentGamePlayWithLocalOrComputer ==
                               OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER;
    // c is the colour due to the next seat, going round the four. With a start of 3 and four
    // players the seats get 3, 0, 1, 2.
    int c = ColourIndex(boardSpriteIndex);
    for (int k = 0; k < n; ++k) {
        const bool oppositeSeat = k == 1 && n == 2;  // two players sit in opposite yards
        OfflinePlayerManager* seat = manager->allPlayers[static_cast<size_t>(oppositeSeat ? 2 : k)].get();
        if (!seat) continue;
        manager->playerOnBoard.push_back(seat);
        const auto id = static_cast<size_t>(seat->playerId);
        // Yard places and path have to be on the seat before InitializeTokenToPlayer, which puts
        // each token on its yard place.
        seat->myTokenInitialPosition = storage->playerInitialPositions[id];
        seat->myLocalPath = storage->playersPathPositions[id];

        // With two players the second takes seat 2, so one colour is skipped to give it the colour
        // it would have in a full match: starting from 3, seat 0 gets 3 and seat 2 gets 1.
        const int b = oppositeSeat ? (c + 1) % 4 : c;
        seat->myTokensColor = storage->playersColors[static_cast<size_t>(b)];
        if (engine::GameObject* back = seat->ProfileChild("Image_DiceHandlerBackImage"))
            if (auto* image = back->GetComponent<engine::ImageView>())
                image->sprite = storage->diceHolderBackGroundSpritesForOfflineGamePlayMode[static_cast<size_t>(b)];
        c = (b + 1) % 4;

        // Against the computer only the first seat is a person's. The mode is set before the
        // profile, which chooses its label by it.
        seat->playerMode = k != 0 && computerMatch ? OfflinePlayerMode::COMPUTER_PLAYER : OfflinePlayerMode::LOCAL_PLAYER;
        InitializeTokenToPlayer(*seat);
        seat->gameObject().SetActive(true);
        SetActiveIfPresent(seat->myProfileParent.get(), true);
        // Seats can be removed while more than two play (the reset hides the buttons).
        // Not under Teams: a pair without one of its seats could never finish.
        SetActiveIfPresent(seat->ProfileChild("Button_RemovePlayerFromBoard"), n > 2 && !(n == board::kSeats && OfflineGamePlayManager::houseRules.teams));
        SetPlayerProfileOnTheBoard(*seat, k);
    }
    // Comes after the loop, so that play begins with all the chosen seats listed and their tokens
    // placed.
    manager->StartGame();
}

// Makes a seat's tokens from the prefab, whose first child carries the token handler; the root
// above it is what gets moved about the board. Only the seat's list is emptied here, and the
// earlier token objects are not destroyed by it.
void OfflineBoardManager::InitializeTokenToPlayer(OfflinePlayerManager& playerObj) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    engine::GameObject* parent = playerObj.myTokenParent.get();
    if (!manager || !parent || !manager->offlineGamePlayTokenPrefab) return;
    playerObj.myTokens.clear();
    for (int t = 0; t < board::kTokensPerSeat; ++t) {
        engine::GameObject& root = manager->offlineGamePlayTokenPrefab(*parent);
        root.SetName(playerObj.gameObject().name() + "_Token" + std::to_string(t));
        engine::GameObject* tokenObject = root.Child(0);
        OfflineTokenHandler* token = tokenObject ? tokenObject->GetComponent<OfflineTokenHandler>() : nullptr;
        if (!token) continue;
        tokenObject->SetName("Token " + std::to_string(t) + "_Sprite");
        token->myId = t;
        // The dot shows the seat colour; so does the ring of an offer, so a seat sees its own choice.
        for (const char* part : {"ColorDot", "AnimChip"})
            if (engine::GameObject* obj = tokenObject->Find(part))
                if (auto* sprite = obj->GetComponent<engine::SpriteView>()) sprite->color = playerObj.myTokensColor;
        // The token is linked to its seat and listed before it is placed, since
        // SetTokenAtThePosition starts from the ids and asks the manager for the token again.
        token->myPlayer = &playerObj;
        playerObj.myTokens.push_back(token);
        SetTokenAtThePosition(playerObj.playerId, t, OfflineGamePlayManager::START_POSITION);
        root.SetActive(true);
    }
}

// Puts a token on a square at once, without animation, and records the index on it. The index is
// either one of the two special positions, for the yard and for the ring square before the start,
// or a step on the seat's own path from 0 to kPathLength - 1.
void OfflineBoardManager::SetTokenAtThePosition(int playerId, int tokenId, int tokenPositionIndex) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    if (!manager) return;
    OfflineTokenHandler* token = manager->GetToken(playerId, tokenId);
    OfflinePlayerManager* seat = manager->GetPlayer(playerId);
    if (!token || !seat) return;
    engine::GameObject& root = token->tokenRoot();
    // A tween still running on the root could otherwise move the token off the place set below.
    manager->tweens().Cancel(root);
    if (tokenPositionIndex == OfflineGamePlayManager::START_POSITION) {
        root.localPosition = seat->myTokenInitialPosition[static_cast<size_t>(token->myId)];
    } else if (tokenPositionIndex == OfflineGamePlayManager::CIRCULAR_ROUND_LAST_POSITION) {
        // Not on the seat's own path: the ring square before its start.
        if (GlobalStorage::instance)
            root.localPosition = GlobalStorage::instance->globalPositions[static_cast<size_t>(
                manager->GetGlobalPosition(playerId, tokenPositionIndex))];
    } else if (tokenPositionIndex >= 0 && tokenPositionIndex < board::kPathLength) {
        root.localPosition = seat->myLocalPath[static_cast<size_t>(tokenPositionIndex)];
    } else {
        // An index of no known kind leaves both the place and the recorded index as they were,
        // though a running tween has been stopped by then.
        return;
    }
    token->currentPositionIndex = tokenPositionIndex;
}

// Shows one of the two name labels and hides the other. indexNo is the order of joining, not the
// seat id: in a two-player match seat 2 has index 1 and reads "Computer 1" or, with no name entry,
// "Player 2".
void OfflineBoardManager::SetPlayerProfileOnTheBoard(OfflinePlayerManager& playerObj, int indexNo) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    engine::GameObject* playerName = playerObj.ProfileChild("Text_PlayerName");
    engine::GameObject* computerName = playerObj.ProfileChild("Text_ComputerName");
    if (playerObj.playerMode == OfflinePlayerMode::COMPUTER_PLAYER) {
        SetActiveIfPresent(playerName, false);
        SetActiveIfPresent(computerName, true);
        SetText(computerName, "Computer " + std::to_string(indexNo));
    } else if (OfflineGamePlayManager::currentGamePlayWithLocalOrComputer ==
               OfflineGamePlayWithLocalOrComputer::WITH_COMPUTER_PLAYER) {
        // The person in a computer match also uses the computer label, so the label alone does not
        // tell who plays the seat; playerMode does.
        SetText(computerName, "You");
        SetActiveIfPresent(playerName, false);
        SetActiveIfPresent(computerName, true);
    } else {
        SetActiveIfPresent(computerName, false);
        SetActiveIfPresent(playerName, true);
        // Both the lookup function and the entry it returns may be absent; the numbered name then
        // stands in, counted from 1.
        const engine::TextEntry* input =
            manager && manager->playerNameInputForOrder ? manager->playerNameInputForOrder(indexNo) : nullptr;
        SetText(playerName, input ? input->shownText() : "Player " + std::to_string(indexNo + 1));
    }
    SetActiveIfPresent(playerObj.ProfileChild("Image_DiceHandlerBackImage"), true);
    SetHomePathBlockImageActiveOrDeactiveForOfflineGamePlayMode(playerObj.playerId);
}

// Gives the seat its starting state for the mode: in quick mode the home path is closed and the
// block picture shows and turns, otherwise the path is open and the picture hidden. The flag and
// the picture are set together so that they agree.
void OfflineBoardManager::SetHomePathBlockImageActiveOrDeactiveForOfflineGamePlayMode(int playerId) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = manager ? manager->GetPlayer(playerId) : nullptr;
    if (!seat) return;
    const bool quick = OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE;
    seat->isAllowToEnterTokenIntoHomePath = !quick;
    SetActiveIfPresent(seat->myPathBlockImage.get(), quick);
    DoHomePathBlockImageRotateAnimation(playerId, quick);
}

void OfflineBoardManager::DoHomePathBlockImageRotateAnimation(int playerId, bool flag) {
    OfflineGamePlayManager* manager = OfflineGamePlayManager::instance;
    OfflinePlayerManager* seat = manager ? manager->GetPlayer(playerId) : nullptr;
    engine::GameObject* block = seat ? seat->myPathBlockImage.get() : nullptr;
    if (!block) return;
    // Stopping the old turn and resetting the angle first means that a repeated call does not
    // stack tweens, and that a call with flag false leaves the picture upright.
    manager->tweens().Cancel(*block);
    block->localEulerAngles = {};
    if (flag) manager->tweens().RotateZ(*block, 180, kHomePathBlockTurnSeconds).SetLoopForever();
}
