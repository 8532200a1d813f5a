/*
 * Plays the flash as a sequence of two fades on a canvas group's alpha. The sequence is kept in
 * blink_ so that a new flash or the object's destruction can stop it.
 */
#include "designer/WhiteBlinkScreen.h"

#include "engine/content/Registration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<WhiteBlinkScreen>("WhiteBlinkScreen")
                              .Field("canvasGroup", &WhiteBlinkScreen::canvasGroup)
                              .Field("inDuration", &WhiteBlinkScreen::inDuration)
                              .Field("inEase", &WhiteBlinkScreen::inEase)
                              .Field("outDuration", &WhiteBlinkScreen::outDuration)
                              .Field("outEase", &WhiteBlinkScreen::outEase)
                              .Method("DoBlink", &WhiteBlinkScreen::DoBlink);
} // namespace

void WhiteBlinkScreen::DoBlink() {
    engine::ui::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        return;
    }
    // A second flash starts over from clear.
    blink_.Kill();
    group->alpha = 0.0f;
    blink_ = engine::Sequence::Create();
    // Appended fades run one after the other: with the default durations, 0.1 seconds up and 0.4
    // down, half a second in all.
    blink_.Append(engine::ui::Fade(group, 1.0f, inDuration).SetEase(inEase));
    blink_.Append(engine::ui::Fade(group, 0.0f, outDuration).SetEase(outEase));
}

// Keeps a running fade from outliving this component.
void WhiteBlinkScreen::OnDestroy() { blink_.Kill(); }

} // namespace shopfloor
