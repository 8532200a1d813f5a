/*
 * Loads a small player scene and checks two things that depend on it: where the tools sit for a
 * given screen shape, and how a sign faces the player's camera. The screen size is set before
 * loading, and the tools move only once the start-up event is raised. Each load clears the world,
 * so objects made earlier, including a previous player, must not be used afterwards.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/behaviours/facing/LookAtPlayerPosition.h"
#include "store/PlayerObject.h"

#include <glm/geometric.hpp>

namespace shopfloor::testing {
namespace {

// The player as the store scene carries it: the aspect ranges pick the tools' position when the
// game has finished starting.
class PlayerAspectTest : public BehaviourTest {
public:
    // Returns void because gtest's fatal assertions need that. A failed one leaves this function
    // only, not the test that called it.
    void Load() {
        ASSERT_TRUE(LoadScene("Player", R"(
            { "name": "Player", "components": [
                { "type": "PlayerObject", "id": "player", "_cameraTransform": "/Player/Main Camera",
                  "toolsPivot": "/Player/Tools", "defaultToolsPosition": [0, 0, 1], "ipadToolsPosition": [0, 0, 2],
                  "aspectRatioEvent": "#events" },
                { "type": "AspectRatioEvent", "id": "events", "aspectRatioData": [
                  { "Min": 1.0, "Max": 1.6,
                    "Action": [ { "target": "#player", "component": "PlayerObject", "method": "SetIPadToolsPosition" } ] },
                  { "Min": 1.6, "Max": 5.0,
                    "Action": [ { "target": "#player", "component": "PlayerObject", "method": "SetDefaultToolsPosition" } ] } ] } ],
              "children": [ { "name": "Main Camera", "tag": "MainCamera", "position": [0, 1.7, 0],
                              "components": [ { "type": "Camera" } ] },
                            { "name": "Tools" } ] },
            { "name": "PlayerManager", "components": [ { "type": "PlayerManager", "_playerObject": "/Player" } ] })"));
        world.Step(kStep);
        player = engine::FindObjectOfType<PlayerObject>();
        ASSERT_NE(player, nullptr);
        player->LockControls();
    }
    // Set by Load and replaced on each call; null until then.
    PlayerObject* player = nullptr;
};

TEST_F(PlayerAspectTest, TheToolsTakeThePositionOfTheScreensRangeWhenStartUpHasFinished) {
    struct Case {
        int width, height;
        float z;
    };
    // 2048 / 1536 is about 1.33 and falls in the range 1.0 to 1.6, which selects z = 2. 1920 /
    // 1080 is about 1.78 and falls in 1.6 to 5.0, which selects z = 1.
    for (const Case& c : {Case{2048, 1536, 2.0f}, Case{1920, 1080, 1.0f}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        Load();
        engine::Transform* tools = player->transform()->Find("Tools");
        ASSERT_NE(tools, nullptr);
        // Loading and stepping alone leave the tools at their authored place; the range's action
        // waits for PostInitialized.
        EXPECT_EQ(tools->localPosition(), glm::vec3(0.0f));
        GameManager::PostInitialized.Raise();
        EXPECT_EQ(tools->localPosition(), glm::vec3(0.0f, 0.0f, c.z));
    }
}

TEST_F(PlayerAspectTest, SignsTurnToThePlayersCamera) {
    auto* sign = Make("Sign")->AddComponent<LookAtPlayerPosition>();
    sign->transform()->SetPosition({5.0f, 1.0f, 5.0f});
    // No player yet: the sign stays as it is.
    world.Step(kStep);
    // The identity rotation is the one the sign was made with.
    EXPECT_EQ(sign->transform()->rotation(), glm::quat(1, 0, 0, 0));
    // Loading the scene clears the world, so the sign is made again after it.
    Load();
    sign = Make("Sign")->AddComponent<LookAtPlayerPosition>();
    sign->transform()->SetPosition({5.0f, 1.0f, 5.0f});
    world.Step(kStep);
    engine::Transform* camera = player->CameraTransform();
    ASSERT_NE(camera, nullptr);
    // The height difference stays in this direction, so the sign has to tilt towards the camera as
    // well as turn. Both vectors have unit length, which makes their distance a measure of the
    // angle between them.
    const glm::vec3 toCamera = glm::normalize(camera->position() - sign->transform()->position());
    EXPECT_LT(glm::distance(sign->transform()->forward(), toCamera), 1e-4f);
}

} // namespace
} // namespace shopfloor::testing
