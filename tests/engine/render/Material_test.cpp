/*
 * Checks the render values that change while a game runs: materials, the tweens on them, light
 * colour, volume profiles and the quality level. The material tests follow a colour from the
 * shared material to a renderer's own copy and on to a property block laid over it. Tweens advance
 * with the World's steps, so their tests fix the step length and compare the colour reached with
 * one worked out by hand. Profiles are read from JSON text and from shipped files, with a
 * LogCapture catching what a refused one reports. The quality level belongs to no World, so its
 * test puts the old value back.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTween.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Volume.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

// Compares channel by channel, alpha included, and goes on after a mismatch so that one run
// reports all the channels that differ. The default tolerance only absorbs float rounding.
void ExpectColor(const Color& a, const Color& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
    EXPECT_NEAR(a.a, b.a, eps);
}

TEST(MaterialTest, OwnCopiesNeverLeakIntoTheSharedMaterial) {
    World world;
    auto wall = std::make_shared<Material>("Wall");
    wall->SetColor(kRed);
    auto trim = std::make_shared<Material>("Trim");
    auto* a = world.CreateGameObject("WallA")->AddComponent<MeshRenderer>();
    auto* b = world.CreateGameObject("WallB")->AddComponent<MeshRenderer>();
    // The wall material sits in both renderers, so a change that leaks out of a's copy would show
    // up in b.
    a->SetSharedMaterials({wall, trim});
    b->SetSharedMaterials({wall});

    // Through the shared list a change reaches every renderer of that material.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());

    // The renderer's own list copies each slot once.
    const auto own = a->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], wall);
    EXPECT_NE(own[1], trim);
    EXPECT_EQ(own[0]->name, "Wall (Instance)");
    EXPECT_EQ(a->materials()[0], own[0]); // not copied again
    // Asking for materials() has put the copies into the slots, so the shared list now returns
    // them too.
    EXPECT_EQ(a->sharedMaterials()[0], own[0]);
    own[0]->SetColor(kBlue);
    ExpectColor(wall->color(), kRed);
    ExpectColor(b->BaseColor(), kRed);
    ExpectColor(a->BaseColor(), kBlue);

    // Handing the list back keeps the copies; a foreign material is copied on the next ask.
    auto list = a->materials();
    list[1] = trim;
    // The list holds one copy this renderer already owns and one foreign material. Slot 0 must
    // keep its pointer, while slot 1 gets a fresh copy of trim.
    a->SetMaterials(list);
    EXPECT_EQ(a->materials()[0], own[0]);
    EXPECT_NE(a->materials()[1], trim);

    // Back to the shared material: the next ask copies again.
    a->SetSharedMaterial(wall);
    EXPECT_EQ(a->sharedMaterial(), wall);
    EXPECT_NE(a->material(), wall);
    // Red shows that the new copy was taken from wall and not from the earlier blue copy.
    ExpectColor(a->material()->color(), kRed);

    // A property block recolours one renderer and no material.
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    block.SetColor("_BaseColor", kGreen);
    b->SetPropertyBlock(block);
    EXPECT_TRUE(b->HasPropertyBlock());
    ExpectColor(b->BaseColor(), kGreen);
    ExpectColor(wall->color(), kRed);
    MaterialPropertyBlock read;
    // The caller passes in the block to be filled, and what comes back is the override, not the
    // material's colour.
    b->GetPropertyBlock(read);
    ExpectColor(read.GetColor(Shader::PropertyToID("_BaseColor")), kGreen);
}

TEST(MaterialTest, NamedPropertiesOfEveryKind) {
    Material floor("Floor");
    const int fade = Shader::PropertyToID("_FadeAmount");
    // A name maps to one id for good, so an id may be kept and mixed freely with the name: the
    // float below is set by id and read back by name.
    EXPECT_EQ(Shader::PropertyToID("_FadeAmount"), fade);
    EXPECT_EQ(Shader::PropertyName(fade), "_FadeAmount");
    EXPECT_EQ(Material::BaseColorId(), Shader::PropertyToID("_BaseColor"));
    ExpectColor(floor.color(), Color{1, 1, 1, 1});

    floor.SetFloat(fade, 0.25f);
    floor.SetVector("_Tilling", {2, 3, 0, 0});
    auto tiles = Texture2D::FromPath("textures/floor/tiles.png");
    floor.SetTexture("_StartTexture", tiles);
    // A null texture still counts as set. HasProperty tells it apart from a missing property,
    // since GetTexture returns null here as well.
    floor.SetTexture("_EndTexture", nullptr);
    EXPECT_FLOAT_EQ(floor.GetFloat("_FadeAmount"), 0.25f);
    EXPECT_EQ(floor.GetVector("_Tilling"), glm::vec4(2, 3, 0, 0));
    EXPECT_EQ(floor.GetTexture("_StartTexture")->path, "textures/floor/tiles.png");
    EXPECT_TRUE(floor.HasProperty("_EndTexture"));
    EXPECT_EQ(floor.GetTexture("_EndTexture"), nullptr);
    EXPECT_FALSE(floor.HasProperty("_Missing"));
    EXPECT_FLOAT_EQ(floor.GetFloat("_Missing"), 0.0f);
    EXPECT_FLOAT_EQ(floor.GetFloat("_Tilling"), 0.0f); // another kind reads as zero

    // Copying a material separates its values but shares its textures: the float changes in one of
    // them, while both hold the same texture pointer.
    Material copy(floor);
    copy.SetFloat(fade, 1.0f);
    EXPECT_FLOAT_EQ(floor.GetFloat(fade), 0.25f);
    EXPECT_EQ(copy.GetTexture("_StartTexture"), tiles);
}

TEST(MaterialTest, TweensMoveAColourOrAFloatAndAreReplacedNotQueued) {
    World world;
    auto paint = std::make_shared<Material>("Paint");
    paint->SetColor(kRed);
    auto t = MaterialTween::TweenColor(paint, kBlue, 0.4f, Material::BaseColorId(), MaterialTween::Linear);
    ASSERT_TRUE(t);
    int completed = 0;
    t->onComplete = [&] { ++completed; };
    EXPECT_TRUE(MaterialTween::IsTweening(*paint));
    // Two steps of 0.1 s are half of the 0.4 s, so red falls from 1 to 0.5 and blue rises from 0
    // to 0.5.
    world.StepFrames(2, 0.1f);
    ExpectColor(paint->color(), Color{0.5f, 0, 0.5f, 1});

    // A second change stops the first and starts from the colour reached.
    EXPECT_EQ(MaterialTween::KillAll(*paint), 1);
    auto second = MaterialTween::TweenColor(paint, kGreen, 0.2f, Material::BaseColorId(), MaterialTween::Linear);
    world.Step(0.1f);
    // The start was (0.5, 0, 0.5). Half of 0.2 s later each channel is midway to green: red and
    // blue at 0.25, green at 0.5.
    ExpectColor(paint->color(), Color{0.25f, 0.5f, 0.25f, 1});
    // This runs 0.2 s past the end; the colour must rest on the target and not overshoot.
    world.StepFrames(3, 0.1f);
    ExpectColor(paint->color(), kGreen);
    // The killed tween must not report completion, and the second one has no callback, so the
    // count is still zero.
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(second->active());
    EXPECT_FALSE(MaterialTween::IsTweening(*paint));

    // A float, with the default ease (fast start, slow end), and its completion.
    const int fade = Shader::PropertyToID("_FadeAmount");
    paint->SetFloat(fade, 0.0f);
    auto f = MaterialTween::TweenFloat(paint, fade, 1.0f, 0.3f);
    f->onComplete = [&] { ++completed; };
    world.Step(0.15f);
    // Half the time gives 0.75 where a linear ease would give 0.5, which fits 1 - (1 - 0.5)^2.
    EXPECT_NEAR(paint->GetFloat(fade), 0.75f, 1e-4f);
    world.Step(0.15f);
    EXPECT_FLOAT_EQ(paint->GetFloat(fade), 1.0f);
    EXPECT_EQ(completed, 1);

    // A zone's tip pulses its alpha back and forth for ever.
    auto tip = std::make_shared<Material>("Tip");
    tip->SetColor(Color{1, 1, 1, 0.2f});
    auto pulse = MaterialTween::TweenColor(tip, Color{1, 1, 1, 0.8f}, 0.2f, Material::BaseColorId(), MaterialTween::Linear);
    // A negative loop count repeats without end, and yoyo turns each repeat round. A leg lasts 0.2
    // s, so steps of 0.1 s land on the middle (0.5) and on the ends (0.8 and 0.2) in turn.
    pulse->loops = -1;
    pulse->yoyo = true;
    const float alphas[] = {0.5f, 0.8f, 0.5f, 0.2f, 0.5f, 0.8f};
    for (float alpha : alphas) {
        world.Step(0.1f);
        EXPECT_NEAR(tip->color().a, alpha, 1e-4f);
    }
    pulse->Kill();
    world.Step(0.1f);
    // Kill leaves the value where it was; had the pulse run on, this step would have brought alpha
    // back to 0.5.
    EXPECT_NEAR(tip->color().a, 0.8f, 1e-4f);
}

TEST(LightTest, TemperatureTintsTheColourAndIntensityScalesIt) {
    // White is met only approximately at 6600, hence the wider tolerance.
    ExpectColor(Light::TemperatureToColor(6600), Color{1, 1, 1, 1}, 0.02f);
    const Color warm = Light::TemperatureToColor(3000);
    EXPECT_FLOAT_EQ(warm.r, 1.0f);
    EXPECT_GT(warm.g, warm.b);
    EXPECT_LT(warm.b, 0.5f);
    const Color cold = Light::TemperatureToColor(12000);
    EXPECT_GT(cold.b, cold.r);

    World world;
    auto* light = world.CreateGameObject("Main Light")->AddComponent<Light>();
    light->intensity = 0.5f;
    ExpectColor(light->finalColor(), Color{0.5f, 0.5f, 0.5f, 1});
    light->useColorTemperature = true;
    light->colorTemperature = 3000;
    // Tint and intensity multiply, and alpha stays at 1 whatever the intensity is.
    ExpectColor(light->finalColor(), Color{0.5f * warm.r, 0.5f * warm.g, 0.5f * warm.b, 1});
}

TEST(VolumeTest, ProfilesLoadFromContentAndSwapOnTheVolume) {
    World world;
    auto* volume = world.CreateGameObject("Global Volume")->AddComponent<Volume>();
    // Setting keys are flat names with a dot in them, not nested objects. A colour of three
    // numbers gets alpha 1, and a key that is not there yields the default passed by the caller.
    auto hairing = VolumeProfile::FromJson(
        R"({"name": "Hairing", "settings": {"depthOfField.active": true, "depthOfField.focusDistance": 0.6,
                                            "vignette.color": [0.1, 0, 0]}})",
        "Hairing.json");
    ASSERT_TRUE(hairing);
    EXPECT_TRUE(hairing->GetBool("depthOfField.active"));
    EXPECT_FLOAT_EQ(hairing->GetFloat("depthOfField.focusDistance"), 0.6f);
    ExpectColor(hairing->GetColor("vignette.color"), Color{0.1f, 0, 0, 1});
    EXPECT_FLOAT_EQ(hairing->GetFloat("bloom.intensity", 2.0f), 2.0f);

    volume->sharedProfile = hairing;
    EXPECT_FALSE(volume->HasInstantiatedProfile());
    // The first call makes a copy for this volume and later calls return that same copy, so
    // writing 3.0 into it leaves the shared profile at 0.6.
    auto own = volume->profile();
    own->settings()["depthOfField.focusDistance"] = 3.0;
    EXPECT_FLOAT_EQ(hairing->GetFloat("depthOfField.focusDistance"), 0.6f);
    EXPECT_TRUE(volume->HasInstantiatedProfile());
    EXPECT_EQ(volume->profile(), own);

    // The looks the game swaps between ship with the content.
    for (const char* name : {"Default", "Hairing", "Tattooing"}) {
        auto shipped = VolumeProfile::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/postprocessing/" + name + ".json");
        ASSERT_TRUE(shipped) << name;
        // The name inside the file has to match the file name, so renaming a look means changing
        // both.
        EXPECT_EQ(shipped->name, name);
    }

    const char* bad[][2] = {{"[1, 2]", "is not valid JSON"},
                            {R"({"settings": {}})", "'name'"},
                            {R"({"name": "x", "settings": {"bloom": "strong"}})", "'settings.bloom'"}};
    for (const auto& c : bad) {
        // A new capture for each text keeps a message from an earlier row from satisfying this
        // one.
        LogCapture log;
        EXPECT_EQ(VolumeProfile::FromJson(c[0], "x.json"), nullptr);
        EXPECT_TRUE(log.Contains(c[1])) << c[0];
    }
}

TEST(QualityTest, LevelsByIndexWithinTheNames) {
    const int before = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    LogCapture log;
    // The size is one past the last valid index. The call must be refused with a log message and
    // leave the level at 0.
    QualitySettings::SetQualityLevel(static_cast<int>(QualitySettings::names.size()));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_TRUE(log.Contains("does not exist"));
    QualitySettings::SetQualityLevel(before);
}

} // namespace
