/*
 * Checks that render components written in scene files arrive with their fields set and then work
 * when the World is stepped. Two fixtures point the content root at the fixtures folder, load a
 * scene into their World and look objects up by name. The tests compare the loaded fields first,
 * then step, play or copy the objects to see that the values take effect. The last test writes
 * broken scenes into a temporary folder and expects the load to fail with a message naming the
 * faulty field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <glm/geometric.hpp>

#include "engine/content/CallbackList.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Volume.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Each channel is compared separately, alpha included, and a mismatch does not end the test, so
// one run can report several channels.
void ExpectColor(const Color& a, const Color& b, float eps = 0.01f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

// Null means that either the object or the component is missing, so assert on the result before
// using its fields. The lookup is static and takes no World, which means a scene has to be loaded
// first.
template <class T>
T* Find(const char* object) {
    GameObject* go = GameObject::Find(object);
    return go ? go->GetComponent<T>() : nullptr;
}

// Calls a method the way an authored binding does: by its registered name.
void CallBound(Component& target, const char* method) {
    // The type is looked up from a base class reference, so it has to resolve to the component's
    // real type for the method to be found. A failed assert leaves this helper only; the calling
    // test carries on.
    const MethodInfo* m = TypeRegistry::TypeOf(target)->FindMethod(method);
    ASSERT_NE(m, nullptr) << method;
    m->invoke(target, CallbackArgument{});
}

// The World is a member, so it exists before SetUp loads the scene and goes away with the test.
// The fixtures folder is found beside this source file through __FILE__, so the sources must still
// be where they were at build time. If the scene fails to load, the assert in SetUp keeps the test
// body from running.
class RenderContentTest : public testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(fs::path(__FILE__).parent_path() / "fixtures");
        ASSERT_TRUE(SceneManager::LoadScene("Shop"));
    }
    World world;
};

TEST_F(RenderContentTest, CamerasTakeTheirAuthoredLensesAndPlaces) {
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(main->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(main->farClipPlane, 200.0f);
    // Bit 0 alone is set, so the camera draws layer 0 and nothing else.
    EXPECT_EQ(main->cullingMask, 1u);
    // Nothing to hit: the picture is the background.
    auto picture = PictureRenderer::Render(main, 4, 2);
    ASSERT_NE(picture, nullptr);
    ExpectColor(picture->GetPixel(1, 1), Color{0.2f, 0.4f, 0.6f, 1.0f});

    // The counter camera, switched off in the file, takes over once on.
    auto* counterCam = Find<VirtualCamera>("Counter Cam");
    ASSERT_NE(counterCam, nullptr);
    EXPECT_FALSE(counterCam->enabled());
    counterCam->SetEnabled(true);
    // The takeover needs a step, and one short step must be enough: the main camera then holds the
    // virtual camera's full lens in place of its own 40, 0.5 and 200, with no blend in between.
    world.Step(0.02f);
    EXPECT_TRUE(counterCam->IsLive());
    EXPECT_FLOAT_EQ(main->fieldOfView, 35.0f);
    EXPECT_FLOAT_EQ(main->nearClipPlane, 0.2f);
    EXPECT_FLOAT_EQ(main->farClipPlane, 80.0f);

    // Two up and six out, turned a quarter about the counter, looking at it.
    const glm::vec3 counter(4, 0, 0);
    const glm::vec3 at = main->transform()->position();
    EXPECT_NEAR(at.y, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec2(at.x - counter.x, at.z - counter.z)), 6.0f, 1e-3f);
    // The whole horizontal distance of 6 lies along x, leaving z level with the counter, and that
    // is what shows the quarter turn. The absolute value accepts either side.
    EXPECT_NEAR(std::abs(at.x - counter.x), 6.0f, 1e-3f);
    // Both vectors have length 1, so a dot product of 1 means the camera looks straight at the
    // counter.
    EXPECT_NEAR(glm::dot(main->transform()->forward(), glm::normalize(counter - at)), 1.0f, 1e-4f);

    auto* noise = Find<CameraNoise>("Counter Cam");
    ASSERT_NE(noise, nullptr);
    EXPECT_FLOAT_EQ(noise->frequencyGain, 2.0f);
    EXPECT_FLOAT_EQ(noise->frequency, 1.5f);
    EXPECT_EQ(noise->rotationAmplitude, glm::vec3(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(noise->positionAmplitude, glm::vec3(0.1f, 0.0f, 0.0f));
    EXPECT_EQ(Find<OrbitalFollow>("Counter Cam")->bindingMode, OrbitalFollow::BindingMode::WorldSpace);
}

TEST_F(RenderContentTest, LightsRenderersParticlesAndVolumesCarryTheirFields) {
    auto* lamp = Find<Light>("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->type, Light::Type::Point);
    EXPECT_FLOAT_EQ(lamp->range, 6.0f);
    // Red at 2 shows that the final colour is not clamped to 1.
    ExpectColor(lamp->finalColor(), Color{2.0f, 1.0f, 0.5f, 1.0f});

    auto* shelf = Find<MeshRenderer>("Shelf");
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->mesh, "meshes/Shelf");
    // The bounds are kept for the particle check further down. They reach from -1 to 1 in x, 0.5
    // to 1.5 in y and 19.75 to 20.25 in z.
    const Bounds box = shelf->bounds();
    EXPECT_EQ(box.center, glm::vec3(0, 1, 20));
    EXPECT_EQ(box.extents, glm::vec3(1, 0.5f, 0.25f));
    auto* outline = Find<Outline>("Shelf");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->outlineMode, Outline::Mode::OutlineVisible);
    ExpectColor(outline->outlineColor, Color{1, 1, 0, 1});
    EXPECT_FLOAT_EQ(outline->outlineWidth, 5.0f);

    auto* tag = Find<SpriteRenderer>("Price Tag");
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(tag->sprite, nullptr);
    EXPECT_EQ(tag->sprite->width, 8);
    EXPECT_EQ(tag->sprite->height, 4);
    ExpectColor(tag->color, Color{1, 0, 0, 0.5f});

    // Twenty a second for the two seconds it runs, each born inside the shelf's bounds.
    auto* sparkles = Find<ParticleSystem>("Sparkles");
    ASSERT_NE(sparkles, nullptr);
    world.StepFrames(50, 0.02f);
    // Fifty steps of 0.02 s make one second and so twenty births. One either way is allowed
    // because summed float steps may fall just short of a birth or just past it.
    EXPECT_NEAR(sparkles->particleCount(), 20, 1);
    world.StepFrames(150, 0.02f);
    // Four seconds have passed by now, but births ended after two, at 2 * 20 = 40. The count holds
    // only while the authored lifetime outlasts this wait, so shortening it in the scene would
    // break the check.
    EXPECT_EQ(sparkles->particleCount(), 40);
    EXPECT_FALSE(sparkles->isEmitting());
    for (const ParticleSystem::Particle& p : sparkles->particles()) {
        EXPECT_TRUE(box.Contains(p.position)) << p.position.x << ", " << p.position.y << ", " << p.position.z;
    }

    auto* look = Find<Volume>("Look");
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->isGlobal);
    EXPECT_FLOAT_EQ(look->weight, 0.5f);
    EXPECT_FLOAT_EQ(look->priority, 2.0f);
    // The shared profile is read directly; asking for profile() would give the volume a copy of
    // its own.
    ASSERT_NE(look->sharedProfile, nullptr);
    EXPECT_EQ(look->sharedProfile->name, "Warm");
    EXPECT_FLOAT_EQ(look->sharedProfile->GetFloat("bloom.intensity"), 0.7f);
    EXPECT_TRUE(look->sharedProfile->GetBool("depthOfField.active"));
}

TEST_F(RenderContentTest, AuthoredClipsPlayOnTheirOwnOrWhenBound) {
    // Written in place, played when enabled.
    Transform* sign = GameObject::Find("Sign")->transform();
    // Half a second passes without a call to Play, so any movement comes from the clip starting by
    // itself.
    world.StepFrames(25, 0.02f);
    EXPECT_NEAR(sign->localPosition().x, 1.0f, 0.05f);

    // From its own file, waiting for a call.
    auto* buoy = Find<Animation>("Buoy");
    ASSERT_NE(buoy, nullptr);
    ASSERT_NE(buoy->clip, nullptr);
    EXPECT_EQ(buoy->clip->wrapMode, WrapMode::Loop);
    EXPECT_FALSE(buoy->isPlaying());
    // Going through the registered name checks that Play is open to bindings in content, which a
    // direct call would not show.
    CallBound(*buoy, "Play");
    EXPECT_EQ(buoy->CurrentClip(), "Bob");
    world.StepFrames(50, 0.02f);
    // One second into the clip the height is 0.5. The test further down that plays the same-named
    // clip as \"Float\" expects the same height after the same time.
    EXPECT_NEAR(buoy->transform()->localPosition().y, 0.5f, 0.02f);
    CallBound(*buoy, "Stop");
    EXPECT_FALSE(buoy->isPlaying());
}

// Works like the fixture above but loads the scene with shared materials and several clips.
class ShowroomTest : public testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(fs::path(__FILE__).parent_path() / "fixtures");
        ASSERT_TRUE(SceneManager::LoadScene("Showroom"));
    }
    World world;
};

TEST_F(ShowroomTest, MaterialsAreWrittenInPlaceOrNamedByPathAndCopiesShareThem) {
    auto* a = Find<MeshRenderer>("Shelf A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mesh, "meshes/Shelf");
    const auto& slots = a->sharedMaterials();
    // The slots are indexed right below, so a wrong count has to end the test here. Slot 0 is the
    // material written in the scene and slot 1 the one named by path.
    ASSERT_EQ(slots.size(), 2u);
    const Material& paint = *slots[0];
    EXPECT_EQ(paint.name, "Paint");
    EXPECT_EQ(paint.shader, "Lit");
    ExpectColor(paint.color(), Color{1, 0, 0, 1});
    EXPECT_FLOAT_EQ(paint.GetFloat("_Smoothness"), 0.5f);
    ExpectColor(a->BaseColor(), Color{1, 0, 0, 1});

    const Material& oak = *slots[1];
    EXPECT_EQ(oak.name, "Oak");
    ExpectColor(oak.color(), Color{0.6f, 0.4f, 0.2f, 1});
    ExpectColor(oak.GetColor("_EmissionColor"), Color{1, 0.5f, 0, 1});
    EXPECT_FLOAT_EQ(oak.GetFloat("_Smoothness"), 0.2f);
    EXPECT_EQ(oak.GetVector("_Tiling"), glm::vec4(2, 2, 0, 0));
    ASSERT_NE(oak.mainTexture(), nullptr);
    EXPECT_EQ(oak.mainTexture()->path, "sprites/PriceTag.png");
    EXPECT_EQ(oak.mainTexture()->width(), 8);
    // One file, one material for every renderer that names it.
    auto* b = Find<MeshRenderer>("Shelf B");
    ASSERT_EQ(b->sharedMaterials().size(), 1u);
    // This compares pointers, not values: naming the path twice must give the same object, so a
    // change to it reaches both shelves.
    EXPECT_EQ(b->sharedMaterials()[0], slots[1]);

    GameObject* copy = Instantiate(GameObject::Find("Shelf A"));
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    // The lists hold shared pointers, so equality means the very same materials and not
    // lookalikes. It must be checked before material() is called on the copy, since that call
    // replaces slot 0.
    EXPECT_EQ(copied->sharedMaterials(), slots);
    EXPECT_EQ(copied->mesh, "meshes/Shelf");
    // The copy's own material is its own: the original keeps its colour.
    copied->material()->SetColor(Color{0, 0, 1, 1});
    ExpectColor(copied->BaseColor(), Color{0, 0, 1, 1});
    ExpectColor(a->BaseColor(), Color{1, 0, 0, 1});
}

TEST_F(ShowroomTest, FurtherClipsPlayByNameAndCopiesKeepThemUnderTheirNames) {
    auto* flag = Find<Animation>("Flag");
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(flag->clip, nullptr);
    EXPECT_EQ(flag->clip->name, "Bob");
    ASSERT_EQ(flag->GetClipCount(), 2);
    // The states follow a fixed order, with the further clip ahead of the component's main clip.
    // The index checks here and on the copy rely on it.
    EXPECT_EQ(flag->states()[0]->name(), "Wave");
    EXPECT_EQ(flag->states()[0]->wrapMode, WrapMode::Loop);
    EXPECT_EQ(flag->states()[1]->name(), "Bob");
    EXPECT_FALSE(flag->isPlaying());

    ASSERT_TRUE(flag->Play("Wave"));
    // A quarter of a second into the clip the flag has turned 20 degrees about z.
    world.StepFrames(25, 0.01f);
    EXPECT_NEAR(flag->transform()->localEulerAngles().z, 20.0f, 0.5f);

    // A clip code adds under another name is copied under that name.
    flag->AddClip(flag->GetState("Bob")->clip(), "Float");
    GameObject* copy = Instantiate(flag->gameObject());
    auto* copied = copy->GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->GetClipCount(), 3);
    // The copy gets states of its own, but they point at the same clip objects as the original.
    EXPECT_EQ(copied->states()[0]->clip(), flag->states()[0]->clip());
    EXPECT_EQ(copied->clip, flag->clip);
    EXPECT_FALSE(copied->playAutomatically);
    ASSERT_TRUE(copied->Play("Float"));
    world.StepFrames(50, 0.02f);
    // \"Float\" is the \"Bob\" clip under another name, so one second of it must lift the copy to
    // 0.5.
    EXPECT_NEAR(copied->transform()->localPosition().y, 0.5f, 0.02f);
}

TEST(RenderContentErrorsTest, BadClipsAndProfilesFailTheSceneNamingTheField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Each row pairs a component, pasted into a small scene, with a piece of text the log must
    // contain. The two rows with the broken material load the same scene and check different parts
    // of the report: the fault in the material's file, and the field that names that file.
    const Case cases[] = {
        {R"({ "type": "Animation", "clip": { "name": "Slide" } })", "field \"clip\""},
        {R"({ "type": "Animation", "clip": 5 })", "a clip object or the content path"},
        {R"({ "type": "Animation", "clip": "animations/Missing" })", "field \"clip\""},
        {R"({ "type": "Volume", "sharedProfile": "postprocessing/Missing" })", "field \"sharedProfile\""},
        {R"({ "type": "Volume", "sharedProfile": "postprocessing/Broken" })", "bad or missing field 'name'"},
        {R"({ "type": "Light", "lightType": "Neon" })", "field \"lightType\": \"Neon\" is not a value of LightType"},
        {R"({ "type": "Animation", "clips": [ "animations/Missing" ] })", "field \"clips[0]\""},
        {R"({ "type": "MeshRenderer", "sharedMaterials": "materials/Oak" })", "field \"sharedMaterials\": expected an array"},
        {R"({ "type": "MeshRenderer", "sharedMaterials": [ { "colour": [1, 0, 0] } ] })",
         "field \"sharedMaterials[0].colour\": unknown key of a material"},
        {R"({ "type": "MeshRenderer", "sharedMaterials": [ { "floats": { "_Gloss": "high" } } ] })",
         "field \"sharedMaterials[0].floats._Gloss\": expected a number, got a string"},
        {R"({ "type": "MeshRenderer", "sharedMaterials": [ { "textures": { "_BaseMap": "sprites/None" } } ] })",
         "field \"sharedMaterials[0].textures._BaseMap\": cannot load the sprite"},
        {R"({ "type": "MeshRenderer", "sharedMaterials": [ 7 ] })", "a material object or the content path of one"},
        {R"({ "type": "MeshRenderer", "sharedMaterials": [ "materials/Missing" ] })",
         "field \"sharedMaterials[0]\": cannot load the material \"materials/Missing\""},
        // A fault inside a material's own file names that file, then the field that names it.
        {R"({ "type": "SpriteRenderer", "sharedMaterials": [ "materials/Broken" ] })",
         "materials/Broken.json: field \"color\": expected an array of 3 or 4 numbers, got a string"},
        {R"({ "type": "SpriteRenderer", "sharedMaterials": [ "materials/Broken" ] })",
         "component \"SpriteRenderer\", field \"sharedMaterials[0]\": the material \"materials/Broken\" cannot be read"},
    };
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const fs::path root = fs::temp_directory_path() / ("render_content_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "postprocessing");
    // The broken files are valid JSON with a missing or mistyped field, so the load gets past
    // parsing and reaches the field checks.
    std::ofstream(root / "postprocessing" / "Broken.json") << R"({ "settings": {} })";
    fs::create_directories(root / "materials");
    std::ofstream(root / "materials" / "Broken.json") << R"({ "color": "red" })";
    // The content root is static and outlives this test. The fixtures above set theirs again in
    // SetUp, so they do not depend on the order of the tests.
    Resources::SetContentRoot(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the scene is loaded. Opening it again replaces the previous case.
        std::ofstream(root / "scenes" / "Bad.json")
            << R"({ "scene": [ { "name": "Thing", "components": [ )" << c.component << " ] } ] }";
        World world;
        // World and capture are new for each case, so neither objects nor messages from the last
        // one can affect the result.
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene("Bad"));
        EXPECT_TRUE(log.Contains(c.expected)) << testing::PrintToString(log.Texts());
    }
    // The loop uses expectations and no asserts, so a failing case does not skip this removal.
    fs::remove_all(root);
}

} // namespace
