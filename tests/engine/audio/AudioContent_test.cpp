/*
 * Scene fixtures in JSON describe audio sources, and these tests check what arrives on the live
 * components. Authored values must end up as if set by setter calls, a copied object must carry
 * its current state, and a bad value must fail the whole load with a message that leads to the
 * field. The good cases share one fixture scene loaded before each test, while the error cases
 * write their own scene into a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/CallbackList.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Null means either that the object is absent or that it has no source, so a caller that must tell
// them apart has to look the object up itself.
AudioSource* SourceOf(const char* object) {
    GameObject* go = GameObject::Find(object);
    return go ? go->GetComponent<AudioSource>() : nullptr;
}

// Calls a method the way an authored binding does: by its registered name.
void CallBound(Component& target, const char* method) {
    const MethodInfo* m = TypeRegistry::TypeOf(target)->FindMethod(method);
    // A fatal assertion leaves just this helper. The calling test is marked failed but goes on
    // with its next line.
    ASSERT_NE(m, nullptr) << method;
    m->invoke(target, CallbackArgument{});
}

class AudioContentTest : public testing::Test {
protected:
    // The content root has to be set before the load, because the scene is looked up by its bare
    // name. The world member already exists when this runs.
    void SetUp() override {
        Resources::SetContentRoot(fs::path(__FILE__).parent_path() / "fixtures");
        ASSERT_TRUE(SceneManager::LoadScene("Speakers"));
    }
    World world;
};

TEST_F(AudioContentTest, SourcesTakeTheirClipAndSettingsThroughTheSetters) {
    AudioSource* radio = SourceOf("Radio");
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(radio->clip(), nullptr);
    EXPECT_EQ(radio->clip()->path, "audio/beep.wav");
    EXPECT_DOUBLE_EQ(radio->clip()->length, 0.5);
    EXPECT_FLOAT_EQ(radio->volume(), 0.25f);
    EXPECT_FLOAT_EQ(radio->pitch(), 1.5f);
    EXPECT_TRUE(radio->loop());
    EXPECT_TRUE(radio->mute());

    // Out of range: clamped as a setter call would be.
    AudioSource* horn = SourceOf("Horn");
    ASSERT_NE(horn->clip(), nullptr);
    EXPECT_EQ(horn->clip()->path, "audio/beep.wav");
    // Both results sit on a limit: volume stops at 1 and pitch at -3, so a negative pitch is a
    // legal value.
    EXPECT_FLOAT_EQ(horn->volume(), 1.0f);
    EXPECT_FLOAT_EQ(horn->pitch(), -3.0f);
    EXPECT_FALSE(horn->loop());

    // With no clip the source still loads, at full volume and normal pitch.
    AudioSource* silent = SourceOf("Silent");
    EXPECT_EQ(silent->clip(), nullptr);
    EXPECT_FLOAT_EQ(silent->volume(), 1.0f);
    EXPECT_FLOAT_EQ(silent->pitch(), 1.0f);

    CallBound(*radio, "Play");
    // Fatal, because back() on an empty history is undefined.
    ASSERT_FALSE(AudioDevice::Current().History().empty());
    const AudioPlayRecord& played = AudioDevice::Current().History().back();
    EXPECT_EQ(played.clip, "audio/beep.wav");
    // The record holds the name of the game object, not the component type.
    EXPECT_EQ(played.source, "Radio");
    EXPECT_FLOAT_EQ(played.volume, 0.25f);
    EXPECT_FLOAT_EQ(played.pitch, 1.5f);
    EXPECT_TRUE(played.loop);
    EXPECT_TRUE(played.mute);
    CallBound(*radio, "Pause");
    EXPECT_TRUE(radio->isPaused());
}

TEST_F(AudioContentTest, ACopyOfALiveSourceKeepsItsClipAndSettings) {
    AudioSource* radio = SourceOf("Radio");
    // Both values differ from the authored 0.25 and muted, so a copy rebuilt from the scene file
    // would fail the checks below.
    radio->SetVolume(0.5f);
    radio->SetMute(false);
    GameObject* copy = Instantiate(radio->gameObject());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    // Compares pointers: the copy shares the clip instead of holding a second one.
    EXPECT_EQ(copied->clip(), radio->clip());
    EXPECT_FLOAT_EQ(copied->volume(), 0.5f);
    EXPECT_FLOAT_EQ(copied->pitch(), 1.5f);
    EXPECT_TRUE(copied->loop());
    EXPECT_FALSE(copied->mute());
    copied->Play();
    EXPECT_TRUE(copied->isPlaying());
}

TEST(AudioContentErrorsTest, BadSettingsFailTheSceneNamingTheField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // The cases cover a clip that does not load, a wrong type for a string, a number and a flag,
    // and a misspelled name. The integer 1 is not taken as true.
    const Case cases[] = {
        {R"({ "type": "AudioSource", "clip": "audio/missing" })", "field \"clip\": cannot load the audio clip \"audio/missing\""},
        {R"({ "type": "AudioSource", "clip": 3 })", "field \"clip\": expected a string, got an integer"},
        {R"({ "type": "AudioSource", "volume": "loud" })", "field \"volume\": expected a number, got a string"},
        {R"({ "type": "AudioSource", "loop": 1 })", "field \"loop\": expected true or false, got an integer"},
        {R"({ "type": "AudioSource", "volum": 1 })",
         "field \"volum\": unknown field of AudioSource (its fields: clip, volume, pitch, loop, mute)"},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("audio_content_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    Resources::SetContentRoot(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The stream is a temporary, so the file is flushed and closed at the semicolon, before
        // the load reads it. Each case overwrites the same file.
        std::ofstream(root / "scenes" / "Bad.json")
            << R"({ "scene": [ { "name": "Speaker", "components": [ )" << c.component << " ] } ] }";
        World world;
        // A new capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene("Bad"));
        EXPECT_TRUE(log.Contains(std::string("scenes/Bad.json: object \"Speaker\", component \"AudioSource\", ") +
                                 c.expected))
            << testing::PrintToString(log.Texts());
    }
    fs::remove_all(root);
}

} // namespace
