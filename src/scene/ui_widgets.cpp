/*
 * Assembles interface objects from a few basic parts and does the sizing for the layout
 * components. Picture and Label build on Group, which ignores touches, and Card builds on Picture;
 * ButtonBox and ModalLayer create their own object because they must receive touches. The Fit
 * methods work from the current canvas size and the component's own fields, not from their last
 * result, so they can run again on every enable and screen change.
 */
#include "scene/ui_widgets.h"

#include <cmath>
#include <utility>

#include "art/canvas.h"
#include "art/pictures.h"

namespace scene::widgets {

engine::Color Ink() { return art::Rgb(0x2B2250); }
engine::Color SoftInk() { return art::Rgb(0x6B6488); }
engine::Color CardFill() { return art::Rgb(0xFFF8EC); }
engine::Color ChoiceFill() { return art::Rgb(0xE4DEF5); }
engine::Color ChosenFill() { return art::Rgb(0xFFC83D); }
engine::Color GoFill() { return art::Rgb(0x2EB872); }
engine::Color AltFill() { return art::Rgb(0x3B82F6); }
engine::Color StopFill() { return art::Rgb(0xE5484D); }
engine::Color IconFill() { return art::Rgb(0x5B3CC4); }

namespace {

// Lets captions and highlights take their size from the button they are put on. An object without
// a UiRect counts as 100 by 100.
engine::Vec2 SizeOf(const engine::GameObject& obj) {
    auto* rect = obj.GetComponent<engine::UiRect>();
    return rect ? rect->size : engine::Vec2{100, 100};
}

}  // namespace

engine::GameObject& Group(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size) {
    auto& obj = parent.AddChild(name);
    obj.localPosition = {position.x, position.y, 0};
    // This flag is what lets presses through to whatever lies behind. Without it, an icon or
    // caption would take the touch meant for its button.
    obj.AddComponent<engine::UiRect>(size).raycastTarget = false;
    return obj;
}

void FollowActiveFlag::OnEnable() {
    for (auto& f : followers)
        if (f) f->SetActive(true);
}

void FollowActiveFlag::OnDisable() {
    // When the object is being destroyed and not merely hidden, the followers are left as they
    // are.
    if (gameObject().destroyPending()) return;
    for (auto& f : followers)
        if (f) f->SetActive(false);
}

void StandOnCanvasPoint::Fit() {
    engine::Scene& s = scene();
    // Goes by way of screen coordinates, the space that both the canvas and the camera map to.
    gameObject().SetPosition(s.ScreenToWorld(s.CanvasToScreen(canvasPoint)));
}

void PinToTop::Fit() {
    auto* rect = gameObject().GetComponent<engine::UiRect>();
    if (!rect) return;
    const engine::Vec2 canvas = scene().CanvasSize();
    rect->size.x = canvas.x;
    // Positions count from the canvas centre. On a canvas 1920 high, a bar 160 high lands at 880,
    // so its top edge is at 960, the edge of the screen. The height is kept; the width follows the
    // canvas.
    gameObject().localPosition.y = (canvas.y - rect->size.y) / 2;
}

void CoverScreen::Fit() {
    if (auto* rect = gameObject().GetComponent<engine::UiRect>()) rect->size = scene().CanvasSize();
}

void PinToTopCorner::Fit() {
    engine::Vec2 half = scene().CanvasSize() * 0.5f;
    // The distance grows with the element, so the layout keeps its proportions. With (80, 60) from
    // the right corner, scale 1.5 and a 1080 by 1920 canvas, the offset is (120, 90) and the
    // centre lands at (420, 870).
    const engine::Vec2 from = fromCorner_ * scale_;
    auto& p = gameObject().localPosition;
    p.x = side_ == Side::Right ? half.x - from.x : -half.x + from.x;
    p.y = half.y - from.y;
    gameObject().localScale = engine::Vec3::Uniform(scale_);
}

engine::GameObject& ModalLayer(engine::GameObject& parent, const std::string& name, engine::Vec2 screenSize) {
    // Not made with Group, which would let touches pass to what lies below.
    auto& layer = parent.AddChild(name);
    // Catches touches, so nothing below reacts; twice the screen, so a window made larger later
    // is still covered. A flat fill (no picture) has no edge to show.
    layer.AddComponent<engine::UiRect>(screenSize * 2);
    layer.AddComponent<engine::ImageView>().color = art::Rgb(0x120A2A, 0.62f);
    return layer;
}

engine::GameObject& Picture(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                            engine::Vec2 size, engine::SpritePtr sprite, engine::Color tint) {
    auto& obj = Group(parent, name, position, size);
    auto& image = obj.AddComponent<engine::ImageView>();
    image.sprite = std::move(sprite);
    image.color = tint;
    return obj;
}

engine::GameObject& Card(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size) {
    // The picture is made for this exact size, so cards of different sizes do not stretch a shared
    // one.
    return Picture(parent, name, position, size, art::Panel(size, CardFill(), 56));
}

engine::GameObject& Label(engine::GameObject& parent, const std::string& name, engine::Vec2 position, engine::Vec2 size,
                          const std::string& text, float fontSize, engine::Color color, bool bold) {
    auto& obj = Group(parent, name, position, size);
    auto& view = obj.AddComponent<engine::TextView>();
    view.text = text;
    view.fontSize = fontSize;
    view.color = color;
    view.bold = bold;
    return obj;
}

engine::GameObject& ButtonBox(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                              engine::Vec2 size, engine::Color fill, std::function<void()> onClick) {
    auto& obj = parent.AddChild(name);
    obj.localPosition = {position.x, position.y, 0};
    obj.AddComponent<engine::UiRect>(size);
    obj.AddComponent<engine::ImageView>().sprite = art::ButtonPicture(size, fill);
    auto& button = obj.AddComponent<engine::Button>();
    // An empty function is not registered, since calling one throws std::bad_function_call.
    if (onClick) button.AddListener(std::move(onClick));
    return obj;
}

engine::GameObject& AddCaption(engine::GameObject& button, const std::string& caption, float fontSize,
                               engine::Color color) {
    engine::Vec2 size = SizeOf(button);
    // A little above the middle: the face sits on a darker lip.
    return Label(button, "Text", {0, size.y * 0.03f}, {size.x * 0.86f, size.y * 0.7f}, caption, fontSize, color, true);
}

engine::GameObject& TextButton(engine::GameObject& parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, engine::Color fill, const std::string& caption, float fontSize,
                               std::function<void()> onClick) {
    auto& button = ButtonBox(parent, name, position, size, fill, std::move(onClick));
    // The caption becomes child 0 here. An option button that needs its highlight there is put
    // together from ButtonBox, AddSelectionHighlight and AddCaption, in that order.
    AddCaption(button, caption, fontSize, engine::Color::White());
    return button;
}

engine::GameObject& AddSelectionHighlight(engine::GameObject& button) {
    engine::Vec2 size = SizeOf(button);
    // Same shape and size as the button's face, so it covers the face completely when shown.
    auto& highlight = Picture(button, "Image", {0, 0}, size, art::ButtonPicture(size, ChosenFill()));
    highlight.SetActive(false);
    return highlight;
}

engine::AnimationClip BobClip(const std::string& name, float distance, double seconds) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = seconds;
    clip.loop = true;
    clip.apply = [distance](engine::GameObject& target, float phase) {
        // One full sine wave per loop: phase 0.25 gives +distance, 0.5 gives 0, 0.75 gives
        // -distance, and the end meets the start without a jump. The y position is overwritten,
        // not added to, so an object that should bob around another height needs a parent placed
        // there.
        target.localPosition.y = distance * std::sin(phase * 2 * 3.14159265f);
    };
    return clip;
}

}  // namespace scene::widgets
