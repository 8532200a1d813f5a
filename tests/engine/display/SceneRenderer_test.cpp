/*
 * Draws small hand-built scenes into an off-screen target and compares pixels read back with
 * colours worked out from the lights, textures and blending. The fixture opens a GL context,
 * builds the renderer and target on it, and places a camera that supplies both the frame's
 * matrices and the pixel where a world point should land. A test takes a frame from the fixture,
 * adds batches, lights or effects, draws it and reads the pixels. The renderer keeps its shadow
 * map from one draw to the next, so in the shadow tests the number and order of draws matter. The
 * last two tests check mesh data and copy counts without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/display/detail/Gl.h"
#include "engine/display/detail/OffscreenContext.h"
#include "engine/display/detail/SceneRenderer.h"
#include "engine/display/detail/ShapeMeshes.h"
#include "engine/display/detail/TextureCache.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace engine::display;

namespace {

// The target, the camera and the frame all take this size. They must agree, or the pixel the
// camera predicts is not the one the renderer fills.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Rgb {
    float r, g, b;
};

// Scales first and moves second, so the scale leaves the position alone: a plane scaled by 10 at x
// = 2 spans -3 to 7.
glm::mat4 Placed(glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f)) {
    return glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
}

// Makes a batch of one copy. The colour belongs to the copy and not to the batch, so copies added
// later can have their own.
DrawBatch Batch(MeshShape mesh, glm::mat4 model, glm::vec4 color, bool transparent = false) {
    DrawBatch batch;
    batch.mesh = mesh;
    batch.transparent = transparent;
    batch.instances.push_back({model, color});
    return batch;
}

// Each test gets a fresh context, renderer and world, so no shadow map or camera pose carries over
// from another test.
class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        context_ = OffscreenContext::Open(&why);
        if (!context_) {
            // The skip returns from here and the test body does not run, but TearDown still does.
            // It then resets pointers that are null, which does nothing.
            GTEST_SKIP() << "no off-screen GL context: " << why;
        }
        textures_ = std::make_unique<TextureCache>();
        renderer_ = std::make_unique<SceneRenderer>(*textures_);
        std::string error;
        ASSERT_TRUE(renderer_->Init(&error)) << error;
        target_ = std::make_unique<RenderTarget>();
        ASSERT_TRUE(target_->Ensure(kWidth, kHeight));

        GameObject* go = world_.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        camera_ = go->AddComponent<Camera>();
        // Gives the camera the target's 4:3 shape, which both the projection in Frame and
        // WorldToScreenPoint depend on.
        camera_->SetTargetSize(kWidth, kHeight);
        go->transform()->SetPosition({0.0f, 1.0f, -5.0f});
    }

    // The GL objects go before the context they were made in, and the renderer goes before the
    // texture cache it was built with.
    void TearDown() override {
        target_.reset();
        renderer_.reset();
        textures_.reset();
        context_.reset();
    }

    // What the frame builder hands over for our camera, per the engine's camera math.
    SceneFrame Frame() const {
        SceneFrame frame;
        frame.hasCamera = true;
        frame.width = kWidth;
        frame.height = kHeight;
        // glm::perspective looks along negative Z. Flipping Z puts what lies ahead of the camera
        // on that side; without it the scene would be behind the view. The camera is read at the
        // time of the call, so move it before calling Frame.
        frame.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * camera_->worldToCameraMatrix();
        frame.projection = glm::perspective(glm::radians(camera_->fieldOfView), camera_->aspect(),
                                            camera_->nearClipPlane, camera_->farClipPlane);
        frame.cameraPosition = camera_->transform()->position();
        frame.clearColor = {0.0f, 0.0f, 1.0f, 1.0f};
        frame.ambient = glm::vec3(0.2f);
        return frame;
    }

    // A unit cube 1 m above the middle of a 10 m grey plane, lit straight down, seen from above.
    SceneFrame CubeOverPlane() {
        // The camera moves before Frame is called, so the frame's matrices match the pose PixelAt
        // uses. The new pose stays for the rest of the test.
        camera_->transform()->SetPositionAndRotation({0.0f, 5.0f, -6.0f}, Transform::Euler({35.0f, 0.0f, 0.0f}));
        SceneFrame frame = Frame();
        // The order matters to callers: the plane is batch 0 and the cube is batch 1, which the
        // shadow tests replace to move the cube.
        frame.batches.push_back(Batch(MeshShape::Plane, Placed({0, 0, 0}, {10, 1, 10}), {0.5f, 0.5f, 0.5f, 1}));
        frame.batches.push_back(Batch(MeshShape::Cube, Placed({0, 1.5f, 0}), {1, 1, 1, 1}));
        frame.hasMainLight = true;
        frame.mainLight = {{0.0f, -1.0f, 0.0f}, glm::vec3(1.0f)};
        // Holds both shapes: the plane reaches 5 m each way and the cube's top is at 1.5 + 0.5 =
        // 2. The shadow map is fitted to this box, so without it no shadow is drawn.
        frame.drawnBounds = Bounds::FromMinMax({-5, 0, -5}, {5, 2, 5});
        frame.hasDrawnBounds = true;
        return frame;
    }

    // Any GL error left by the draw fails the test here, next to its cause, instead of showing up
    // later as a wrong colour.
    void Draw(const SceneFrame& frame) {
        renderer_->Draw(frame, target_->framebuffer(), kWidth, kHeight);
        EXPECT_EQ(TakeGlError(), "");
    }

    // Row 0 is the bottom row, as glReadPixels counts. It binds the target again before reading,
    // so it does not depend on what a draw left bound.
    Rgb Pixel(int x, int y) const {
        unsigned char p[4] = {};
        glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    // The pixel the camera says a world point lands on.
    Rgb PixelAt(glm::vec3 world) const {
        // A depth above zero means the point is in front of the camera; one behind it could still
        // project to a plausible pixel.
        const glm::vec3 s = camera_->WorldToScreenPoint(world);
        EXPECT_GT(s.z, 0.0f);
        const int x = static_cast<int>(std::floor(s.x));
        const int y = static_cast<int>(std::floor(s.y));
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen: " << s.x << ", " << s.y;
        // The expectations above report a failure but do not stop, so the clamp keeps the read
        // inside the target.
        return Pixel(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
    }

    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<RenderTarget> target_;
    World world_;
    Camera* camera_ = nullptr;
};

// The default tolerance is about five steps of an 8-bit channel (0.02 x 255 = 5.1), which leaves
// room for rounding.
void ExpectColor(Rgb got, Rgb want, float tolerance = 0.02f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(SceneRendererTest, NothingDrawnLeavesTheClearColourEverywhere) {
    // Without a camera there is no scene to draw, but the target must still be cleared and not
    // keep an older picture.
    for (bool hasCamera : {true, false}) {
        SCOPED_TRACE(hasCamera ? "camera" : "no camera");
        SceneFrame frame = Frame();
        frame.hasCamera = hasCamera;
        frame.clearColor = {0.2f, 0.4f, 0.6f, 1.0f};
        Draw(frame);
        // Samples the edges as well as the inside, so a clear or a final pass that misses a border
        // is noticed.
        for (int y : {0, kHeight / 2, kHeight - 1}) {
            for (int x : {0, kWidth / 3, kWidth - 1}) {
                ExpectColor(Pixel(x, y), {0.2f, 0.4f, 0.6f});
            }
        }
    }
}

TEST_F(SceneRendererTest, CubeLandsWhereTheCameraPutsItAndIsLitByTheMainLight) {
    // Off the view axis, so a mirrored or flipped picture puts it elsewhere.
    const glm::vec3 centre{0.8f, 1.5f, 0.0f};
    SceneFrame frame = Frame();
    frame.batches.push_back(Batch(MeshShape::Cube, Placed(centre), {1, 0, 0, 1}));
    Draw(frame);
    const Rgb ambientOnly = PixelAt(centre);
    // With no light, the red cube shows its colour times the ambient: 1 x 0.2 in red and nothing
    // in the others.
    ExpectColor(ambientOnly, {0.2f, 0.0f, 0.0f});

    frame.hasMainLight = true;
    // The direction is the way the light travels. Going along +Z, it meets the face that looks
    // along -Z head on.
    frame.mainLight.direction = glm::normalize(glm::vec3(0.0f, 0.0f, 1.0f)); // onto the face we see
    frame.mainLight.color = glm::vec3(0.6f);
    Draw(frame);
    // Ambient and light add up before the colour is applied: 0.2 + 0.6 = 0.8.
    ExpectColor(PixelAt(centre), {0.8f, 0.0f, 0.0f});
    // The near face fills its projected square, and just beyond it is the background.
    for (glm::vec3 d : {glm::vec3(0.42f, 0.42f, -0.5f), glm::vec3(-0.42f, -0.42f, -0.5f), glm::vec3(0.42f, -0.42f, -0.5f)}) {
        // The face reaches 0.5 m from its centre, so 0.42 is just inside it, and the 0.65 used
        // below is just outside.
        ExpectColor(PixelAt(centre + d), {0.8f, 0.0f, 0.0f}, 0.03f);
    }
    for (glm::vec3 d : {glm::vec3(0.65f, 0.0f, -0.5f), glm::vec3(-0.65f, 0.0f, -0.5f), glm::vec3(0.0f, 0.65f, -0.5f),
                        glm::vec3(0.0f, -0.65f, -0.5f)}) {
        ExpectColor(PixelAt(centre + d), {0.0f, 0.0f, 1.0f});
    }
}

TEST_F(SceneRendererTest, EachLightAddsToTheAmbient) {
    // The cube's near face looks along -Z, at the camera.
    struct Case {
        const char* name;
        void (*setUp)(SceneFrame&);
        float want;
    };
    // The expected value is the ambient 0.2 plus light times angle and falloff. Head on adds 0.5,
    // and from behind adds nothing. At 60 degrees the light adds 0.4 x 0.5 = 0.2. The near face is
    // at z = -0.5, so a point light at z = -2 is 1.5 m away, beyond its 1.4 m range, and one at z
    // = -1.5 is 1 m away and adds (1 - 1/2)^2 = 0.25.
    const Case cases[] = {
        {"ambient only", [](SceneFrame&) {}, 0.2f},
        {"main light head on", [](SceneFrame& f) { f.hasMainLight = true; f.mainLight = {{0, 0, 1}, glm::vec3(0.5f)}; }, 0.7f},
        {"main light from behind", [](SceneFrame& f) { f.hasMainLight = true; f.mainLight = {{0, 0, -1}, glm::vec3(0.5f)}; }, 0.2f},
        {"another directional at 60 degrees",
         [](SceneFrame& f) { f.otherDirectional.push_back({glm::normalize(glm::vec3(0, -std::sqrt(3.0f), 1)), glm::vec3(0.4f)}); },
         0.4f},
        {"point light out of range", [](SceneFrame& f) { f.pointLights.push_back({{0, 1, -2}, glm::vec3(1.0f), 1.4f}); }, 0.2f},
        {"point light half its range away", [](SceneFrame& f) { f.pointLights.push_back({{0, 1, -1.5f}, glm::vec3(1.0f), 2.0f}); },
         0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFrame frame = Frame();
        frame.batches.push_back(Batch(MeshShape::Cube, Placed({0, 1, 0}), {1, 1, 1, 1}));
        c.setUp(frame);
        Draw(frame);
        // The cube's centre is straight ahead of the camera, so the middle of its near face lands
        // on the same pixel.
        EXPECT_NEAR(PixelAt({0, 1, 0}).r, c.want, 0.03f);
    }
}

TEST_F(SceneRendererTest, BatchTextureIsTintedByTheColour) {
    auto picture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // Four bytes a texel. All four texels are alike, so the result does not depend on
            // filtering or on which part of the picture the face shows.
            uint8_t* p = picture->row(y) + x * 4;
            p[0] = 255;
            p[1] = 128;
            p[2] = 0;
            p[3] = 255;
        }
    }
    SceneFrame frame = Frame();
    frame.ambient = glm::vec3(1.0f);
    DrawBatch batch = Batch(MeshShape::Cube, Placed({0, 1, 0}), {0.5f, 1, 1, 1});
    batch.texture = picture;
    frame.batches.push_back(batch);
    Draw(frame);
    // Texture times tint under full ambient: red 1 x 0.5, green 128/255 x 1, and blue stays 0.
    ExpectColor(PixelAt({0, 1, 0}), {0.5f, 0.5f, 0.0f});
}

TEST_F(SceneRendererTest, ClosedShapesShowTheirOuterFaces) {
    // A point light reaching the near faces only: drawn inside out, the far faces would show dark.
    for (MeshShape shape : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule}) {
        SCOPED_TRACE(static_cast<int>(shape));
        SceneFrame frame = Frame();
        frame.ambient = glm::vec3(0.0f);
        frame.batches.push_back(Batch(shape, Placed({0, 1, 0}), {1, 1, 1, 1}));
        // All four shapes come 0.5 m towards the camera at this height, so one expected value
        // serves them all. Their far side is 2 m from the light, just past its 1.9 m range.
        frame.pointLights.push_back({{0.0f, 1.0f, -1.5f}, glm::vec3(1.0f), 1.9f});
        Draw(frame);
        // (1 - 1/1.9)^2 of the light on the near face; none on the far one.
        EXPECT_NEAR(PixelAt({0, 1, 0}).r, 0.22f, 0.03f);
    }
}

TEST_F(SceneRendererTest, ACubeShadowsThePlaneBelowItOnly) {
    SceneFrame frame = CubeOverPlane();
    for (float renderScale : {1.0f, 0.5f}) { // the low quality level's smaller shadow map too
        SCOPED_TRACE(renderScale);
        frame.renderScale = renderScale;
        Draw(frame);
        // The plane's grey of 0.5 gives 0.5 x 0.2 = 0.1 in shadow and 0.5 x (0.2 + 1) = 0.6 in
        // full light. The cube covers 0.5 m each way from the middle, and the light falls straight
        // down, so this point is under it.
        EXPECT_NEAR(PixelAt({0.1f, 0.0f, -0.1f}).r, 0.1f, 0.03f); // ambient only, in the shadow
        EXPECT_NEAR(PixelAt({2.5f, 0.0f, 0.0f}).r, 0.6f, 0.03f);  // beside it, lit
        EXPECT_NEAR(PixelAt({-2.0f, 0.0f, 1.5f}).r, 0.6f, 0.03f);
    }

    frame.hasDrawnBounds = false; // nothing to fit the shadow map to: no shadows
    Draw(frame);
    // The same point under the cube now gets the full light, since the main light itself is still
    // on.
    EXPECT_NEAR(PixelAt({0.1f, 0.0f, -0.1f}).r, 0.6f, 0.03f);
}

// A frame's lit pass reads the shadow map the frame before drew, through that map's own light
// box: what moved casts its new shadow from the next frame on.
TEST_F(SceneRendererTest, ShadowsComeFromTheFrameBeforeThroughItsOwnLightBox) {
    SceneFrame frame = CubeOverPlane();
    Draw(frame);
    // The box around what is drawn changes: the map drawn in the box before is read in that box.
    frame.drawnBounds = Bounds::FromMinMax({-8, 0, -3}, {4, 4, 6});
    // This draw reads the map made by the first one. Looked up through the new box instead of the
    // old, the shadow would land somewhere else on the plane.
    Draw(frame);
    EXPECT_NEAR(PixelAt({0.1f, 0.0f, -0.1f}).r, 0.1f, 0.03f); // in the shadow
    EXPECT_NEAR(PixelAt({2.5f, 0.0f, 0.0f}).r, 0.6f, 0.03f);  // lit

    frame.batches[1] = Batch(MeshShape::Cube, Placed({2.5f, 1.5f, 0}), {1, 1, 1, 1});
    // The first of these draws still reads the map with the cube in its old place and only renders
    // the new one. The second reads the new map, so the check comes after both.
    Draw(frame);
    Draw(frame);
    EXPECT_NEAR(PixelAt({2.5f, 0.0f, 0.0f}).r, 0.1f, 0.03f);
    EXPECT_NEAR(PixelAt({0.1f, 0.0f, -0.1f}).r, 0.6f, 0.03f);
}

// After a frame that drew no map (or not this size of map, or no scene at all), the frame before's
// map is no longer the scene's: the next frame draws its own and reads it.
TEST_F(SceneRendererTest, AFrameWithoutTheFrameBeforesMapCastsItsOwnShadows) {
    struct Case {
        const char* name;
        // Changes a copy of the frame, so the draw that follows has its light, bounds, camera and
        // scale as they were at first.
        void (*between)(SceneFrame&);
    };
    const Case cases[] = {
        {"the light off", [](SceneFrame& f) { f.hasMainLight = false; }},
        {"nothing to fit the map to", [](SceneFrame& f) { f.hasDrawnBounds = false; }},
        {"no camera", [](SceneFrame& f) { f.hasCamera = false; }},
        {"the other quality's map size", [](SceneFrame& f) { f.renderScale = 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFrame frame = CubeOverPlane();
        Draw(frame);
        SceneFrame other = frame;
        c.between(other);
        Draw(other);
        // The cube moves while the old map is out of use. If that map were read anyway, the shadow
        // would still be under the middle and both checks below would fail.
        frame.batches[1] = Batch(MeshShape::Cube, Placed({2.5f, 1.5f, 0}), {1, 1, 1, 1});
        // Drawn once only: the new shadow must be there in this very frame, not from the next one
        // on.
        Draw(frame);
        EXPECT_NEAR(PixelAt({2.5f, 0.0f, 0.0f}).r, 0.1f, 0.03f);
        EXPECT_NEAR(PixelAt({0.1f, 0.0f, -0.1f}).r, 0.6f, 0.03f);
    }
}

// The map drawn now is read through the next frame's camera: a shadow just outside the view
// still lands in it after a small turn.
TEST_F(SceneRendererTest, AShadowJustOutOfViewIsInTheMapTheNextFrameReads) {
    // 42 degrees left of straight ahead, 4.4 degrees beyond the edge of the view (its caster's
    // sphere too); the small cube high above, out of view.
    const float angle = glm::radians(42.0f);
    // 9 m from the point on the floor below the camera: x = -9 sin 42 = -6.0 and z = -5 + 9 cos 42
    // = 1.7.
    const glm::vec3 ground{-9.0f * std::sin(angle), 0.0f, -5.0f + 9.0f * std::cos(angle)};
    SceneFrame frame = Frame();
    frame.batches.push_back(Batch(MeshShape::Plane, Placed({0, 0, 0}, {30, 1, 30}), {0.5f, 0.5f, 0.5f, 1}));
    // The light falls straight down, so the shadow is right below the cube, 0.2 m each way from
    // `ground`.
    frame.batches.push_back(Batch(MeshShape::Cube, Placed(ground + glm::vec3(0, 8, 0), glm::vec3(0.4f)), {1, 1, 1, 1}));
    frame.hasMainLight = true;
    frame.mainLight = {{0.0f, -1.0f, 0.0f}, glm::vec3(1.0f)};
    frame.drawnBounds = Bounds::FromMinMax({-15, 0, -15}, {15, 9, 15});
    frame.hasDrawnBounds = true;
    Draw(frame);
    // Turning 6 degrees left brings the point from 42 to 36 degrees off the view axis. The edge of
    // the view is at 42 - 4.4 = 37.6, so it is now in view.
    camera_->transform()->SetRotation(Transform::Euler({0.0f, -6.0f, 0.0f}));
    SceneFrame turned = Frame();
    turned.batches = frame.batches;
    turned.hasMainLight = true;
    turned.mainLight = frame.mainLight;
    turned.drawnBounds = frame.drawnBounds;
    turned.hasDrawnBounds = true;
    // Reads the map drawn before the turn. A map that held only what the first camera saw would
    // lack this shadow.
    Draw(turned);
    EXPECT_NEAR(PixelAt(ground).r, 0.1f, 0.03f);
    // 1.5 m to the side is well clear of the shadow, so the floor there is lit and the dark point
    // is not just unlit ground.
    EXPECT_NEAR(PixelAt(ground + glm::vec3(1.5f, 0, 0)).r, 0.6f, 0.03f);
}

TEST_F(SceneRendererTest, OutlineModesDrawTheirRingAndFill) {
    struct Case {
        int mode;
        bool ring;
        bool filled;
    };
    const Case cases[] = {
        {static_cast<int>(Outline::Mode::OutlineAll), true, false},
        {static_cast<int>(Outline::Mode::OutlineVisible), true, false},
        {static_cast<int>(Outline::Mode::OutlineHidden), false, false}, // nothing hides it
        {static_cast<int>(Outline::Mode::OutlineAndSilhouette), true, true},
        {static_cast<int>(Outline::Mode::SilhouetteOnly), false, true},
    };
    const glm::vec3 centre{0.0f, 1.0f, 0.0f};
    // The middle of the near face's right edge, where the cube's picture ends and the ring begins.
    // The camera does not move, so one projection serves every case.
    const glm::vec3 edge = camera_->WorldToScreenPoint(centre + glm::vec3(0.5f, 0.0f, -0.5f));
    const int y = static_cast<int>(edge.y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneFrame frame = Frame();
        frame.ambient = glm::vec3(1.0f);
        frame.batches.push_back(Batch(MeshShape::Cube, Placed(centre), {1, 0, 0, 1}));
        frame.outlines.push_back({MeshShape::Cube, Placed(centre), {0, 1, 0, 1}, 4.0f, c.mode});
        Draw(frame);
        // The outline is 4 pixels wide, so 2 pixels past the edge is in the ring, and 8 pixels
        // past it, checked below, is background again.
        const Rgb ring = Pixel(static_cast<int>(edge.x) + 2, y);
        ExpectColor(ring, c.ring ? Rgb{0, 1, 0} : Rgb{0, 0, 1});
        ExpectColor(Pixel(static_cast<int>(edge.x) + 8, y), {0, 0, 1});
        // The fill covers the cube at half strength: half green over red gives 0.5, 0.5, 0.
        // Without a fill the cube stays plain red.
        ExpectColor(PixelAt(centre), c.filled ? Rgb{0.5f, 0.5f, 0} : Rgb{1, 0, 0}, 0.03f);
    }
}

TEST_F(SceneRendererTest, HiddenOutlineShowsOnlyBehindAnOccluder) {
    const glm::vec3 centre{0.0f, 1.0f, 0.0f};
    SceneFrame frame = Frame();
    frame.ambient = glm::vec3(1.0f);
    frame.batches.push_back(Batch(MeshShape::Cube, Placed(centre), {1, 0, 0, 1}));
    // A wall in front of the cube's right half.
    frame.batches.push_back(Batch(MeshShape::Cube, Placed({0.75f, 1.0f, -2.0f}, {1.0f, 3.0f, 0.2f}), {1, 1, 1, 1}));
    frame.outlines.push_back({MeshShape::Cube, Placed(centre), {0, 1, 0, 1}, 4.0f,
                              static_cast<int>(Outline::Mode::OutlineHidden)});
    Draw(frame);
    const glm::vec3 right = camera_->WorldToScreenPoint(centre + glm::vec3(0.5f, 0.0f, -0.5f));
    const glm::vec3 left = camera_->WorldToScreenPoint(centre + glm::vec3(-0.5f, 0.0f, -0.5f));
    // Both samples are within the 4 pixel ring, but only the right one is behind the wall. There
    // the outline shows on top of the wall, and on the left the background is untouched.
    ExpectColor(Pixel(static_cast<int>(right.x) + 2, static_cast<int>(right.y)), {0, 1, 0});
    ExpectColor(Pixel(static_cast<int>(left.x) - 3, static_cast<int>(left.y)), {0, 0, 1});
}

TEST_F(SceneRendererTest, ParticlesDrawAsRoundDots) {
    const glm::vec3 at{-0.5f, 1.2f, 0.0f};
    SceneFrame frame = Frame();
    ParticleBatch dots;
    dots.positions = {at, {5, 1, 0}};
    dots.color = {1, 1, 0, 1};
    // The size is the full width, so the radius is 0.3. A point 0.2 to the side is inside; one at
    // 0.27 both ways is 0.38 from the centre, outside the disc but within the square around it.
    dots.size = 0.6f;
    frame.particles.push_back(dots);
    Draw(frame);
    // Full yellow although the ambient is only 0.2: particles take their own colour and no light.
    ExpectColor(PixelAt(at), {1, 1, 0});
    ExpectColor(PixelAt(at + glm::vec3(0.2f, 0.0f, 0.0f)), {1, 1, 0});
    ExpectColor(PixelAt(at + glm::vec3(0.27f, 0.27f, 0.0f)), {0, 0, 1}); // the square's corner
}

TEST_F(SceneRendererTest, PostPassAppliesTheVolumeLook) {
    struct Case {
        const char* name;
        glm::vec3 clear;
        PostProcessData post;
        Rgb want;
    };
    // Each look changes one field and leaves the others at their defaults, so a wrong colour
    // points to a single effect.
    PostProcessData brighter;
    brighter.exposure = 1.0f;
    PostProcessData darker;
    darker.exposure = -1.0f;
    PostProcessData redOnly;
    redOnly.colorFilter = {1.0f, 0.0f, 0.0f};
    PostProcessData grey;
    grey.saturation = -100.0f;
    // Exposure counts in powers of two, so +1 multiplies by 2 and -1 by 0.5. 0.75 x 2 = 1.5 is cut
    // to 1. With no saturation, pure red becomes grey at red's share of the luminance, 0.2126.
    const Case cases[] = {
        {"exposure +1 doubles", glm::vec3(0.25f), brighter, {0.5f, 0.5f, 0.5f}},
        {"exposure -1 halves", glm::vec3(0.5f), darker, {0.25f, 0.25f, 0.25f}},
        {"bright clamps", glm::vec3(0.75f), brighter, {1.0f, 1.0f, 1.0f}},
        {"filter", glm::vec3(0.5f), redOnly, {0.5f, 0.0f, 0.0f}},
        {"no saturation", {1.0f, 0.0f, 0.0f}, grey, {0.2126f, 0.2126f, 0.2126f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFrame frame = Frame();
        frame.clearColor = glm::vec4(c.clear, 1.0f);
        frame.post = c.post;
        Draw(frame);
        // Nothing is in the scene, so the clear colour reaches the post pass unlit and the result
        // can be worked out directly.
        ExpectColor(Pixel(kWidth / 2, kHeight / 2), c.want);
    }
}

TEST_F(SceneRendererTest, VignetteDarkensTheCornersNotTheCentre) {
    SceneFrame frame = Frame();
    frame.clearColor = glm::vec4(0.8f);
    frame.post.vignetteIntensity = 1.0f;
    Draw(frame);
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), {0.8f, 0.8f, 0.8f});
    // Opposite corners are checked, so a vignette centred off the middle would leave one of them
    // too bright.
    EXPECT_LT(Pixel(0, 0).r, 0.3f);
    EXPECT_LT(Pixel(kWidth - 1, kHeight - 1).r, 0.3f);
}

TEST_F(SceneRendererTest, LowRenderScaleStillFillsTheTarget) {
    const glm::vec3 centre{0.8f, 1.5f, 0.0f};
    SceneFrame frame = Frame();
    frame.renderScale = 0.5f;
    frame.ambient = glm::vec3(1.0f);
    frame.batches.push_back(Batch(MeshShape::Cube, Placed(centre), {1, 0, 0, 1}));
    Draw(frame);
    // The scene is drawn at half size, yet the cube must land where the full-size camera puts it,
    // and the corners below must be filled too.
    ExpectColor(PixelAt(centre), {1, 0, 0});
    for (int y : {0, kHeight - 1}) {
        for (int x : {0, kWidth - 1}) {
            ExpectColor(Pixel(x, y), {0, 0, 1});
        }
    }
}

TEST_F(SceneRendererTest, WhatIsOutOfViewStillShadowsAndLightsWhatIsInIt) {
    // Behind the camera, high up: its shadow falls on the floor ahead.
    const glm::vec3 caster{0.0f, 4.0f, -7.0f};
    SceneFrame frame = Frame();
    frame.batches.push_back(Batch(MeshShape::Plane, Placed({0, 0, 0}, {20, 1, 20}), {0.5f, 0.5f, 0.5f, 1}));
    // The light goes down and forward equally, so from 4 m up the shadow lands 4 m ahead, around z
    // = -3. The cube's height and depth spread it from -4 to -2, which takes in the point checked
    // at -2.5.
    frame.batches.push_back(Batch(MeshShape::Cube, Placed(caster), {1, 1, 1, 1}));
    frame.hasMainLight = true;
    frame.mainLight = {glm::normalize(glm::vec3(0, -1, 1)), glm::vec3(1.0f)};
    frame.drawnBounds = Bounds::FromMinMax({-10, 0, -10}, {10, 5, 10});
    frame.hasDrawnBounds = true;
    Draw(frame);
    EXPECT_NEAR(PixelAt({0.0f, 0.0f, -2.5f}).r, 0.1f, 0.03f);  // ambient only, in its shadow
    EXPECT_NEAR(PixelAt({1.5f, 0.0f, -1.5f}).r, 0.45f, 0.03f); // beside it: 0.5 x (0.2 + cos 45)

    // A point light behind the camera whose reach comes into view.
    frame = Frame();
    frame.batches.push_back(Batch(MeshShape::Cube, Placed({0, 1, 0}), {1, 1, 1, 1}));
    frame.pointLights.push_back({{0, 1, -8}, glm::vec3(1.0f), 15.0f});
    Draw(frame);
    EXPECT_NEAR(PixelAt({0, 1, 0}).r, 0.45f, 0.03f); // 0.2 + (1 - 7.5 / 15)^2
}

TEST_F(SceneRendererTest, TransparentQuadBlendsOverWhatIsBehind) {
    SceneFrame frame = Frame();
    frame.ambient = glm::vec3(1.0f);
    frame.batches.push_back(Batch(MeshShape::Cube, Placed({0.5f, 1, 2}, {1, 3, 1}), {1, 0, 0, 1}));
    frame.batches.push_back(Batch(MeshShape::Quad, Placed({0, 1, 0}, {2, 2, 1}), {1, 1, 1, 0.5f}, true));
    Draw(frame);
    // At alpha 0.5 the white quad and what is behind it count half each: blue gives 0.5, 0.5, 1
    // and red gives 1, 0.5, 0.5. The cube starts at x = 0, so the left sample has only background
    // behind it.
    ExpectColor(PixelAt({-0.5f, 1.0f, 0.0f}), {0.5f, 0.5f, 1.0f}); // over the background
    ExpectColor(PixelAt({0.5f, 1.0f, 0.0f}), {1.0f, 0.5f, 0.5f});  // over the red cube
}

TEST_F(SceneRendererTest, TransparentCopiesBlendFarToNear) {
    SceneFrame frame = Frame();
    frame.ambient = glm::vec3(1.0f);
    DrawBatch glass = Batch(MeshShape::Quad, Placed({0, 1, 0}), {1, 0, 0, 0.5f}, true); // near, listed first
    // The farther copy is second in the list, so drawing in list order would blend them the wrong
    // way round.
    glass.instances.push_back({Placed({0, 1, 1}), {0, 1, 0, 0.5f}});
    frame.batches.push_back(glass);
    Draw(frame);
    // Green over the background, then red over both.
    ExpectColor(PixelAt({0, 1, 0}), {0.5f, 0.25f, 0.25f});
}

TEST_F(SceneRendererTest, EveryCopyOfABatchIsDrawnWhateverDrawsAndPartsItTakes) {
    // 130 cubes: two draws' worth of 64 copies, and 2 more, all in view. Then 900 tiny red ones
    // nearer, in a gap between them: drawn first, they push the 130 into the lit pass's later parts.
    for (const int nearer : {0, 900}) {
        SCOPED_TRACE(nearer);
        SceneFrame frame = Frame();
        DrawBatch many;
        for (int i = 0; i < nearer; ++i) {
            many.instances.push_back({Placed({-2.75f, -1.0f, 0.0f}, glm::vec3(0.05f)), {1, 0, 0, 1}});
        }
        std::vector<glm::vec3> centres;
        for (int i = 0; i < 130; ++i) {
            // Thirteen columns from x = -6 to 6 and ten rows from y = -3.5 to 5.5. The last, i =
            // 129, is at column 12, row 9: x = 6, y = 5.5.
            centres.emplace_back(static_cast<float>(i % 13) - 6.0f, static_cast<float>(i / 13) - 3.5f, 5.0f);
            many.instances.push_back({Placed(centres.back(), glm::vec3(0.4f)), {1, 1, 1, 1}});
        }
        frame.batches.push_back(many);
        // A second shape, so a pass has to change mesh. It sits between the rows at y = 0.5 and
        // 1.5, whose cubes reach 0.7 and 1.3. Its shadow runs along Z from 0.85 to 1.15 and so
        // touches none of them.
        frame.batches.push_back(Batch(MeshShape::Sphere, Placed({0, 1, 0}, glm::vec3(0.3f)), {1, 1, 1, 1}));
        frame.hasMainLight = true;
        frame.mainLight = {{0, 0, 1}, glm::vec3(0.5f)};
        frame.drawnBounds = Bounds::FromMinMax({-7, -4, 0}, {7, 6, 6});
        frame.hasDrawnBounds = true;
        Draw(frame);
        // The count holds for the 130 cubes and the sphere alone; the 900 extra copies need more
        // draws.
        if (nearer == 0) {
            EXPECT_EQ(renderer_->lastDrawCalls(), 7); // shadow 2 + 1, lit 2 + 1, the post pass
        }
        int missing = 0;
        for (const glm::vec3& c : centres) {
            // Aims at the middle of the near face, 0.2 m in front of the centre of a 0.4 m cube.
            const Rgb got = PixelAt(c - glm::vec3(0, 0, 0.2f));
            // A lit white face shows 0.2 + 0.5 = 0.7. Misses are counted, so a lost draw gives one
            // number and not a failure for each cube.
            missing += std::abs(got.r - 0.7f) > 0.03f || std::abs(got.g - 0.7f) > 0.03f;
        }
        EXPECT_EQ(missing, 0);
    }

    // The widgets draw next, over this framebuffer, in the state they expect.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), target_->framebuffer());
    // Reading pixels changes neither the viewport nor the switches below, so these are as the last
    // draw left them.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(SceneRendererTest, NonUniformScaleKeepsNormalsPerpendicular) {
    // A cube turned then stretched is sheared: its top face's normal is not the model's Y axis.
    camera_->transform()->SetPositionAndRotation({0.0f, 5.0f, -4.0f}, Transform::Euler({50.0f, 0.0f, 0.0f}));
    SceneFrame frame = Frame();
    frame.ambient = glm::vec3(0.0f);
    frame.hasMainLight = true;
    frame.mainLight.direction = {0.0f, -1.0f, 0.0f};
    // Read from the right: turn by 45 degrees, stretch threefold along X, then move up. Stretching
    // after the turn is what shears the cube.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), {0, 1, 0}) * glm::scale(glm::mat4(1.0f), {3.0f, 1.0f, 1.0f}) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1));
    frame.batches.push_back(Batch(MeshShape::Cube, model, {1, 1, 1, 1}));
    Draw(frame);
    // Normals go through the inverse transpose. The turn takes Y to (-0.71, 0.71) and the stretch
    // divides its X by 3, giving (-0.24, 0.71), whose unit Y is 0.95. The light falls straight
    // down, so that is the brightness expected.
    const glm::vec3 top = glm::transpose(glm::inverse(glm::mat3(model))) * glm::vec3(0, 1, 0);
    const float lit = glm::normalize(top).y; // about 0.95; the model's own Y axis would give 0.32
    // The middle of the top face in the cube's own space, carried through the same model matrix.
    EXPECT_NEAR(PixelAt(glm::vec3(model * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f))).r, lit, 0.03f);
}

// The built-in shapes fill the unit boxes the frame builder scales, wound outwards.
TEST(ShapeMeshesTest, ShapesFillTheirUnitBoxesAndFaceOutwards) {
    struct Case {
        MeshShape shape;
        glm::vec3 min, max;
        bool closed;
    };
    const Case cases[] = {
        {MeshShape::Cube, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        {MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        {MeshShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        {MeshShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
        {MeshShape::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false},
        {MeshShape::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const ShapeMeshData mesh = BuildShapeMesh(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Starts inside out, so the first vertex sets both ends of the box.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const ShapeVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f);
        }
        EXPECT_EQ(ShapeMeshes::IsClosed(c.shape), c.closed);
        float farthest = 0.0f;
        for (const ShapeVertex& v : mesh.vertices) {
            farthest = std::max(farthest, glm::length(v.position));
        }
        // Reach must cover the farthest vertex from the centre, yet exceed it by no more than
        // about a thousandth. For the cube that distance is the square root of 0.75, about 0.866.
        EXPECT_LE(farthest, ShapeMeshes::Reach(c.shape));
        EXPECT_GT(farthest, ShapeMeshes::Reach(c.shape) * 0.999f);
        int inward = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
            const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
            const glm::vec3 d = mesh.vertices[mesh.indices[i + 2]].position;
            const glm::vec3 face = glm::cross(b - a, d - a);
            // Counter-clockwise seen from outside: the face normal points away from the centre
            // (the flat ones: along their one normal).
            const glm::vec3 outward = c.closed ? (a + b + d) / 3.0f : mesh.vertices[mesh.indices[i]].normal;
            // A triangle with next to no area has no usable normal and is skipped. For the closed
            // shapes the triangle's own middle serves as the outward direction, since they are
            // convex around the origin.
            if (glm::length(face) > 1e-7f && glm::dot(face, outward) <= 0.0f) {
                ++inward;
            }
        }
        EXPECT_EQ(inward, 0);
    }
}

// As many copies per draw as 16-bit indices reach, at most 64.
TEST(ShapeMeshesTest, CopiesPerDrawFitSixteenBitIndices) {
    // 16-bit indices reach 65536 vertices, so the count is 65536 / vertices rounded down, held
    // between 1 and 64. 1024 gives exactly 64, 1025 gives 63 and 2000 gives 32. An empty mesh and
    // one too large for even a single copy both give 1.
    const std::pair<size_t, GLsizei> cases[] = {{0, 1}, {4, 64}, {24, 64}, {1024, 64}, {1025, 63}, {2000, 32}, {65536, 1}, {70000, 1}};
    for (const auto& [vertices, copies] : cases) {
        EXPECT_EQ(ShapeMeshes::CopiesFor(vertices), copies) << vertices << " vertices";
    }
}

} // namespace
