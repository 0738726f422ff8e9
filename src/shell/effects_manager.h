#pragma once
// Short coloured particle effects: the win effect when a token reaches its final square, and a step
// effect for a walking token. Each is a copy of its template that removes itself after a while.
#include <functional>

#include "engine/engine.h"

class EffectsManager : public engine::Component {
public:
    // A template makes its object under the given parent; the object carries a SpriteView and a
    // ParticleEffect.
    using EffectTemplate = std::function<engine::GameObject&(engine::GameObject& parent)>;

    static inline EffectsManager* instance = nullptr;
    static constexpr double kStepEffectSeconds = 0.5;
    static constexpr double kWinEffectSeconds = 2.0;
    static constexpr int kWinEffectDrawOrder = 3;

    EffectTemplate effectPrefab;     // the step effect
    EffectTemplate winEffectPrefab;  // the win effect

    void Awake() override;
    void OnDestroy() override;

    void PlayPlayerStepEffect(engine::Color effectColor, engine::Vec3 effectPosition);
    void PlayPlayerWinEffect(engine::Color effectColor, engine::Vec3 effectPosition);

private:
    // The copy sits under this object (which stands in the world) at the given world point.
    engine::GameObject* MakeCopy(const EffectTemplate& prefab, engine::Color color, engine::Vec3 position);
};
