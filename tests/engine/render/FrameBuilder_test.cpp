/*
 * Builds frames from small scenes and checks the data they hold for drawing: matrices, batches,
 * bounds, lights, outlines, particles and post settings. The fixture owns one world, one builder
 * and one frame, and a test places objects, calls Build and inspects the frame. The same frame is
 * filled again by a later Build, so a test can change one thing and see old content disappear or
 * buffers stay. Enabling and disabling take effect at the next Build, while destroyed objects need
 * a world step before they are fully gone. Screen size and quality level are global and are
 * restored after use.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Volume.h"
#include "engine/ui/Screen.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A world with a main camera at the origin looking along +Z, sized as the target.
class FrameBuilderTest : public ::testing::Test {
protected:
    // The screen gets the same size as the default build target, so pixels from WorldToScreenPoint
    // can be compared directly with pixels computed from the frame.
    void SetUp() override {
        Screen::width = kWidth;
        Screen::height = kHeight;
        GameObject* go = world.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        camera = go->AddComponent<Camera>();
    }
    void TearDown() override { Screen::Reset(); }

    // The position is a world position even when a parent is given. Without a material the piece
    // takes the shared wood one, so such pieces differ only in place and mesh.
    MeshRenderer* Piece(const std::string& name, glm::vec3 at, std::shared_ptr<Material> material = nullptr,
                        const std::string& mesh = "Cube", Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(name, parent);
        go->transform()->SetPosition(at);
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->SetSharedMaterial(material ? std::move(material) : wood);
        return renderer;
    }

    // Makes a new material on each call, so two pieces share one only when the same pointer is
    // passed. An alpha below 1 puts the piece in a transparent batch.
    static std::shared_ptr<Material> Colour(float r, float g, float b, float a = 1.0f) {
        auto m = std::make_shared<Material>("Paint");
        m->SetColor(Color{r, g, b, a});
        return m;
    }

    // Refills the fixture's frame and returns a reference to it, so references and pointers into
    // an earlier build should not be relied on after the next call.
    const SceneFrame& Build(int width = kWidth, int height = kHeight) {
        builder.Build(world, width, height, frame);
        return frame;
    }

    // Declared first and therefore destroyed last, after the builder and the frame that were
    // filled from it.
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Material> wood = Colour(0.6f, 0.4f, 0.2f);
    FrameBuilder builder;
    SceneFrame frame;
};

// Where projection * view puts a world point, in pixels of the target.
glm::vec2 Project(const SceneFrame& f, glm::vec3 p) {
    const glm::vec4 clip = f.projection * f.view * glm::vec4(p, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip.x, clip.y) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(f.width), (ndc.y + 1.0f) * 0.5f * static_cast<float>(f.height)};
}

TEST_F(FrameBuilderTest, CubeCentreLandsOnThePixelTheCameraGives) {
    struct Case {
        glm::vec3 cameraAt;
        glm::vec3 cameraEuler;
        float fov;
        glm::vec3 cube;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {0, 0, 5}},
        {{0, 0, 0}, {0, 0, 0}, 60, {1.5f, -0.7f, 4}},  // right and down stay right and down
        {{2, 3, -4}, {30, 45, 0}, 50, {4, 1, 0}},     // looking down and to the right
        {{-1, 1.7f, 2}, {10, -120, 5}, 75, {-5, 1, -1}}, // turned round, with a roll
    };
    for (const Case& c : cases) {
        camera->transform()->SetPosition(c.cameraAt);
        camera->transform()->SetEulerAngles(c.cameraEuler);
        camera->fieldOfView = c.fov;
        MeshRenderer* cube = Piece("Cube", c.cube);
        Build();
        ASSERT_TRUE(frame.hasCamera);
        ASSERT_EQ(frame.InstanceCount(), 1u);
        // The fourth column of a model matrix is its translation, which for this cube is its
        // centre.
        const glm::vec3 centre(frame.batches[0].instances[0].model[3]);
        const glm::vec3 expected = camera->WorldToScreenPoint(centre);
        // A point behind the camera can also divide to plausible pixels, so the depth is checked
        // before the positions are compared.
        ASSERT_GT(expected.z, 0.0f) << "the case's cube must be in front of the camera";
        const glm::vec2 drawn = Project(frame, centre);
        EXPECT_NEAR(drawn.x, expected.x, 0.05f) << "camera at " << c.cameraAt.x << "," << c.cameraAt.y << "," << c.cameraAt.z;
        EXPECT_NEAR(drawn.y, expected.y, 0.05f);
        // In front of the camera is inside GL's depth range.
        const glm::vec4 clip = frame.projection * frame.view * glm::vec4(centre, 1.0f);
        EXPECT_GT(clip.w, 0.0f);
        EXPECT_LT(std::abs(clip.z / clip.w), 1.0f);
        // The cube is removed and a step taken before the next case, which expects exactly one
        // instance.
        world.Destroy(cube->gameObject());
        world.Step(kFrame);
    }
}

TEST_F(FrameBuilderTest, ProjectionTakesTheTargetsShapeAndTheCameraLens) {
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 200.0f;
    camera->backgroundColor = Color{0.1f, 0.2f, 0.3f, 1.0f};
    camera->transform()->SetPosition({1, 2, 3});
    // A picture of a camera with its own target size, drawn at that size.
    camera->SetTargetSize(300, 300);
    Piece("Cube", {2.5f, 1.0f, 9.0f});
    // Both sizes have to agree: WorldToScreenPoint answers in the camera's own pixels, while
    // Project uses the frame's width and height.
    Build(300, 300);
    const glm::vec3 centre(frame.batches[0].instances[0].model[3]);
    const glm::vec3 expected = camera->WorldToScreenPoint(centre);
    const glm::vec2 drawn = Project(frame, centre);
    EXPECT_NEAR(drawn.x, expected.x, 0.05f);
    EXPECT_NEAR(drawn.y, expected.y, 0.05f);
    EXPECT_FLOAT_EQ(frame.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(frame.farClip, 200.0f);
    EXPECT_EQ(frame.cameraPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(frame.clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(frame.width, 300);
    EXPECT_EQ(frame.height, 300);
}

TEST_F(FrameBuilderTest, WithoutAMainCameraOnlyTheClearColourIsLeft) {
    Piece("Cube", {0, 0, 5});
    Build();
    // This first build fills the frame, so the checks after the second one show that old batches
    // and bounds are cleared.
    EXPECT_EQ(frame.InstanceCount(), 1u);
    camera->SetEnabled(false);
    Build();
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_TRUE(frame.batches.empty());
    EXPECT_FALSE(frame.hasDrawnBounds);
}

TEST_F(FrameBuilderTest, OnlyLiveRenderersOnTheCamerasLayersAreDrawn) {
    // One way of taking a renderer out of the picture, with text that names it when a check fails.
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&, World&)> hide;
    };
    const Case cases[] = {
        {"a layer the camera leaves out", [](MeshRenderer& r, World&) { r.gameObject()->SetLayer(3); }},
        {"an inactive object", [](MeshRenderer& r, World&) { r.gameObject()->SetActive(false); }},
        {"a disabled renderer", [](MeshRenderer& r, World&) { r.SetEnabled(false); }},
        {"an inactive parent",
         [](MeshRenderer& r, World& w) {
             GameObject* parent = w.CreateGameObject("Parent");
             // The parent is still active when the piece is attached; switching it off afterwards
             // hides the child without touching the child's own flag.
             r.transform()->SetParent(parent->transform());
             parent->SetActive(false);
         }},
        {"an object being destroyed", [](MeshRenderer& r, World& w) { w.Destroy(r.gameObject()); }},
        {"a renderer being destroyed", [](MeshRenderer& r, World& w) { w.Destroy(&r); }},
    };
    // Clears bit 3 of the mask and leaves the others set, so layer 3 is the one left out.
    camera->cullingMask = ~(1u << 3);
    Piece("Kept", {0, 0, 5});
    for (const Case& c : cases) {
        MeshRenderer* hidden = Piece("Hidden", {1, 0, 5}, Colour(1, 0, 0));
        // Two instances before hiding prove that the piece was drawable and that the change below
        // is what removes it.
        Build();
        ASSERT_EQ(frame.InstanceCount(), 2u) << c.what;
        c.hide(*hidden, world);
        // No step is taken after hiding, so even an object or component that is only marked for
        // destruction must be left out already.
        Build();
        EXPECT_EQ(frame.InstanceCount(), 1u) << c.what;
        // The wood colour shows that the survivor is the kept piece and not the red one.
        EXPECT_EQ(frame.batches[0].instances[0].color, glm::vec4(0.6f, 0.4f, 0.2f, 1.0f)) << c.what;
        // The two destroying cases have already dealt with the renderer, and its object must not
        // be reached through it any more.
        if (IsLive(hidden)) {
            world.Destroy(hidden->gameObject());
        }
        world.Step(kFrame);
    }
}

TEST_F(FrameBuilderTest, CopiesShareABatchByShapeTextureAndBlend) {
    auto glass = Colour(0.8f, 0.9f, 1.0f, 0.4f);
    auto oak = Colour(0.5f, 0.3f, 0.1f);
    // The texture is the only thing that sets the crate's batch apart from the plain cubes, since
    // a different colour alone does not split a batch.
    oak->SetMainTexture(Texture2D::FromPath("sprites/Oak.png", 4, 4));
    Piece("GlassNear", {0, 0, 3}, glass);
    Piece("ShelfA", {0, 0, 5});
    Piece("GlassFar", {0, 0, 9}, glass);
    Piece("ShelfB", {1, 0, 5}, Colour(0.1f, 0.1f, 0.1f)); // another colour, same batch
    Piece("Ball", {2, 0, 5}, nullptr, "Sphere");
    Piece("Crate", {3, 0, 5}, oak);
    Piece("GlassMiddle", {0, 0, 6}, glass);
    Build();
    // Seven pieces make four batches: two plain cubes, one sphere, one textured cube and three
    // glass cubes. The opaque ones keep the order in which their first piece was added.
    ASSERT_EQ(frame.batches.size(), 4u);
    const DrawBatch& cubes = frame.batches[0];
    EXPECT_EQ(cubes.mesh, MeshShape::Cube);
    EXPECT_EQ(cubes.texture, nullptr);
    EXPECT_FALSE(cubes.transparent);
    EXPECT_EQ(cubes.instances.size(), 2u);
    EXPECT_EQ(frame.batches[1].mesh, MeshShape::Sphere);
    EXPECT_EQ(frame.batches[2].texture, oak->mainTexture());
    EXPECT_FALSE(frame.batches[2].transparent);
    const DrawBatch& blended = frame.batches.back();
    ASSERT_TRUE(blended.transparent);
    // The glass pieces were added at depths 3, 9 and 6, so neither adding order nor its reverse
    // would pass the checks below.
    ASSERT_EQ(blended.instances.size(), 3u);
    // Back to front from the camera at the origin.
    EXPECT_FLOAT_EQ(blended.instances[0].model[3].z, 9.0f);
    EXPECT_FLOAT_EQ(blended.instances[1].model[3].z, 6.0f);
    EXPECT_FLOAT_EQ(blended.instances[2].model[3].z, 3.0f);
    EXPECT_FLOAT_EQ(blended.instances[0].color.w, 0.4f);
}

TEST_F(FrameBuilderTest, TransparentBatchesComeBackToFrontAfterTheOpaqueOnes) {
    // The near piece is added first and the wall last, so the expected order cannot come from
    // creation. The wall is also the farthest, which shows that opaque pieces lead whatever their
    // distance.
    Piece("NearGlassBall", {0, 0, 3}, Colour(1, 1, 1, 0.5f), "Sphere");
    Piece("FarGlassCube", {0, 0, 20}, Colour(1, 1, 1, 0.5f));
    Piece("Wall", {0, 0, 30});
    Build();
    ASSERT_EQ(frame.batches.size(), 3u);
    EXPECT_FALSE(frame.batches[0].transparent);
    EXPECT_EQ(frame.batches[1].mesh, MeshShape::Cube);
    EXPECT_TRUE(frame.batches[1].transparent);
    EXPECT_EQ(frame.batches[2].mesh, MeshShape::Sphere);
}

TEST_F(FrameBuilderTest, PropertyBlockColourWinsOverTheMaterial) {
    MeshRenderer* tinted = Piece("Tinted", {0, 0, 5});
    MaterialPropertyBlock block;
    // The override is keyed by the material's base colour property and lives on the renderer, so
    // other users of the same wood material keep theirs.
    block.SetColor(Material::BaseColorId(), Color{0.0f, 1.0f, 0.0f, 1.0f});
    tinted->SetPropertyBlock(block);
    Build();
    ASSERT_EQ(frame.InstanceCount(), 1u);
    EXPECT_EQ(frame.batches[0].instances[0].color, glm::vec4(0, 1, 0, 1));
    // The shared material itself is untouched.
    EXPECT_FLOAT_EQ(wood->color().r, 0.6f);
}

TEST_F(FrameBuilderTest, ModelLaysTheUnitShapeOnTheRenderersBounds) {
    MeshRenderer* box = Piece("Box", {1, 2, 10});
    box->transform()->SetLocalScale({2, 1, 1});
    // Bounds take a centre and half sizes. The box is therefore 1 by 1 by 2 in local space, with
    // its centre half a unit above the object's origin.
    box->localBounds = Bounds{glm::vec3(0, 0.5f, 0), glm::vec3(0.5f, 0.5f, 1.0f)};
    Build();
    const glm::mat4& model = frame.batches[0].instances[0].model;
    // The local centre (0, 0.5, 0) scaled by (2, 1, 1) and moved by (1, 2, 10) gives (1, 2.5, 10).
    EXPECT_EQ(glm::vec3(model * glm::vec4(0, 0, 0, 1)), glm::vec3(1, 2.5f, 10));
    // The unit cube's corner lands on the bounds' corner, scaled by the object.
    EXPECT_EQ(glm::vec3(model * glm::vec4(0.5f, 0.5f, 0.5f, 1)), glm::vec3(1 + 2 * 0.5f, 3.0f, 11.0f));
    ASSERT_TRUE(frame.hasDrawnBounds);
    EXPECT_EQ(frame.drawnBounds.min(), box->bounds().min());
    EXPECT_EQ(frame.drawnBounds.max(), box->bounds().max());
}

TEST_F(FrameBuilderTest, ContentCapsulesStandAtTheirAuthoredHeight) {
    // A leg as the characters have it: a capsule scaled 0.425 hanging 0.425 under a hip at 0.85.
    GameObject* hip = world.CreateGameObject("Hip");
    hip->transform()->SetPosition({0, 0.85f, 5});
    MeshRenderer* leg = Piece("Leg", {0, 0.85f - 0.425f, 5}, nullptr, "Capsule", hip->transform());
    // The unscaled capsule reaches 1 above and below its centre and 0.5 to the side. Scaled, it
    // spans 0.425 either way from y 0.425, so from 0 to 0.85, and 0.5 * 0.16 = 0.08 in x.
    leg->transform()->SetLocalScale({0.16f, 0.425f, 0.16f});
    Build();
    ASSERT_TRUE(frame.hasDrawnBounds);
    EXPECT_NEAR(frame.drawnBounds.min().y, 0.0f, 1e-5f); // on the floor
    EXPECT_NEAR(frame.drawnBounds.max().y, 0.85f, 1e-5f); // up to the hip
    EXPECT_NEAR(frame.drawnBounds.extents.x, 0.08f, 1e-5f);
}

TEST_F(FrameBuilderTest, DrawnBoundsGatherEveryDrawnCopy) {
    Piece("A", {-3, 0, 5});
    Piece("B", {4, 1, 8})->gameObject()->transform()->SetLocalScale({1, 4, 1});
    // Far to the side on purpose: if it were gathered too, the maximum x would be 40.5.
    MeshRenderer* culled = Piece("Culled", {40, 0, 5});
    culled->gameObject()->SetLayer(5);
    camera->cullingMask = ~(1u << 5);
    Build();
    ASSERT_TRUE(frame.hasDrawnBounds);
    // The lowest x and z come from A, at -3 - 0.5 and 5 - 0.5. The lowest y comes from B, whose
    // height of 4 around y 1 reaches from -1 to 3.
    EXPECT_EQ(frame.drawnBounds.min(), glm::vec3(-3.5f, -1.0f, 4.5f));
    EXPECT_EQ(frame.drawnBounds.max(), glm::vec3(4.5f, 3.0f, 8.5f));
}

TEST_F(FrameBuilderTest, RegistryFollowsEnablingAndDestruction) {
    MeshRenderer* a = Piece("A", {0, 0, 5});
    MeshRenderer* b = Piece("B", {1, 0, 5});
    Piece("C", {2, 0, 5});
    RendererRegistry* registry = RendererRegistry::Find(world);
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->rendererCount(), 3u);
    b->SetEnabled(false);
    // Disabling takes the renderer out of the registry at once, whereas the destroyed one below is
    // counted after a step.
    EXPECT_EQ(registry->rendererCount(), 2u);
    world.Destroy(a->gameObject());
    world.Step(kFrame);
    EXPECT_EQ(registry->rendererCount(), 1u);
    b->SetEnabled(true);
    ASSERT_EQ(registry->rendererCount(), 2u);
    // Enabling order, not scene order: B came back last.
    EXPECT_EQ(registry->renderers()[0].renderer->name(), "C");
    EXPECT_EQ(registry->renderers()[1].renderer, b);
    // Destroying just the component is enough to drop it from the registry; its object stays in
    // the world.
    world.Destroy(b);
    world.Step(kFrame);
    EXPECT_EQ(registry->rendererCount(), 1u);
    Build();
    EXPECT_EQ(frame.InstanceCount(), 1u);
}

TEST_F(FrameBuilderTest, ASteadySceneReusesItsBuffers) {
    for (int i = 0; i < 20; ++i) {
        Piece("Shelf", {static_cast<float>(i), 0, 5});
    }
    Build();
    ASSERT_EQ(frame.batches.size(), 1u);
    // The addresses of both vectors' storage are kept, so a reallocation on the second build would
    // show. The check depends on both builds filling the same frame object.
    const DrawInstance* instances = frame.batches[0].instances.data();
    const DrawBatch* batches = frame.batches.data();
    world.Step(kFrame);
    Build();
    EXPECT_EQ(frame.batches.data(), batches);
    EXPECT_EQ(frame.batches[0].instances.data(), instances);
    EXPECT_EQ(frame.InstanceCount(), 20u);
}

TEST_F(FrameBuilderTest, UnknownMeshIsNamedOnceAndDrawnAsACube) {
    // The capture has to exist before the first build, because the message appears only once for
    // the mesh name, over two renderers and two builds.
    LogCapture log;
    Piece("Teapot1", {0, 0, 5}, nullptr, "meshes/Teapot");
    Piece("Teapot2", {1, 0, 5}, nullptr, "meshes/Teapot");
    Build();
    Build();
    EXPECT_EQ(log.Count("meshes/Teapot"), 1);
    ASSERT_EQ(frame.batches.size(), 1u);
    EXPECT_EQ(frame.batches[0].mesh, MeshShape::Cube);
    EXPECT_EQ(frame.batches[0].instances.size(), 2u);
}

TEST_F(FrameBuilderTest, SpriteDrawsAsATexturedQuadInItsColour) {
    Sprite sprite{"sprites/Sign.png", 64, 32};
    GameObject* go = world.CreateGameObject("Sign");
    go->transform()->SetPosition({0, 1, 5});
    auto* sign = go->AddComponent<SpriteRenderer>();
    // The renderer refers to the sprite by address, so the sprite has to exist for as long as
    // frames are built from it.
    sign->sprite = &sprite;
    sign->color = Color{1.0f, 0.5f, 0.25f, 1.0f};
    Build();
    ASSERT_EQ(frame.batches.size(), 1u);
    const DrawBatch& batch = frame.batches[0];
    EXPECT_EQ(batch.mesh, MeshShape::Quad);
    ASSERT_NE(batch.texture, nullptr);
    EXPECT_EQ(batch.texture->path, "sprites/Sign.png");
    // The texture takes its size from the sprite, 64 by 32.
    EXPECT_EQ(batch.texture->width(), 64);
    EXPECT_EQ(batch.instances[0].color, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    // One texture per sprite, frame after frame.
    const Texture2D* first = batch.texture.get();
    Build();
    EXPECT_EQ(frame.batches[0].texture.get(), first);
}

TEST_F(FrameBuilderTest, LightsSplitIntoTheMainOneTheOthersAndTheNearestPoints) {
    auto light = [&](const char* name, Light::Type type, glm::vec3 at, float intensity) {
        GameObject* go = world.CreateGameObject(name);
        go->transform()->SetPosition(at);
        auto* l = go->AddComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        return l;
    };
    // Fill is created before the sun and is dimmer, so the main light is chosen by intensity and
    // not by creation order.
    Light* fill = light("Fill", Light::Type::Directional, {}, 0.4f);
    Light* sun = light("Sun", Light::Type::Directional, {}, 1.2f);
    sun->transform()->SetEulerAngles({90, 0, 0}); // forward turned to straight down
    sun->color = Color{1.0f, 0.9f, 0.8f, 1.0f};
    // The brightest of all, but disabled, so it must appear neither as the main light nor among
    // the others.
    light("Off", Light::Type::Directional, {}, 5.0f)->SetEnabled(false);
    for (int i = 0; i < 10; ++i) {
        // Lamp i stands at z 10 - i with range i, so the range identifies it in the frame. Spots
        // and points alternate and both go into the same list.
        light("Lamp", i % 2 ? Light::Type::Point : Light::Type::Spot, {0, 0, 10.0f - static_cast<float>(i)}, 1.0f)->range =
            static_cast<float>(i);
    }
    Build();
    ASSERT_TRUE(frame.hasMainLight);
    EXPECT_NEAR(frame.mainLight.direction.y, -1.0f, 1e-5f);
    // Light colours arrive already multiplied by intensity: 1.0 * 1.2 = 1.2 for red and 0.8 * 1.2
    // = 0.96 for blue.
    EXPECT_NEAR(frame.mainLight.color.x, 1.2f, 1e-5f);
    EXPECT_NEAR(frame.mainLight.color.z, 0.96f, 1e-5f);
    ASSERT_EQ(frame.otherDirectional.size(), 1u);
    EXPECT_NEAR(frame.otherDirectional[0].color.x, 0.4f, 1e-5f);
    // An unturned light shines along its forward axis, +z.
    EXPECT_NEAR(frame.otherDirectional[0].direction.z, 1.0f, 1e-5f);
    ASSERT_EQ(frame.pointLights.size(), 8u);
    // The two farthest (z 10 and 9, ranges 0 and 1) are left out.
    for (const PointLightData& p : frame.pointLights) {
        // The eight that remain are lamps 2 to 9, standing from z 8 to z 1.
        EXPECT_LT(p.position.z, 8.5f);
        EXPECT_GE(p.range, 2.0f);
    }
    fill->gameObject()->SetActive(false);
    Build();
    EXPECT_TRUE(frame.otherDirectional.empty());
}

TEST_F(FrameBuilderTest, OutlineCoversTheMeshRenderersOfItsObjectAndBelow) {
    MeshRenderer* body = Piece("Shelf", {0, 0, 5});
    auto* outline = body->gameObject()->AddComponent<Outline>();
    outline->outlineColor = Color{1.0f, 0.8f, 0.0f, 1.0f};
    outline->outlineWidth = 4.0f;
    outline->outlineMode = Outline::Mode::OutlineAndSilhouette;
    // Board and Knob are children of the shelf and inherit the outline, while Hidden is a child
    // with its renderer off and Elsewhere has no parent.
    Piece("Board", {0, 1, 5}, nullptr, "Cube", body->transform());
    Piece("Knob", {0, 2, 5}, nullptr, "Sphere", body->transform());
    Piece("Hidden", {0, 3, 5}, nullptr, "Cube", body->transform())->SetEnabled(false);
    Piece("Elsewhere", {4, 0, 5});
    Build();
    ASSERT_EQ(frame.outlines.size(), 3u);
    EXPECT_EQ(frame.outlines[2].mesh, MeshShape::Sphere);
    // Outline matrices place the shape in the world, so the knob is at its own height of 2, not at
    // the shelf's.
    EXPECT_FLOAT_EQ(frame.outlines[2].model[3].y, 2.0f);
    for (const OutlineDraw& o : frame.outlines) {
        EXPECT_EQ(o.color, glm::vec4(1.0f, 0.8f, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(o.width, 4.0f);
        EXPECT_EQ(o.mode, static_cast<int>(Outline::Mode::OutlineAndSilhouette));
    }
    outline->SetEnabled(false);
    Build();
    EXPECT_TRUE(frame.outlines.empty());
}

TEST_F(FrameBuilderTest, ParticlesAreWorldPointsInTheirRenderersColour) {
    GameObject* go = world.CreateGameObject("Sparkles");
    go->transform()->SetPosition({3, 2, 1});
    auto* system = go->AddComponent<ParticleSystem>();
    // With a radius of 0 particles start exactly at the system's position, which lets the first
    // one be compared without a tolerance.
    system->shape.radius = 0.0f;
    system->emission.rateOverTime = 10.0f;
    auto* renderer = go->AddComponent<Renderer>();
    renderer->SetSharedMaterial(Colour(1.0f, 0.0f, 1.0f));
    // Half a second at 10 particles a second leaves some alive. The exact number is taken from the
    // system, so the test does not depend on how emission rounds.
    world.StepSeconds(0.5, 0.1f);
    Build();
    ASSERT_EQ(frame.particles.size(), 1u);
    const ParticleBatch& batch = frame.particles[0];
    EXPECT_EQ(batch.positions.size(), static_cast<size_t>(system->particleCount()));
    ASSERT_FALSE(batch.positions.empty());
    EXPECT_EQ(batch.positions[0], glm::vec3(3, 2, 1));
    EXPECT_EQ(batch.color, glm::vec4(1, 0, 1, 1));
    EXPECT_FLOAT_EQ(batch.size, 0.1f);
    // The renderer stays enabled, so the batch disappears because of the system alone.
    system->SetEnabled(false);
    Build();
    EXPECT_TRUE(frame.particles.empty());
}

TEST_F(FrameBuilderTest, GlobalVolumesBlendByWeightInPriorityOrder) {
    // Volumes are global unless told otherwise, and each one sits on an object of its own with its
    // own profile.
    auto volume = [&](const char* json, float priority, float weight, bool global = true) {
        auto* v = world.CreateGameObject("Volume")->AddComponent<Volume>();
        v->sharedProfile = VolumeProfile::FromJson(json);
        v->priority = priority;
        v->weight = weight;
        v->isGlobal = global;
        return v;
    };
    // Made out of order: priority decides, not creation.
    Volume* top = volume(R"({"name": "Top", "settings": {"colorAdjustments.saturation": -10, "vignette.intensity": 0.5,
                                                         "vignette.color": [1, 0, 0]}})",
                         5, 0.5f);
    volume(R"({"name": "Base", "settings": {"colorAdjustments.saturation": 10, "colorAdjustments.postExposure": 1,
                                            "colorAdjustments.colorFilter": [0.5, 1, 1, 1]}})",
           0, 1.0f);
    // It has the highest priority and full weight, so if it were counted saturation would end at
    // 90.
    volume(R"({"name": "Local", "settings": {"colorAdjustments.saturation": 90}})", 9, 1.0f, false);
    Build();
    EXPECT_FLOAT_EQ(frame.post.saturation, 0.0f); // 10, then halfway to -10
    // Top does not set the exposure, so the value from Base passes through unchanged.
    EXPECT_FLOAT_EQ(frame.post.exposure, 1.0f);
    EXPECT_EQ(frame.post.colorFilter, glm::vec3(0.5f, 1, 1));
    EXPECT_FLOAT_EQ(frame.post.vignetteIntensity, 0.25f);
    EXPECT_EQ(frame.post.vignetteColor, glm::vec3(0.5f, 0, 0));
    top->SetEnabled(false);
    Build();
    EXPECT_FLOAT_EQ(frame.post.saturation, 10.0f);
    // With Top gone the vignette returns to 0, so nothing of the previous blend is kept in the
    // frame.
    EXPECT_FLOAT_EQ(frame.post.vignetteIntensity, 0.0f);
}

TEST_F(FrameBuilderTest, QualityLevelSetsTheRenderScale) {
    // The level is shared by the whole process, so it is remembered here and restored at the end.
    // The loop uses EXPECT, which does not leave the test early and skip the restoring.
    const int before = QualitySettings::GetQualityLevel();
    const struct {
        int level;
        float scale;
    } cases[] = {{0, 0.5f}, {1, 0.75f}, {2, 1.0f}};
    for (const auto& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        Build();
        EXPECT_FLOAT_EQ(frame.renderScale, c.scale) << "level " << c.level;
    }
    QualitySettings::SetQualityLevel(before);
}

} // namespace
