/*
 * Builds small objects in code, drives their label, animation and obstacle behaviours, and reads
 * the resulting colours, transforms and components back. References and settings are filled in by
 * hand first; the hit label's object is even kept inactive until its fields are set, since
 * enabling it starts the effect. Timed effects are then followed by stepping the world, while
 * setters and fitting are checked straight after the call. Refused colour indices are seen through
 * a log capture.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/labels/HitInfo.h"
#include "core/behaviours/labels/IconClient.h"
#include "core/behaviours/placement/NavMeshObstacleFitter.h"
#include "core/behaviours/screen/PlayAnim.h"
#include "core/behaviours/labels/SetColorGraphic.h"
#include "core/behaviours/labels/SetColorTMP.h"
#include "engine/content/Resources.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace shopfloor::testing {
namespace {

using LabelsTest = BehaviourTest;

TEST_F(LabelsTest, TheTalkSignIsMadeOnceUnderTheCharacterAndThenOnlyShownOrHidden) {
    // The template's own height of 3 makes the later zero check meaningful: the sign sits at the
    // character's origin, so the authored offset is not kept.
    Write("templates/TalkSign.json", R"({ "template": { "name": "Talk sign", "position": [0, 3, 0] } })");
    engine::GameObject* character = Make("Client");
    character->transform()->SetPosition({4.0f, 0.0f, 2.0f});
    auto* icon = character->AddComponent<IconClient>();

    // Without a template there is nothing to show.
    icon->ShowSign(true);
    EXPECT_EQ(icon->sign.Get(), nullptr);

    icon->signPrefab = engine::Resources::LoadTemplate("templates/TalkSign");
    ASSERT_NE(icon->signPrefab, nullptr);
    icon->ShowSign(true);
    engine::GameObject* sign = icon->sign.Get();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform()->parent(), character->transform());
    EXPECT_EQ(sign->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(sign->activeSelf());
    icon->ShowSign(false);
    EXPECT_FALSE(sign->activeSelf());
    icon->ShowSign(true);
    // The same pointer here and a child count of one below show that hiding keeps the sign and
    // showing it again makes no second one.
    EXPECT_EQ(icon->sign.Get(), sign);
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(character->transform()->childCount(), 1);
}

TEST_F(LabelsTest, ColourSettersPickTheirEntryAndRefuseAWrongIndex) {
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    engine::GameObject* go = Make("Price");
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* image = Make("Badge")->AddComponent<engine::ui::Image>();
    // The text is found on the same object; the graphic is given.
    auto* tmp = go->AddComponent<SetColorTMP>();
    auto* graphic = image->gameObject()->AddComponent<SetColorGraphic>();
    // Checked before any world step, so the text reference has to be filled by the time
    // AddComponent returns.
    ASSERT_EQ(tmp->text.Get(), text);
    ASSERT_EQ(graphic->graphic.Get(), image);
    tmp->colors = {red, blue};
    graphic->colors = {red, blue};
    tmp->SetColor(1);
    graphic->SetColor(0);
    EXPECT_EQ(text->color, blue);
    EXPECT_EQ(image->color, red);
    // The capture begins after the valid calls, so it counts refusals only.
    engine::LogCapture log;
    // With two colours the valid indices are 0 and 1, so -1 and 2 lie just outside either end. Two
    // setters refusing two indices each give the four messages expected below, and both colours
    // stay as last set.
    for (int wrong : {-1, 2}) {
        tmp->SetColor(wrong);
        graphic->SetColor(wrong);
    }
    EXPECT_EQ(text->color, blue);
    EXPECT_EQ(image->color, red);
    EXPECT_EQ(log.Count(": no colour "), 4);
}

TEST_F(LabelsTest, AHitLabelPunchesInFadesInAndFadesOutOnHide) {
    engine::GameObject* go = Make("Hit");
    // Inactive while it is wired, so the enable that starts the punch and the fade already finds
    // the parts and timings.
    go->SetActive(false);
    auto* bg = Make("Bg", go->transform())->AddComponent<engine::SpriteRenderer>();
    auto* text = Make("Text", go->transform())->AddComponent<engine::ui::Text>();
    auto* hit = go->AddComponent<HitInfo>();
    hit->bg = bg;
    hit->text = text;
    hit->punch = glm::vec3(0.5f);
    hit->punchDuration = 0.3f;
    hit->startAlpha = 0.0f;
    hit->targetAlpha = 0.9f;
    hit->fadeDuration = 0.2f;
    hit->fadeDelay = 0.1f;
    go->SetActive(true);
    // One step is still inside the 0.1 s fade delay, so both parts show the start alpha.
    world.Step(kStep);
    EXPECT_FLOAT_EQ(bg->color.a, 0.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    // The 0.3 s punch is still running here, which is why the scale must differ from one.
    Seconds(0.1);
    EXPECT_NE(go->transform()->localScale(), glm::vec3(1.0f));
    // Over 0.4 s have now passed. The fade ends after 0.1 + 0.2 = 0.3 s and the punch after 0.3 s,
    // so the target alpha and the resting scale are both reached.
    Seconds(0.3);
    EXPECT_NEAR(bg->color.a, 0.9f, 1e-5f);
    EXPECT_NEAR(text->color.a, 0.9f, 1e-5f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-4f);

    int done = 0;
    hit->Hide([&] { ++done; });
    // Hiding fades over 0.2 s without the delay: halfway at 0.1 s, finished by 0.24 s. With the
    // 0.1 s delay added it would end at 0.3 s and the checks at 0.24 s would fail.
    Seconds(0.1);
    EXPECT_EQ(done, 0);
    EXPECT_GT(bg->color.a, 0.0f);
    Seconds(0.14);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(bg->color.a, 0.0f, 1e-5f);
    EXPECT_NEAR(text->color.a, 0.0f, 1e-5f);
    // No callback is fine too.
    hit->Hide(nullptr);
    Seconds(0.3);
}

TEST_F(LabelsTest, PlayAnimCrossFadesTheAnimationOnItsObject) {
    engine::GameObject* go = Make("Dancer");
    // Added before PlayAnim, whose reference is expected to be filled as soon as it is added.
    auto* animation = go->AddComponent<engine::Animation>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Wave";
    clip->length = 1.0f;
    animation->AddClip(clip, "Wave");
    auto* play = go->AddComponent<PlayAnim>();
    ASSERT_EQ(play->animation.Get(), animation);
    play->PlayAnimByName("Wave");
    EXPECT_TRUE(animation->IsPlaying("Wave"));
}

TEST_F(LabelsTest, TheObstacleFitterSizesABoxToTheModelBounds) {
    engine::GameObject* root = Make("Counter");
    auto* fitter = root->AddComponent<NavMeshObstacleFitter>();
    fitter->xMultiplier = 0.5f;
    fitter->zMultiplier = 2.0f;
    engine::GameObject* model = Make("Model", root->transform());
    auto* rend = model->AddComponent<engine::MeshRenderer>();
    // The second vector holds half sizes, so the full box is 2 x 1 x 0.5. The multipliers turn x
    // into 2 * 0.5 = 1 and z into 0.5 * 2 = 1, while y stays 1; the centre is not scaled.
    rend->localBounds = engine::Bounds{glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f, 0.5f, 0.25f)};
    fitter->Fit();
    auto* obstacle = model->GetComponent<engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->carving);
    EXPECT_EQ(obstacle->shape, engine::NavMeshObstacleShape::Box);
    EXPECT_EQ(obstacle->center, glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(obstacle->size, glm::vec3(1.0f, 1.0f, 1.0f));
    // A second fit reuses the obstacle.
    fitter->Fit();
    EXPECT_EQ(model->GetComponents<engine::NavMeshObstacle>().size(), 1u);
    // The obstacle belongs on the object that carries the renderer, not on the fitter's own
    // object.
    EXPECT_EQ(root->GetComponent<engine::NavMeshObstacle>(), nullptr);
}

} // namespace
} // namespace shopfloor::testing
