#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tutorial/objectives/InteractObjective.h"

namespace shopfloor::tutorial {

// An InteractObjective over every interactable of a named component class found under Parent
// (and its active descendants) when the step is activated.
class InteractableOfType : public InteractObjective {
public:
    engine::Handle<engine::Transform> Parent;
    std::string TypeName = "Cardbox";

    void SetActive() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;
};

} // namespace shopfloor::tutorial
