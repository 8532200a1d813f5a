/*
 * Checks clip playback by stepping a world in fixed time slices and reading back weights, times
 * and the x position the clips drive. The helpers build an object with four clips whose x values
 * are chosen so that the position alone shows which clips contribute and how much. Commands such
 * as Play and CrossFade change the playing state, and the pose then follows on the world steps.
 * The last test loads a clip from JSON, applies it to a child by path, and feeds the loader bad
 * input that must be refused with a log line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"

using namespace engine;

namespace {

// A clip that moves its object along x from `from` to `to` over its length.
std::shared_ptr<AnimationClip> Slide(const char* name, float length, WrapMode wrap, float from, float to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->wrapMode = wrap;
    TransformCurve curve;
    curve.property = TransformCurve::Property::LocalPosition;
    // A linear curve from time 0 to the clip's length makes x predictable: with from 0, to 4 and
    // length 1, time 0.6 gives 2.4.
    curve.x = AnimationCurve::Linear(0.0f, from, length, to);
    clip->curves.push_back(curve);
    return clip;
}

// Holds plain pointers to things created in the world, so it is usable only while that World
// exists.
struct Character {
    GameObject* go;
    Animation* anim;
    float x() const { return go->transform()->localPosition().x; }
};

// Walk holds x at 10 and idle holds it at 0, so during a fade between them x is ten times walk's
// weight. Buy and sit move, which makes their time visible in x.
Character MakeCharacter(World& world) {
    GameObject* go = world.CreateGameObject("Client");
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Slide("walk", 1.0f, WrapMode::Loop, 10, 10));
    anim->AddClip(Slide("idle", 2.0f, WrapMode::Loop, 0, 0));
    anim->AddClip(Slide("buy", 1.0f, WrapMode::Once, 0, 4));
    anim->AddClip(Slide("sit", 1.0f, WrapMode::ClampForever, 0, 2));
    return {go, anim};
}

TEST(AnimationTest, CrossFadeBlendsWeightsOverTheFadeLength) {
    World world;
    Character c = MakeCharacter(world);
    ASSERT_TRUE(c.anim->Play("idle"));
    world.Step(0.1f);
    EXPECT_EQ(c.anim->CurrentClip(), "idle");
    EXPECT_FLOAT_EQ(c.x(), 0);

    ASSERT_TRUE(c.anim->CrossFade("walk", 0.5f));
    EXPECT_EQ(c.anim->CurrentClip(), "walk");
    // Two steps of 0.125 are 0.25 s, half of the 0.5 s fade, so both weights are 0.5 and x is 0.5
    // * 10 + 0.5 * 0 = 5.
    world.StepFrames(2, 0.125f);
    EXPECT_TRUE(c.anim->IsPlaying("idle"));
    EXPECT_TRUE(c.anim->IsPlaying("walk"));
    EXPECT_NEAR((*c.anim)["walk"]->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR((*c.anim)["idle"]->weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(c.x(), 5.0f, 1e-4f);

    world.StepFrames(2, 0.125f);
    // Once the fade is complete the outgoing clip is stopped, not just left at weight 0.
    EXPECT_FALSE(c.anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ((*c.anim)["walk"]->weight(), 1.0f);
    EXPECT_FLOAT_EQ(c.x(), 10);

    // Cross-fading to the clip already playing does not rewind it.
    const float before = (*c.anim)["walk"]->time;
    c.anim->CrossFade("walk", 0.1f);
    world.Step(0.1f);
    // A rewind would leave the time at about 0.1 instead of 0.1 past the earlier value.
    EXPECT_NEAR((*c.anim)["walk"]->time, before + 0.1f, 1e-5f);

    LogCapture log;
    // An unknown name returns false, logs the name and leaves the current clip playing.
    EXPECT_FALSE(c.anim->CrossFade("dance"));
    EXPECT_TRUE(log.Contains("no clip 'dance'"));
    EXPECT_EQ(c.anim->CurrentClip(), "walk");
}

TEST(AnimationTest, QueuedCrossFadeStartsAsTheCurrentClipEnds) {
    World world;
    Character c = MakeCharacter(world);
    c.anim->Play("buy");
    ASSERT_TRUE(c.anim->CrossFadeQueued("idle", 0.3f));
    // After 0.6 s of the 1 s clip, 0.4 s remain. That is longer than the 0.3 s fade, so the queued
    // clip is still waiting and x is 4 * 0.6 = 2.4.
    world.StepFrames(6, 0.1f);
    EXPECT_FALSE(c.anim->IsPlaying("idle"));
    EXPECT_NEAR(c.x(), 2.4f, 1e-4f);

    world.Step(0.1f); // 0.3 s left of the clip: the queued fade begins
    EXPECT_TRUE(c.anim->IsPlaying("idle"));
    EXPECT_FLOAT_EQ((*c.anim)["idle"]->weight(), 0.0f);
    world.Step(0.1f);
    // One step into the fade is 0.1 of 0.3 s, hence one third against two thirds. The step that
    // started the fade left the weight at 0.
    EXPECT_NEAR((*c.anim)["idle"]->weight(), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR((*c.anim)["buy"]->weight(), 2.0f / 3.0f, 1e-4f);
    EXPECT_EQ(c.anim->CurrentClip(), "idle");

    world.StepFrames(2, 0.1f);
    EXPECT_FALSE(c.anim->IsPlaying("buy"));
    EXPECT_NEAR((*c.anim)["idle"]->weight(), 1.0f, 1e-4f);
    EXPECT_NEAR(c.x(), 0.0f, 1e-4f);

    // Behind a looping clip the queue waits; PlayNow does not.
    c.anim->Play("walk");
    c.anim->PlayQueued("buy");
    // Three seconds pass, three lengths of the looping walk, and its end never comes to release
    // the queue.
    world.StepFrames(30, 0.1f);
    EXPECT_FALSE(c.anim->IsPlaying("buy"));
    c.anim->PlayQueued("buy", QueueMode::PlayNow);
    // No step comes between the call and this check: PlayNow starts the clip and stops the others
    // at once.
    EXPECT_TRUE(c.anim->IsPlaying("buy"));
    EXPECT_FALSE(c.anim->IsPlaying("walk"));
}

TEST(AnimationTest, WrapModesSpeedNormalizedTimeAndStop) {
    World world;
    Character c = MakeCharacter(world);

    // Once: ends on its last frame and stops; the pose stays.
    c.anim->Play("buy");
    (*c.anim)["buy"]->speed = 2.0f;
    // At double speed, 0.25 s of world time moves the clip 0.5 s, half its length, so x is 2.
    world.StepFrames(2, 0.125f);
    EXPECT_NEAR((*c.anim)["buy"]->normalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(c.x(), 2.0f, 1e-4f);
    world.StepFrames(3, 0.125f);
    EXPECT_FALSE(c.anim->isPlaying());
    // The clip would have reached 1.25 and so ended. Its time is rewound to 0 while x stays at 4,
    // so the last frame must be applied before the rewind.
    EXPECT_FLOAT_EQ((*c.anim)["buy"]->time, 0.0f);
    EXPECT_FLOAT_EQ(c.x(), 4.0f);

    // ClampForever holds the last frame and keeps playing.
    c.anim->Play("sit");
    world.StepFrames(20, 0.1f);
    EXPECT_TRUE(c.anim->IsPlaying("sit"));
    EXPECT_FLOAT_EQ(c.x(), 2.0f);
    // Two seconds on a 1 s clip: the pose is clamped but the time runs on, so the normalized time
    // passes 1.
    EXPECT_GT((*c.anim)["sit"]->normalizedTime(), 1.0f);

    // Loop starts again; normalized time counts the loops.
    auto loop = Slide("sway", 1.0f, WrapMode::Loop, 0, 1);
    c.anim->AddClip(loop);
    c.anim->Play("sway");
    world.StepFrames(10, 0.125f);
    // Ten steps of 0.125 are 1.25 s, one whole loop and a quarter, and the pose uses only the
    // quarter.
    EXPECT_NEAR((*c.anim)["sway"]->normalizedTime(), 1.25f, 1e-5f);
    EXPECT_NEAR(c.x(), 0.25f, 1e-4f);

    // Stop keeps the pose; a stopped animation does not move.
    c.anim->Stop();
    EXPECT_FALSE(c.anim->isPlaying());
    EXPECT_EQ(c.anim->CurrentClip(), "");
    world.StepFrames(3, 0.1f);
    EXPECT_NEAR(c.x(), 0.25f, 1e-4f);
}

TEST(AnimationTest, DefaultClipPlaysWhenEnabledAndClipOrderIsKept) {
    World world;
    GameObject* go = world.CreateGameObject("Worker");
    // The object is inactive while it is set up, so the default clip can be chosen before the
    // component is enabled and starts it.
    go->SetActive(false);
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(Slide("walk", 1.0f, WrapMode::Loop, 0, 1));
    anim->AddClip(Slide("idle", 1.0f, WrapMode::Loop, 0, 0));
    anim->AddClip(Slide("buy", 1.0f, WrapMode::Once, 0, 0));
    anim->clip = (*anim)["idle"]->clip();
    EXPECT_FALSE(anim->isPlaying());
    go->SetActive(true);
    EXPECT_EQ(anim->CurrentClip(), "idle");

    std::vector<std::string> names;
    for (AnimationState* s : anim->states()) {
        names.push_back(s->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"walk", "idle", "buy"}));
    EXPECT_EQ(anim->GetClipCount(), 3);

    // A disabled animation keeps its times.
    anim->Play("walk");
    world.Step(0.1f);
    anim->SetEnabled(false);
    world.StepFrames(5, 0.1f);
    // Only the single step taken while enabled counts; the five later ones add nothing and the
    // time is not reset.
    EXPECT_NEAR((*anim)["walk"]->time, 0.1f, 1e-5f);
}

TEST(AnimationTest, ClipsFromJsonAnimateChildren) {
    World world;
    GameObject* go = world.CreateGameObject("Cardbox");
    GameObject* lid = world.CreateGameObject("Lid", go->transform());
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(R"({
        "name": "open", "length": 0.5, "wrapMode": "ClampForever",
        "curves": [{"path": "Lid", "property": "localEulerAngles", "x": [[0, 0], [0.5, -90]]}]})"));
    ASSERT_TRUE(clip);
    auto* anim = go->AddComponent<Animation>();
    anim->AddClip(clip);
    anim->Play("open");
    // 0.25 s is half of the 0.5 s clip, so the angle is -45, which reads back as 315 because Euler
    // angles are reported as positive here.
    world.StepFrames(5, 0.05f);
    EXPECT_NEAR(lid->transform()->localEulerAngles().x, 360.0f - 45.0f, 1e-2f);
    world.StepFrames(10, 0.05f);
    EXPECT_NEAR(lid->transform()->localEulerAngles().x, 270.0f, 1e-2f);

    // Pairs a broken clip with the field its log line has to name. The quotes are part of the text
    // looked for, and fields inside a list carry their index.
    struct Case {
        const char* json;
        const char* field;
    };
    // The last two cases break a curve's keys: times that go back from 1 to 0, and a key with four
    // numbers.
    const Case bad[] = {
        {R"({"length": 1})", "'name'"},
        {R"({"name": "a"})", "'length'"},
        {R"({"name": "a", "length": 1, "wrapMode": "PingPong"})", "'wrapMode'"},
        {R"({"name": "a", "length": 1, "curves": [{"property": "colour"}]})", "'curves[0].property'"},
        {R"({"name": "a", "length": 1, "curves": [{"property": "localScale", "y": [[1, 0], [0, 1]]}]})",
         "'curves[0].y'"},
        {R"({"name": "a", "length": 1, "curves": [{"property": "localScale", "y": [[0, 0], [1, 1, 0, 0]]}]})",
         "'curves[0].y'"},
    };
    for (const Case& c : bad) {
        // A fresh capture for each case keeps an earlier case's message from satisfying this one.
        LogCapture log;
        EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::parse(c.json), "box.json"), nullptr) << c.json;
        EXPECT_TRUE(log.Contains("box.json")) << c.json;
        EXPECT_TRUE(log.Contains(c.field)) << c.json;
    }
}

} // namespace
