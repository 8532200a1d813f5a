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
#include "store/Interactable.h"
#include "store/furniture/Furniture.h"
#include "tests/store/boxes/BoxFixture.h"
#include "tests/store/furniture/TestContentFolder.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// Counts the authored callbacks a step raises.
class TutorialCallbackCounter : public engine::Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
inline const auto tutorialCallbackCounterRegistration =
    engine::RegisterComponent<TutorialCallbackCounter>("TutorialTestCounter").Method("Hit", &TutorialCallbackCounter::Hit);

// The box store (HUD with its action buttons, interaction system, units, boxes, a spawner, the
// player at the origin, the save loaded) with the tutorial sequencer and an arrow template of the
// test's own, so steps show real arrows.
class TutorialStoreTest : public BoxTest {
public:
    void SetUp() override {
        BoxTest::SetUp();
        // Before anything loads: changing the root unloads what was loaded.
        contentRoot = MakeTestContentFolder(folders.Root());
    }

    void TearDown() override {
        tutorial::TutorialManager::OnShowedInitialized.Clear();
        BoxTest::TearDown();
        // Static events outlive the world: none of this test's listeners reaches the next test.
        Interactable::OnInteractionDoneStatic.Clear();
        Furniture::OnPlace.Clear();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
    }

    // The store with the sequencer; `before` runs once both exist, before the first frame.
    void BuildTutorialStore(const std::function<void()>& before = {}) {
        BuildBoxStore([&] {
            tutorialManager = world->CreateGameObject("TutorialManager")->AddComponent<tutorial::TutorialManager>();
            tutorialManager->arrowTemplate = WriteTestTemplate(
                contentRoot, "Arrow", R"({ "template": { "name": "Arrow", "components": [ { "type": "FollowingObject" } ] } })");
            if (before) {
                before();
            }
        });
    }

    // A box of the kind lying under the spawner at a world position; no frame runs.
    template <class T>
    T* DeliveredBox(const std::string& name, glm::vec3 at) {
        T* box = Box<T>(0, at, name, std::is_same_v<T, CardboxFurniture> ? kFurnitureBoxTemplate : kBoxTemplate);
        box->transform()->SetParent(spawner->transform(), true);
        return box;
    }

    // What each shown arrow follows.
    std::vector<engine::Transform*> ArrowTargets() const {
        std::vector<engine::Transform*> targets;
        for (const auto& arrow : tutorialManager->tutorialArrows) {
            if (FollowingObject* following = arrow.Get()) {
                targets.push_back(following->followedTransform.Get());
            }
        }
        return targets;
    }

    // A counter bound to the callback list.
    TutorialCallbackCounter* CountCalls(engine::CallbackList& list) {
        auto* counter = world->CreateGameObject("Counter")->AddComponent<TutorialCallbackCounter>();
        engine::CallbackBinding binding;
        binding.target = counter;
        binding.method = engine::TypeRegistry::Find<TutorialCallbackCounter>()->FindMethod("Hit");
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
    tutorial::TutorialManager* tutorialManager = nullptr;
};

} // namespace shopfloor::testing
