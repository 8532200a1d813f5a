#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/ui/BaseUIScreen.h"
#include "core/ui/MainUIManager.h"
#include "engine/core/World.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"

namespace shopfloor::testing {

// A screen that counts what reaches it.
class CountingScreen : public BaseUIScreen {
public:
    int shows = 0;
    int hides = 0;
    int hidden = 0;
    // Whether the view was still animating out when OnHide was raised.
    bool hidingWhenOnHide = false;

    void Awake() override {
        BaseUIScreen::Awake();
        OnShow.Add([this] { ++shows; });
        OnHide.Add([this] {
            ++hides;
            hidingWhenOnHide = view && view->IsHiding();
        });
    }
    void OnHidden() override { ++hidden; }
};

// Screens as the scene authors them: a canvas object with an animated view and the screen on it.
class ScreenTest : public ::testing::Test {
protected:
    static constexpr float kShow = 0.2f;
    static constexpr float kHide = 0.3f;

    template <class T = CountingScreen>
    T* MakeScreen(const std::string& name, bool startHidden = true, bool active = true) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        go->SetActive(false); // authored values are in place before the creation hooks run
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = kShow;
        view->hideDuration = kHide;
        view->startHidden = startHidden;
        T* screen = go->AddComponent<T>();
        go->SetActive(active);
        return screen;
    }

    // Long enough for any show or hide to finish.
    void Settle() { world.StepFrames(30, 0.05f); }

    engine::World world;
};

} // namespace shopfloor::testing
