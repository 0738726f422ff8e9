/*
 * Presents one notice at a time on a label that the scene supplies. Show forwards to the instance
 * registered in Awake, Present resets the label and schedules FadeOut by name, and FadeOut tweens
 * the plate and its text to clear before hiding the label.
 */
#include "shell/toast.h"

#include <algorithm>

namespace {

engine::TextView* TextOf(engine::GameObject& label) {
    engine::GameObject* text = label.Find("Text");
    return text ? text->GetComponent<engine::TextView>() : nullptr;
}

}  // namespace

Toast::Toast() { DefineMethod("FadeOut", [this] { FadeOut(); }); }

void Toast::Awake() {
    instance = this;
    if (label) label->SetActive(false);
}

void Toast::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Toast::Show(const std::string& text, double seconds) {
    if (instance) instance->Present(text, seconds);
}

void Toast::Present(const std::string& text, double seconds) {
    if (!label) return;
    CancelInvoke("FadeOut");
    // A fade left over from the previous notice would keep lowering the alpha that SetAlpha
    // restores below.
    tweens().Cancel(*label);
    if (engine::TextView* view = TextOf(*label)) {
        tweens().Cancel(view->gameObject());
        view->text = text;
    }
    SetAlpha(1);
    // A canvas 1920 units high gives -960 + 260 = -700, measured from the canvas centre.
    label->localPosition.y = -scene().CanvasSize().y / 2 + kBottomMargin;
    label->SetActive(true);
    Invoke("FadeOut", std::max(0.0, seconds));
}

std::string Toast::shownText() const {
    if (!label || !label->activeSelf()) return "";
    engine::TextView* view = TextOf(*label);
    return view ? view->text : "";
}

void Toast::FadeOut() {
    if (!label) return;
    engine::ObjRef faded = label;
    tweens().Alpha(*label, 0, kFadeSeconds).OnComplete([faded] {
        if (faded) faded->SetActive(false);
    });
    if (engine::TextView* view = TextOf(*label)) tweens().Alpha(view->gameObject(), 0, kFadeSeconds);
}

void Toast::SetAlpha(float alpha) {
    if (auto* image = label->GetComponent<engine::ImageView>()) image->color.a = alpha;
    if (engine::TextView* view = TextOf(*label)) view->color.a = alpha;
}
