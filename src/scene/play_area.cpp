#include "scene/play_area.h"

#include <cmath>
#include <string>

#include "art/pictures.h"
#include "board/board_tables.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"

namespace scene {

namespace play_area_layout {

namespace {
bool LeftSide(int seat) { return seat == 0 || seat == 1; }
bool BelowBoard(int seat) { return seat == 0 || seat == 3; }
}  // namespace

engine::Vec2 ProfileCentre(int seat) { return {LeftSide(seat) ? -270.0f : 270.0f, BelowBoard(seat) ? -650.0f : 650.0f}; }

engine::Vec2 DiceHolderCentre(int seat) {
    engine::Vec2 c = ProfileCentre(seat);
    return {c.x + (LeftSide(seat) ? -150.0f : 150.0f), c.y};
}

}  // namespace play_area_layout

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace layout = play_area_layout;

constexpr Color kInk{0.17f, 0.19f, 0.25f, 1};
constexpr Color kCard{1, 1, 1, 0.96f};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kYes{0.26f, 0.7f, 0.36f, 1};
constexpr Color kNo{0.9f, 0.3f, 0.26f, 1};
constexpr Vec2 kWholeScreen{4000, 4000};  // covers the canvas at any aspect
constexpr float kTokenUnits = 0.32f;
constexpr float kDiceTouchUnits = 0.6f;
constexpr float kArrowBob = 14;  // canvas units
constexpr double kArrowBobSeconds = 0.8;

// Shows the canvas parts of the play area exactly while the play area is shown.
class FollowActiveFlag : public engine::Component {
public:
    std::vector<engine::ObjRef> followers;
    void OnEnable() override {
        for (auto& f : followers)
            if (f) f->SetActive(true);
    }
    void OnDisable() override {
        if (gameObject().destroyPending()) return;
        for (auto& f : followers)
            if (f) f->SetActive(false);
    }
};

// Keeps a world object (a seat dice) on a point of the canvas (its dice holder), whatever the
// screen's shape: the canvas and the camera scale differently when the shape changes.
class StandOnCanvasPoint : public engine::Component {
public:
    explicit StandOnCanvasPoint(Vec2 point) : canvasPoint(point) {}
    Vec2 canvasPoint;
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit() {
        engine::Scene& s = scene();
        gameObject().SetPosition(s.ScreenToWorld(s.CanvasToScreen(canvasPoint)));
    }
};

// Fits the board to a screen that changed shape during a match.
class RefitBoardOnResize : public engine::Component {
public:
    void OnScreenSizeChanged() override { OfflineBoardManager().ScreenAdaption(); }
};

GameObject& UiObject(GameObject& parent, std::string name, Vec2 position, Vec2 size, bool catchesTouches = false) {
    GameObject& obj = parent.AddChild(std::move(name));
    obj.localPosition = {position.x, position.y, 0};
    obj.AddComponent<engine::UiRect>(size).raycastTarget = catchesTouches;
    return obj;
}

GameObject& UiText(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string text, float fontSize,
                   Color color = kInk) {
    GameObject& obj = UiObject(parent, std::move(name), position, size);
    auto& view = obj.AddComponent<engine::TextView>();
    view.text = std::move(text);
    view.fontSize = fontSize;
    view.color = color;
    return obj;
}

GameObject& UiImage(GameObject& parent, std::string name, Vec2 position, Vec2 size, engine::SpritePtr sprite,
                    Color color = Color::White(), bool catchesTouches = false) {
    GameObject& obj = UiObject(parent, std::move(name), position, size, catchesTouches);
    auto& image = obj.AddComponent<engine::ImageView>();
    image.sprite = std::move(sprite);
    image.color = color;
    return obj;
}

engine::Button& UiButton(GameObject& parent, std::string name, Vec2 position, Vec2 size, std::string label, Color fill) {
    GameObject& obj = UiImage(parent, std::move(name), position, size, art::ButtonPicture(size, fill), Color::White(), true);
    UiText(obj, "Text", {}, size, std::move(label), size.y * 0.45f, Color::White());
    return obj.AddComponent<engine::Button>();
}

GameObject& WorldSprite(GameObject& parent, std::string name, Vec3 position, engine::SpritePtr sprite,
                        const std::string& layer) {
    GameObject& obj = parent.AddChild(std::move(name));
    obj.localPosition = position;
    auto& view = obj.AddComponent<engine::SpriteView>();
    view.sprite = std::move(sprite);
    view.sortingLayer = layer;
    return obj;
}

// The token template: a token root whose first child, the token object, carries the controller,
// a touch area that starts disabled and the four sprites of the round token look.
OfflineGamePlayManager::TokenTemplate TokenTemplate() {
    return [](GameObject& parent) -> GameObject& {
        GameObject& root = parent.AddChild("OfflineToken");
        root.SetActive(false);
        GameObject& token = root.AddChild("Token");
        token.AddComponent<engine::TouchCollider2D>(Vec2{kTokenUnits, kTokenUnits}).SetEnabled(false);
        auto& handler = token.AddComponent<OfflineTokenHandler>();
        const engine::SpritePtr pictures[4] = {art::TokenLocation(), art::TokenColorDot(), art::TokenAnimChip(),
                                               art::TokenCenterIcon()};
        for (int i = 0; i < 4; ++i) {
            GameObject& part = WorldSprite(token, OfflineTokenHandler::kSpriteNames[i], {}, pictures[i], "TSL_9");
            if (i == 2) {
                part.SetActive(false);
                handler.tokenAnimChip = &part;
            }
        }
        return root;
    };
}

engine::AnimationClip ArrowBob() {
    engine::AnimationClip clip;
    clip.name = "OfflineGamePlayTurnIndicatorArrow";
    clip.length = kArrowBobSeconds;
    clip.loop = true;
    clip.apply = [](GameObject& target, float phase) {
        target.localPosition.y = kArrowBob * std::sin(phase * 2 * 3.14159265f);
    };
    return clip;
}

struct SeatParts {
    GameObject* profile = nullptr;
    GameObject* arrow = nullptr;
};

SeatParts BuildSeatUi(GameObject& ui, int seat, OfflineGamePlayManager& manager) {
    const bool left = seat == 0 || seat == 1;
    const bool below = seat == 0 || seat == 3;
    const float inward = left ? 1.0f : -1.0f;  // towards the middle of the screen
    const Vec2 centre = layout::ProfileCentre(seat);

    GameObject& profile = UiImage(ui, "Profile_" + std::to_string(seat), centre, layout::kProfileSize,
                                  art::Panel(layout::kProfileSize, kCard, 28));
    UiText(profile, "Text_PlayerName", {60 * inward, 40}, {300, 70}, "", 42);
    UiText(profile, "Text_ComputerName", {60 * inward, 40}, {300, 70}, "", 42);
    const Vec2 holder = layout::DiceHolderCentre(seat) - centre;
    UiImage(profile, "Image_DiceHandlerBackImage", holder, layout::kDiceHolderSize, art::DiceHolderBackground(seat));
    UiImage(profile, "Image_Win", {60 * inward, -45}, {90, 90}, art::WinMark()).SetActive(false);
    UiImage(profile, "Image_Left", {60 * inward, -45}, {90, 90}, art::LeftMark()).SetActive(false);
    engine::Button& remove = UiButton(profile, "Button_RemovePlayerFromBoard", {195 * inward, 70}, {70, 70}, "X", kNo);
    remove.gameObject().SetActive(false);
    remove.AddListener([&manager, seat] {
        manager.OpenRemovePlayerConfirmationPanel(seat);
        if (GameObject* panel = manager.removePlayerConfirmationPanelRef.get()) panel->SetActive(true);
    });
    profile.SetActive(false);

    // The arrow points at the dice holder from outside the board.
    const Vec2 arrowAt = layout::DiceHolderCentre(seat) + Vec2{0, below ? -150.0f : 150.0f};
    GameObject& arrow = ui.AddChild("TurnArrow_" + std::to_string(seat));
    arrow.localPosition = {arrowAt.x, arrowAt.y, 0};
    if (below) arrow.localEulerAngles.z = 180;
    GameObject& arrowImage = UiImage(arrow, "Image_ArrowTurnIndicator", {}, {90, 110}, art::TurnArrow());
    arrowImage.AddComponent<engine::Animator>().AddClip(ArrowBob());
    arrow.SetActive(false);
    return {&profile, &arrow};
}

GameObject& BuildRemovalQuestion(GameObject& ui) {
    GameObject& panel = UiImage(ui, "RemovePlayerConfirmationPanel", {}, kWholeScreen, nullptr, kDim, true);
    const Vec2 size{860, 460};
    GameObject& dialogue = UiImage(panel, "Panel_RemoveConfirmationDialogue", {}, size, art::Panel(size, kCard, 36),
                                   Color::White(), true);
    UiText(dialogue, "Text_Message", {0, 80}, {780, 200}, "", 46);
    UiButton(dialogue, "Button_Yes", {-170, -140}, {260, 100}, "Yes", kYes);  // its action is set per question
    engine::Button& no = UiButton(dialogue, "Button_No", {170, -140}, {260, 100}, "No", kNo);
    no.AddListener([&panel] { panel.SetActive(false); });
    panel.SetActive(false);
    return panel;
}

GameObject& BuildWinnerPanel(GameObject& ui) {
    GameObject& panel = UiImage(ui, "WinnerPanel", {}, kWholeScreen, nullptr, kDim, true);
    const Vec2 size{860, 1000};
    GameObject& bg = UiImage(panel, "BG", {0, 60}, size, art::Panel(size, kCard, 40), Color::White(), true);
    UiText(bg, "Text_Title", {0, 400}, {760, 120}, "Winners", 72);
    for (int rank = 1; rank <= 4; ++rank) {
        const float y = 260 - 160.0f * static_cast<float>(rank - 1);
        GameObject& row = UiObject(bg, "Row_" + std::to_string(rank), {0, y}, {760, 140});
        UiText(row, "Text_Rank", {-300, 0}, {120, 120}, std::to_string(rank), 64);
        GameObject& holder = UiImage(row, "NameHolder", {80, 0}, {560, 120},
                                     art::Panel({560, 120}, Color{0.93f, 0.94f, 0.97f, 1}, 24));
        UiText(holder, "Text_Name", {}, {540, 110}, "", 48);
        row.SetActive(false);
    }
    // Back to the main menu, through the menu's own home step (which also resets the match).
    UiButton(panel, "Button_Home", {0, -560}, {360, 120}, "Home", kYes).AddListener([] {
        if (OfflineMainMenuCanvas::instance) OfflineMainMenuCanvas::instance->HomeButton();
    });
    panel.SetActive(false);
    return panel;
}

}  // namespace

engine::GameObject& BuildPlayArea(engine::Scene&, const SceneRoots& roots) {
    OfflineGamePlayManager::ResetStatics();
    OfflineBoardManager::ResetStatics();
    OfflineDiceHandler::ResetStatics();

    const board::BoardTables tables;
    GameObject& parent = roots.world->AddChild("OfflineGamePlayParent");
    parent.SetActive(false);
    auto& manager = parent.AddComponent<OfflineGamePlayManager>();
    GameObject& ui = roots.canvas->AddChild("OfflineGamePlayUI");
    ui.SetActive(false);
    // The seat panels lie behind the world, so that each seat dice shows on its holder.
    GameObject& seatsUi = roots.behindCanvas->AddChild("OfflineGamePlaySeatsUI");
    seatsUi.SetActive(false);
    parent.AddComponent<FollowActiveFlag>().followers = {&ui, &seatsUi};
    parent.AddComponent<RefitBoardOnResize>();

    GameObject& board = parent.AddChild("OfflineLudoBoard");
    manager.offlineLudoBoard = &board;
    GameObject& boardImage = WorldSprite(board, "BoardImage", {}, art::BoardPicture(0), "Board");
    manager.boardImage = boardImage.GetComponent<engine::SpriteView>();
    manager.offlineGamePlayTokenPrefab = TokenTemplate();

    for (int seat = 0; seat < board::kSeats; ++seat) {
        const auto s = static_cast<size_t>(seat);
        // Over the first square of the seat's home path.
        GameObject& block = WorldSprite(board, "HomePathBlock_" + std::to_string(seat),
                                        tables.playersPathPositions[s][51], art::HomePathBlock(), "Tokens");
        block.SetActive(false);
        GameObject& tokenParent = board.AddChild("Tokens_" + std::to_string(seat));

        GameObject& seatObject = parent.AddChild("Player_" + std::to_string(seat));
        auto& player = seatObject.AddComponent<OfflinePlayerManager>();
        player.playerId = seat;
        player.myTokenParent = &tokenParent;
        player.myPathBlockImage = &block;

        GameObject& diceObject = seatObject.AddChild("DiceHandller");
        diceObject.AddComponent<StandOnCanvasPoint>(layout::DiceHolderCentre(seat));
        diceObject.AddComponent<engine::SpriteView>().sortingLayer = "Dice";
        diceObject.AddComponent<engine::TouchCollider2D>(Vec2{kDiceTouchUnits, kDiceTouchUnits}).SetEnabled(false);
        auto& dice = diceObject.AddComponent<OfflineDiceHandler>();
        GameObject& face = WorldSprite(diceObject, "DiceSprite", {}, art::DiceFace(1), "Dice");
        face.localScale = Vec3::Uniform(OfflineDiceHandler::kRestScale);
        dice.diceSprite = face.GetComponent<engine::SpriteView>();
        diceObject.SetActive(false);

        SeatParts parts = BuildSeatUi(seatsUi, seat, manager);
        player.myProfileParent = parts.profile;
        player.myTurnIndicatorArrowObj = parts.arrow;
        seatObject.SetActive(false);
        manager.allPlayers.push_back(&player);
    }

    auto& back = UiButton(ui, "Button_Back", {-440, 870}, {160, 100}, "Back", kNo);
    back.AddListener([&manager] { manager.BackToTheMainMenu(); });
    manager.removePlayerConfirmationPanelRef = &BuildRemovalQuestion(ui);
    manager.WinnerPanel = &BuildWinnerPanel(ui);
    return parent;
}

}  // namespace scene
