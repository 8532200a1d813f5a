#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/behaviours/facing/FollowingObject.h"
#include "engine/content/CallbackList.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "tests/store/boxes/BoxFixture.h"
#include "tests/store/furniture/TestContentFolder.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// Counts the authored callbacks an objective raises.
class ObjectiveCallbackCounter : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
inline const auto objectiveCallbackCounterRegistration =
    engine::RegisterComponent<ObjectiveCallbackCounter>("ObjectivesTestCounter").Method("Hit", &ObjectiveCallbackCounter::Hit);

// The box store (HUD with its action buttons, interaction system, units, boxes, the save loaded)
// with the tutorial sequencer and an arrow template of the test's own. A lesson of the test's
// steps is started as the game starts it; a step handed in moves the saved step index on.
class ObjectiveTest : public BoxTest {
public:
    void SetUp() override {
        BoxTest::SetUp();
        // Before anything loads: changing the root unloads what was loaded.
        contentRoot = MakeTestContentFolder(folders.Root());
    }

    void TearDown() override {
        tutorial::TutorialManager::OnShowedInitialized.Clear();
        Interactable::OnInteractionDoneStatic.Clear();
        BoxTest::TearDown();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
    }

    void BuildObjectiveStore(const std::function<void()>& before = {}) {
        BuildBoxStore([&] {
            lesson = world->CreateGameObject("TutorialManager")->AddComponent<tutorial::TutorialManager>();
            lesson->arrowTemplate = WriteTestTemplate(
                contentRoot, "Arrow", R"({ "template": { "name": "Arrow", "components": [ { "type": "FollowingObject" } ] } })");
            if (before) {
                before();
            }
        });
        // The game's own start-up (the first licences, the scheduled tutorial start) is over
        // before a test's lesson begins.
        Seconds(1.5);
    }

    // A step on an object of its own under the sequencer.
    template <class T>
    T* Step(const std::string& name) {
        return world->CreateGameObject(name, lesson->transform())->AddComponent<T>();
    }

    // A box of the kind lying under the spawner at a world position.
    template <class T>
    T* DeliveredBox(const std::string& name, glm::vec3 at) {
        T* box = Box<T>(0, at, name, std::is_same_v<T, CardboxFurniture> ? kFurnitureBoxTemplate : kBoxTemplate);
        box->transform()->SetParent(spawner->transform(), true);
        return box;
    }

    // Starts a fresh lesson of these steps at the first one.
    void StartLesson(const std::vector<tutorial::PlayerObjective*>& steps) {
        lesson->PlayerObjectives.clear();
        for (tutorial::PlayerObjective* step : steps) {
            lesson->PlayerObjectives.emplace_back(step);
        }
        saver->data.Set("PlayerData", "Player", "TutorialStep", int32_t{0});
        lesson->ShowTutorial();
    }

    // How many steps have been handed in (the saved index).
    int HandedIn() { return saver->GetTutorialStep(); }

    // What each shown arrow follows.
    std::vector<engine::Transform*> ArrowTargets() const {
        std::vector<engine::Transform*> targets;
        for (const auto& arrow : lesson->tutorialArrows) {
            if (FollowingObject* following = arrow.Get()) {
                targets.push_back(following->followedTransform.Get());
            }
        }
        return targets;
    }

    // The pointing hand, when it is shown: the rectangle it sits on.
    engine::Transform* HandParent() const {
        engine::ui::RectTransform* hand = lesson->GuiHand.Get();
        return hand && hand->gameObject()->activeSelf() ? hand->transform()->parent() : nullptr;
    }

    // A pointing hand for the sequencer, made before it starts so it knows where it belongs.
    void MakeHand() {
        engine::GameObject* canvas = engine::ui::CreateCanvas("HandCanvas");
        engine::GameObject* hand = engine::ui::CreateUIObject("GuiHand", canvas->transform());
        hand->AddComponent<engine::ui::Canvas>();
        hand->SetActive(false);
        lesson->GuiHand = hand->GetComponent<engine::ui::RectTransform>();
    }

    ObjectiveCallbackCounter* CountCalls(engine::CallbackList& list) {
        auto* counter = world->CreateGameObject("Counter")->AddComponent<ObjectiveCallbackCounter>();
        engine::CallbackBinding binding;
        binding.target = counter;
        binding.method = engine::TypeRegistry::Find<ObjectiveCallbackCounter>()->FindMethod("Hit");
        list.Add(binding);
        return counter;
    }

    template <class T>
    static std::vector<std::string> Problems(const T* step) {
        std::vector<std::string> problems;
        step->CheckAuthored(problems);
        return problems;
    }

    std::filesystem::path contentRoot;
    tutorial::TutorialManager* lesson = nullptr;
};

} // namespace shopfloor::testing
