#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/tutorial/TutorialStoreFixture.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// The tutorial's store; a lesson of the test's steps is started as the game starts it, and a
// step handed in moves the saved step index on.
class ObjectiveTest : public TutorialStoreTest {
public:
    void BuildObjectiveStore(const std::function<void()>& before = {}) {
        BuildTutorialStore([&] {
            lesson = tutorialManager;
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

    tutorial::TutorialManager* lesson = nullptr;
};

} // namespace shopfloor::testing
