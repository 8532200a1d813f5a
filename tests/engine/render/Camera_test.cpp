/*
 * Checks which camera counts as the main one, how virtual cameras steer it, and how screen and
 * world points convert. Virtual cameras only describe a pose and a lens; on a world step the
 * world's CameraSystem picks the live one and copies or blends it onto the main camera. Tests
 * therefore change priorities, enabling or targets first, step the world, and then read the main
 * camera's transform. The conversion test needs no step, but it sets the global screen size and
 * must put it back.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Screen.h"

using namespace engine;

namespace {

// Compares each component on its own, so a failure shows which axis is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Camera* MakeMainCamera(World& world) {
    GameObject* go = world.CreateGameObject("Main Camera");
    // The tag is what makes Camera::main find this camera; a camera without it is still counted in
    // allCameras.
    go->tag = "MainCamera";
    return go->AddComponent<Camera>();
}

VirtualCamera* MakeVirtualCamera(World& world, const char* name, int priority, glm::vec3 at, float fov) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(at);
    auto* vcam = go->AddComponent<VirtualCamera>();
    vcam->priority = priority;
    vcam->lens.fieldOfView = fov;
    return vcam;
}

TEST(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    world.CreateGameObject("Tool Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = MakeMainCamera(world);
    EXPECT_EQ(Camera::main(), main);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    // Enabling and disabling change the answer at once, with no step between.
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    EXPECT_EQ(Camera::main(), main);
}

TEST(CameraTest, LiveVirtualCameraFollowsPriorityThenRecency) {
    World world;
    Camera* main = MakeMainCamera(world);
    VirtualCamera* player = MakeVirtualCamera(world, "PlayerCam", 10, {0, 1.7f, 0}, 60);
    VirtualCamera* talk = MakeVirtualCamera(world, "TalkCam", 20, {5, 1.5f, 2}, 40);
    // TalkCam has the higher priority and would win at once, so it is switched off until the
    // conversation starts.
    talk->gameObject()->SetActive(false);

    world.Step(0.02f);
    EXPECT_EQ(CameraSystem::Of(world).liveCamera(), player);
    EXPECT_TRUE(player->IsLive());
    ExpectNear(main->transform()->position(), {0, 1.7f, 0});
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);

    talk->gameObject()->SetActive(true); // a conversation starts
    world.Step(0.02f);
    EXPECT_TRUE(talk->IsLive());
    EXPECT_FALSE(player->IsLive());
    ExpectNear(main->transform()->position(), {5, 1.5f, 2});
    EXPECT_FLOAT_EQ(main->fieldOfView, 40);

    talk->gameObject()->SetActive(false); // and ends
    world.Step(0.02f);
    ExpectNear(main->transform()->position(), {0, 1.7f, 0});
    EXPECT_FLOAT_EQ(main->fieldOfView, 60);

    // Equal priority: the one enabled last wins, until it goes.
    VirtualCamera* room = MakeVirtualCamera(world, "RoomCam", 10, {-3, 2, -3}, 50);
    // RoomCam ties with PlayerCam at priority 10 and wins because it was enabled later.
    world.Step(0.02f);
    EXPECT_TRUE(room->IsLive());
    // Switching it off and on again makes the player camera the most recently enabled of the two.
    player->SetEnabled(false);
    player->SetEnabled(true);
    world.Step(0.02f);
    EXPECT_TRUE(player->IsLive());
    world.Destroy(player->gameObject());
    world.Step(0.02f);
    EXPECT_TRUE(room->IsLive());
    ExpectNear(main->transform()->position(), {-3, 2, -3});
}

TEST(CameraTest, BlendMovesTheMainCameraOverTheBlendTime) {
    World world;
    Camera* main = MakeMainCamera(world);
    MakeVirtualCamera(world, "A", 10, {0, 0, 0}, 60);
    world.Step(0.1f);
    // The blend time is set only after camera A has gone live, so the blend measured below is the
    // one from A to B.
    CameraSystem::Of(world).blendTime = 1.0f;
    MakeVirtualCamera(world, "B", 20, {10, 0, 0}, 60);
    // Half a second of a one-second blend. Smoothstep of 0.5 is 0.5, so x is halfway from 0 to 10.
    // The three later steps bring the total to 1.25 s, past the end.
    world.StepFrames(2, 0.25f);
    EXPECT_TRUE(CameraSystem::Of(world).isBlending());
    EXPECT_NEAR(main->transform()->position().x, 5.0f, 1e-3f); // smoothstep at half way
    world.StepFrames(3, 0.25f);
    EXPECT_FALSE(CameraSystem::Of(world).isBlending());
    EXPECT_NEAR(main->transform()->position().x, 10.0f, 1e-4f);
}

TEST(CameraTest, FollowOrbitLookAtAndNoise) {
    World world;
    Camera* main = MakeMainCamera(world);
    GameObject* head = world.CreateGameObject("Head");
    head->transform()->SetPosition({2, 1.6f, 3});

    VirtualCamera* vcam = MakeVirtualCamera(world, "HairCam", 10, {0, 0, 0}, 35);
    vcam->follow = head->transform();
    vcam->lookAt = head->transform();
    auto* orbit = vcam->gameObject()->AddComponent<OrbitalFollow>();
    // An angle of 90 turns the offset (0, 0, -2) into (-2, 0, 0). Added to the head at (2, 1.6, 3)
    // it gives (0, 1.6, 3), and looking back at the head is looking along +x.
    orbit->followOffset = {0, 0, -2};
    orbit->orbitAngle = 90;
    world.Step(0.02f);
    ExpectNear(main->transform()->position(), {0, 1.6f, 3});
    ExpectNear(main->transform()->forward(), {1, 0, 0});

    // The offset turns with the target's yaw too.
    head->transform()->SetEulerAngles({0, 90, 0});
    // The target's yaw of 90 adds to the orbit's 90. The offset is turned by 180 to (0, 0, 2),
    // which moves z from 3 to 5.
    world.Step(0.02f);
    ExpectNear(main->transform()->position(), {2, 1.6f, 5});

    // Standing at the target without an orbit: the target's pose.
    world.Destroy(orbit);
    // With no point to look at, the direction comes from the head, whose yaw of 90 faces +x.
    vcam->lookAt = nullptr;
    world.Step(0.02f);
    ExpectNear(main->transform()->position(), {2, 1.6f, 3});
    ExpectNear(main->transform()->forward(), {1, 0, 0});

    auto* noise = vcam->gameObject()->AddComponent<CameraNoise>();
    EXPECT_EQ(vcam->GetNoise(), noise);
    world.Step(0.02f);
    ExpectNear(main->transform()->forward(), {1, 0, 0}, 1e-5f); // gain 0: still

    noise->amplitudeGain = 1.0f;
    glm::vec3 offset;
    glm::quat a, b, c;
    // Noise depends on the time passed in and not on earlier calls: equal times give the same
    // rotation, and another time gives a different one.
    noise->Evaluate(1.25, offset, a);
    noise->Evaluate(1.25, offset, b);
    noise->Evaluate(2.5, offset, c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    world.Step(0.02f);
    const glm::vec3 shaken = main->transform()->forward();
    EXPECT_GT(glm::length(shaken - glm::vec3(1, 0, 0)), 1e-4f);
    EXPECT_LT(glm::length(shaken - glm::vec3(1, 0, 0)), 0.05f); // a degree or so
}

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    World world;
    Screen::width = 1280;
    Screen::height = 720;
    Camera* camera = MakeMainCamera(world);
    camera->transform()->SetPosition({3, 2, -4});
    camera->transform()->SetEulerAngles({20, -35, 0});
    camera->fieldOfView = 55;

    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    const Ray centre = camera->ScreenPointToRay({640, 360, 0});
    ExpectNear(centre.direction, camera->transform()->forward(), 1e-5f);
    // The ray begins 0.3 in front of the camera, not at its position.
    ExpectNear(centre.origin, camera->transform()->position() + camera->transform()->forward() * 0.3f, 1e-5f);

    // X and y are pixels and z is the depth in world units. Two opposite screen corners and depths
    // from 0.5 to 80 are covered.
    const glm::vec3 points[] = {{0, 0, 1}, {1280, 720, 5}, {100, 650, 12.5f}, {640, 360, 0.5f}, {1000, 20, 80}};
    for (const glm::vec3& p : points) {
        const glm::vec3 worldPoint = camera->ScreenToWorldPoint(p);
        ExpectNear(camera->WorldToScreenPoint(worldPoint), p, 2e-3f);
        // The ray through the screen point passes through that world point.
        const Ray ray = camera->ScreenPointToRay(p);
        // The dot product gives the distance along the ray to the spot nearest the world point.
        // This relies on the direction having unit length.
        const float along = glm::dot(worldPoint - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), worldPoint, 1e-3f);
    }

    // Right of the camera is right on the screen, up is up, behind has negative depth.
    const Transform* t = camera->transform();
    // The point is first moved 5 ahead, because one beside the camera at depth 0 has no usable
    // projection.
    EXPECT_GT(camera->WorldToScreenPoint(t->position() + t->forward() * 5.0f + t->right()).x, 640);
    EXPECT_GT(camera->WorldToScreenPoint(t->position() + t->forward() * 5.0f + t->up()).y, 360);
    EXPECT_LT(camera->WorldToScreenPoint(t->position() - t->forward()).z, 0);

    // A picture's size replaces the screen's while it is set.
    camera->SetTargetSize(320, 180);
    EXPECT_EQ(camera->pixelWidth(), 320);
    // A point straight ahead lands in the middle of the 320 by 180 target, at (160, 90), with its
    // distance of 3 as depth.
    ExpectNear(camera->WorldToScreenPoint(t->position() + t->forward() * 3.0f), {160, 90, 3});
    camera->ClearTargetSize();
    EXPECT_EQ(camera->pixelHeight(), 720);
    // The screen size is static and would otherwise carry over into later tests.
    Screen::Reset();
}

} // namespace
