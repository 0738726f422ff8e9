/*
 * Collects the tips a level still owes the player into one message and opens it after a delay.
 * ShowFor fills the pending keys and text and schedules Open by the name registered in the
 * constructor; Open marks those keys as seen and shows the panel.
 */
#include "challenge/level_tips.h"

#include "shell/sound_manager.h"
#include "shell/stack_manager.h"

LevelTips::LevelTips() {
    DefineMethod("Open", [this] { Open(); });
}

void LevelTips::Awake() { instance = this; }

void LevelTips::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelTips::ShowFor(const Challange& level) {
    // An Open still waiting from an earlier level would otherwise show this level's note too
    // early.
    CancelInvoke("Open");
    pendingKeys_.clear();
    pendingMessage_.clear();
    auto explain = [&](bool appears, const char* key, const char* tip) {
        if (!appears || settings().GetInt(key, 0) == 1) return;
        pendingKeys_.push_back(key);
        if (!pendingMessage_.empty()) pendingMessage_ += "\n\n";
        pendingMessage_ += tip;
    };
    explain(!level.plus_minus.empty(), kPlusMinusSeenKey, kPlusMinusTip);
    explain(!level.dice.empty(), kExtraDiceSeenKey, kExtraDiceTip);
    if (!pendingKeys_.empty()) Invoke("Open", kOpenDelaySeconds);
}

void LevelTips::Open() {
    // Delayed calls outlive a hidden level: one left meanwhile gets no note, and keeps it for later.
    if (pendingKeys_.empty() || !panel || !gameObject().activeInHierarchy()) return;
    // Marked here and not in ShowFor, so a note dropped before it opened is offered again.
    for (const char* key : pendingKeys_) settings().SetInt(key, 1);
    pendingKeys_.clear();
    if (engine::TextView* view = text.get()) view->text = pendingMessage_;
    if (auto* stack = StackManager::instance) stack->Push(panel.get());
    panel->SetActive(true);
}

void LevelTips::Close() {
    if (auto* sound = SoundManager::instance) sound->PlaySound(sound->buttonClickSound);
    if (auto* stack = StackManager::instance) stack->ClosePanel(panel.get());
}
