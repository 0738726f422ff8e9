#include "scene/challenge_play_area.h"

#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "challenge/challenge_gameplay_manager.h"
#include "challenge/challenge_hint.h"
#include "challenge/challenge_ui_handler.h"
#include "challenge/level_tips.h"
#include "classic/play_area_shape.h"
#include "scene/ui_widgets.h"
#include "shell/shake_behavior.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"
#include "shell/star_anim.h"

namespace scene {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace widgets;
namespace layout = challenge_layout;

constexpr float kTopBarHeight = layout::kTopBarHeight;
constexpr float kDiceTouchUnits = 0.62f;
constexpr float kDiceScale = 1.6f;  // the dice is the one control of a level: large and easy to hit
// The "throw now" arrow beside the dice, pointing at it, and the "No move" notice under it.
constexpr Vec2 kThrowCueFromDice{-185, 0};
constexpr Vec2 kArrowSize{90, 110};
constexpr float kCueBob = 14;
constexpr double kCueBobSeconds = 0.8;
constexpr Vec2 kNoMoveFromDice{0, -125};
constexpr size_t kTaskLineCharacters = 36;
constexpr size_t kTipLineCharacters = 30;

GameObject& WorldSprite(GameObject& parent, std::string name, engine::SpritePtr sprite, const std::string& layer, int order = 0) {
    GameObject& obj = parent.AddChild(std::move(name));
    auto& view = obj.AddComponent<engine::SpriteView>();
    view.sprite = std::move(sprite);
    view.sortingLayer = layer;
    view.sortingOrder = order;
    return obj;
}

ChallengeUIHandler* UI() { return ChallengeUIHandler::instance; }

// Fits the play area to the screen's shape after the shake controller's own fit (on the same
// object, so it runs next): landscape, the board as large as the room beside the column allows,
// the dice kept at its size; and the dice's canvas point for the shape, before the dice (in the
// play area) stands on it again.
class FitLevelToShape : public engine::Component {
public:
    engine::ObjRef gamePlay;
    engine::ObjRef dice;
    engine::Ref<StandOnCanvasPoint> diceStand;
    void Start() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit() {
        GameObject* area = gamePlay.get();
        GameObject* d = dice.get();
        if (!area || !d) return;
        engine::Scene& s = scene();
        const Vec2 canvas = s.CanvasSize();
        if (StandOnCanvasPoint* stand = diceStand.get()) stand->canvasPoint = layout::DiceCanvasPoint(canvas);
        if (!layout::IsLandscape(canvas)) {
            area->localPosition = Vec3{};
            d->localScale = Vec3::Uniform(kDiceScale);
            return;
        }
        const float unitsPerWorld = canvas.y / (2 * s.cameraHalfHeight);
        const float scale = layout::LandscapeBoardSide(canvas) / unitsPerWorld / play_area_shape::kBoardPictureUnits;
        area->localScale = Vec3::Uniform(scale);
        area->SetPosition(s.ScreenToWorld(s.CanvasToScreen(layout::BoardCentre(canvas))));
        d->localScale = Vec3::Uniform(kDiceScale / scale);
    }
};

// The won-level panel says how many hints the level took.
class ShowHintsUsed : public engine::Component {
public:
    void OnEnable() override {
        if (auto* hint = ChallengeHint::instance)
            if (auto* text = gameObject().GetComponent<engine::TextView>()) text->text = hint->HintsUsedText();
    }
};

// The token: root (walks the path) > body (shifted when tokens 0 and 1 share a square) > the
// token with its controller, touch area and the round token look in seat 0's colour.
ChallengeGameplayManager::Template TokenTemplate() {
    return [](GameObject& parent) -> GameObject& {
        GameObject& root = parent.AddChild("ChallengeToken");
        GameObject& body = root.AddChild("Body");
        GameObject& token = body.AddChild("Token");
        token.AddComponent<engine::TouchCollider2D>(Vec2{art::kTokenUnits, art::kTokenUnits});
        auto& handler = token.AddComponent<ChallenegTokenHandler>();
        WorldSprite(token, "location", art::TokenLocation(), "TSL_9");
        WorldSprite(token, "ColorDot", art::TokenColorDot(), "TSL_9").GetComponent<engine::SpriteView>()->color = art::SeatColour(0);
        GameObject& chip = WorldSprite(token, "AnimChip", art::TokenAnimChip(), "TSL_9");
        chip.SetActive(false);
        handler.tokenAnimChip = &chip;
        WorldSprite(token, "CenterIcon", art::TokenCenterIcon(), "TSL_9");
        WorldSprite(token, ChallengeHint::kMarkName, art::HintMarkPicture(), "TSL_9", -1).SetActive(false);
        auto label = [](const char* name, Color colour) {
            return [name, colour](GameObject& canvas) -> GameObject& {
                GameObject& l = Group(canvas, name, {}, {260, 140});
                Label(l, "Text", {}, {260, 140}, "", 110, colour, true);
                return l;
            };
        };
        handler.Anim_Text_Plus = label("Anim_Text_Plus", art::Rgb(0x6FD3FF));
        handler.Anim_Text_Minus = label("Anim_Text_Minus", art::Rgb(0xFF6B6B));
        handler.Anim_Text_Power = label("Anim_Text_Power", art::Rgb(0xFFD54F));
        return root;
    };
}

// A board element: its picture (set for its kind) and a hidden first child with its value.
ChallengeGameplayManager::Template ElementTemplate() {
    return [](GameObject& parent) -> GameObject& {
        GameObject& element = WorldSprite(parent, "Element", nullptr, "Board", 5);
        element.AddComponent<GenericChallenegeElement>();
        GameObject& value = element.AddChild("Text");
        // Room for "+13" at a size a phone shows at 14 CSS pixels or more.
        value.AddComponent<engine::UiRect>(Vec2{art::kElementUnits * 1.4f, art::kElementUnits * 0.85f});
        auto& text = value.AddComponent<engine::TextView>();
        text.fontSize = 0.42f;  // readable on a phone
        text.bold = true;
        value.SetActive(false);
        return element;
    };
}

GameObject& BuildTopBar(GameObject& ui, ChallengeGameplayManager& manager) {
    GameObject& bar = Picture(ui, "UpperPanel", {}, {ui.scene().CanvasSize().x, kTopBarHeight}, nullptr, art::Rgb(0x120A2A, 0.45f));
    bar.GetComponent<engine::UiRect>()->raycastTarget = true;
    bar.AddComponent<PinToTop>();
    // Hint and Restart well apart: a slip between them must not restart the level. The hint
    // button says what a hint costs.
    TextButton(bar, "Button_Home", {-425, 0}, {190, 110}, StopFill(), "Home", 48, [] {
        if (auto* ui = UI()) ui->Home_Button();
    });
    Label(bar, "Text_Level", {-250, 0}, {120, 80}, "Level", 44, engine::Color::White(), true);
    GameObject& number = Label(bar, "Text_LevelNumber", {-145, 0}, {80, 90}, "", 56, ChosenFill(), true);
    manager.challengeNumber = number.GetComponent<engine::TextView>();
    GameObject& hint = TextButton(bar, "Button_Hint", {55, 0}, {280, 150}, ChosenFill(), ChallengeHint::Caption(), 42, [] {
        if (auto* h = ChallengeHint::instance) h->ShowHint();
    });
    if (GameObject* caption = hint.Find("Text")) {
        caption->GetComponent<engine::TextView>()->color = Ink();
        if (auto* h = ui.GetComponent<ChallengeHint>()) h->caption = caption->GetComponent<engine::TextView>();
    }
    TextButton(bar, "Button_Restart", {410, 0}, {230, 110}, AltFill(), "Restart", 46, [] {
        if (auto* ui = UI()) ui->RestartAsked();
    });
    bar.SetActive(false);
    return bar;
}

GameObject& OutcomeCard(GameObject& ui, const std::string& name, const std::string& title, Color titleColour, float height) {
    GameObject& panel = ModalLayer(ui, name, ui.scene().CanvasSize());
    panel.AddComponent<CoverScreen>();
    GameObject& card = Card(panel, "BG", {0, 40}, {900, height});
    Label(card, "Title", {0, height / 2 - 120}, {800, 120}, title, 92, titleColour, true);
    return panel;
}

// Restart and home side by side on the card's bottom row; the next level above them.
void OutcomeButtons(GameObject& card, float height, float nextY) {
    const float row = -height / 2 + 130;
    TextButton(card, "Button_Restart", {-200, row}, {330, 130}, AltFill(), "Restart", 54, [] {
        if (auto* ui = UI()) ui->Restart_Button();
    });
    TextButton(card, "Button_Home", {200, row}, {330, 130}, StopFill(), "Home", 54, [] {
        if (auto* ui = UI()) ui->Home_Button();
    });
    TextButton(card, "Button_Next", {0, nextY}, {600, 140}, GoFill(), "Next level", 62, [] {
        if (auto* ui = UI()) ui->LoadNextChallenge();
    });
}

GameObject& BuildWinPanel(GameObject& ui) {
    constexpr float kHeight = 980;
    GameObject& panel = OutcomeCard(ui, "WinPanel", "Level complete!", GoFill(), kHeight);
    GameObject& card = *panel.Find("BG");
    const float xs[3] = {-230, 0, 230};
    const float ys[3] = {120, 170, 120};
    for (int s = 0; s < 3; ++s) {
        const float size = s == 1 ? 240.0f : 200.0f;
        GameObject& star = Picture(card, "Star" + std::to_string(s + 1), {xs[s], ys[s]}, {size, size}, art::Star(false));
        star.AddComponent<Star_Anim>();
        Picture(star, "Image", {}, {size, size}, art::Star(true)).SetActive(false);
    }
    Label(card, "Text_Message", {0, -30}, {800, 80}, "Well played!", 56, Ink(), true);
    GameObject& hints = Label(card, "Text_Hints", {0, -95}, {800, 56}, "", 40, SoftInk());
    hints.AddComponent<ShowHintsUsed>();
    OutcomeButtons(card, kHeight, -200);
    panel.SetActive(false);
    return panel;
}

// The first-time note on a kind of square, with its "Got it" button.
GameObject& BuildTipPanel(GameObject& ui, LevelTips& tips) {
    GameObject& panel = ModalLayer(ui, "TipPanel", ui.scene().CanvasSize());
    panel.AddComponent<CoverScreen>();
    GameObject& card = Card(panel, "BG", {0, 40}, {900, 620});
    Label(card, "Title", {0, 210}, {800, 100}, "New squares", 76, Ink(), true);
    GameObject& text = Label(card, "Text", {0, 20}, {820, 270}, "", 50, Ink());
    text.GetComponent<engine::TextView>()->wrapAt = kTipLineCharacters;
    TextButton(card, "Button_Ok", {0, -200}, {400, 130}, GoFill(), "Got it", 60, [] {
        if (auto* t = LevelTips::instance) t->Close();
    });
    tips.panel = &panel;
    tips.text = text.GetComponent<engine::TextView>();
    panel.SetActive(false);
    return panel;
}

GameObject& BuildFailedPanel(GameObject& ui) {
    // Its next button is never offered; it would sit in the middle row.
    constexpr float kHeight = 620;
    GameObject& panel = OutcomeCard(ui, "overPanel", "Level failed", StopFill(), kHeight);
    GameObject& card = *panel.Find("BG");
    Label(card, "Text_Message", {0, 30}, {800, 100}, ChallengeUIHandler::kOutOfThrowsText, 54, Ink(), true);
    OutcomeButtons(card, kHeight, 30);
    panel.SetActive(false);
    return panel;
}

}  // namespace

void FollowLevelShape::Fit() {
    const Vec2 at = place(scene().CanvasSize()) + offset;
    gameObject().localPosition.x = at.x;
    gameObject().localPosition.y = at.y;
}

GameObject& BuildComingSoonPanel(GameObject& ui) {
    GameObject& panel = ModalLayer(ui, "Commingsoon_Panel", ui.scene().CanvasSize());
    panel.AddComponent<CoverScreen>();
    GameObject& card = Card(panel, "BG", {0, 0}, {860, 520});
    Label(card, "Title", {0, 150}, {760, 110}, "Coming soon", 84, Ink(), true);
    Label(card, "Text", {0, 20}, {760, 100}, "More levels are on their way.", 50, SoftInk());
    TextButton(card, "Button_Ok", {0, -160}, {360, 130}, GoFill(), "OK", 60, [] {
        if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
        if (auto* stack = StackManager::instance) stack->ClosePopUp();
    });
    panel.SetActive(false);
    return panel;
}

namespace {

GameObject& BuildDebugPanel(GameObject& ui, bool withFaces) {
    GameObject& panel = Group(ui, "DebugPanel", layout::kDebugCanvasPoint, {1000, 110});
    panel.AddComponent<FollowLevelShape>(layout::DebugCanvasPoint, Vec2{});
    if (withFaces) {
        for (int face = 1; face <= 6; ++face)
            TextButton(panel, "Face_" + std::to_string(face), {(static_cast<float>(face) - 3.5f) * 150, 0}, {130, 100},
                       IconFill(), std::to_string(face), 56, [face] {
                           if (auto* handler = UI()) handler->FixedDice(face);
                       });
    }
    return panel;
}

}  // namespace

ChallengePlayArea BuildChallengePlayArea(engine::Scene& scene, const SceneRoots& roots, const ChallengeContent& content) {
    auto& manager = roots.world->AddChild("ChallengeGameplayManager").AddComponent<ChallengeGameplayManager>();
    manager.challengeRawData = content.levelFileText;
    manager.challengeRawDataName = content.levelFileName;
    manager.challengeRawDataUnreadable = content.levelFileUnreadable;
    manager.bombSprite = art::BombPicture();
    manager.powerUpSprite = art::PowerUpPicture();
    manager.extraDiceSprite = art::ExtraDicePicture();
    manager.plusSprite = art::PlusPicture();
    manager.minusSprite = art::MinusPicture();
    manager.AnimWinColor = art::Rgb(0xFFD54F);

    // The world: the play area, scaled to the screen by the shake controller.
    GameObject& backdrop = WorldSprite(*roots.world, "ChallengeBackground", art::ChallengeBackdrop(), "Default");
    // Before the play area: on a resize the play area is scaled first, then the dice in it stands
    // on its canvas point again (the other order leaves it, and its touch area, off its place).
    GameObject& shakeObject = roots.world->AddChild("ShakeBehavior");
    auto& shake = shakeObject.AddComponent<ShakeBehavior>();
    backdrop.SetActive(false);
    GameObject& gamePlay = roots.world->AddChild("GamePlay");
    GameObject& board = gamePlay.AddChild("Board");
    WorldSprite(board, "BoardImage", art::BoardPicture(0), "Board");
    WorldSprite(board, "PathImage", art::ChallengePathPicture(), "Board", 1);
    manager.genericElementParent = &board.AddChild("Elements");
    manager.tokenParent = &board.AddChild("Tokens");
    manager.playerPrefab = TokenTemplate();
    manager.genericChallenegeElementPrefab = ElementTemplate();

    GameObject& diceObject = gamePlay.AddChild("ChallengeDice");
    auto& diceStand = diceObject.AddComponent<StandOnCanvasPoint>(layout::kDiceCanvasPoint);
    diceObject.localScale = Vec3::Uniform(kDiceScale);
    diceObject.AddComponent<engine::TouchCollider2D>(Vec2{kDiceTouchUnits, kDiceTouchUnits});
    GameObject& face = WorldSprite(diceObject, "DiceSprite", art::DiceFace(6), "Dice");
    face.localScale = Vec3::Uniform(ChallenegDiceHandler::kRestScale);
    auto& dice = diceObject.AddComponent<ChallenegDiceHandler>();
    dice.ChallengeGameplayManagerRef = &manager;
    dice.diceGo = &face;
    manager.ChallenegDiceHandlerRef = &dice;

    shake.transformToShake = &board;
    shake.parentTransform = &gamePlay;
    shake.Background = &backdrop;
    auto& fit = shakeObject.AddComponent<FitLevelToShape>();
    fit.gamePlay = &gamePlay;
    fit.dice = &diceObject;
    fit.diceStand = &diceStand;

    // The interface above the world, shown with the play area.
    GameObject& gameUi = roots.canvas->AddChild("ChallengeGamePlayUI");
    GameObject& behind = roots.behindCanvas->AddChild("Background_Canvas");
    behind.AddComponent<engine::UiRect>(scene.CanvasSize());
    behind.AddComponent<engine::ImageView>().sprite = art::Background(scene.CanvasSize());
    behind.AddComponent<CoverScreen>();
    behind.SetActive(false);
    gamePlay.AddComponent<FollowActiveFlag>().followers = {&gameUi, &backdrop};

    // Up to four lines of the task, each as large as a phone needs.
    GameObject& task = Card(gameUi, "Task", layout::kTaskCanvasPoint, {layout::kColumnWidth, 240});
    task.AddComponent<FollowLevelShape>(layout::TaskCanvasPoint, Vec2{});
    GameObject& description = Label(task, "Text_Task", {}, {920, 212}, "", 46, Ink(), true);
    description.GetComponent<engine::TextView>()->wrapAt = kTaskLineCharacters;
    manager.challengeDescription = description.GetComponent<engine::TextView>();

    // "Throw now": an arrow bobbing towards the dice while it waits for a throw.
    GameObject& cue = Group(gameUi, "ThrowCue", layout::kDiceCanvasPoint + kThrowCueFromDice, kArrowSize);
    cue.localEulerAngles.z = 90;  // the arrow points down; turned, it points right at the dice
    Picture(cue, "Arrow", {}, kArrowSize, art::TurnArrow())
        .AddComponent<engine::Animator>()
        .AddClip(BobClip(ChallenegDiceHandler::kThrowCueClip, kCueBob, kCueBobSeconds));
    cue.AddComponent<FollowLevelShape>(layout::DiceCanvasPoint, kThrowCueFromDice);
    cue.SetActive(false);
    dice.throwCue = &cue;
    GameObject& noMove = Label(gameUi, "Text_NoMove", layout::kDiceCanvasPoint + kNoMoveFromDice, {300, 60}, "No move", 44,
                               StopFill(), true);
    noMove.AddComponent<FollowLevelShape>(layout::DiceCanvasPoint, kNoMoveFromDice);
    noMove.SetActive(false);
    manager.noMoveNotice = &noMove;

    GameObject& counter = Picture(gameUi, "DiceCounter", layout::kCounterCanvasPoint, {150, 150}, art::BudgetBadge());
    counter.AddComponent<FollowLevelShape>(layout::CounterCanvasPoint, Vec2{});
    GameObject& count = Label(counter, "Text_DiceCount", {0, 4}, {120, 100}, "", 76, Ink(), true);
    manager.diceCountText = count.GetComponent<engine::TextView>();
    Label(counter, "Text_Throws", {0, -105}, {240, 56}, "throws left", 38, engine::Color::White(), true);
    GameObject& fire = Group(counter, "ParticleFire", {}, {10, 10});
    auto& particles = fire.AddComponent<engine::ParticleEffect>();
    particles.color = art::Rgb(0xFFB02E);
    particles.count = 28;
    particles.lifetime = 0.7f;
    particles.speed = 260;
    particles.size = 18;
    manager.ParticleFire = &particles;
    manager.Dice_Anim = [](GameObject& canvas) -> GameObject& {
        return Picture(canvas, "Dice_Anim", {}, {120, 120}, art::FlyingDicePicture());
    };

    gameUi.AddComponent<ChallengeHint>().ChallengeGameplayManagerRef = &manager;
    GameObject& debug = BuildDebugPanel(gameUi, content.debugDice);
    GameObject& upper = BuildTopBar(gameUi, manager);
    GameObject& over = BuildFailedPanel(gameUi);
    GameObject& tip = BuildTipPanel(gameUi, gameUi.AddComponent<LevelTips>());
    GameObject& win = BuildWinPanel(gameUi);
    gamePlay.SetActive(false);
    gameUi.SetActive(false);

    ChallengePlayArea area;
    // A level stands still behind the quit question: its moves and rolls, and a bomb's failure.
    area.levelTime = {&gamePlay.AddComponent<engine::TimeHold>(), &shakeObject.AddComponent<engine::TimeHold>()};
    tip.AddComponent<HoldTimeWhileShown>().holds = area.levelTime;  // the level waits behind a tip too
    area.manager = &manager;
    area.dice = &dice;
    area.gamePlay = &gamePlay;
    area.upperPanel = &upper;
    area.background = &behind;
    area.overPanel = &over;
    area.winPanel = &win;
    area.nextButton = over.Find("BG/Button_Next");
    area.debugPanel = &debug;
    return area;
}

}  // namespace scene
