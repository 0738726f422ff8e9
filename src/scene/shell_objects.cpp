/*
 * Hangs the pop-up stack, the effects manager and the board tables under the world root and
 * returns pointers to all three. The effects are handed over as factories, not as finished
 * objects: each call builds a new burst under the parent it is given.
 */
#include "scene/shell_objects.h"

#include "art/pictures.h"
#include "board/global_storage.h"
#include "shell/effects_manager.h"
#include "shell/stack_manager.h"

namespace scene {

namespace {

// A burst of tinted sparks on the effects layer.
EffectsManager::EffectTemplate EffectTemplate(std::string name, int sparks, float lifetime) {
    // The closure owns its name and numbers, since it is kept in the EffectsManager after this
    // function has returned. The name is only read inside, so the factory can be called again and
    // again.
    return [name = std::move(name), sparks, lifetime](engine::GameObject& parent) -> engine::GameObject& {
        engine::GameObject& effect = parent.AddChild(name);
        auto& sprite = effect.AddComponent<engine::SpriteView>();
        sprite.sprite = art::Particle();
        sprite.sortingLayer = "Effects";
        auto& particles = effect.AddComponent<engine::ParticleEffect>();
        particles.count = sparks;
        particles.lifetime = lifetime;
        return effect;
    };
}

void FillPicturesAndColours(GlobalStorage& storage, engine::GameObject& canvas) {
    // The same index is used for the board picture, the seat colour and the dice holder
    // background, so the three tables must keep one colour order.
    for (int c = 0; c < 4; ++c) {
        const auto i = static_cast<size_t>(c);
        storage.differentBoardSprites[i] = art::BoardPicture(c);
        storage.playersColors[i] = art::SeatColour(c);
        storage.diceHolderBackGroundSpritesForOfflineGamePlayMode[i] = art::DiceHolderBackground(c);
    }
    // Faces count from 1 but the table from 0, so face 6 goes to index 5. The roll frames below
    // already count from 0 and keep their number.
    for (int v = 1; v <= 6; ++v) storage.diceNormalSprites[static_cast<size_t>(v - 1)] = art::DiceFace(v);
    for (int f = 0; f < 8; ++f) storage.diceAnimSprites[static_cast<size_t>(f)] = art::DiceRollFrame(f);
    storage.Canvas_Ref = &canvas;
}

}  // namespace

ShellObjects BuildShell(engine::Scene&, const SceneRoots& roots) {
    ShellObjects shell;
    engine::GameObject& world = *roots.world;

    shell.stackManager = &world.AddChild("StackManager").AddComponent<StackManager>();

    auto& effects = world.AddChild("EffectsManager").AddComponent<EffectsManager>();
    effects.effectPrefab = EffectTemplate("StepEffect", 10, 0.5f);
    effects.winEffectPrefab = EffectTemplate("WinEffect", 40, 1.5f);
    shell.effectsManager = &effects;

    auto& storage = world.AddChild("GlobalStorage").AddComponent<GlobalStorage>();
    FillPicturesAndColours(storage, *roots.canvas);
    shell.globalStorage = &storage;
    return shell;
}

}  // namespace scene
