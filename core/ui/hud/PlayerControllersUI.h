#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// Switches between the two sets of on-screen controllers: the standard set (a stick for moving
// and one for looking) and the alternative set (looking by dragging on the look-drag area).
class PlayerControllersUI : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> _standardControllersGroup;
    engine::Handle<engine::GameObject> _alternativeControllersGroup;

    // Listens to the input system's controller-type change from creation to destruction.
    void Awake() override;
    void OnDestroy() override;

    void OnControllerTypeChanged(bool isAlternative);
    void OnPlayerObjectStateChanged(bool isPlayerObjectEnabled);

private:
    void SetGroups(bool standard, bool alternative);

    engine::Event<bool>::Token controllerTypeToken_ = 0;
    bool subscribed_ = false;
};

} // namespace shopfloor
