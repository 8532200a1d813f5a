/*
 * Checks two behaviours that react to the shape of the screen. AspectRatioEvent divides width by
 * height, picks the first listed range that holds the result and runs the actions authored for it;
 * ScreenAspectScaler adjusts an object's scale in each stepped frame. The tests set the static
 * Screen size directly and then either call the event or step the world.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/screen/AspectRatioEvent.h"
#include "core/behaviours/screen/ScreenAspectScaler.h"
#include "core/behaviours/labels/WorkProgressor.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace shopfloor::testing {
namespace {

// Ranges authored in a scene, each setting a progress fill to its own number so the chosen one
// shows.
class AspectRatioTest : public BehaviourTest {
public:
    void SetUp() override {
        BehaviourTest::SetUp();
        // The "#" references resolve to the ids in the same scene. Each action calls SetProgress
        // on the WorkProgressor, which writes its argument to the image's fill, so 0.1, 0.2 or 0.3
        // names the range that ran.
        ASSERT_TRUE(LoadScene("Aspect", R"(
            { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
            { "name": "Fill", "components": [ { "type": "Image", "id": "image" },
                                              { "type": "WorkProgressor", "id": "fill", "image": "#image" } ] },
            { "name": "Player", "components": [ { "type": "AspectRatioEvent", "aspectRatioData": [
                { "Min": 1.0, "Max": 1.5,
                  "Action": [ { "target": "#fill", "component": "WorkProgressor", "method": "SetProgress", "arg": 0.1 } ] },
                { "Min": 1.5, "Max": 2.0,
                  "Action": [ { "target": "#fill", "component": "WorkProgressor", "method": "SetProgress", "arg": 0.2 } ] },
                { "Min": 1.7, "Max": 3.0,
                  "Action": [ { "target": "#fill", "component": "WorkProgressor", "method": "SetProgress", "arg": 0.3 } ] }
              ] } ] })"));
        world.Step(kStep);
        events = engine::FindObjectOfType<AspectRatioEvent>();
        image = engine::FindObjectOfType<engine::ui::Image>();
        // A fatal failure in SetUp makes Google Test skip the test body, so the body can use both
        // pointers unchecked.
        ASSERT_NE(events, nullptr);
        ASSERT_NE(image, nullptr);
    }
    AspectRatioEvent* events = nullptr;
    engine::ui::Image* image = nullptr;
};

TEST_F(AspectRatioTest, TheFirstRangeHoldingTheAspectRuns) {
    struct Case {
        int width, height;
        float fill; // 1 = nothing ran
        const char* logged;
    };
    // Min is inclusive and Max exclusive: 1500x1000 gives 1.5, which leaves the first range and
    // enters the second. At 1.8 both later ranges match and the second wins by order; at 2.0 it no
    // longer matches, so the third runs.
    const Case cases[] = {
        {1200, 1000, 0.1f, "Invoke for aspect ratio 1.2 in 1 and 1.5 range"},
        {1500, 1000, 0.2f, "Invoke for aspect ratio 1.5 in 1.5 and 2 range"}, // Max of one is Min of the next
        {1800, 1000, 0.2f, "in 1.5 and 2 range"},                              // overlapping: the first listed
        {2000, 1000, 0.3f, "Invoke for aspect ratio 2 in 1.7 and 3 range"},
        {900, 1000, 1.0f, nullptr},
        {3000, 1000, 1.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // No range sets 1.0, so a fill still at 1.0 proves that no action ran.
        image->fillAmount = 1.0f;
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        engine::LogCapture log;
        events->InvokeProperAspectRatioData(engine::Camera::main());
        EXPECT_FLOAT_EQ(image->fillAmount, c.fill);
        if (c.logged) {
            EXPECT_EQ(log.Count(c.logged), 1);
        } else {
            EXPECT_EQ(log.Count("Invoke for aspect ratio"), 0);
        }
    }
    // A null camera must be tolerated; the call only has to return.
    events->InvokeProperAspectRatioData(nullptr);
}

using ScreenAspectScalerTest = BehaviourTest;

TEST_F(ScreenAspectScalerTest, TheScaleFollowsTheScreenShapeAgainstTheReference) {
    auto* scaler = Make("Hand")->AddComponent<ScreenAspectScaler>();
    scaler->referenceScreenSize = {1920.0f, 1080.0f};
    // Unequal components show that the same amount is added to each axis, not multiplied in.
    scaler->referenceScale = {1.0f, 2.0f, 3.0f};
    scaler->scale = 2.0f;
    struct Case {
        int width, height;
        float added;
    };
    // The amount is scale times the reference height/width less the current one. The reference is
    // 1080/1920 = 0.5625; at 2400x1080 the ratio is 0.45, so 2 * 0.1125 = 0.225 is added. A square
    // screen gives -0.875, so x falls to 0.125.
    for (const Case& c : {Case{1920, 1080, 0.0f}, Case{2400, 1080, 2.0f * (0.5625f - 0.45f)},
                          Case{1080, 1080, 2.0f * (0.5625f - 1.0f)}}) {
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        // The scaler reads the screen during a step and starts from referenceScale each time, so
        // results do not build up from case to case.
        world.Step(kStep);
        const glm::vec3 s = scaler->transform()->localScale();
        EXPECT_NEAR(s.x, 1.0f + c.added, 1e-5f) << c.width;
        EXPECT_NEAR(s.y, 2.0f + c.added, 1e-5f) << c.width;
        EXPECT_NEAR(s.z, 3.0f + c.added, 1e-5f) << c.width;
    }
}

} // namespace
} // namespace shopfloor::testing
