#pragma once
// The small widget kit every screen builds its interface from (cards, labels, pictures, buttons
// with a selection highlight) and the palette they share, so that all screens have one look.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace scene::widgets {

// The palette.
engine::Color Ink();          // dark text on cards
engine::Color SoftInk();      // secondary text on cards
engine::Color CardFill();     // panel cards
engine::Color ChoiceFill();   // an option that is not chosen
engine::Color ChosenFill();   // the highlight of the chosen option
engine::Color GoFill();       // start and confirm
engine::Color AltFill();      // the second main action
engine::Color StopFill();     // close and quit
engine::Color IconFill();     // small round icon buttons

// Keeps a full-screen layer covering the screen: when the screen changes shape the canvas grows
// past its reference size on one side.
class CoverScreen : public engine::Component {
public:
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit();
};

// Shows other objects exactly while its own object is shown (interface parts of a world screen).
class FollowActiveFlag : public engine::Component {
public:
    std::vector<engine::ObjRef> followers;
    void OnEnable() override;
    void OnDisable() override;
};

// Keeps a world object on a point of the canvas, whatever the screen's shape: the canvas and the
// camera scale differently when the shape changes.
class StandOnCanvasPoint : public engine::Component {
public:
    explicit StandOnCanvasPoint(engine::Vec2 point) : canvasPoint(point) {}
    engine::Vec2 canvasPoint;
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit();
};

// Keeps a bar along the top edge of the screen, as wide as the screen.
class PinToTop : public engine::Component {
public:
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit();
};

// Holds the time of the given parts of the scene while this panel shows: a question the match
// waits behind.
class HoldTimeWhileShown : public engine::Component {
public:
    std::vector<engine::Ref<engine::TimeHold>> holds;
    void OnEnable() override {
        holding_ = holds;
        for (auto& h : holding_)
            if (h) h->Hold();
    }
    void OnDisable() override {
        for (auto& h : holding_)
            if (h) h->Release();
        holding_.clear();
    }

private:
    std::vector<engine::Ref<engine::TimeHold>> holding_;  // what OnEnable held, released as it was
};

// Shows each of its objects while its condition holds, checked every frame: a screen that shows
// state kept elsewhere (the rule set of the next match, the sound and vibration switches).
class StateIndicator : public engine::Component {
public:
    void Show(engine::GameObject& obj, std::function<bool()> when) { shows_.push_back({&obj, std::move(when)}); }
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh() {
        for (auto& [obj, when] : shows_)
            if (obj) obj->SetActive(when());
    }
    std::vector<std::pair<engine::ObjRef, std::function<bool()>>> shows_;
};

// Keeps an element at a fixed distance (canvas units, to its centre) from the screen's top edge
// and from its left or right edge, also after the screen changes size (a phone keyboard opening,
// a rotation, a window made shorter).
class PinToTopCorner : public engine::Component {
public:
    enum class Side { Left, Right };
    PinToTopCorner(Side side, engine::Vec2 fromCorner) : side_(side), fromCorner_(fromCorner) {}
    void OnEnable() override { Fit(); }
    void OnScreenSizeChanged() override { Fit(); }
    void Fit();
    // Drawn this much larger, its distance from the corner with it (a wide screen's larger top bar).
    void SetScale(float scale) {
        scale_ = scale;
        Fit();
    }

private:
    Side side_;
    engine::Vec2 fromCorner_;
    float scale_ = 1;
};

// An empty rectangle that lets touches through: a container or a slot of a layout.
engine::GameObject& Group(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size);
// A full-screen layer that dims what lies below and catches every touch on it (a modal panel).
engine::GameObject& ModalLayer(engine::GameObject& parent, const std::string& name, engine::Vec2 screenSize);
// A picture that lets touches through. Without a sprite it is a plain rectangle of `tint`.
engine::GameObject& Picture(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                            engine::Vec2 size, engine::SpritePtr sprite, engine::Color tint = engine::Color::White());
// A panel card.
engine::GameObject& Card(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size);
// A text that lets touches through; it shrinks to fit `size`.
engine::GameObject& Label(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                          const std::string& text, float fontSize, engine::Color color, bool bold = false);
// A button face without children; `onClick`, when given, is its one listener.
engine::GameObject& ButtonBox(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                              engine::Vec2 size, engine::Color fill, std::function<void()> onClick);
// A button face with its caption as the child "Text".
engine::GameObject& TextButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, engine::Color fill, const std::string& caption, float fontSize,
                               std::function<void()> onClick);
// The caption child "Text" of a button.
engine::GameObject& AddCaption(engine::GameObject& button, const std::string& caption, float fontSize,
                               engine::Color color);
// The selection highlight child "Image" of an option button (hidden); add it first, so it is child 0.
engine::GameObject& AddSelectionHighlight(engine::GameObject& button);
// A looping bob along the object's own y axis: `distance` canvas units up and down in `seconds`
// (the arrows that say whose turn it is, or that the dice waits for a throw).
engine::AnimationClip BobClip(const std::string& name, float distance, double seconds);

}  // namespace scene::widgets
