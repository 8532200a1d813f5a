#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tutorial/objectives/PressButtonObjective.h"

namespace shopfloor::tutorial {

// A PressButtonObjective over the buttons found under parent (and its active descendants) at
// activation whose object names begin with ButtonsName.
class PressNamedButtonsObjective : public PressButtonObjective {
public:
    engine::Handle<engine::Transform> parent;
    std::string ButtonsName = "AddToCartButton";

    void SetActive() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;
};

} // namespace shopfloor::tutorial
