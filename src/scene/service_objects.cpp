/*
 * Puts the platform services into the scene, each on a root of its own, and ties the
 * update-or-maintenance dialog to FirebaseManager in both directions. The dialog's buttons call
 * the manager through DialogAction, while the manager receives references to the dialog's texts
 * and buttons. The dialog is therefore built before those references are looked up by path. The
 * toast gets a separate canvas, so its place in the drawing order does not depend on the main one.
 */
#include "scene/service_objects.h"

#include "art/canvas.h"
#include "art/pictures.h"
#include "scene/ui_widgets.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/plugin_wrapper.h"
#include "services/share_manager.h"
#include "shell/toast.h"

namespace scene {

namespace {

using namespace widgets;

constexpr int kToastCanvasOrder = 100;  // above every other canvas
constexpr engine::Vec2 kToastSize{920, 150};

void BuildToast(engine::Scene& s) {
    auto& layer = s.CreateRoot("ToastCanvas");
    layer.AddComponent<engine::Canvas>().sortingOrder = kToastCanvasOrder;
    auto& toast = layer.AddComponent<Toast>();
    auto& label = Picture(layer, "Toast", {0, 0}, kToastSize, art::Panel(kToastSize, art::Rgb(0x1E1640, 0.92f), 60));
    Label(label, "Text", {0, 0}, kToastSize - engine::Vec2{70, 30}, "", 44, engine::Color::White());
    // The Toast is given the whole picture, with the text as its child "Text", and not the text
    // alone.
    toast.label = &label;
}

// Takes a pointer to a member function so that one handler serves all the dialog's buttons. The
// manager is looked up at the click, and without one the click has no effect.
void DialogAction(void (FirebaseManager::*action)()) {
    if (auto* manager = FirebaseManager::instance) (manager->*action)();
}

}  // namespace

engine::GameObject& BuildUpdateDialog(engine::GameObject& parent, engine::Vec2 screenSize) {
    auto& panel = ModalLayer(parent, "Panel_UpdateOrMaintenanceDialog", screenSize);
    auto& card = Card(panel, "BG", {0, 0}, {920, 760});
    Label(card, "Title", {0, 290}, {800, 80}, "", 64, Ink(), true);
    Label(card, "Text_Message", {0, 130}, {820, 200}, "", 46, Ink());
    // Button_ForceUpdate spans x from -165 to 165 and Button_Update from -365 to -35 at the same
    // height, so they cover each other if both are shown. Button_Later overlaps the first in the
    // same way on the right.
    const struct {
        const char* name;
        const char* caption;
        engine::Vec2 at;
        engine::Color fill;
        void (FirebaseManager::*action)();
    } buttons[] = {
        {"Button_ForceUpdate", "Update Now", {0, -90}, GoFill(), &FirebaseManager::UpdateApp},
        {"Button_Update", "Update", {-200, -90}, GoFill(), &FirebaseManager::UpdateApp},
        {"Button_Later", "Later", {200, -90}, StopFill(), &FirebaseManager::CloseUpdateOrMaintenancePanel},
        {"Button_Download", "Download", {-200, -260}, AltFill(), &FirebaseManager::DownloadApp},
        {"Button_Ok", "OK", {200, -260}, GoFill(), &FirebaseManager::CloseUpdateOrMaintenancePanel},
    };
    for (const auto& b : buttons) {
        // Copied out because b refers to an element of the local array, which is gone when this
        // function returns, while the click handler lives on in the button.
        auto action = b.action;
        TextButton(card, b.name, b.at, {330, 130}, b.fill, b.caption, 40, [action] { DialogAction(action); });
    }
    panel.SetActive(false);
    return panel;
}

void BuildServices(engine::Scene& s, const SceneRoots& roots) {
    s.CreateRoot(PluginWrapper::kObjectName).AddComponent<PluginWrapper>();
    s.CreateRoot("ShareManager").AddComponent<ShareManager>();
    s.CreateRoot("AdmobManager").AddComponent<AdmobManager>();

    auto& firebase = s.CreateRoot("FirebaseManager").AddComponent<FirebaseManager>();
    engine::GameObject& dialog = BuildUpdateDialog(*roots.canvas, s.CanvasSize());
    firebase.panelUpdateOrMaintenanceDialog = &dialog;
    // Paths start below the dialog's own panel and must match the names given in
    // BuildUpdateDialog; a name changed there has to change here too.
    firebase.panelDialogueTitleTextRef = dialog.FindOrDie("BG/Title").GetComponent<engine::TextView>();
    firebase.panelDialogueTextMessageRef = dialog.FindOrDie("BG/Text_Message").GetComponent<engine::TextView>();
    auto button = [&](const char* path) { return dialog.FindOrDie(path).GetComponent<engine::Button>(); };
    firebase.forceUpdateButton = button("BG/Button_ForceUpdate");
    firebase.updateButton = button("BG/Button_Update");
    firebase.letterButton = button("BG/Button_Later");
    firebase.downloadButton = button("BG/Button_Download");
    firebase.okButton = button("BG/Button_Ok");

    BuildToast(s);
}

}  // namespace scene
