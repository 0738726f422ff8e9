#include "scene/level_screen.h"

#include <string>

#include "art/canvas.h"
#include "art/pictures.h"
#include "challenge/challenge_ui_handler.h"
#include "scene/ui_widgets.h"
#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace widgets;
namespace layout = level_screen_layout;

// Lays the tiles out in rows of four from the top of the viewport, in level order, and tells the
// scroll content how tall the list is. The list is built while the screen is hidden and may be
// built again, so the layout runs when the screen shows and whenever the tiles change.
class TileGrid : public engine::Component {
public:
    void OnEnable() override { Layout(); }
    void Update() override {
        if (liveTiles() != laidOut_) Layout();
    }

private:
    int liveTiles() const {
        int n = 0;
        for (auto& child : gameObject().children())
            if (!child->destroyPending()) ++n;
        return n;
    }
    void Layout() {
        int i = 0;
        for (auto& child : gameObject().children()) {
            if (child->destroyPending()) continue;
            const int row = i / layout::kColumns, column = i % layout::kColumns;
            child->localPosition = {(static_cast<float>(column) - (layout::kColumns - 1) / 2.0f) * layout::kColumnPitch,
                                    layout::kViewportSize.y / 2 - (static_cast<float>(row) + 0.5f) * layout::kRowPitch, 0};
            ++i;
        }
        laidOut_ = i;
        if (auto* scroll = gameObject().GetComponent<engine::ScrollContent>()) {
            const int rows = (i + layout::kColumns - 1) / layout::kColumns;
            scroll->contentSize = {layout::kViewportSize.x, static_cast<float>(rows) * layout::kRowPitch + 40};
            scroll->viewportSize = layout::kViewportSize;
            scroll->ScrollBy(0);  // stays inside the new bounds
        }
    }
    int laidOut_ = -1;
};

// One tile: three faces (locked, completed, frontier; shown by the list build), the number on
// each, and three star holders with their filled stars.
GameObject& MakeTile(GameObject& content) {
    GameObject& tile = content.AddChild("Level");
    tile.AddComponent<engine::UiRect>(art::kTileSize);
    tile.AddComponent<engine::Button>();
    const struct {
        const char* name;
        int look;
        engine::Color ink;
    } faces[] = {{"Lock", 0, engine::Color{1, 1, 1, 0.9f}}, {"Complete", 1, engine::Color::White()}, {"Base", 2, Ink()}};
    for (const auto& face : faces) {
        GameObject& f = Picture(tile, face.name, {}, art::kTileSize, art::LevelTileFace(face.look));
        Label(f, "Text", {0, face.look == 1 ? 30.0f : 12.0f}, {180, 100}, "", 80, face.ink, true);
        if (face.look == 0) Picture(f, "Padlock", {62, 70}, {48, 56}, art::Padlock());
        f.SetActive(false);
    }
    for (int s = 0; s < 3; ++s) {
        const float x = (static_cast<float>(s) - 1) * 58;
        const float y = s == 1 ? -62.0f : -56.0f;
        GameObject& holder = Picture(tile, std::to_string(s + 1), {x, y}, {56, 56}, art::Star(false));
        Picture(holder, "Image", {}, {56, 56}, art::Star(true)).SetActive(false);
        holder.SetActive(false);
    }
    return tile;
}

}  // namespace

LevelScreen BuildLevelScreen(GameObject& uiObject, Vec2 screenSize) {
    LevelScreen out;
    GameObject& panel = uiObject.AddChild("Level_Screen");
    panel.AddComponent<engine::UiRect>(screenSize);  // catches every touch: the menu lies below
    panel.AddComponent<engine::ImageView>().sprite = art::Background(screenSize);
    panel.AddComponent<CoverScreen>();

    GameObject& view = Group(panel, "Scroll View", {0, -40}, layout::kViewportSize);
    GameObject& viewport = Group(view, "Viewport", {}, layout::kViewportSize);
    GameObject& content = viewport.AddChild("Content");
    content.AddComponent<engine::ScrollContent>();
    content.AddComponent<TileGrid>();

    GameObject& message = Label(panel, "Text_LevelFile", {0, 200}, {900, 200}, "", 54, engine::Color::White(), true);
    message.SetActive(false);
    out.levelFileMessage = message.GetComponent<engine::TextView>();

    // Header and footer, above and below the list's viewport (tiles scrolled out of it neither show
    // nor take touches).
    const float top = layout::kViewportSize.y / 2 - 40;
    GameObject& header = Picture(panel, "Header", {0, top + 150}, {1080, 300}, nullptr, art::Rgb(0x120A2A, 0.0f));
    Label(header, "Title", {0, 20}, {700, 120}, "Challenges", 96, engine::Color::White(), true);
    TextButton(header, "Button_Back", {-400, 20}, {200, 110}, StopFill(), "Back", 50, [] {
        if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
        if (auto* stack = StackManager::instance) stack->ClosePopUp();
    });
    const float bottom = -layout::kViewportSize.y / 2 - 40;
    GameObject& footer = Picture(panel, "Footer", {0, bottom - 150}, {1080, 300}, nullptr, art::Rgb(0x120A2A, 0.0f));
    TextButton(footer, "Button_Rateus", {-230, -20}, {400, 120}, AltFill(), "Rate us", 52, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->Rateus();
    });
    TextButton(footer, "Button_MoreLevels", {230, -20}, {400, 120}, IconFill(), "More levels", 52, [] {
        if (auto* ui = ChallengeUIHandler::instance) ui->CommingSoonPanelOpen();
    });

    panel.SetActive(false);
    out.panel = &panel;
    out.tileTemplate = MakeTile;
    return out;
}

}  // namespace scene
