/*
 * Checks that a capture yields a fresh texture of the requested size and leaves the camera's own
 * target alone, that a missing camera is logged and gives null, and that the placeholder is a
 * picture of one colour.
 */
#include <gtest/gtest.h>

#include <memory>

#include "designer/CaptureFromCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"

namespace shopfloor::testing {
namespace {

TEST(CaptureFromCameraTest, ACameraGivesANewPictureOfTheSizeAndKeepsItsOwnTarget) {
    engine::World world;
    engine::GameObject* go = world.CreateGameObject("RoomCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = engine::Color{0.0f, 0.0f, 1.0f, 1.0f};
    // Has the same 16:9 shape as the 32 by 18 capture but is much larger, so a target size left
    // behind by the capture would show in the last check.
    camera->SetTargetSize(640, 360);
    world.StepFrames(1, 1.0f / 30.0f);

    std::shared_ptr<engine::Texture2D> first = CaptureFromCamera::Capture(camera, 32, 18);
    std::shared_ptr<engine::Texture2D> second = CaptureFromCamera::Capture(camera, 32, 18);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "every capture is a picture of its own";
    EXPECT_EQ(first->width(), 32);
    EXPECT_EQ(first->height(), 18);
    EXPECT_NEAR(first->GetPixel(5, 5).b, 1.0f, 0.01f) << "an empty view shows the background";
    EXPECT_EQ(camera->targetWidth(), 640);
}

TEST(CaptureFromCameraTest, NoCameraLogsAndGivesNothingWhileThePlaceholderIsAPlainPicture) {
    // Has to exist before the call below, whose message it is meant to catch.
    engine::LogCapture log;
    EXPECT_EQ(CaptureFromCamera::Capture(nullptr, 32, 18), nullptr);
    EXPECT_EQ(log.Count("Camera not assigned!"), 1);

    std::shared_ptr<engine::Texture2D> placeholder = CaptureFromCamera::Placeholder();
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(placeholder->hasPixels());
    // The corner serves as the reference. The loop compares the red channel of each pixel with it,
    // and the alpha is checked for the corner alone.
    const engine::Color corner = placeholder->GetPixel(0, 0);
    for (int y = 0; y < placeholder->height(); ++y) {
        for (int x = 0; x < placeholder->width(); ++x) {
            EXPECT_EQ(placeholder->GetPixel(x, y).r, corner.r);
        }
    }
    EXPECT_EQ(corner.a, 1.0f);
}

} // namespace
} // namespace shopfloor::testing
