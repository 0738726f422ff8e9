/*
 * Builds the online play screens once, hidden, and hands the pieces that change later to one
 * OnlinePlay component on the UI root. The panel builders store text views, entries and buttons in
 * that component, so it has to exist before they run. Control comes back through the button
 * actions, which look up OnlinePlay::instance when tapped and pass on the choice; no game state is
 * kept here. The marks for a running match are added to the seat cards and winners panel of the
 * offline play area, found by object name, so that area must be built first.
 */
#include "scene/online_panels.h"

#include <cmath>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "art/sprite_cache.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "online/room_code.h"
#include "online_game/online_play.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using namespace widgets;

constexpr int kNameCharacterLimit = 12;
// Must stay narrower than the spacing of the option rows: 230 for seats and 210 for computer
// players, which leaves gaps of 50 and 30.
constexpr engine::Vec2 kOptionSize{180, 110};
// Used for both the drawn sprite and the picture that shows it, so the ring is not stretched.
constexpr float kRingUnits = 196;

// Read at the moment of the tap and possibly null, so each button action checks it before calling.
OnlinePlay* Online() { return OnlinePlay::instance; }

// Names no panel: StackManager decides which one closes, so the choice, create and join panels
// share this action. The lobby has no such button; it is left through LeaveRoom.
void CloseTop() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    if (auto* stack = StackManager::instance) stack->ClosePopUp();
}

engine::GameObject& OptionButton(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                                 const std::string& caption, std::function<void()> onClick) {
    auto& button = ButtonBox(parent, name, at, kOptionSize, ChoiceFill(), std::move(onClick));
    AddSelectionHighlight(button);
    AddCaption(button, caption, 54, Ink());
    return button;
}

// A white field with a text entry "InputField" under it.
engine::TextEntry& Field(engine::GameObject& parent, const std::string& name, engine::Vec2 at, const std::string& placeholder,
                         int limit) {
    // The entry is 40 units narrower and 12 lower than the box, a margin of 20 at the sides and 6
    // above and below. Callers get the entry, not the box, because they need the typed text.
    auto& field = Picture(parent, name, at, {700, 112}, art::Panel({700, 112}, engine::Color::White(), 26));
    auto& input = field.AddChild("InputField");
    input.AddComponent<engine::UiRect>(engine::Vec2{660, 100});
    auto& entry = input.AddComponent<engine::TextEntry>();
    entry.placeholder = placeholder;
    entry.characterLimit = limit;
    return entry;
}

// The ring that runs down on the seat on turn's card: `step` of OnlineMatchView::kClockSteps left.
engine::SpritePtr ClockRing(int step) {
    // Keeps the fraction below within 0 to 1 and limits the cache to kClockSteps + 1 different
    // keys.
    step = std::clamp(step, 0, OnlineMatchView::kClockSteps);
    // The key has to hold everything the picture depends on. Here that is the step alone, so all
    // seats can share the pictures; a colour per seat would need the seat in the key too.
    return art::CachedSprite("online_clock_" + std::to_string(step), {kRingUnits, kRingUnits}, [step] {
        art::Canvas canvas = art::SpriteCanvas(200, 200, {kRingUnits, kRingUnits});
        // Without the cast this would be a whole number division, giving 0 for every step but the
        // full one.
        const float left = static_cast<float>(step) / OnlineMatchView::kClockSteps;
        // Green while there is time, amber in the last third, from twelve o'clock clockwise.
        const engine::Color colour = left > 1.0f / 3 ? art::Rgb(0x2EBD59) : art::Rgb(0xF2A516);
        // The pale full circle goes first, so that the coloured arc lies on top of it.
        canvas.Fill(art::Arc{{0, 0}, 90, 6, 0, 6.2831853f}, art::Rgb(0xFFFFFF, 0.35f));
        // At step 0 only the pale circle remains.
        if (step > 0) {
            const float top = 3.14159265f / 2;
            // The end at twelve o'clock stays fixed and the other end runs back towards it. With
            // half the time left the arc spans -90 to 90 degrees, the right half of the ring.
            canvas.Fill(art::Arc{{0, 0}, 90, 7, top - left * 6.2831853f, top}, colour);
        }
        return canvas.ToImage();
    });
}

engine::GameObject& BuildChoicePanel(engine::GameObject& ui, engine::Vec2 screen) {
    auto& panel = ModalLayer(ui, "OnlinePanel", screen);
    auto& card = Card(panel, "Card", {0, 0}, {900, 760});
    Label(card, "Title", {-20, 280}, {640, 100}, "Play Online", 70, Ink(), true);
    TextButton(card, "Button_Close", {380, 300}, {110, 110}, StopFill(), "X", 56, CloseTop);
    Label(card, "Hint", {0, 160}, {820, 60}, "Play friends on their own phones, by a room code", 36, SoftInk());
    TextButton(card, "Button_CreateRoom", {0, 10}, {640, 150}, GoFill(), "Create room", 60, [] {
        if (auto* o = Online()) o->OpenCreate();
    });
    TextButton(card, "Button_JoinRoom", {0, -190}, {640, 150}, AltFill(), "Join room", 60, [] {
        if (auto* o = Online()) o->OpenJoin();
    });
    panel.SetActive(false);
    return panel;
}

engine::GameObject& BuildCreatePanel(engine::GameObject& ui, engine::Vec2 screen, OnlinePlay& online) {
    auto& panel = ModalLayer(ui, "OnlineCreatePanel", screen);
    auto& card = Card(panel, "Card", {0, 0}, {940, 1400});
    Label(card, "Title", {-20, 600}, {640, 100}, "Create room", 70, Ink(), true);
    TextButton(card, "Button_Close", {400, 620}, {110, 110}, StopFill(), "X", 56, CloseTop);

    Label(card, "Label_Seats", {0, 480}, {800, 56}, "Seats", 44, SoftInk());
    // Slots start at 0 for two seats: 2, 3 and 4 go to slots 0, 1 and 2, at x -230, 0 and 230. The
    // action captures the number by value, since the loop variable is gone by the time of a tap.
    for (int seats = 2; seats <= 4; ++seats)
        online.seatButtons[static_cast<size_t>(seats - 2)] =
            &OptionButton(card, "Seats_" + std::to_string(seats), {-230 + 230.0f * (seats - 2), 380}, std::to_string(seats), [seats] {
                if (auto* o = Online()) o->ChooseSeats(seats);
            });
    Label(card, "Label_Computers", {0, 250}, {800, 56}, "Computer players", 44, SoftInk());
    // Here the slot is the number itself, at x -315, -105, 105 and 315. The panel does not compare
    // it with the seats chosen; both choices go to OnlinePlay as tapped.
    for (int computers = 0; computers <= 3; ++computers)
        online.computerButtons[static_cast<size_t>(computers)] = &OptionButton(
            card, "Computers_" + std::to_string(computers), {-315 + 210.0f * computers, 150}, std::to_string(computers), [computers] {
                if (auto* o = Online()) o->ChooseComputers(computers);
            });
    Label(card, "Label_Rules", {0, 20}, {800, 56}, "Rules", 44, SoftInk());
    const char* rules[2] = {"Classic", "Quick"};
    // Slot 0 is Classic and slot 1 Quick, and ChooseRules gets true for Quick. Reordering the
    // names means changing the r == 1 test as well.
    for (int r = 0; r < 2; ++r) {
        auto& button = ButtonBox(card, rules[r], {-175 + 350.0f * r, -80}, {320, 110}, ChoiceFill(), [r] {
            if (auto* o = Online()) o->ChooseRules(r == 1);
        });
        AddSelectionHighlight(button);
        AddCaption(button, rules[r], 50, Ink());
        online.rulesButtons[static_cast<size_t>(r)] = &button;
    }
    Label(card, "Label_Name", {0, -210}, {800, 56}, "Your name", 44, SoftInk());
    online.createName = &Field(card, "Field_Name", {0, -310}, "Your name", kNameCharacterLimit);
    TextButton(card, "Button_Create", {0, -560}, {540, 150}, GoFill(), "Create", 66, [] {
        if (auto* o = Online()) o->CreateRoom();
    });
    panel.SetActive(false);
    return panel;
}

// Keeps the code field in the code's own spelling as it is typed.
class CodeFieldSpelling : public engine::Component {
public:
    // Has to be set after the component is added; while it refers to nothing, Update does nothing.
    engine::Ref<engine::TextEntry> entry;
    void Update() override {
        if (engine::TextEntry* e = entry.get()) {
            // RoomCodeFieldText must return its own result unchanged, or the field would be
            // rewritten on every update.
            const std::string spelled = online::RoomCodeFieldText(e->text);
            if (spelled != e->text) e->text = spelled;
        }
    }
};

engine::GameObject& BuildJoinPanel(engine::GameObject& ui, engine::Vec2 screen, OnlinePlay& online) {
    auto& panel = ModalLayer(ui, "OnlineJoinPanel", screen);
    auto& card = Card(panel, "Card", {0, 0}, {940, 1000});
    Label(card, "Title", {-20, 400}, {640, 100}, "Join room", 70, Ink(), true);
    TextButton(card, "Button_Close", {400, 420}, {110, 110}, StopFill(), "X", 56, CloseTop);
    Label(card, "Label_Code", {0, 270}, {800, 56}, "Room code (6 letters and digits)", 44, SoftInk());
    // The limit of 12 leaves room for more than the six characters of a code while typing; the
    // component added next rewrites what was entered.
    online.joinCode = &Field(card, "Field_Code", {0, 170}, "K7Q2MZ", 12);
    panel.AddComponent<CodeFieldSpelling>().entry = online.joinCode;
    Label(card, "Label_Name", {0, 30}, {800, 56}, "Your name", 44, SoftInk());
    online.joinName = &Field(card, "Field_Name", {0, -70}, "Your name", kNameCharacterLimit);
    TextButton(card, "Button_Join", {0, -330}, {540, 150}, GoFill(), "Join", 66, [] {
        if (auto* o = Online()) o->JoinRoom();
    });
    panel.SetActive(false);
    return panel;
}

engine::GameObject& BuildLobbyPanel(engine::GameObject& ui, engine::Vec2 screen, OnlinePlay& online) {
    auto& panel = ModalLayer(ui, "OnlineLobbyPanel", screen);
    auto& card = Card(panel, "Card", {0, 0}, {940, 1480});
    Label(card, "Title", {0, 650}, {640, 90}, "Room code", 56, SoftInk(), true);
    // Built empty, like the seat names and the status line; OnlinePlay keeps the text view to fill
    // it in.
    online.lobbyCode = Label(card, "Text_Code", {0, 520}, {820, 170}, "", 150, Ink(), true).GetComponent<engine::TextView>();
    TextButton(card, "Button_Share", {0, 380}, {420, 120}, AltFill(), "Share", 56, [] {
        if (auto* o = Online()) o->ShareRoom();
    });
    // Rows stand at y 220, 70, -80 and -230, 20 units apart. The colour is fixed by the row's
    // index, so row i must be filled with seat i.
    for (int i = 0; i < 4; ++i) {
        auto& row = Group(card, "Seat_" + std::to_string(i), {0, 220 - 150.0f * i}, {820, 130});
        auto& colour = Picture(row, "Colour", {-350, 0}, {100, 100}, art::Panel({100, 100}, art::SeatColour(i), 50));
        (void)colour;
        Label(row, "Name", {20, 0}, {520, 80}, "", 50, Ink(), true).GetComponent<engine::TextView>()->ellipsis = true;
        Label(row, "Kind", {330, 0}, {200, 60}, "", 38, SoftInk());
        row.SetActive(false);
        online.lobbyRows[static_cast<size_t>(i)] = &row;
    }
    online.lobbyStatus = Label(card, "Text_Status", {0, -400}, {860, 60}, "", 40, SoftInk()).GetComponent<engine::TextView>();
    // Kept, unlike Share and Leave, so that OnlinePlay can still reach the button after the build.
    online.startButton = &TextButton(card, "Button_Start", {200, -590}, {400, 150}, GoFill(), "Start", 66, [] {
        if (auto* o = Online()) o->StartMatch();
    });
    TextButton(card, "Button_Leave", {-230, -590}, {340, 150}, StopFill(), "Leave", 60, [] {
        if (auto* o = Online()) o->LeaveRoom();
    });
    panel.SetActive(false);
    return panel;
}

// Shown over everything online while the server is out of reach.
engine::GameObject& BuildBanner(engine::GameObject& ui, OnlinePlay& online) {
    auto& banner = Picture(ui, "OnlineReconnecting", {0, 600}, {900, 250}, art::Panel({900, 250}, art::Rgb(0x120A2A, 0.85f), 40));
    online.bannerText = Label(banner, "Text", {0, 50}, {820, 80}, "Reconnecting...", 56, engine::Color::White(), true)
                            .GetComponent<engine::TextView>();
    online.bannerLeave = &TextButton(banner, "Button_Leave", {0, -60}, {340, 110}, StopFill(), "Leave", 54, [] {
        if (auto* o = Online()) o->LeaveRoom();
    });
    // Hidden separately from the banner: showing the banner alone does not bring up Leave.
    online.bannerLeave->SetActive(false);
    banner.SetActive(false);
    return banner;
}

// The match's seat cards get the turn clock ring round the dice holder and the "Computer" mark;
// the winners panel the line of the dice check.
void AddMatchMarks(engine::Scene& s, OnlinePlay& online) {
    // The true argument includes inactive objects, which matters because the play area is built
    // switched off. With no match manager in the scene, no marks are added and diceCheck is not
    // set.
    auto* match = s.FindObjectOfType<OfflineGamePlayManager>(true);
    if (!match) return;
    for (auto& seatRef : match->allPlayers) {
        OfflinePlayerManager* seat = seatRef.get();
        engine::GameObject* profile = seat ? seat->myProfileParent.get() : nullptr;
        if (!profile) continue;
        // Must match the name given in BuildSeatUi. The ring is a child of the same card, so the
        // holder's local position fits as it is and the ring moves with the card; with no holder
        // it lands on the card's centre.
        engine::GameObject* holder = profile->Find("Image_DiceHandlerBackImage");
        const engine::Vec2 at = holder ? engine::Vec2{holder->localPosition.x, holder->localPosition.y} : engine::Vec2{};
        Picture(*profile, "Image_TurnClock", at, {kRingUnits, kRingUnits}, ClockRing(OnlineMatchView::kClockSteps)).SetActive(false);
        engine::GameObject* name = profile->Find("Text_PlayerName");
        const float nameX = name ? name->localPosition.x : 0;
        // Uses the same spot under the name as the win mark and "No move", so showing two of them
        // together would overlap them.
        Label(*profile, "Text_Autoplay", {nameX, -52}, {220, 48}, "Computer", 38, SoftInk(), true).SetActive(false);
    }
    if (engine::GameObject* panel = match->WinnerPanel.get()) {
        if (engine::GameObject* card = panel->Find("BG")) {
            // Sits just under the fourth rank's row, which ends at y -240 on the card.
            auto& line = Label(*card, "Text_DiceCheck", {0, -300}, {780, 56}, "", 34, SoftInk());
            line.SetActive(false);
            online.diceCheck = line.GetComponent<engine::TextView>();
        }
    }
}

}  // namespace

OnlinePlay& BuildOnlinePanels(engine::GameObject& ui, engine::GameObject& mainMenu, engine::Vec2 screen) {
    // Added first, because the builders below write their widgets into it.
    auto& online = ui.AddComponent<OnlinePlay>();
    online.choicePanel = &BuildChoicePanel(ui, screen);
    online.createPanel = &BuildCreatePanel(ui, screen, online);
    online.joinPanel = &BuildJoinPanel(ui, screen, online);
    online.lobbyPanel = &BuildLobbyPanel(ui, screen, online);
    online.banner = &BuildBanner(ui, online);
    // Hands over the function itself, so OnlinePlay can ask for the picture of any step as the
    // clock runs.
    online.clockRing = ClockRing;
    AddMatchMarks(ui.scene(), online);

    // Beside "Challenges" on the main menu.
    TextButton(mainMenu, "Button_PlayOnline", {185, -490}, {350, 150}, GoFill(), "Play Online", 46, [] {
        if (auto* o = Online()) o->OpenChoice();
    });
    return online;
}

}  // namespace scene
