// One frame of a store with 300 interactables while the player walks a circle and the aim sweeps
// across them: the whole frame, and the interaction system's part of it (aim ray and presses);
// then the same walk in the shipped start scene, with its whole HUD up and every manager running.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/hud/MessageScreen.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "store/InteractionSystem.h"
#include "store/Interactable.h"
#include "store/PlayerInputSystem.h"
#include "store/PlayerObject.h"

using namespace shopfloor;

namespace {

// A concrete Interactable whose action does nothing, so a press that reaches a crate runs no
// action code of its own and the crate is neither moved nor removed by it.
class Crate : public Interactable {
public:
    void OnInteractionAction(InteractionSystem*) override {}
};

// A small store wired by hand in place of a loaded scene. The world owns the game objects;
// interaction and player are plain pointers into it, so they are valid only while world lives.
// Each benchmark that uses it builds its own.
struct Store {
    std::unique_ptr<engine::World> world;
    InteractionSystem* interaction = nullptr;
    PlayerObject* player = nullptr;

    Store() {
        engine::Log::SetStderr(false);
        // Time and Screen are process-wide, and more than one benchmark runs in the same process,
        // so both are reset before the new world is made.
        engine::Time::Reset();
        engine::Screen::Reset();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        world = std::make_unique<engine::World>();
        // Creation stays batched until EndCreationBatch below. The components' references to each
        // other are all assigned inside the batch, so keep new wiring between the two calls.
        world->BeginCreationBatch();

        auto* ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        auto* gm = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->mainUIManager = ui;
        gm->checkoutsForLevel = {10, 25, 45};
        engine::GameObject* messageGo = engine::ui::CreateCanvas("BottomMessage");
        auto* message = messageGo->AddComponent<MessageScreen>();
        engine::GameObject* line = engine::ui::CreateUIObject("InteractionHint", messageGo->transform());
        message->InteractionHint = line;
        message->ActionName = line->AddComponent<engine::ui::Text>();
        ui->BottomMessageScreen = message;

        engine::GameObject* floor = world->CreateGameObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        // The box is 1 high and centred at y = -0.5, which puts its top at y = 0, the height where
        // the player's feet start.
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});

        // The fixed seed repeats the same layout in every Store, so runs of one build can be
        // compared. The braces below draw x, y and z in that order; another draw in between would
        // shift every later crate.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> side(-14.0f, 14.0f);
        std::uniform_real_distribution<float> height(0.3f, 2.0f);
        for (int i = 0; i < 300; ++i) {
            engine::GameObject* go = world->CreateGameObject("Crate" + std::to_string(i));
            go->SetLayer(InteractionSystem::InteractionLayer);
            go->transform()->SetPosition({side(rng), height(rng), side(rng)});
            go->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
            auto* renderer = go->AddComponent<engine::MeshRenderer>();
            auto* crate = go->AddComponent<Crate>();
            // Multiples of 3 from 0 to 297 give 100 crates to pick up and leave 200 to use, so the
            // sweep meets both kinds of action.
            crate->defaultAction = i % 3 == 0 ? ActionType::PICK_UP : ActionType::USE;
            crate->ToOutline = renderer;
        }

        engine::GameObject* body = world->CreateGameObject("Player");
        body->SetLayer(2);
        body->transform()->SetPosition({0, 0, -7});
        auto* controller = body->AddComponent<engine::CharacterController>();
        controller->radius = 0.3f;
        controller->height = 1.8f;
        // Half of the 1.8 height, so the capsule's bottom is at the object's origin and the player
        // starts on the floor, not sunk into it.
        controller->center = {0, 0.9f, 0};
        player = body->AddComponent<PlayerObject>();
        engine::Transform* head = world->CreateGameObject("Head", body->transform())->transform();
        head->SetLocalPosition({0, 1.6f, 0});
        engine::GameObject* camGo = world->CreateGameObject("Camera", head);
        auto* camera = camGo->AddComponent<engine::Camera>();
        engine::Transform* aim = world->CreateGameObject("Aim", camGo->transform())->transform();
        // One unit ahead of the camera on its own z axis. As a child of the camera it turns with
        // it, so RayStart and RayPoint keep giving the view direction.
        aim->SetLocalPosition({0, 0, 1});
        engine::Transform* hand = world->CreateGameObject("Hand", camGo->transform())->transform();
        hand->SetLocalPosition({0.3f, -0.3f, 0.8f});
        player->_controller = controller;
        player->_cameraTransform = camGo->transform();
        player->_playerHeadTransform = head;
        player->_camera = camGo;
        player->_playerBaseSpeed = 3.0f;
        player->_headBobTargetRotationZ = 2.0f;
        player->_headBobDurationTime = 0.5f;
        world->CreateGameObject("PlayerInputSystem")->AddComponent<PlayerInputSystem>();
        world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>()->_playerObject = player;

        interaction = world->CreateGameObject("InteractionSystem")->AddComponent<InteractionSystem>();
        interaction->RayStart = camGo->transform();
        interaction->RayPoint = aim;
        interaction->PlayerCamera = camera;
        interaction->GrabPosition = hand;
        for (const char* name : {"PickUp", "Use", "Throw"}) {
            // An action that fails to load is left out, so objectActions holds no null entries.
            if (const auto* a = engine::Resources::Load<ActionData>(std::string("actions/") + name)) {
                interaction->objectActions.push_back(a);
            }
        }
        world->EndCreationBatch();

        // Walk forward while turning: a circle of about 7 m, the aim sweeping the crates; the
        // camera looks slightly down so the sweep crosses crates at every height.
        camGo->transform()->SetLocalEulerAngles({8, 0, 0});
        auto& input = engine::InputSystem::Of(*world);
        // The key and the stick are set once and not released, so the walk goes on through the
        // timed frames too.
        input.SetKey("w", true);
        input.SetStick("<Gamepad>/leftStick", {0.2f, 0});
        // 50 steps of 0.02 s are one second of walking before any timing starts.
        world->StepFrames(50, 0.02f);
    }
};

void BM_StoreFrame(benchmark::State& state) {
    Store store;
    int focusChanges = 0;
    const Interactable* last = nullptr;
    for (auto _ : state) {
        store.world->Step(0.02f);
        // Counts each change of the focused object, including losing it: nothing, crate A,
        // nothing, crate B makes three. A count near zero would mean the aim is not crossing the
        // crates and the timing says little about focus changes.
        if (store.interaction->CurrentToInteract() != last) {
            last = store.interaction->CurrentToInteract();
            ++focusChanges;
        }
    }
    // A total over the run, not a rate, so it grows with the number of iterations.
    state.counters["focus changes"] = focusChanges;
}
BENCHMARK(BM_StoreFrame)->Unit(benchmark::kMicrosecond);

// The interaction system's own frame: the aim ray with its occlusion ray, the focus and the
// press check, as the player stands somewhere along the walk.
void BM_AimRay(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        // Called directly without stepping the world, so the player and crates stay put and every
        // iteration casts from the same place.
        store.interaction->Update();
    }
}
BENCHMARK(BM_AimRay)->Unit(benchmark::kMicrosecond);

// The shipped start scene after the welcome screen: the HUD, counters, calendar, on-screen
// controls and the controls lesson up, the day clock running, 300 crates on display.
void BM_StartSceneFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    engine::Log::SetStderr(false);
    // The process id keeps two benchmark processes running at once out of each other's data. The
    // directory is emptied first in case an earlier process with the same id left files there.
    const fs::path data = fs::temp_directory_path() / ("shopfloor-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::Platform::Reset();
    engine::Platform::SetDataDir(data);
    engine::Platform::SetCloudDir(data.string() + "-cloud");
    engine::Time::Reset();
    engine::Screen::Reset();
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    auto world = std::make_unique<engine::World>();
    if (!engine::SceneManager::LoadScene("Start")) {
        state.SkipWithError("the start scene did not load");
        return;
    }
    GameManager* manager = GameManager::Instance();
    // The welcome message is confirmed only after the data has loaded and the pending start has
    // cleared. The wait is limited to 600 frames, ten seconds of game time.
    world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, 1.0f / 60.0f);
    manager->CofirmWelcomeMessage();
    // Goods on display stand still: kinematic copies of a crate, in rows across the floor.
    const engine::GameObject* crate = engine::GameObject::Find("Crate1");
    // If the scene has no Crate1, the loop does not run and the frame is timed without the extra
    // goods.
    for (int i = 0; i < 300 && crate; ++i) {
        // 20 columns, 5 rows and 3 layers. For i = 137 the column is 17, the row 6 % 5 = 1 and the
        // layer 1, giving x = 4.9, y = 0.85, z = -0.6.
        const glm::vec3 at{-7.0f + 0.7f * static_cast<float>(i % 20), 0.25f + 0.6f * static_cast<float>(i / 100),
                           -2.0f + 1.4f * static_cast<float>((i / 20) % 5)};
        engine::GameObject* copy = engine::Instantiate(crate, at, glm::quat(1, 0, 0, 0));
        if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
            // Gravity and contacts do not move a kinematic body, so the upper layers stay in the
            // air with nothing under them.
            body->isKinematic = true;
        }
    }
    auto& input = engine::InputSystem::Of(*world);
    input.SetKey("w", true);
    PlayerInputSystem::Instance()->ChangeControllerType(false); // turn with the stick
    input.SetStick("<Gamepad>/leftStick", {0.3f, -0.05f});
    // One second of walking first, so the burst of work after creating 300 copies is not timed.
    world->StepSeconds(1.0, 1.0f / 60.0f);
    for (auto _ : state) {
        world->Step(1.0f / 60.0f);
    }
    // The world goes first, while the platform still points at the temporary directories; they are
    // deleted only once nothing in the world can use them.
    world.reset();
    engine::Platform::Reset();
    fs::remove_all(data);
    fs::remove_all(data.string() + "-cloud");
}
BENCHMARK(BM_StartSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs the benchmarks registered above. Each builds its own world, so a
// filter can run one alone.
BENCHMARK_MAIN();
