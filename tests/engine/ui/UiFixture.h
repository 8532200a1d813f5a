#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine::ui {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace engine::ui

namespace uitest {

using namespace engine;
using namespace engine::ui;

// A world with a 1920x1080 screen and helpers to build widget trees.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // A widget anchored at one point of its parent.
    static GameObject* Widget(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size,
                              glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject* go = CreateUIObject(name, parent ? parent->transform() : nullptr);
        RectTransform* rt = RectTransform::Of(go);
        rt->Place(anchor, position, size);
        rt->pivot = pivot;
        return go;
    }
    // A widget with an image the pointer hits.
    static GameObject* Panel(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
        GameObject* go = Widget(name, parent, position, size);
        go->AddComponent<Image>();
        return go;
    }
    static Rect ScreenRectOf(GameObject* go) { return RectTransform::Of(go)->ScreenRect(); }

    EventSystem& Events() { return EventSystem::For(world); }
    void Tap(glm::vec2 p) {
        Events().InjectTap(p);
        world.Step(0.02f);
    }

    World world;
};

} // namespace uitest
