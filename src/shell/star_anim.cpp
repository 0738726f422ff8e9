#include "shell/star_anim.h"

void Star_Anim::Star_Animation() {
    engine::GameObject* image = gameObject().Child(0);
    if (!image) return;
    engine::Tweens& t = tweens();
    engine::ObjRef ref = image;
    // The reset to nothing: the tweens started next begin from these values, so they are set at
    // once (a tween takes its start value when it is made) and held by the short reset tweens.
    image->localScale = engine::Vec3::Uniform(0);
    image->localEulerAngles = {};
    if (auto* view = image->GetComponent<engine::ImageView>()) view->color.a = 0;
    t.Scale(*image, engine::Vec3::Uniform(0), kResetSeconds);
    t.Alpha(*image, 0, kResetSeconds);
    t.Rotate(*image, {0, 0, 0}, kResetSeconds);
    image->SetActive(true);
    t.Rotate(*image, {0, 0, kTurnDegrees}, kResetSeconds);
    t.Alpha(*image, 1, kFadeInSeconds).OnComplete([ref, &t] {
        engine::GameObject* star = ref.get();
        if (!star) return;
        t.Rotate(*star, {0, 0, 0}, kSettleSeconds);
        t.Scale(*star, engine::Vec3::Uniform(kSwellScale), kSettleSeconds).SetEase(engine::Ease::OutBounce).OnComplete([ref, &t] {
            if (engine::GameObject* s = ref.get()) t.Scale(*s, engine::Vec3::One(), kSettleSeconds).SetEase(engine::Ease::OutBounce);
        });
    });
}
