#include "scene/play_area.h"

#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "board/board_tables.h"
#include "classic/offline_board_manager.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "scene/dice_panel.h"
#include "scene/ui_widgets.h"

namespace scene {

namespace play_area_layout {

namespace {
bool LeftSide(int seat) { return seat == 0 || seat == 1; }
}  // namespace

engine::Vec2 ProfileCentre(int seat, engine::Vec2 canvasSize) { return play_area_shape::ProfileCentre(seat, canvasSize); }

// At the card's outer side, a margin in from its edge.
engine::Vec2 DiceHolderCentre(int seat, engine::Vec2 canvasSize) {
    engine::Vec2 c = ProfileCentre(seat, canvasSize);
    const float outward = (kProfileSize.x - kDiceHolderSize.x) / 2 - kHolderMargin;
    return {c.x + (LeftSide(seat) ? -outward : outward), c.y};
}

}  // namespace play_area_layout

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace layout = play_area_layout;

using namespace widgets;

constexpr float kTopBarHeight = play_area_shape::kTopBarHeight;
constexpr Vec2 kArrowSize{90, 110};
constexpr Vec2 kRemoveButtonSize{60, 60};  // its "X" stays readable on the smallest window
constexpr float kTokenUnits = 0.32f;
// A token answers on its whole board cell: as large as it can be without reaching the next square.
constexpr float kTokenTouchUnits = board::kCellSize;
constexpr float kDiceTouchUnits = 0.6f;
constexpr float kArrowBob = 14;  // canvas units
constexpr double kArrowBobSeconds = 0.8;

// Keeps a world object (a seat dice) on its seat's dice holder, whatever the screen's shape: the
// canvas and the camera scale differently when the shape changes, and wide screens move the cards.
class StandOnDiceHolder : public engine::Component {
public:
    explicit StandOnDiceHolder(int s) : seat(s) {}
    int seat;
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit() {
        engine::Scene& s = scene();
        gameObject().SetPosition(s.ScreenToWorld(s.CanvasToScreen(layout::DiceHolderCentre(seat, s.CanvasSize()))));
    }
};

// Keeps a seat's card, or its turn arrow (`offset` from the dice holder), where the screen's
// shape puts it.
class FollowSeatLayout : public engine::Component {
public:
    FollowSeatLayout(int s, bool arrow, Vec2 fromHolder) : seat(s), isArrow(arrow), offset(fromHolder) {}
    int seat;
    bool isArrow;
    Vec2 offset;
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit() {
        const Vec2 canvas = scene().CanvasSize();
        const Vec2 at = isArrow ? layout::DiceHolderCentre(seat, canvas) + offset : layout::ProfileCentre(seat, canvas);
        gameObject().localPosition.x = at.x;
        gameObject().localPosition.y = at.y;
    }
};

// Keeps a top bar button in line with the board's left side (Back) or right side (Dice).
class InLineWithBoardSide : public engine::Component {
public:
    explicit InLineWithBoardSide(float side = -1) : side_(side) {}
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit() {
        const Vec2 canvas = scene().CanvasSize();
        gameObject().localPosition.x =
            side_ * (play_area_shape::IsLandscape(canvas) ? play_area_shape::LandscapeBoardSide(canvas) / 2 - 90 : 415);
    }

private:
    float side_;
};

// Fits the board to a screen that changed shape during a match.
class RefitBoardOnResize : public engine::Component {
public:
    void OnScreenSizeChanged() override { OfflineBoardManager().ScreenAdaption(); }
};

// Names the match's rule set; it is chosen before the play area shows.
class RuleSetTitle : public engine::Component {
public:
    void OnEnable() override {
        if (auto* text = gameObject().GetComponent<engine::TextView>())
            text->text = OfflineGamePlayManager::offlineGamePlayMode == OfflineGamePlayMode::QUICK_MODE ? "Quick Ludo"
                                                                                                       : "Classic Ludo";
    }
};

// A player's name: too long for its place, it ends with "…" at a readable size.
void NameLabel(GameObject& label) { label.GetComponent<engine::TextView>()->ellipsis = true; }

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
        token.AddComponent<engine::TouchCollider2D>(Vec2{kTokenTouchUnits, kTokenTouchUnits}).SetEnabled(false);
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

// Shown with the left mark: greys the card out and centres the name; back to normal when hidden.
class LeftCardLook : public engine::Component {
public:
    explicit LeftCardLook(float nameX) : nameX_(nameX) {}
    static engine::Color Grey() { return art::Rgb(0xA8A4B6); }
    void OnEnable() override { Apply(true); }
    void OnDisable() override {
        if (!gameObject().destroyPending()) Apply(false);
    }

private:
    void Apply(bool left) {
        GameObject* card = gameObject().parent();
        if (!card) return;
        if (auto* image = card->GetComponent<engine::ImageView>()) image->color = left ? Grey() : Color::White();
        for (const char* name : {"Text_PlayerName", "Text_ComputerName"})
            if (GameObject* label = card->Find(name)) label->localPosition.x = left ? 0 : nameX_;
    }
    float nameX_;
};

struct SeatParts {
    GameObject* profile = nullptr;
    GameObject* arrow = nullptr;
};

SeatParts BuildSeatUi(GameObject& seatsUi, int seat, OfflineGamePlayManager& manager) {
    const bool left = seat == 0 || seat == 1;
    const bool below = seat == 0 || seat == 3;
    const float inward = left ? 1.0f : -1.0f;  // towards the middle of the screen
    const Vec2 centre = layout::ProfileCentre(seat);
    const Vec2 card = layout::kProfileSize;
    const Vec2 holder = layout::DiceHolderCentre(seat) - centre;

    // The name sits in the middle of the part of the card beside the holder (with a margin on
    // both sides), the win or left mark just under it; the remove button takes the inner top
    // corner, above the name.
    const float holderInnerEdge = holder.x + inward * layout::kDiceHolderSize.x / 2;
    const float nameX = (holderInnerEdge + inward * card.x / 2) / 2;
    const float nameWidth = card.x - layout::kDiceHolderSize.x - 3 * layout::kHolderMargin;
    const Vec2 removeAt = (card - kRemoveButtonSize) * 0.5f - Vec2{12, 12};

    GameObject& profile = Picture(seatsUi, "Profile_" + std::to_string(seat), centre, card, art::Panel(card, CardFill(), 40));
    profile.AddComponent<FollowSeatLayout>(seat, false, Vec2{});
    for (const char* name : {"Text_PlayerName", "Text_ComputerName"})
        NameLabel(Label(profile, name, {nameX, 4}, {nameWidth, 52}, "", 42, Ink(), true));
    Picture(profile, "Image_DiceHandlerBackImage", holder, layout::kDiceHolderSize, art::DiceHolderBackground(seat));
    Picture(profile, "Image_Win", {nameX, -52}, {62, 62}, art::WinMark()).SetActive(false);
    // A removed seat's card: greyed, its name in the middle (the dice holder is gone), and "Left".
    GameObject& leftMark = Picture(profile, "Image_Left", {-50, -52}, {56, 56}, art::LeftMark());
    Label(leftMark, "Text", {95, 0}, {130, 52}, "Left", 40, Ink(), true);
    leftMark.AddComponent<LeftCardLook>(nameX);
    leftMark.SetActive(false);
    Label(profile, "Text_NoMove", {nameX, -52}, {nameWidth, 48}, "No move", 38, StopFill(), true).SetActive(false);
    GameObject& remove = TextButton(profile, "Button_RemovePlayerFromBoard", {removeAt.x * inward, removeAt.y}, kRemoveButtonSize,
                                    StopFill(), "X", 34, [&manager, seat] {
                                        manager.OpenRemovePlayerConfirmationPanel(seat);
                                        if (GameObject* panel = manager.removePlayerConfirmationPanelRef.get())
                                            panel->SetActive(true);
                                    });
    remove.SetActive(false);
    profile.SetActive(false);

    // The arrow points at the dice holder from outside the board, its tip at the holder's edge.
    const float arrowReach = layout::kDiceHolderSize.y / 2 + kArrowSize.y / 2 + 8;
    const Vec2 arrowFromHolder{0, below ? -arrowReach : arrowReach};
    const Vec2 arrowAt = layout::DiceHolderCentre(seat) + arrowFromHolder;
    GameObject& arrow = seatsUi.AddChild("TurnArrow_" + std::to_string(seat));
    arrow.localPosition = {arrowAt.x, arrowAt.y, 0};
    arrow.AddComponent<FollowSeatLayout>(seat, true, arrowFromHolder);
    if (below) arrow.localEulerAngles.z = 180;
    GameObject& arrowImage = Picture(arrow, "Image_ArrowTurnIndicator", {}, kArrowSize, art::TurnArrow());
    arrowImage.AddComponent<engine::Animator>().AddClip(BobClip("OfflineGamePlayTurnIndicatorArrow", kArrowBob, kArrowBobSeconds));
    arrow.SetActive(false);
    return {&profile, &arrow};
}

// A dimming layer that catches every touch while it shows, whatever the screen's shape.
GameObject& PlayAreaModalLayer(GameObject& ui, const std::string& name) {
    GameObject& layer = ModalLayer(ui, name, ui.scene().CanvasSize());
    layer.AddComponent<CoverScreen>();
    return layer;
}

GameObject& BuildTopBar(GameObject& ui, OfflineGamePlayManager& manager) {
    GameObject& bar = Picture(ui, "TopBar", {}, {ui.scene().CanvasSize().x, kTopBarHeight}, nullptr,
                              art::Rgb(0x120A2A, 0.38f));
    bar.AddComponent<PinToTop>();  // puts it at the top edge whenever it shows
    // In line with the board's left side.
    TextButton(bar, "Button_Back", {-415, 0}, {180, 88}, StopFill(), "Back", 46,
               [&manager] { manager.BackToTheMainMenu(); })
        .AddComponent<InLineWithBoardSide>();
    Label(bar, "Title", {-20, 0}, {380, 70}, "", 52, engine::Color::White(), true).AddComponent<RuleSetTitle>();
    BuildDiceButtonAndPanel(bar, ui);
    if (GameObject* dice = bar.Find("Button_Dice")) dice->AddComponent<InLineWithBoardSide>(1.0f);
    return bar;
}

GameObject& BuildRemovalQuestion(GameObject& ui, engine::TimeHold& matchTime) {
    GameObject& panel = PlayAreaModalLayer(ui, "RemovePlayerConfirmationPanel");
    panel.AddComponent<HoldTimeWhileShown>().holds = {&matchTime};  // the match waits for the answer
    GameObject& dialogue = Card(panel, "Panel_RemoveConfirmationDialogue", {0, 0}, {920, 600});
    Label(dialogue, "Title", {0, 210}, {800, 80}, "Remove Player", 64, Ink(), true);
    Label(dialogue, "Text_Message", {0, 70}, {820, 150}, "", 50, Ink());
    // Its action is set for each question.
    TextButton(dialogue, "Button_Yes", {-200, -170}, {330, 140}, StopFill(), "Yes", 60, nullptr);
    TextButton(dialogue, "Button_No", {200, -170}, {330, 140}, GoFill(), "No", 60, [&panel] { panel.SetActive(false); });
    panel.SetActive(false);
    return panel;
}

GameObject& BuildWinnerPanel(GameObject& ui) {
    GameObject& panel = PlayAreaModalLayer(ui, "WinnerPanel");
    const Vec2 cardAt{0, 30};
    const Vec2 cardSize{860, 1040};
    // The match fills the rows by number: the title comes first, then ranks 1 to 4, nothing else.
    GameObject& bg = Card(panel, "BG", cardAt, cardSize);
    Label(bg, "Text_Title", {0, 390}, {700, 110}, "Winners", 84, Ink(), true);
    for (int rank = 1; rank <= 4; ++rank) {
        const float y = 240 - 140.0f * static_cast<float>(rank - 1);
        GameObject& row = Group(bg, "Row_" + std::to_string(rank), {0, y}, {760, 120});
        // The rank number on a round badge, gold for the winner.
        const bool first = rank == 1;
        GameObject& number = Label(row, "Text_Rank", {-320, 0}, {100, 100}, std::to_string(rank), 54,
                                   first ? Ink() : engine::Color::White(), true);
        number.AddComponent<engine::ImageView>().sprite = art::Panel({100, 100}, first ? ChosenFill() : IconFill(), 50);
        GameObject& holder = Picture(row, "NameHolder", {60, 0}, {600, 104}, art::Panel({600, 104}, engine::Color::White(), 26));
        NameLabel(Label(holder, "Text_Name", {}, {560, 90}, "", 50, Ink(), first));
        row.SetActive(false);
    }
    Picture(panel, "Image_Crown", {cardAt.x, cardAt.y + cardSize.y / 2}, {150, 150}, art::WinMark());
    // Back to the main menu, through the menu's own home step (which also resets the match).
    const float buttonsY = cardAt.y - cardSize.y / 2 + 125;
    TextButton(panel, "Button_Home", {cardAt.x - 200, buttonsY}, {360, 140}, AltFill(), "Home", 62, [] {
        if (OfflineMainMenuCanvas::instance) OfflineMainMenuCanvas::instance->HomeButton();
    });
    TextButton(panel, "Button_PlayAgain", {cardAt.x + 200, buttonsY}, {360, 140}, GoFill(), "Play again", 50, [] {
        if (OfflineMainMenuCanvas::instance) OfflineMainMenuCanvas::instance->PlayAgainButton();
    });
    panel.SetActive(false);
    return panel;
}

}  // namespace

engine::GameObject& BuildPlayArea(engine::Scene& scene, const SceneRoots& roots) {
    OfflineGamePlayManager::ResetStatics();
    OfflineBoardManager::ResetStatics();
    OfflineDiceHandler::ResetStatics();

    const board::BoardTables tables;
    GameObject& parent = roots.world->AddChild("OfflineGamePlayParent");
    parent.SetActive(false);
    auto& manager = parent.AddComponent<OfflineGamePlayManager>();
    // Everything timed in the match lives under its root, so one hold stands all of it still.
    auto& matchTime = parent.AddComponent<engine::TimeHold>();
    GameObject& ui = roots.canvas->AddChild("OfflineGamePlayUI");
    ui.SetActive(false);
    // The seat panels lie behind the world, so that each seat dice shows on its holder.
    GameObject& seatsUi = roots.behindCanvas->AddChild("OfflineGamePlaySeatsUI");
    seatsUi.SetActive(false);
    Picture(seatsUi, "Background", {}, scene.CanvasSize(), art::Background(scene.CanvasSize())).AddComponent<CoverScreen>();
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
        diceObject.AddComponent<StandOnDiceHolder>(seat);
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

    BuildTopBar(ui, manager);
    manager.removePlayerConfirmationPanelRef = &BuildRemovalQuestion(ui, matchTime);
    manager.WinnerPanel = &BuildWinnerPanel(ui);
    return parent;
}

}  // namespace scene
