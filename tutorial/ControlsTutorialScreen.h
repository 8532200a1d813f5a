#pragma once
#include <glm/vec2.hpp>

#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace shopfloor::tutorial {

enum class ControlsTutorialState { NONE = 0, DRAG = 1, MOVE = 2, DONE = 3 };

// The first run's controls lesson before the tutorial: drag to look, then move; a moment after
// the player moved it hides itself and the tutorial starts.
class ControlsTutorialScreen : public BaseUIScreen {
public:
    ControlsTutorialState state = ControlsTutorialState::NONE;
    // Game seconds at the first drag.
    float startTime = 0.0f;
    // The two instruction panels.
    engine::Handle<engine::GameObject> DragScreen;
    engine::Handle<engine::GameObject> MoveScreen;
    // Seconds each panel stays after the player answered it.
    float infoTime = 1.0f;

    // Starts the lesson.
    void Show() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPlayerDrag(glm::vec2 delta);
    void StopListeningToDrags();
    engine::Routine FinishLesson();

    engine::Event<glm::vec2>::Token dragToken_ = 0;
    bool listeningToDrags_ = false;
};

} // namespace shopfloor::tutorial
