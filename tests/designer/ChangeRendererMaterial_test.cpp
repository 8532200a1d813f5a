/*
 * Drives the components that repaint walls and change floors, from a press on a part through the
 * job manager's chosen colour or texture to the material slot. A press reads the choice from the
 * manager at that moment, so the tests set the choice first and then raise the part's event.
 * Animated changes run as tweens on the material and advance only when the world is stepped, which
 * lets the tests compute the exact value after each frame. Further tests cover private copies of
 * shared materials, the interactable flags and the preview components.
 */
#include "tests/services/GameWorldFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "designer/ChangeRendererMaterialColor.h"
#include "designer/ChangeRendererMaterialTextureFade.h"
#include "designer/CopyMaterials.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/SetColor.h"
#include "designer/SetTexture.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTween.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace shopfloor::testing {
namespace {

using engine::Color;
using engine::Material;

// A fifth of a quarter second: an animation of 0.2 s takes four frames, and the expected values
// below are worked out from that.
constexpr float kFrame = 0.05f;
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

class ChangeRendererMaterialTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        paint = MakeAsset<DesignerColorData>();
        // The manager is given this asset once. Tests that change its colour later affect the next
        // press without telling the manager again.
        paint->Color = kBlue;
        manager->SetWallPaintingColor(paint);
    }

    template <class T>
    T* MakeAsset() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        // The vector owns the asset for the rest of the test, and the raw pointer stays valid when
        // the vector grows, because only the owning pointers move.
        assets.push_back(std::move(owned));
        return raw;
    }

    DesignerTextureData* MakeFloorTexture(const std::string& path) {
        auto* data = MakeAsset<DesignerTextureData>();
        data->texturePath = path;
        return data;
    }

    // An object drawn with the given slots, with one pressable part per slot below it.
    template <class Changer>
    Changer* MakeChanger(const std::vector<std::shared_ptr<Material>>& slots, std::vector<DesignerJobInteractablePart*>* parts = nullptr) {
        // The parts have to exist before the changer's first step, as it collects them when it
        // starts; parts added later would be missing from its list.
        engine::GameObject* go = world->CreateGameObject("Piece");
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(slots);
        for (size_t i = 0; i < slots.size(); ++i) {
            auto* part = world->CreateGameObject("Part" + std::to_string(i), go->transform())
                             ->AddComponent<DesignerJobInteractablePart>();
            // Part i carries the number of slot i, which is how a press on it finds the material
            // to change.
            part->index = static_cast<int>(i);
            if (parts) {
                parts->push_back(part);
            }
        }
        auto* changer = go->AddComponent<Changer>();
        world->Step(kFrame); // the changer starts and finds its parts
        return changer;
    }

    static std::shared_ptr<Material> Paint(const Color& color, const std::string& name = "Wall") {
        auto material = std::make_shared<Material>(name);
        material->SetColor(color);
        return material;
    }

    // A floor at rest: a fade amount of 0 shows the start texture, 1 would show the end texture,
    // and the empty end means no change is pending.
    static std::shared_ptr<Material> Floor(std::shared_ptr<engine::Texture2D> start) {
        auto material = std::make_shared<Material>("Floor");
        material->SetFloat("_FadeAmount", 0.0f);
        material->SetTexture("_StartTexture", std::move(start));
        material->SetTexture("_EndTexture", nullptr);
        return material;
    }

    DesignerJobManager* manager = nullptr;
    DesignerColorData* paint = nullptr;
    std::vector<std::unique_ptr<engine::DataAsset>> assets;
};

TEST_F(ChangeRendererMaterialTest, APressPaintsThePressedSlotAtOnceOrAnimatedAndTellsTheFollowers) {
    struct Case {
        const char* name;
        bool animated;
        Color afterOneFrame; // 0.05 s of a 0.2 s animation, out-quad eased: 0.4375 of the way
    };
    // One frame is a quarter of the 0.2 s. Out-quad gives 1 - 0.75 * 0.75 = 0.4375, so red falls
    // to 0.5625 and blue rises to 0.4375.
    const Case cases[] = {
        {"at once", false, kBlue},
        {"animated", true, Color{1 - 0.4375f, 0, 0.4375f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->AnimatedWallPaintChangeColor = c.animated;
        manager->AnimatedWallPaintChangeColorDuration = 0.2f;
        auto left = Paint(kRed, "Left");
        auto right = Paint(kWhite, "Right");
        std::vector<DesignerJobInteractablePart*> parts;
        auto* changer = MakeChanger<ChangeRendererMaterialColor>({left, right}, &parts);
        ASSERT_EQ(changer->parts.size(), 2u);
        int done = 0;
        changer->OnPartInteractionDone.Add([&] { ++done; });

        parts[0]->OnInteractionEvent.Raise(0);
        // Followers are told on the press itself, even when the colour is still on its way. The
        // same check after the animation makes sure that its end does not tell them again.
        EXPECT_EQ(done, 1);
        world->Step(kFrame);
        ExpectColor(left->color(), c.afterOneFrame);
        // Five more frames bring the total to 0.3 s, past the end of the 0.2 s animation.
        world->StepFrames(5, kFrame);
        ExpectColor(left->color(), kBlue);
        ExpectColor(right->color(), kWhite); // the other slot is another wall's
        EXPECT_EQ(done, 1);
    }
}

TEST_F(ChangeRendererMaterialTest, ASecondPressWithinTheAnimationGoesOnFromTheColourReached) {
    manager->AnimatedWallPaintChangeColor = true;
    manager->AnimatedWallPaintChangeColorDuration = 0.2f;
    auto wall = Paint(kRed);
    std::vector<DesignerJobInteractablePart*> parts;
    MakeChanger<ChangeRendererMaterialColor>({wall}, &parts);

    parts[0]->OnInteractionEvent.Raise(0);
    world->StepFrames(2, kFrame); // half the time: out-quad gives 0.75 of the way to blue
    ExpectColor(wall->color(), Color{0.25f, 0, 0.75f, 1});

    // Changes the asset which the manager already holds, so the next press picks up green.
    paint->Color = kGreen;
    parts[0]->OnInteractionEvent.Raise(0);
    EXPECT_TRUE(engine::MaterialTween::IsTweening(*wall));
    world->Step(kFrame); // 0.4375 of the way from the reached colour to green, no jump back to red
    // The second animation starts from red 0.25 and blue 0.75. With 0.5625 of that left after one
    // frame, red is about 0.141, blue about 0.422 and green 0.4375; a restart from red would give
    // a red of 0.5625.
    ExpectColor(wall->color(), Color{0.25f * 0.5625f, 0.4375f, 0.75f * 0.5625f, 1});
    world->StepFrames(10, kFrame);
    ExpectColor(wall->color(), kGreen);
    EXPECT_FALSE(engine::MaterialTween::IsTweening(*wall));
}

// Initialisation and automatic painting set colours at once; an animation left running on the
// material would paint over them on the next frames.
TEST_F(ChangeRendererMaterialTest, AnInstantColourStopsARunningAnimation) {
    // The setters are plain function pointers, which works because the lambdas capture nothing;
    // the changer and the colour come in as arguments.
    struct Case {
        const char* name;
        void (*set)(ChangeRendererMaterialColor&, const Color&);
    };
    const Case cases[] = {
        {"SetMaterialColor", [](ChangeRendererMaterialColor& c, const Color& v) { c.SetMaterialColor(0, v); }},
        {"static SetMaterialColor",
         [](ChangeRendererMaterialColor& c, const Color& v) {
             ChangeRendererMaterialColor::SetMaterialColor(c.renderer.Get(), 0, v);
         }},
        {"ChangeMaterialColor not fading",
         [](ChangeRendererMaterialColor& c, const Color& v) { c.ChangeMaterialColor(0, v, false, 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto wall = Paint(kRed);
        auto* changer = MakeChanger<ChangeRendererMaterialColor>({wall});
        changer->ChangeMaterialColor(0, kBlue, true, 0.3f);
        world->Step(kFrame);
        c.set(*changer, kGreen);
        // The stopped animation had 0.25 s to go. These 0.5 s are more than enough for a surviving
        // one to finish and turn the wall blue.
        world->StepFrames(10, kFrame);
        ExpectColor(wall->color(), kGreen);
        EXPECT_FALSE(engine::MaterialTween::IsTweening(*wall));
    }
}

TEST_F(ChangeRendererMaterialTest, MissingSlotsAndColoursLogAndChangeNothing) {
    engine::LogCapture log;
    auto wall = Paint(kRed);
    std::vector<DesignerJobInteractablePart*> parts;
    auto* changer = MakeChanger<ChangeRendererMaterialColor>({wall}, &parts);
    int done = 0;
    changer->OnPartInteractionDone.Add([&] { ++done; });

    // The only slot is 0, so 3 lies past the end and -1 before the start. Both are refused with
    // the same message, hence the count of 2; the null renderer has a message of its own.
    changer->SetMaterialColor(3, kBlue);
    changer->ChangeMaterialColor(-1, kBlue, true, 0.3f);
    ChangeRendererMaterialColor::SetMaterialColor(nullptr, 0, kBlue);
    EXPECT_EQ(log.Count("missing material slot"), 2);
    EXPECT_TRUE(log.Contains("SetMaterialColor without a renderer"));

    manager->SetWallPaintingColor(nullptr);
    parts[0]->OnInteractionEvent.Raise(0);
    EXPECT_TRUE(log.Contains("without a painting colour"));
    // A press without a colour paints nothing, so followers must not hear that the work is done.
    EXPECT_EQ(done, 0);
    ExpectColor(wall->color(), kRed);
}

// Walls authored with one material recolour together unless each carries its own copies.
TEST_F(ChangeRendererMaterialTest, OnlyARendererWithCopiedMaterialsIsRecolouredAlone) {
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied" : "shared");
        auto shared = Paint(kRed);
        auto trim = Paint(kWhite, "Trim");
        auto* neighbour = world->CreateGameObject("Neighbour")->AddComponent<engine::MeshRenderer>();
        // Both renderers hold the same two material objects, so painting through one is seen
        // through the other until the copies are made.
        neighbour->SetSharedMaterials({shared, trim});

        engine::GameObject* go = world->CreateGameObject("Wall");
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterials({shared, trim});
        if (copied) {
            // Copies are made when the component starts, in the step below, and so before the
            // colour is set.
            go->AddComponent<CopyMaterials>();
        }
        auto* changer = go->AddComponent<ChangeRendererMaterialColor>();
        world->Step(kFrame);

        changer->SetMaterialColor(0, kBlue);
        ExpectColor(renderer->sharedMaterials()[0]->color(), kBlue);
        ExpectColor(neighbour->sharedMaterials()[0]->color(), copied ? kRed : kBlue);
        // The trim was not painted, yet its slot is replaced too when copying: all slots get
        // copies, not just the one being recoloured.
        EXPECT_EQ(renderer->sharedMaterials()[1] == trim, !copied);
    }
}

TEST_F(ChangeRendererMaterialTest, CopyingTwiceKeepsTheCopiesAndAnAuthoredRendererIsUsed) {
    auto wall = Paint(kRed);
    auto* target = world->CreateGameObject("Target")->AddComponent<engine::MeshRenderer>();
    target->SetSharedMaterials({wall, nullptr});
    auto* copier = world->CreateGameObject("Copier")->AddComponent<CopyMaterials>();
    // Set before the first step, in which the copying happens. The copier's own object has no
    // renderer, so the work can only reach the assigned one.
    copier->renderer = target;
    world->Step(kFrame);

    // Held by a shared pointer, so the first copy stays alive and a later material cannot appear
    // at the same address and pass the comparison by chance.
    const std::shared_ptr<Material> first = target->sharedMaterials()[0];
    ASSERT_NE(first, wall);
    ExpectColor(first->color(), kRed);
    // An empty slot stays empty and keeps its place, so the slot numbers do not shift.
    EXPECT_EQ(target->sharedMaterials()[1], nullptr);
    // Repeats the copying both through the component and through the static function. A second
    // copy would drop any colour already set by way of the first one.
    copier->Copy();
    CopyMaterials::Copy(target);
    EXPECT_EQ(target->sharedMaterials()[0], first);

    engine::LogCapture log;
    world->CreateGameObject("Bare")->AddComponent<CopyMaterials>();
    world->Step(kFrame);
    EXPECT_TRUE(log.Contains("CopyMaterials without a renderer"));
}

// Adds a single floor slot whose start texture is the old picture, and a fade of four frames. The
// material is held here as well as by the renderer, so tests can read its properties even after
// the changer is gone.
class FloorFadeTest : public ChangeRendererMaterialTest {
protected:
    void SetUp() override {
        ChangeRendererMaterialTest::SetUp();
        manager->AnimatedFloorChangeDuration = 0.2f;
        oldPicture = engine::Texture2D::FromPath("textures/floor/old.png");
        first = MakeFloorTexture("textures/floor/first.png");
        second = MakeFloorTexture("textures/floor/second.png");
        material = Floor(oldPicture);
        std::vector<DesignerJobInteractablePart*> parts;
        changer = MakeChanger<ChangeRendererMaterialTextureFade>({material}, &parts);
        part = parts[0];
    }

    // The texture has to be chosen before the event is raised, as the press takes whatever the
    // manager holds at that moment.
    void Press(DesignerTextureData* floor) {
        manager->SetFloorChangeTexture(floor);
        part->OnInteractionEvent.Raise(0);
    }
    std::shared_ptr<engine::Texture2D> Start() const { return material->GetTexture("_StartTexture"); }
    std::shared_ptr<engine::Texture2D> End() const { return material->GetTexture("_EndTexture"); }
    float Amount() const { return material->GetFloat("_FadeAmount"); }

    std::shared_ptr<engine::Texture2D> oldPicture;
    DesignerTextureData* first = nullptr;
    DesignerTextureData* second = nullptr;
    std::shared_ptr<Material> material;
    ChangeRendererMaterialTextureFade* changer = nullptr;
    DesignerJobInteractablePart* part = nullptr;
};

TEST_F(FloorFadeTest, AFloorChangedTwiceFadesFromThePictureShownMost) {
    struct Case {
        const char* name;
        int framesOfFirstFade; // of 4 frames in 0.2 s
        bool startsFromFirst;
    };
    // Unlike the wall colours, the floor fades linearly, so each frame adds a quarter. Cut at 2
    // frames the amount is 0.5 and the new picture already counts as the one shown; at 1 frame it
    // is 0.25 and the old one stays the start.
    const Case cases[] = {
        {"first fade completed", 6, true},
        {"cut at three quarters", 3, true},
        {"cut at a half", 2, true},
        {"cut at a quarter", 1, false},
        {"cut at once", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one material, and the case before left the second picture as its start,
        // so the resting state is set up again.
        material->SetFloat("_FadeAmount", 0.0f);
        material->SetTexture("_StartTexture", oldPicture);
        material->SetTexture("_EndTexture", nullptr);

        Press(first);
        EXPECT_EQ(End(), first->Texture());
        EXPECT_TRUE(changer->IsFading(0));
        world->StepFrames(c.framesOfFirstFade, kFrame);

        Press(second);
        EXPECT_EQ(Start(), c.startsFromFirst ? first->Texture() : oldPicture);
        EXPECT_EQ(End(), second->Texture());
        // The fade begins again from 0, because the picture shown most has just become the start
        // texture.
        EXPECT_FLOAT_EQ(Amount(), 0.0f);
        world->Step(kFrame);
        EXPECT_NEAR(Amount(), 0.25f, 1e-4f);

        // With the frame above these make five, one more than the fade needs, so its end has been
        // handled as well.
        world->StepFrames(4, kFrame);
        EXPECT_FLOAT_EQ(Amount(), 1.0f);
        // When a fade completes, its end texture moves into the start slot, ready for the next
        // change.
        EXPECT_EQ(Start(), second->Texture()); // a later change starts from it
        EXPECT_FALSE(changer->IsFading(0));
    }
}

// A floor set at once while a fade runs (initialisation, automatic work) must keep its picture:
// the fade's end would otherwise move the emptied end texture into the start.
TEST_F(FloorFadeTest, SettingAFloorAtOnceStopsARunningFade) {
    Press(first);
    world->Step(kFrame);

    auto shown = engine::Texture2D::FromPath("textures/floor/shown.png");
    // These are the calls that put a floor in place without a fade. The one started above still
    // has three of its four frames to run.
    changer->SetMaterialTextureFadeAmount(0, 0.0f);
    changer->SetStartTexture(0, shown);
    changer->SetEndTexture(0, nullptr);
    changer->SetTillingTexture(0, 2.0f, 3.0f);
    EXPECT_FALSE(changer->IsFading(0));
    // The 0.5 s stepped here outlast the rest of the fade. If it still ran, its end would
    // overwrite the shown picture and the amount would climb to 1.
    world->StepFrames(10, kFrame);

    EXPECT_FLOAT_EQ(Amount(), 0.0f);
    EXPECT_EQ(Start(), shown);
    EXPECT_EQ(End(), nullptr);
    // The two factors land in the first two components of both vectors, so the noise of the fade
    // is scaled along with the picture.
    EXPECT_EQ(material->GetVector(ChangeRendererMaterialTextureFade::Tilling()), glm::vec4(2, 3, 0, 0));
    EXPECT_EQ(material->GetVector(ChangeRendererMaterialTextureFade::NoiseTilling()), glm::vec4(2, 3, 0, 0));
}

TEST_F(FloorFadeTest, AuthoredPropertyNamesAreTheOnesWritten) {
    auto custom = std::make_shared<Material>("Custom floor");
    auto* other = MakeChanger<ChangeRendererMaterialTextureFade>({custom});
    // The names are set before anything is written; the default names must not appear on the
    // material at all, as the last check shows.
    other->SetFadeAmountPropertyId("_Blend");
    other->SetStartTexturePropertyId("_From");
    other->SetEndTexturePropertyId("_To");
    other->SetStartTexture(0, oldPicture);
    other->SetEndTexture(0, first->Texture());
    // A fade of 0.1 s takes two frames, and the third one stepped leaves no doubt that its end was
    // handled.
    other->ChangeMaterialTextureFadeAmount(0, 0.1f);
    world->StepFrames(3, kFrame);
    EXPECT_FLOAT_EQ(custom->GetFloat("_Blend"), 1.0f);
    // The end texture has moved into the start under its custom name, so the completion of a fade
    // follows the authored names too.
    EXPECT_EQ(custom->GetTexture("_From"), first->Texture());
    EXPECT_FALSE(custom->HasProperty("_FadeAmount"));
}

// The house is torn down with fades and presses in flight.
TEST_F(FloorFadeTest, ADestroyedChangerNeitherFadesNorAnswersPresses) {
    Press(first);
    world->Step(kFrame);
    // Destroying the whole object takes the changer with it, but the material lives on in the
    // fixture, where a tween left behind could still write to it.
    world->Destroy(changer->gameObject());
    world->Step(kFrame);
    EXPECT_FALSE(engine::MaterialTween::IsTweening(*material));
    // The fade was cut before its end, so the first picture must not have been moved into the
    // start slot.
    EXPECT_EQ(Start(), oldPicture);

    std::vector<DesignerJobInteractablePart*> parts;
    auto wall = Paint(kRed);
    auto* painter = MakeChanger<ChangeRendererMaterialColor>({wall}, &parts);
    // Only the component goes this time. Its object and the part stay, so the press below still
    // raises an event, which must find no handler of the destroyed painter.
    world->Destroy(painter);
    world->Step(kFrame);
    parts[0]->OnInteractionEvent.Raise(0);
    ExpectColor(wall->color(), kRed);
}

TEST_F(ChangeRendererMaterialTest, InteractableFlagsReachThePartsOnTheObjectAndBelowIt) {
    engine::GameObject* go = world->CreateGameObject("Wall");
    // One slot but two parts: the list of parts is built from the objects, not from the number of
    // materials.
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({Paint(kRed)});
    auto* own = go->AddComponent<DesignerJobInteractablePart>();
    auto* child = world->CreateGameObject("Trim", go->transform())->AddComponent<DesignerJobInteractablePart>();
    auto* changer = go->AddComponent<ChangeRendererMaterialColor>();
    world->Step(kFrame);
    ASSERT_EQ(changer->parts.size(), 2u);
    // The part on the object itself comes before those below it, and the positions used further
    // down rely on this order.
    EXPECT_EQ(changer->parts[0].Get(), own);
    EXPECT_EQ(changer->parts[1].Get(), child);

    changer->SetInteractable(false);
    EXPECT_FALSE(own->CanInteract);
    EXPECT_FALSE(child->CanInteract);
    // The number is a position in the parts list, so 1 means the child. The object's own part
    // keeps the false from the call before.
    changer->SetInteractablePart(true, 1);
    EXPECT_FALSE(own->CanInteract);
    EXPECT_TRUE(child->CanInteract);

    engine::LogCapture log;
    // With two parts the valid positions are 0 and 1, so 2 is the first one past the end; it is
    // logged and no flag changes.
    changer->SetInteractablePart(true, 2);
    EXPECT_TRUE(log.Contains("no interactable part at position 2"));
    EXPECT_FALSE(own->CanInteract);
}

TEST_F(ChangeRendererMaterialTest, PreviewsMakeOneCopyOfSlotZeroAndReuseIt) {
    auto base = Paint(kWhite, "Preview");
    auto second = Paint(kWhite, "Second");

    engine::GameObject* colourPreview = world->CreateGameObject("Colour preview");
    auto* model = world->CreateGameObject("Model", colourPreview->transform())->AddComponent<engine::MeshRenderer>();
    model->SetSharedMaterials({base, second});
    // The colour preview sits on the parent and works on the renderer of its child, whereas the
    // texture preview further down sits on the renderer's own object.
    auto* setColor = colourPreview->AddComponent<SetColor>();

    auto* red = MakeAsset<DesignerColorData>();
    red->Color = kRed;
    setColor->Set(red);
    // The first Set replaces slot 0 with a copy. The base material is used by both previews in
    // this test, so painting it directly would show in the other one.
    const std::shared_ptr<Material> copy = model->sharedMaterials()[0];
    ASSERT_NE(copy, base);
    setColor->Set(paint);
    // The second colour goes into the existing copy; a preview which copied on each choice would
    // pile up materials while the player browses.
    EXPECT_EQ(model->sharedMaterials()[0], copy);
    ExpectColor(copy->color(), kBlue);
    ExpectColor(base->color(), kWhite);
    // Only slot 0 belongs to the preview, so the second slot still holds the very object it was
    // given.
    EXPECT_EQ(model->sharedMaterials()[1], second);

    auto* tile = world->CreateGameObject("Texture preview")->AddComponent<engine::MeshRenderer>();
    tile->SetSharedMaterials({base});
    auto* setTexture = tile->gameObject()->AddComponent<SetTexture>();
    auto* oak = MakeFloorTexture("textures/floor/oak.png");
    auto* tiles = MakeFloorTexture("textures/floor/tiles.png");
    setTexture->Set(oak);
    const std::shared_ptr<Material> textured = tile->sharedMaterials()[0];
    setTexture->Set(tiles);
    EXPECT_EQ(tile->sharedMaterials()[0], textured);
    EXPECT_EQ(textured->mainTexture(), tiles->Texture());
    // The texture went into the tile's copy, and the shared base still has no picture.
    EXPECT_EQ(base->mainTexture(), nullptr);

    // Without a child, or a renderer on it, a colour preview does nothing.
    auto* empty = world->CreateGameObject("Empty")->AddComponent<SetColor>();
    // Nothing is compared here: getting through both calls is the check. The first finds no child
    // at all, the second a child that has no renderer.
    empty->Set(red);
    world->CreateGameObject("Bare child", empty->transform());
    empty->Set(red);
}

} // namespace
} // namespace shopfloor::testing
