#pragma once
// The views the game draws and touches. They only hold state; the desktop renderer draws them and
// the scene's input routing delivers touches to them.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

// A world sprite, drawn by draw layer (see Scene::SetDrawLayers) and then by draw order.
class SpriteView final : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};

// Marks a root object as a user-interface canvas: its subtree is laid out in canvas units
// (reference 1080 x 1920, origin at the screen centre, y up) and drawn above the world.
// A canvas with a negative order lies behind the world: it is drawn first, and a touch reaches
// the world's colliders before it.
class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool behindWorld() const { return sortingOrder < 0; }
};

// The rectangle of a user-interface element, centred on its object, in canvas units.
class UiRect final : public Component {
public:
    explicit UiRect(Vec2 s = {100, 100}) : size(s) {}
    Vec2 size;
    // Whether a touch on this rectangle is caught by it (and so does not reach what lies below).
    bool raycastTarget = true;
};

class ImageView final : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
};

class TextView final : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48;  // canvas units
    Color color = Color::White();
    Align align = Align::Center;
    bool bold = false;
    // A text too wide for its rect shrinks to fit; with `ellipsis` (names) it shrinks only to a
    // readable size and then ends with "…".
    bool ellipsis = false;
    // Above 0: lines longer than this many characters break at spaces (a sentence on a card
    // keeps its size instead of shrinking onto one line).
    size_t wrapAt = 0;
};

// A single-line text input. The text is plain (shown as typed, never interpreted); the
// placeholder shows while it is empty. Typing and deleting happen at the caret.
class TextEntry final : public Component {
public:
    // The keys a focused field handles. Tab, BackTab (shift-tab) and Enter leave the field: the
    // screen that owns it decides where the focus goes (`onLeave`).
    enum class Key { Left, Right, Home, End, Backspace, Delete, Tab, BackTab, Enter };

    std::string text;
    std::string placeholder;
    size_t characterLimit = 0;  // in characters (UTF-8 code points); 0 = no limit
    bool focused = false;
    std::function<void(Key)> onLeave;

    // Inserts typed text at the caret, dropping invalid UTF-8, invisible control and format
    // characters and anything past the limit.
    void Type(const std::string& utf8);
    void Backspace() { PressKey(Key::Backspace); }
    // Left and Right move by one character as it shows: in a right-to-left name Left goes forward.
    void PressKey(Key key);
    // The caret's byte offset in `text`, always on a character boundary (the end after the text
    // was replaced from outside).
    size_t caret() const;
    void SetCaret(size_t byteOffset);
    // What the field shows: the text, or the placeholder while it is empty.
    const std::string& shownText() const { return text.empty() ? placeholder : text; }
    // A field that is hidden (its panel closed) loses the focus: typing no longer reaches it.
    void OnDisable() override { focused = false; }

private:
    size_t caret_ = std::string::npos;  // npos: at the end
    std::string caretText_;             // the text the caret was placed in
};

class Button final : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // What a touch on the button does; listeners added while it runs wait for the next click.
    void Click();

private:
    std::vector<std::function<void()>> listeners_;
};

// Scrollable content: its anchored position is its object's local x and y.
class ScrollContent final : public Component {
public:
    Vec2 contentSize{};
    Vec2 viewportSize{};
    void ScrollBy(float dy);  // keeps the content inside the viewport
};

// A burst of particles; the renderer draws them from the play time.
class ParticleEffect final : public Component {
public:
    Color color = Color::White();
    int count = 24;
    float lifetime = 1.0f;
    float speed = 1.0f;  // local units per second
    float size = 0.08f;
    void Play();
    int playCount() const { return playCount_; }
    double startedAt() const { return startedAt_; }

private:
    int playCount_ = 0;
    double startedAt_ = -1;
};

// Named animation clips that drive their object (or its children) over time.
struct AnimationClip {
    std::string name;
    double length = 1;
    bool loop = true;
    std::function<void(GameObject& target, float phase)> apply;  // phase 0..1
};

class Animator final : public Component {
public:
    void AddClip(AnimationClip clip) { clips_.push_back(std::move(clip)); }
    // Plays the named clip from its start; an unknown name stops playback and logs a warning.
    void Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return playing_ != nullptr; }
    bool isLooping() const { return playing_ && playing_->loop; }  // plays until stopped
    const std::string& currentClip() const;
    void Update() override;

private:
    std::vector<AnimationClip> clips_;
    const AnimationClip* playing_ = nullptr;
    double startedAt_ = 0;
};

// A 2D touch area in its object's local units: a box of `size` centred on the object.
class TouchCollider2D final : public Component {
public:
    explicit TouchCollider2D(Vec2 s = {0.35f, 0.35f}) : size(s) {}
    Vec2 size;
    bool Contains(Vec3 worldPoint) const;
};

// The object's own touch area as a switch: whether it takes touches now, and turning it on or off
// (an object without one takes none).
bool TouchEnabled(const GameObject& obj);
void SetTouchEnabled(GameObject& obj, bool on);

// The one audio source: one-shots through the device, with its mute flag.
class AudioSource final : public Component {
public:
    void PlayOneShot(const AudioClipPtr& clip);
    void SetMute(bool mute);
    bool mute() const;
};

}  // namespace engine
