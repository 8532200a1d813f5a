/*
 * Checks opacity and anchored-position tweens against a clock stepped by hand. The tests build a
 * small canvas in the fixture's world, start tweens on its components and read those components
 * back after a fixed number of frames. The expected numbers follow from elapsed time over
 * duration, which is why easing is set to linear wherever a halfway value is compared.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace uitest {
namespace {

using UiTweensTest = UiFixture;

TEST_F(UiTweensTest, FadesAndMovesFollowTheFrameClock) {
    GameObject* canvas = CreateCanvas("Canvas");
    GameObject* panel = Widget("Panel", canvas, {0, 0}, {400, 400});
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    Text* label = CreateUIObject("Label", panel->transform())->AddComponent<Text>();
    Image* icon = CreateUIObject("Icon", panel->transform())->AddComponent<Image>();
    RectTransform* rt = RectTransform::Of(panel);

    // A pop-up that waits a second, then fades out over 0.3 s.
    Fade(label, 0.0f, 0.3f).SetDelay(1.0f).SetEase(Ease::Linear);
    Fade(group, 0.2f, 0.5f).SetEase(Ease::Linear);
    Fade(icon, 0.5f, 0.5f).SetEase(Ease::Linear);
    AnchorPos(rt, {-200, 100}, 0.5f).SetEase(Ease::Linear);
    AnchorPosY(RectTransform::Of(label->gameObject()), 30.0f, 0.5f).SetEase(Ease::Linear);

    // 25 frames of 0.01 s are 0.25 s, half of the 0.5 s tweens: alpha from 1 to 0.2 stands at 0.6,
    // from 1 to 0.5 at 0.75, and x from 0 to -200 at -100.
    world.StepFrames(25, 0.01f);
    EXPECT_NEAR(group->alpha, 0.6f, 1e-4f);
    EXPECT_NEAR(icon->color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition.x, -100.0f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition.y, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(label->color.a, 1.0f) << "still waiting";
    world.StepFrames(25, 0.01f);
    EXPECT_NEAR(group->alpha, 0.2f, 1e-4f);
    EXPECT_NEAR(RectTransform::Of(label->gameObject())->anchoredPosition.y, 30.0f, 1e-3f);
    // The icon's own alpha of 0.5 times the group's 0.2.
    EXPECT_NEAR(icon->EffectiveAlpha(), 0.1f, 1e-4f);
    // Now at 1.15 s: the delay took 1 s, so 0.15 s of the 0.3 s fade has run. One frame moves
    // alpha by about 0.033, which the tolerance covers.
    world.StepFrames(65, 0.01f);
    EXPECT_NEAR(label->color.a, 0.5f, 0.04f);
    world.StepFrames(20, 0.01f);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
}

TEST_F(UiTweensTest, KillingOrDestroyingTheWidgetStopsItsTween) {
    GameObject* canvas = CreateCanvas("Canvas");
    Text* label = CreateUIObject("Label", canvas->transform())->AddComponent<Text>();
    Fade(label, 0.0f, 1.0f).SetEase(Ease::Linear);
    world.StepFrames(5, 0.1f);
    // The return value counts the tweens stopped. The label keeps the alpha it had reached instead
    // of jumping to the end value.
    EXPECT_EQ(Tween::KillTweensOf(label), 1);
    const float stopped = label->color.a;
    world.StepFrames(5, 0.1f);
    EXPECT_FLOAT_EQ(label->color.a, stopped);

    // A second change restarts the fade: kill the old one, show, fade again.
    Fade(label, 0.0f, 1.0f);
    // Nothing is read through label after this; the pointer is only passed to IsTweening.
    Destroy(label->gameObject());
    world.StepFrames(5, 0.1f);
    EXPECT_FALSE(Tween::IsTweening(label));
}

} // namespace
} // namespace uitest
