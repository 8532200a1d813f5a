#pragma once
#include <functional>
#include <string>

#include "tests/tutorial/TutorialStoreFixture.h"

namespace shopfloor::testing {

// The tutorial's store, with the spawner started before any box is delivered.
class StoreStepTest : public TutorialStoreTest {
public:
    void BuildStepStore(const std::function<void()>& before = {}) {
        BuildTutorialStore(before);
        // Starts what registers in Start (the spawner) before any box is delivered.
        Frames(1);
    }

    // A step on an object of its own.
    template <class T>
    T* Step(const std::string& name) {
        return world->CreateGameObject(name)->AddComponent<T>();
    }
};

} // namespace shopfloor::testing
