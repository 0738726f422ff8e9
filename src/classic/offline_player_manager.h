#pragma once
// One seat of the classic match (four seat objects exist whether or not they play).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "board/board_tables.h"
#include "classic/classic_rules.h"
#include "classic/offline_enums.h"
#include "engine/engine.h"

class OfflineTokenHandler;
class OfflineDiceHandler;

class OfflinePlayerManager : public engine::Component {
public:
    int playerId = 0;
    engine::ObjRef myProfileParent;
    engine::ObjRef myTurnIndicatorArrowObj;
    std::array<engine::Vec3, board::kTokensPerSeat> myTokenInitialPosition{};  // yard spots by token id
    engine::Color myTokensColor = engine::Color::White();
    engine::ObjRef myTokenParent;
    std::vector<engine::Ref<OfflineTokenHandler>> myTokens;  // by token id during a match
    std::array<engine::Vec3, board::kPathLength> myLocalPath{};  // board positions by position index
    std::array<int, 2> last2DiceValueArray{-1, -1};             // older first; -1 = none
    bool isAllowToEnterTokenIntoHomePath = true;
    engine::ObjRef myPathBlockImage;
    OfflinePlayerMode playerMode = OfflinePlayerMode::LOCAL_PLAYER;

    void Awake() override;

    // In quick rules always true (the first finished token wins); else all four tokens are on 56.
    bool CheckIsAllTokenAtFinalPosition() const;
    // Position indices of the seat's tokens in id order (missing tokens left out), for the rules.
    classic_rules::SeatPositions TokenPositions() const;
    // Takes this seat out of the running match.
    void RemovePlayerFromTheGamePlay();
    // Puts this seat back to its state before any match.
    void ResetOfflinePlayerThings();

    // The seat dice ("DiceHandller") and its controller.
    engine::GameObject* diceObject() const;
    OfflineDiceHandler* dice() const;
    // A child of the profile panel by name, or nullptr.
    engine::GameObject* ProfileChild(const char* name) const;
    // The name the profile shows: "Text_ComputerName" against the computer, else "Text_PlayerName".
    std::string ShownName() const;
    // The "No move" notice on the profile, shown from a throw that moves nothing to the next throw.
    void ShowNoMoveNotice(bool show) const;

private:
    mutable engine::ObjRef diceObject_;  // found once: every turn asks for it several times
    // The profile children asked for by name, found once each (a turn asks for several).
    mutable std::array<std::pair<const char*, engine::ObjRef>, 8> profileChildren_;
};
