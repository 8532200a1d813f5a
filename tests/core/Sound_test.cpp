/*
 * Builds a sound engine over a few clip banks and checks which clip each bank's audio source holds
 * after a play call. Clip names are the bank's type name plus an index, so a string such as
 * UI_EFFECT3 tells both the bank and the clip chosen. The tests cover replacing a playing clip,
 * the separate effects and music switches, the shuffled and authored orders, the footstep counter
 * and the errors logged for bad set-ups. Build has to run before Playing, which reaches the banks
 * through the engine's singleton.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/sound/SoundEngine.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace shopfloor;
using engine::AudioClip;

namespace {

class SoundTest : public ::testing::Test {
protected:
    SoundBank* AddBank(engine::GameObject* parent, ClipType type, int clipCount, bool random) {
        engine::GameObject* go = world.CreateGameObject(ClipTypeName(type), parent->transform());
        go->AddComponent<engine::AudioSource>();
        auto* bank = go->AddComponent<SoundBank>();
        bank->type = type;
        bank->randomClips = random;
        // Naming clips by position lets a test read the chosen index back from the name alone.
        for (int i = 0; i < clipCount; ++i) {
            bank->clips.push_back(AudioClip::Create(std::string(ClipTypeName(type)) + std::to_string(i), 8000, 1, 8000));
        }
        return bank;
    }

    // Builds the engine with its banks in one batch, as a loaded scene would.
    SoundEngine* Build(bool withDuplicate = false) {
        // AddBank fills in type and clips after adding the component, so the batch closes only
        // when every bank is complete.
        world.BeginCreationBatch();
        engine::GameObject* root = world.CreateGameObject("SoundEngine");
        auto* engineComponent = root->AddComponent<SoundEngine>();
        AddBank(root, ClipType::MUSIC, 2, false);
        AddBank(root, ClipType::WALK, 2, false);
        AddBank(root, ClipType::UI_EFFECT, 6, false);
        random = AddBank(root, ClipType::PLAYER, 3, true);
        if (withDuplicate) {
            AddBank(root, ClipType::UI_EFFECT, 1, false);
        }
        world.EndCreationBatch();
        return engineComponent;
    }

    // Gives an empty string both for a missing bank and for a silent one.
    std::string Playing(ClipType type) {
        SoundBank* bank = SoundEngine::Instance()->GetBank(type);
        return bank && bank->isPlaying() ? bank->audSource->clip()->name : "";
    }

    // Google Test makes a new fixture for each test, so each Build starts in an empty world.
    engine::World world;
    SoundBank* random = nullptr;
};

TEST_F(SoundTest, OneSourcePerKindAndEffectsAndMusicSwitchSeparately) {
    SoundEngine* sound = Build();
    sound->PlayUIClip(UIClipType::CLICK);
    sound->PlayUIClip(UIClipType::NOTIFICATION); // same frame: replaces the click
    EXPECT_EQ(Playing(ClipType::UI_EFFECT), "UI_EFFECT3");

    sound->PlayMusic(MusicType::LEVEL1);
    // Half a second of playback moves the music off its start before it is switched off and on.
    world.StepFrames(10, 0.05f);
    sound->SetSound(false);
    sound->PlayUIClip(UIClipType::CLICK);
    EXPECT_EQ(Playing(ClipType::UI_EFFECT), "UI_EFFECT3"); // effects off: nothing new
    EXPECT_EQ(Playing(ClipType::MUSIC), "MUSIC1");          // music is not an effect

    sound->SetMusic(false);
    EXPECT_TRUE(sound->IsMusicStopped());
    sound->ResumeMusic(); // music off: nothing
    EXPECT_TRUE(sound->IsMusicStopped());
    sound->SetMusic(true); // restarts the default music from its start
    EXPECT_EQ(Playing(ClipType::MUSIC), "MUSIC0");
    EXPECT_DOUBLE_EQ(sound->GetBank(ClipType::MUSIC)->audSource->time(), 0.0);
}

TEST_F(SoundTest, ShuffledBankPlaysEachClipOnceBeforeRepeating) {
    // The shuffle draws from the engine's random generator, so a fixed seed makes the run
    // repeatable.
    engine::Random::InitState(11);
    SoundEngine* sound = Build();
    for (int round = 0; round < 3; ++round) {
        std::set<std::string> seen;
        for (int i = 0; i < 3; ++i) {
            // An index of -1 leaves the choice to the bank, which moves on by one clip per call.
            sound->PlayClip(ClipType::PLAYER, -1);
            seen.insert(Playing(ClipType::PLAYER));
        }
        // Three plays give three distinct names only if none repeats within the pass.
        EXPECT_EQ(seen.size(), 3u) << "round " << round;
    }
}

// After a full pass the shuffled bank draws a new order; an authored bank keeps its order.
TEST_F(SoundTest, AShuffledBankDrawsANewOrderAfterEachFullPass) {
    engine::Random::InitState(11);
    SoundEngine* sound = Build();
    // Plays one full pass and joins the clip names into a single string, so two passes compare
    // equal only when their order is the same.
    auto pass = [&](ClipType type, int clips) {
        std::string order;
        for (int i = 0; i < clips; ++i) {
            sound->PlayClip(type, -1);
            order += Playing(type) + " ";
        }
        return order;
    };
    // Three clips have just six possible orders, so eight passes must repeat some; the set counts
    // the distinct ones.
    std::set<std::string> orders;
    for (int round = 0; round < 8; ++round) {
        orders.insert(pass(ClipType::PLAYER, 3));
    }
    // From a fixed seed; a bank that kept its first order would show only one.
    EXPECT_GE(orders.size(), 3u) << ::testing::PrintToString(orders);
    // Each pass has to begin at clip 0 again, which also checks the wrap from clip 5.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(pass(ClipType::UI_EFFECT, 6), "UI_EFFECT0 UI_EFFECT1 UI_EFFECT2 UI_EFFECT3 UI_EFFECT4 UI_EFFECT5 ");
    }
}

TEST_F(SoundTest, FootstepsAlternateEvenWithEffectsOff) {
    SoundEngine* sound = Build();
    std::vector<std::string> steps;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) {
            sound->SetSound(false);
            sound->PlayWalkEffect(); // silent, but the counter still moves
            sound->SetSound(true);
        }
        sound->PlayWalkEffect();
        steps.push_back(Playing(ClipType::WALK));
    }
    // The silent step takes WALK0 between the second and third recorded steps, so the third is
    // WALK1 again and the fourth wraps to WALK0.
    EXPECT_EQ(steps, (std::vector<std::string>{"WALK0", "WALK1", "WALK1", "WALK0"}));
}

TEST_F(SoundTest, AuthoringErrorsAreLoggedAndSkipped) {
    // The capture has to exist before Build, because the duplicate bank is reported while the
    // scene is being built.
    engine::LogCapture capture;
    SoundEngine* sound = Build(true);
    EXPECT_TRUE(capture.Contains("a second bank of type UI_EFFECT"));
    // The duplicate holds one clip and the first bank six, so the size tells which was kept.
    EXPECT_EQ(sound->GetBank(ClipType::UI_EFFECT)->clips.size(), 6u); // the first bank is kept
    // The bank's valid indexes are 0 to 5.
    sound->PlayClip(ClipType::UI_EFFECT, 17);
    EXPECT_TRUE(capture.Contains("has no clip 17"));
    // Build adds no GAMEPLAY bank, so this request finds nothing to play.
    sound->PlayGameEffect(GameplayEffect::DOOR);
    EXPECT_TRUE(capture.Contains("no bank of type GAMEPLAY"));
}

} // namespace
