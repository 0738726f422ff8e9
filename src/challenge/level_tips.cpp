#include "challenge/level_tips.h"

#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

void LevelTips::Awake() { instance = this; }

void LevelTips::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelTips::ShowFor(const Challange& level) {
    engine::Settings& store = settings();
    std::string message;
    auto explain = [&](bool appears, const char* key, const char* tip) {
        if (!appears || store.GetInt(key, 0) == 1) return;
        store.SetInt(key, 1);
        if (!message.empty()) message += "\n\n";
        message += tip;
    };
    explain(!level.plus_minus.empty(), kPlusMinusSeenKey, kPlusMinusTip);
    explain(!level.dice.empty(), kExtraDiceSeenKey, kExtraDiceTip);
    if (message.empty() || !panel) return;
    if (engine::TextView* view = text.get()) view->text = message;
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
    panel->SetActive(true);
}

void LevelTips::Close() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    if (auto* stack = StackManager::instance) stack->ClosePanel(panel.get());
}
