#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/Bounds.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Interactable;
}

namespace shopfloor::tutorial {

// Done when the player finishes an interaction with any one of the listed interactables; an
// arrow points at the first one. It also owns the placement of every step's 3D arrows.
class InteractObjective : public PlayerObjective {
public:
    std::vector<engine::Handle<Interactable>> InteractObjects;
    glm::vec3 ArrowPosDiff{0.0f, 0.2f, 0.0f};
    bool ShowArrow = true;
    bool ForceUseTargetTransformPosition = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

    // Where an arrow over the object goes: the top centre of its box (or its position when the
    // box has no width, or when forced), plus arrowPosDiff.
    static glm::vec3 GetArrowPos(Interactable* interactable, bool forceUseTargetTransformPosition, glm::vec3 arrowPosDiff);
    static glm::vec3 GetArrowPos(engine::Transform* target, bool forceUseTargetTransformPosition, glm::vec3 arrowPosDiff);
    // The object's renderer box; when that has no width, the box around its direct children.
    static engine::Bounds getBounds(engine::GameObject* object);
    // The object's own renderer box, or an empty box at the origin without a renderer.
    static engine::Bounds getRenderBounds(engine::GameObject* object);

protected:
    // Leaves every interactable this step joined.
    void Unsubscribe();

private:
    void InteractionDone();
    // An empty list is done at once; the sequencer is told a frame later, outside the activation.
    engine::Routine NotifyNextFrame();

    struct Joined {
        engine::Handle<Interactable> interactable;
        engine::Event<>::Token token = 0;
    };
    std::vector<Joined> joined_;
    engine::RoutineHandle pendingNotify_;
};

} // namespace shopfloor::tutorial
