#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class TalkableClient;
}

namespace shopfloor::tutorial {

// Done when the player has talked with the character to the end of its dialog; an arrow points
// at it. On a later run, a character whose talk was done earlier is put away and stops holding
// the clients back.
class TalkWithNpcObjective : public PlayerObjective {
public:
    engine::Handle<TalkableClient> talkableClient;
    bool ShowArrow = true;
    // The arrow goes once the player starts talking.
    bool HideArrowOnInteraction = false;
    glm::vec3 ArrowPosDiff{0.0f, 0.2f, 0.0f};
    bool ForceUseTargetTransformPosition = false;

    void SetActive() override;
    void HandleDone() override;
    void OnCompletedAndInactiveStep() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void DialogFinished();
    void OnInteractionDone();
    void Unsubscribe();
    // No character to talk to: the step is done, and says so once the activation is over.
    engine::Routine NotifyNextFrame();

    engine::Handle<TalkableClient> joined_;
    engine::Event<>::Token dialogToken_ = 0;
    engine::Event<>::Token interactionToken_ = 0;
    engine::RoutineHandle pendingNotify_;
};

} // namespace shopfloor::tutorial
