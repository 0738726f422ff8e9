/*
 * Builds a modal card with one block of labels per seat and fills it from the running match's
 * throw tally. The builder creates the labels once and hands references to them to a DiceTable
 * component on the panel. That component writes the texts when the panel is enabled, so the
 * numbers are those of the moment of opening. The button in the top bar and the X on the card both
 * go through the stack manager when there is one.
 */
#include "scene/dice_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_player_manager.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

const char* const kDiceRuleSentence =
    "The throw rule is not a plain die: it gives a six to a seat with nothing to move after two misses and never a "
    "third six in a row, so over 1.12 million throws sixes come up 17.9 % of the time (a plain die: 16.7 %).";

namespace {

using namespace widgets;

// The heading digits and the cells of each seat share these, so face f + 1 stands at -230 + 100 *
// f in both: face 1 at -230, face 6 at 270. The seat blocks lie at x 0 of the card, which keeps
// the columns in line.
constexpr float kCellWidth = 100;
constexpr float kFirstCellX = -230;
constexpr float kSeatBlockHeight = 190;

// Breaks `text` into lines of at most `width` characters at spaces (labels draw lines as given).
std::string Wrapped(const std::string& text, size_t width) {
    std::string out, line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space that would join them. With width 5, "ab cd ef" keeps "ab cd" together
        // (2 + 1 + 2 = 5) and moves "ef" to the next line. A word longer than the width stays
        // whole on its own line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The loop leaves the last line unwritten, so it is added here, without a trailing break.
    return out + line;
}

std::string OneDecimal(double value) {
    char text[32];
    // The size limit cuts an overlong number to 31 characters instead of running past the buffer.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Fills the table from the match's tally each time the panel opens.
class DiceTable : public engine::Component {
public:
    // The labels of one seat, set by the builder; index 0 of `counts` and `expected` is face 1.
    struct SeatRows {
        engine::ObjRef block;
        engine::Ref<engine::TextView> name, throws;
        std::array<engine::Ref<engine::TextView>, 6> counts, expected;
    };
    std::array<SeatRows, board::kSeats> seats;

    void OnEnable() override { Refresh(); }

    void Refresh() {
        const OfflineGamePlayManager* match = OfflineGamePlayManager::instance;
        int shown = 0;
        for (int id = 0; id < board::kSeats; ++id) {
            SeatRows& rows = seats[static_cast<size_t>(id)];
            // Without a match no seat plays and every block is hidden. Past the `continue` below,
            // both `match` and `seat` are non-null.
            const OfflinePlayerManager* seat = match ? match->GetPlayer(id) : nullptr;
            const bool plays = seat && seat->gameObject().activeSelf();
            if (rows.block) rows.block->SetActive(plays);
            if (!plays) continue;
            // `shown` counts playing seats only, so the blocks close up: with seats 0 and 2
            // playing, they stand at 250 and 250 - 190 = 60, and seat 1 leaves no gap.
            rows.block->localPosition.y = 250 - kSeatBlockHeight * static_cast<float>(shown++);
            const auto& tally = match->throwTally.seats[static_cast<size_t>(id)];
            if (rows.name) rows.name->text = seat->ShownName();
            if (rows.throws) rows.throws->text = std::to_string(tally.throws) + (tally.throws == 1 ? " throw" : " throws");
            for (size_t f = 0; f < 6; ++f) {
                if (rows.counts[f]) rows.counts[f]->text = std::to_string(tally.counts[f]);
                if (rows.expected[f]) rows.expected[f]->text = OneDecimal(tally.expected[f]);
            }
        }
    }
};

void Close(engine::GameObject& panel) {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    if (auto* stack = StackManager::instance) stack->ClosePanel(&panel);
    else panel.SetActive(false);
}

}  // namespace

void BuildDiceButtonAndPanel(engine::GameObject& topBar, engine::GameObject& ui) {
    engine::GameObject& panel = ModalLayer(ui, "DicePanel", ui.scene().CanvasSize());
    panel.AddComponent<CoverScreen>();
    auto& table = panel.AddComponent<DiceTable>();
    engine::GameObject& card = Card(panel, "Card", {0, 0}, {1000, 1320});
    Label(card, "Title", {-40, 570}, {700, 90}, "Dice in this match", 64, Ink(), true);
    // The callback keeps a reference to the panel, so the panel must live as long as this button.
    TextButton(card, "Button_Close", {430, 590}, {110, 110}, StopFill(), "X", 56, [&panel] { Close(panel); });
    Label(card, "Label_Faces", {-380, 440}, {200, 50}, "Face", 38, SoftInk(), true);
    for (int f = 0; f < 6; ++f)
        Label(card, "Face_" + std::to_string(f + 1), {kFirstCellX + kCellWidth * static_cast<float>(f), 440}, {90, 60},
              std::to_string(f + 1), 50, Ink(), true);

    for (int id = 0; id < board::kSeats; ++id) {
        DiceTable::SeatRows& rows = table.seats[static_cast<size_t>(id)];
        engine::GameObject& block = Group(card, "Seat_" + std::to_string(id), {0, 250}, {940, kSeatBlockHeight - 10});
        rows.block = &block;
        Picture(block, "Colour", {-440, 55}, {36, 36}, art::Panel({36, 36}, art::SeatColour(id), 18));
        rows.name = Label(block, "Name", {-180, 55}, {460, 56}, "", 42, Ink(), true).GetComponent<engine::TextView>();
        rows.throws = Label(block, "Throws", {300, 55}, {300, 50}, "", 36, SoftInk()).GetComponent<engine::TextView>();
        Label(block, "Label_Thrown", {-380, -5}, {200, 50}, "Thrown", 36, Ink());
        Label(block, "Label_Rule", {-380, -60}, {200, 50}, "Fair die", 36, SoftInk());
        for (int f = 0; f < 6; ++f) {
            const float x = kFirstCellX + kCellWidth * static_cast<float>(f);
            rows.counts[static_cast<size_t>(f)] =
                Label(block, "Count_" + std::to_string(f + 1), {x, -5}, {90, 50}, "0", 40, Ink(), true).GetComponent<engine::TextView>();
            rows.expected[static_cast<size_t>(f)] =
                Label(block, "Rule_" + std::to_string(f + 1), {x, -60}, {90, 50}, "0.0", 34, SoftInk()).GetComponent<engine::TextView>();
        }
        // Hidden until a refresh finds the seat playing.
        block.SetActive(false);
    }
    Label(card, "Text_FairDie", {0, -400}, {900, 60}, "Fair die: what the throw rule gives on average for the same throws", 32,
          SoftInk());
    Label(card, "Text_Rule", {0, -520}, {900, 170}, Wrapped(kDiceRuleSentence, 52), 34, Ink());
    panel.SetActive(false);

    // On the right of the top bar, the Back button's partner.
    TextButton(topBar, "Button_Dice", {415, 0}, {180, 88}, AltFill(), "Dice", 46, [&panel] {
        if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
        if (auto* stack = StackManager::instance) stack->Push(&panel);
        // Enabling the panel runs DiceTable::OnEnable, which is what brings the numbers up to
        // date; it also shows the panel when there is no stack manager.
        panel.SetActive(true);
    });
}

}  // namespace scene
