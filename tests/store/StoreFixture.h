/*
 * Builds a small store in a fresh world and offers the helpers and probe components that the store
 * tests share. SetUp resets global state and creates an empty world, Build fills it inside one
 * creation batch, and the test then injects input, steps frames and reads the HUD or the rig. The
 * world owns the objects, and the fixture keeps plain pointers to them that are null until the
 * first Build. TearDown destroys the world before it puts the global hooks back. A test may repeat
 * this cycle to start again from an untouched store.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/ActionData.h"
#include "core/ui/hud/ActionButton.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/hud/HoldControl.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/hud/MessageScreen.h"
#include "core/ui/hud/ProgressBar.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "store/GrabbedObject.h"
#include "store/IOpenable.h"
#include "store/InteractionSystem.h"
#include "store/Interactable.h"
#include "store/PlayerInputSystem.h"
#include "store/PlayerObject.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

// An interactable that counts what the interaction system and its own press measuring do to it.
class ProbeInteractable : public Interactable {
public:
    int interactions = 0;
    int longClicks = 0;
    // Counts presses that were let go before the long click fired; the time passed in is ignored.
    int endedBeforeFire = 0;
    bool supportsLongClick = false;
    bool longClickHint = false;
    // Keeps the order of the changes, so a test can see a repeated or missing one and not just the
    // final state.
    std::vector<bool> focusChanges;

    void Awake() override {
        // Subscribes on waking, so focus changes before that are not recorded.
        FocusChanged.Add([this](bool focused) { focusChanges.push_back(focused); });
    }
    void OnInteractionAction(InteractionSystem*) override { ++interactions; }
    bool SupportsLongClick() override { return supportsLongClick; }
    void HandleLongClick() override { ++longClicks; }
    void LongClickEndBeforeFire(float) override { ++endedBeforeFire; }
    bool ShouldDisplayLongClickInteractionHint() override { return longClickHint; }
};

// A box that opens and closes in the hands and records the HUD actions it is given.
class ProbeBox : public GrabbedObject, public IOpenable {
public:
    bool opened = false;
    // A count next to the flag, because the flag alone would hide a second call to open an open
    // box.
    int opens = 0;
    int closes = 0;
    std::vector<ActionType> performed;
    std::function<void()> onOpen;
    // Shelf placing: the refusal text, the info text and where products went.
    std::optional<std::string> refusal;
    std::optional<std::string> info;
    std::vector<Shelf*> placedOn;

    void Open() override {
        opened = true;
        ++opens;
        // Runs after the flag and the count are updated, so a callback that looks at the box finds
        // it open.
        if (onOpen) {
            onOpen();
        }
    }
    void Close() override {
        opened = false;
        ++closes;
    }
    bool IsOpened() override { return opened; }
    void PerformAction(ActionType type) override { performed.push_back(type); }
    // The answer is the same for whichever shelf is asked about; an empty value means there is no
    // refusal text.
    std::optional<std::string> GetCanPlaceInfo(Shelf*) override { return refusal; }
    std::optional<std::string> GetInfo(InteractionSystem*) override { return info; }
    ShopProduct* PlaceItem(Shelf* shelf) override {
        placedOn.push_back(shelf);
        // No product is handed over. The shelf is noted and the caller gets null.
        return nullptr;
    }
};

// A carried piece the tests mark as furniture through the interaction system's hooks.
class ProbeFurniture : public GrabbedObject {
public:
    int placed = 0;
    std::vector<ActionType> performed;
    void PerformAction(ActionType type) override { performed.push_back(type); }
};

// A small store: the HUD pieces the interaction system talks to, the player rig (body, head,
// camera, aim points and hand anchor), the input system, the player and game managers, the
// interaction system with the shipped actions, and a floor. Frames are stepped at the fixed
// physics step; the pointer and keys are injected.
class StoreTest : public ::testing::Test {
public:
    // Fifty frames make one second. Expected values in the tests depend on this step, for example
    // 120 degrees per second * 0.02 = 2.4 degrees a frame.
    static constexpr float kFrame = 0.02f;
    // Height of the head above the feet. Tests also place targets at this height to put them
    // straight ahead of the camera.
    static constexpr float kEye = 1.6f;

    void SetUp() override {
        // Time, screen, content root and long-click time are global, so what an earlier test left
        // there has to go before the world is created.
        engine::Time::Reset();
        engine::Screen::Reset();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        // The store's classes fill the hooks when the program starts; a test may override some.
        savedHooks = InteractionSystem::Hooks();
        savedToolKinds = PlayerObject::ToolKinds();
        Interactable::ResetLongClickTime();
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        // First, so that objects are destroyed while the hooks they ran with are still in place.
        // The fixture's pointers into the world are invalid from here on.
        world.reset();
        InteractionSystem::Hooks() = savedHooks;
        PlayerObject::ToolKinds() = savedToolKinds;
        Interactable::ResetLongClickTime();
        engine::Screen::Reset();
    }

    // Builds the store; `before` runs inside the creation batch, before any Awake. No frame runs.
    void Build(const std::function<void()>& before = {}) {
        world->BeginCreationBatch();
        // The HUD and the player come first because the interaction system below is wired to the
        // camera, aim marker and hand that BuildPlayer creates.
        BuildHud();
        BuildPlayer();
        // One unit thick and centred at -0.5, so its top lies at y = 0, where the player's feet
        // are.
        floor = Solid("Floor", {0, -0.5f, 0}, {40, 1, 40}, 0);
        engine::GameObject* interactionGo = world->CreateGameObject("InteractionSystem");
        interaction = interactionGo->AddComponent<InteractionSystem>();
        interaction->RayStart = camera->transform();
        interaction->RayPoint = aimMarker;
        interaction->PlayerCamera = camera;
        interaction->GrabPosition = hand;
        interaction->objectActions = ShippedActions();
        // Runs last in the batch, so a test can add objects and also replace values set above,
        // such as the controller's centre.
        if (before) {
            before();
        }
        world->EndCreationBatch();
    }

    // Loads each JSON file in the shipped actions directory and leaves out those that give null.
    // Directory order is not specified, so nothing should depend on the order of the list.
    static std::vector<const ActionData*> ShippedActions() {
        std::vector<const ActionData*> list;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SHOPFLOOR_CONTENT_DIR) / "actions")) {
            if (entry.path().extension() == ".json") {
                // Resource paths carry no extension: a file Sample.json becomes "actions/Sample".
                // The listing uses the shipped directory but loading uses the current content
                // root, which a test may have moved.
                if (const auto* a = engine::Resources::Load<ActionData>("actions/" + entry.path().stem().string())) {
                    list.push_back(a);
                }
            }
        }
        return list;
    }

    void BuildHud() {
        engine::GameObject* gmGo = world->CreateGameObject("GameManager");
        ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        gm = gmGo->AddComponent<GameManager>();
        gm->mainUIManager = ui;
        gm->checkoutsForLevel = {10, 25, 45};

        engine::GameObject* messageGo = engine::ui::CreateCanvas("BottomMessage");
        message = messageGo->AddComponent<MessageScreen>();
        hintLine = engine::ui::CreateUIObject("InteractionHint", messageGo->transform());
        hintText = hintLine->AddComponent<engine::ui::Text>();
        // The text takes no pointer hits, so it cannot swallow a tap meant for what lies behind
        // it.
        hintText->raycastTarget = false;
        // Hidden at first, so a hint that shows up in a test was put there by the running code.
        hintLine->SetActive(false);
        message->InteractionHint = hintLine;
        message->ActionName = hintText;
        ui->BottomMessageScreen = message;

        engine::GameObject* actionsGo = engine::ui::CreateCanvas("Actions");
        actionsScreen = actionsGo->AddComponent<ActionsScreen>();
        actionContainer = engine::ui::CreateUIObject("Container", actionsGo->transform());
        actionsScreen->ActionContainer = actionContainer;
        // Four buttons, so at most four actions can be on show at a time.
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* b = engine::ui::CreateUIObject("Button" + std::to_string(i), actionContainer->transform());
            auto* button = b->AddComponent<ActionButton>();
            button->ActionName = b->AddComponent<engine::ui::Text>();
            button->ActionName->raycastTarget = false;
            actionsScreen->ActionButtons.emplace_back(button);
        }
        ui->ActionsScreen = actionsScreen;

        engine::GameObject* holdGo = engine::ui::CreateCanvas("Hold");
        hold = holdGo->AddComponent<HoldControl>();
        hold->progress = holdGo->AddComponent<ProgressBar>();
        // Inactive at the start, like the hint, until a hold is to be shown.
        holdGo->SetActive(false);
        ui->HoldControl = hold;
    }

    // The parts hang on each other: body, head, camera, and on the camera the aim marker and the
    // hand. Turning the body carries everything along, while tilting the camera moves the aim and
    // the hand but leaves the body upright.
    void BuildPlayer() {
        engine::GameObject* body = world->CreateGameObject("Player");
        body->SetLayer(2);
        controller = body->AddComponent<engine::CharacterController>();
        controller->radius = 0.3f;
        controller->height = 1.8f;
        // Half of the height 1.8, so the capsule's bottom is at the body's position and that
        // position reads as the feet. Tests that measure distances to obstacles set the forward
        // offset of 0.2 to zero.
        controller->center = {0, 0.9f, 0.2f};
        player = body->AddComponent<PlayerObject>();
        head = world->CreateGameObject("Head", body->transform())->transform();
        head->SetLocalPosition({0, kEye, 0});
        engine::GameObject* camGo = world->CreateGameObject("Camera", head);
        camera = camGo->AddComponent<engine::Camera>();
        aimMarker = world->CreateGameObject("AimMarker", camGo->transform())->transform();
        // One unit straight ahead of the camera, so the line from the camera to the marker is the
        // viewing direction that the interaction ray is given.
        aimMarker->SetLocalPosition({0, 0, 1});
        hand = world->CreateGameObject("Hand", camGo->transform())->transform();
        hand->SetLocalPosition({0.3f, -0.3f, 0.8f});
        player->_controller = controller;
        player->_cameraTransform = camGo->transform();
        player->_playerHeadTransform = head;
        player->_camera = camGo;
        // These values are the base of expected results elsewhere: a pitch that stops at 80
        // degrees, 3 units of walking per second and a head bob of 0.4 s.
        player->_yLookMaxAngle = 80.0f;
        player->_playerBaseSpeed = 3.0f;
        player->_headBobTargetRotationZ = 2.0f;
        player->_headBobDurationTime = 0.4f;

        inputSystem = world->CreateGameObject("PlayerInputSystem")->AddComponent<PlayerInputSystem>();
        players = world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
        players->_playerObject = player;
        // Stays at the origin unless a test moves it.
        spawn = world->CreateGameObject("Spawn")->transform();
        players->_playerSpawnPos = spawn;
    }

    // ---- Scene pieces -------------------------------------------------------------------------

    engine::GameObject* Solid(const std::string& name, glm::vec3 position, glm::vec3 size, int layer) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }

    // A static interactable box on the interaction layer, outlined through its own renderer.
    ProbeInteractable* Target(const std::string& name, glm::vec3 position, ActionType action = ActionType::USE) {
        engine::GameObject* go = Solid(name, position, {0.5f, 0.5f, 0.5f}, InteractionSystem::InteractionLayer);
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        // Bounds are a centre and half extents: 0.25 matches the collider's full size of 0.5.
        renderer->localBounds = {glm::vec3(0.0f), glm::vec3(0.25f)};
        auto* probe = go->AddComponent<ProbeInteractable>();
        probe->defaultAction = action;
        probe->ToOutline = renderer;
        return probe;
    }

    // A loose box with a body: the root carries the collider and a renderer, a child the model.
    template <class T = ProbeBox>
    T* Carryable(const std::string& name, glm::vec3 position, float mass = 1.0f) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::Rigidbody>()->mass = mass;
        go->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        go->AddComponent<engine::MeshRenderer>()->localBounds = {glm::vec3(0.0f), glm::vec3(0.2f)};
        engine::GameObject* model = world->CreateGameObject(name + "Model", go->transform());
        // On another layer than the root, so the box is found by its root collider on the
        // interaction layer.
        model->SetLayer(0);
        // Different from the root's bounds, reaching from y = 0 to 0.2, so a result taken from the
        // model can be told from one taken from the root.
        model->AddComponent<engine::MeshRenderer>()->localBounds = {glm::vec3(0, 0.1f, 0), glm::vec3(0.1f)};
        auto* box = go->AddComponent<T>();
        box->defaultAction = ActionType::PICK_UP;
        box->ToOutline = go->GetComponent<engine::MeshRenderer>();
        return box;
    }

    // ---- Driving ------------------------------------------------------------------------------

    void Frames(int n) { world->StepFrames(n, kFrame); }
    void Seconds(double s) { world->StepSeconds(s, kFrame); }
    // Looked up from the current world on each call. A reference kept across TearDown would belong
    // to a destroyed world.
    engine::InputSystem& Input() { return engine::InputSystem::Of(*world); }
    static glm::vec2 Centre() {
        return {static_cast<float>(engine::Screen::width) / 2.0f, static_cast<float>(engine::Screen::height) / 2.0f};
    }
    // Press on one frame, release on the next.
    void Tap(glm::vec2 at = Centre()) {
        Input().PointerDown(at);
        Frames(1);
        Input().PointerUp(at);
        Frames(1);
    }
    // Turns the camera to look at a point (the aim follows it).
    void LookAt(glm::vec3 point) { camera->transform()->LookAt(point); }

    // ---- HUD state ----------------------------------------------------------------------------

    bool HintShown() const { return hintLine->activeInHierarchy(); }
    std::string HintText() const { return hintText->text; }
    bool ActionButtonsShown() const { return actionContainer->activeSelf(); }
    // The actions the HUD buttons show, in order.
    std::vector<ActionType> ShownActions() const {
        std::vector<ActionType> types;
        if (!actionContainer->activeSelf()) {
            return types;
        }
        for (const auto& b : actionsScreen->ActionButtons) {
            if (b && b->gameObject()->activeSelf() && b->CurrentAction()) {
                types.push_back(b->CurrentAction()->actionType);
            }
        }
        return types;
    }
    bool HoldBarShown() const { return hold->IsVisible(); }
    static std::string Localized(ActionType type);

    GameFolders folders{"store"};
    InteractionHooks savedHooks;
    PlayerObject::DesignerToolKinds savedToolKinds;
    // Owns what the pointers below refer to. After a manual TearDown and SetUp they keep their old
    // addresses until Build fills them again, so Build has to come before their next use.
    std::unique_ptr<engine::World> world;
    MainUIManager* ui = nullptr;
    GameManager* gm = nullptr;
    MessageScreen* message = nullptr;
    engine::GameObject* hintLine = nullptr;
    engine::ui::Text* hintText = nullptr;
    ActionsScreen* actionsScreen = nullptr;
    engine::GameObject* actionContainer = nullptr;
    HoldControl* hold = nullptr;
    engine::CharacterController* controller = nullptr;
    PlayerObject* player = nullptr;
    engine::Transform* head = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* aimMarker = nullptr;
    engine::Transform* hand = nullptr;
    engine::Transform* spawn = nullptr;
    PlayerInputSystem* inputSystem = nullptr;
    PlayerManager* players = nullptr;
    InteractionSystem* interaction = nullptr;
    engine::GameObject* floor = nullptr;
};

// Gives the text a HUD button or hint should show for an action type, taken from the first loaded
// action of that type. Without a match the result is an empty string. The action list is loaded
// again on each call.
inline std::string StoreTest::Localized(ActionType type) {
    for (const ActionData* a : ShippedActions()) {
        if (a->actionType == type) {
            return LocalizationManager::GetLocalizedString(a->actionName);
        }
    }
    return {};
}

} // namespace shopfloor::testing
