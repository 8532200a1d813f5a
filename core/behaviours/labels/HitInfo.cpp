/*
 * Animates a label's appearance and disappearance with tweens. Start runs a scale punch and two
 * fade-ins side by side, each with its authored ease and delay; Hide runs both fade-outs as one
 * sequence and then reports back. The two fade helpers serve both directions and differ only in
 * the alpha they are given.
 */
#include "core/behaviours/labels/HitInfo.h"

#include "engine/content/Registration.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace shopfloor {

void HitInfo::Start() {
    // The scale has its own ease and delay, so the punch can be timed apart from the fades.
    engine::Tween::PunchScale(transform(), punch, punchDuration, punchVibrato, punchElasticity)
        .SetEase(scaleEase)
        .SetDelay(scaleDelay);
    if (engine::SpriteRenderer* b = bg.Get()) {
        // Set at once, because the fade may wait for fadeDelay and the label must already show its
        // starting alpha meanwhile.
        b->color.a = startAlpha;
        FadeBackground(targetAlpha).SetEase(fadeEase).SetDelay(fadeDelay);
    }
    if (engine::ui::Text* t = text.Get()) {
        t->color.a = startAlpha;
        FadeText(targetAlpha).SetEase(fadeEase).SetDelay(fadeDelay);
    }
}

void HitInfo::Hide(std::function<void()> onComplete) {
    engine::Sequence s = engine::Sequence::Create();
    // Join starts the text fade together with the background fade, so the sequence lasts one
    // fadeDuration, not two. The fade-in delay is not applied here.
    s.Append(FadeBackground(0.0f).SetEase(fadeEase)).Join(FadeText(0.0f).SetEase(fadeEase));
    // The callback is moved into the closure because the fade outlasts this call. Calling an empty
    // std::function would throw, hence the test.
    s.OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) {
            onComplete();
        }
    });
}

engine::Tween HitInfo::FadeBackground(float to) {
    engine::SpriteRenderer* b = bg.Get();
    if (!b) {
        // A still tween keeps the sequence's timing when the label has no background.
        return engine::Tween::To<float>(this, [] { return 0.0f; }, [](float) {}, 0.0f, fadeDuration);
    }
    // The start value is read from the colour itself, so a fade to 0 begins at the alpha then
    // showing.
    return engine::Tween::To<float>(
        b, [b] { return b->color.a; }, [b](float a) { b->color.a = a; }, to, fadeDuration);
}

engine::Tween HitInfo::FadeText(float to) {
    engine::ui::Text* t = text.Get();
    if (!t) {
        // Same still tween as for the background, so Hide can join it without a text.
        return engine::Tween::To<float>(this, [] { return 0.0f; }, [](float) {}, 0.0f, fadeDuration);
    }
    return engine::Tween::To<float>(
        t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, to, fadeDuration);
}

namespace {
const auto reg = engine::RegisterComponent<HitInfo>("HitInfo")
                     .Field("bg", &HitInfo::bg)
                     .Field("text", &HitInfo::text)
                     .Field("punch", &HitInfo::punch)
                     .Field("punchDuration", &HitInfo::punchDuration)
                     .Field("punchVibrato", &HitInfo::punchVibrato)
                     .Field("punchElasticity", &HitInfo::punchElasticity)
                     .Field("scaleEase", &HitInfo::scaleEase)
                     .Field("scaleDelay", &HitInfo::scaleDelay)
                     .Field("startAlpha", &HitInfo::startAlpha)
                     .Field("targetAlpha", &HitInfo::targetAlpha)
                     .Field("fadeDuration", &HitInfo::fadeDuration)
                     .Field("fadeEase", &HitInfo::fadeEase)
                     .Field("fadeDelay", &HitInfo::fadeDelay);
} // namespace

} // namespace shopfloor
