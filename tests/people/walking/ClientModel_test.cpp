/*
 * Puts a character model in a simulated world and checks which clip is playing, when the head
 * turns and whether the shopping bag is shown. Each test calls Build, makes its characters, then
 * advances time with Frames or StepSeconds, because starts, fades and delayed stops take effect
 * only as frames pass. Clips are reached either by position or by name, and the two routes log
 * different messages when the clip is not there. A refused clip is judged both by the captured log
 * and by the clip that keeps playing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "tests/people/PeopleFixture.h"

namespace shopfloor::testing {
namespace {

using ClientModelTest = PeopleTest;

TEST_F(ClientModelTest, TheFirstInitDecidesTheShoppingBag) {
    struct Case {
        const char* what;
        std::vector<bool> inits; // Init calls before the first frame
        bool bagShown;
    };
    const std::vector<Case> cases = {
        {"a shopper initialises with the bag first", {true, false}, true},
        {"a bag asked for after Init(false) stays hidden", {false, true}, false},
        {"the character's start initialises without it", {}, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* go = MakeCharacter({0, 0, 0});
        ClientModel* model = Model(go);
        for (bool show : c.inits) {
            model->Init(show);
        }
        // With an empty list no Init has been called yet, so the character's own start in this
        // frame initialises the model and leaves the bag hidden.
        Frames(1);
        // Asks for the opposite of the expected result, so a late Init that still had an effect
        // would fail in each case: {true, false} expects the bag, and this call passes false.
        model->Init(!c.bagShown);
        EXPECT_TRUE(model->init);
        EXPECT_EQ(model->ShoppingBag->activeSelf(), c.bagShown);
        // Compares the order as well as the names. Positions 1 and 4 are expected to be idle and
        // Sitting Idle below, so a reordered list would make position calls play other clips.
        EXPECT_EQ(model->animationNames,
                  std::vector<std::string>(std::begin(kClips), std::end(kClips)));
    }
}

TEST_F(ClientModelTest, ClipsPlayByPositionAndByNameEvenBeforeTheCharacterStarts) {
    struct Play {
        const char* clip;
        std::function<void(ClientModel*)> call;
    };
    const std::vector<Play> plays = {
        {"give money", [](ClientModel* m) { m->PlayGiveMoney(); }},
        {"walk", [](ClientModel* m) { m->PlayWalk(); }},
        {"idle", [](ClientModel* m) { m->PlayIdle(); }},
        {"buy", [](ClientModel* m) { m->PlayBuy(); }},
        {"Sitting Idle", [](ClientModel* m) { m->PlaySit(); }},
        {"defeated", [](ClientModel* m) { m->PlayLose(); }},
        {"victory", [](ClientModel* m) { m->PlayVictory(); }},
        {"sad", [](ClientModel* m) { m->PlaySad(); }},
    };
    Build();
    for (const Play& p : plays) {
        SCOPED_TRACE(p.clip);
        // A fresh character each time, played before its first frame (before its Start).
        ClientModel* model = Model(MakeCharacter({2, 0, 2}));
        p.call(model);
        EXPECT_TRUE(model->init);
        EXPECT_EQ(model->CurrentClip(), p.clip);
        // These frames take the character through its Start, which must not put a default clip
        // over the one already asked for.
        Frames(3);
        EXPECT_EQ(model->CurrentClip(), p.clip);
        EXPECT_TRUE(model->anims->IsPlaying(p.clip));
    }
}

TEST_F(ClientModelTest, PlayAnimationChecksTheIndexAndCrossFadesOverTheGivenLength) {
    Build();
    ClientModel* model = Model(MakeCharacter({0, 0, 0}));
    Frames(1);
    ASSERT_TRUE(model->PlayAnimation(1, 0.5f));
    // 0.6 s outlasts the 0.5 s fade, so idle has settled before the bad positions are tried.
    StepSeconds(0.6f);
    engine::LogCapture log;
    // -1 lies below the range, 8 is the first position past the eight clips and 1000 is far past
    // it. Each one adds a log line and leaves idle playing.
    for (int bad : {-1, 8, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(model->PlayAnimation(bad, 0.1f));
        EXPECT_EQ(model->CurrentClip(), "idle");
    }
    EXPECT_EQ(log.Count("has no clip at position"), 3);

    ASSERT_TRUE(model->PlayAnimation(4, 0.5f));
    // 0.2 s is 40 percent of the 0.5 s fade, so an even blend gives weights near 0.6 and 0.4, both
    // well above the 0.2 limit. The later 0.4 s brings the total to 0.6 s, past the end of the
    // fade.
    StepSeconds(0.2f);
    // Part-way through the fade both clips still weigh in.
    EXPECT_GT(model->anims->GetState("idle")->weight(), 0.2f);
    EXPECT_GT(model->anims->GetState("Sitting Idle")->weight(), 0.2f);
    StepSeconds(0.4f);
    EXPECT_FALSE(model->anims->IsPlaying("idle"));
    EXPECT_EQ(model->CurrentClip(), "Sitting Idle");
}

TEST_F(ClientModelTest, ACharacterAuthoredWithTooFewClipsPlaysWhatItHasAndLogsTheRest) {
    Build();
    engine::GameObject* go = MakeCharacter({0, 0, 0});
    engine::Animation* animation = Model(go)->GetComponent<engine::Animation>();
    // Six of the eight clips go before the first frame, which leaves walk and idle.
    for (const char* clip : {"buy", "give money", "Sitting Idle", "defeated", "victory", "sad"}) {
        animation->RemoveClip(clip);
    }
    ClientModel* model = Model(go);
    engine::LogCapture log;
    model->PlayIdle();
    EXPECT_EQ(model->CurrentClip(), "idle");
    model->PlayGiveMoney();
    model->PlayBuy();
    model->PlaySit();
    EXPECT_EQ(model->CurrentClip(), "idle");
    // Three clips were refused but only two lines speak of a position: the sitting clip is asked
    // for by name and logs its own message.
    EXPECT_EQ(log.Count("has no clip at position"), 2);
    EXPECT_TRUE(log.Contains("has no clip 'Sitting Idle'"));
    StepSeconds(2);
}

TEST_F(ClientModelTest, GivingMoneyTurnsTheHeadAndStopsTheAnimationOneSecondLater) {
    Build();
    ClientModel* model = Model(MakeCharacter({0, 0, 0}));
    Frames(1);
    model->PlayWalk();
    Frames(2);
    const glm::quat straight = model->head->localRotation();
    model->PlayGiveMoney();
    StepSeconds(0.25f);
    // The absolute dot product of two unit quaternions is 1 when they are the same rotation; the
    // sign is dropped because q and -q turn an object alike.
    EXPECT_GT(std::abs(glm::dot(model->head->localRotation(), straight)), 0.9999f); // the turn waits 0.3 s
    // 0.25 + 0.65 makes 0.9 s, when the head has finished turning and the stop is still to come.
    // The next 0.2 s makes 1.1 s, past it.
    StepSeconds(0.65f);
    EXPECT_GT(std::abs(glm::dot(model->head->localRotation(), engine::Transform::Euler(model->giveHeadModifier))), 0.9999f);
    EXPECT_TRUE(model->anims->isPlaying());
    EXPECT_EQ(model->CurrentClip(), "give money");
    StepSeconds(0.2f);
    EXPECT_FALSE(model->anims->isPlaying());

    // Handing over again restarts the second; a clip played meanwhile is stopped with it.
    model->PlayGiveMoney();
    StepSeconds(0.6f);
    model->PlayGiveMoney();
    // This reaches 1.2 s after the first hand-over, whose stop would have fired at 1.0 s, but only
    // 0.6 s after the second. Another 0.5 s makes 1.1 s after the second, and the stop then takes
    // idle down too.
    StepSeconds(0.6f);
    EXPECT_TRUE(model->anims->isPlaying());
    model->PlayIdle();
    StepSeconds(0.5f);
    EXPECT_FALSE(model->anims->isPlaying());
    model->PlayIdle();
    // No stop is pending any more, so idle has to outlive a wait longer than the one-second delay.
    StepSeconds(1.5f);
    EXPECT_EQ(model->CurrentClip(), "idle");
}

TEST_F(ClientModelTest, PauseStopsResumePlaysTheDefaultClipAndIdleCanBeScheduled) {
    Build();
    ClientModel* model = Model(MakeCharacter({0, 0, 0}));
    Frames(1);
    model->PlayBuy();
    Frames(1);
    model->Pause();
    EXPECT_FALSE(model->anims->isPlaying());
    EXPECT_EQ(model->CurrentClip(), "");
    // The interrupted buy clip is not restored, so a caller that wants anything but walk has to
    // ask for it after resuming.
    model->Resume();
    EXPECT_EQ(model->CurrentClip(), "walk");

    model->StartCoroutine(model->ScheduledPlayIdle(0.5f));
    // 0.4 s and 0.6 s lie on either side of the 0.5 s delay, so an idle that starts too early
    // fails as surely as one that never starts.
    StepSeconds(0.4f);
    EXPECT_EQ(model->CurrentClip(), "walk");
    StepSeconds(0.2f);
    EXPECT_EQ(model->CurrentClip(), "idle");
}

} // namespace
} // namespace shopfloor::testing
