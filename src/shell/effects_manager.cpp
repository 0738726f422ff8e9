/*
 * Makes coloured copies of effect templates under this object and has the scene remove them after
 * a fixed time. Both play methods share MakeCopy and differ in template, lifetime and draw order.
 */
#include "shell/effects_manager.h"

void EffectsManager::Awake() {
    instance = this;
    log().Info("EffectsManager on " + gameObject().name());
}

void EffectsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Returns nullptr when the template is unset. The caller has to schedule the removal, as nothing
// here does.
engine::GameObject* EffectsManager::MakeCopy(const EffectTemplate& prefab, engine::Color color, engine::Vec3 position) {
    if (!prefab) return nullptr;
    engine::GameObject& copy = prefab(gameObject());
    copy.SetPosition(position);
    copy.localEulerAngles = {};
    if (auto* sprite = copy.GetComponent<engine::SpriteView>()) sprite->color = color;
    if (auto* particles = copy.GetComponent<engine::ParticleEffect>()) {
        // The colour is set before Play so that the effect starts in it.
        particles->color = color;
        particles->Play();
    }
    return &copy;
}

void EffectsManager::PlayPlayerStepEffect(engine::Color effectColor, engine::Vec3 effectPosition) {
    if (auto* copy = MakeCopy(effectPrefab, effectColor, effectPosition)) scene().Destroy(*copy, kStepEffectSeconds);
}

void EffectsManager::PlayPlayerWinEffect(engine::Color effectColor, engine::Vec3 effectPosition) {
    log().Info("Into PlayPlayerWinEffect");
    engine::GameObject* copy = MakeCopy(winEffectPrefab, effectColor, effectPosition);
    if (!copy) return;
    // Only the win effect sets a draw order; a step effect keeps its template's.
    if (auto* sprite = copy->GetComponent<engine::SpriteView>()) sprite->sortingOrder = kWinEffectDrawOrder;
    scene().Destroy(*copy, kWinEffectSeconds);
}
