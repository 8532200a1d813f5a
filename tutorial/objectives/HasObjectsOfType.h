#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tutorial/PlayerObjective.h"

namespace engine {
class TypeInfo;
}

namespace shopfloor::tutorial {

// Done once Parent or one of its active descendants carries a component of the named class,
// checked every timeoutCheck seconds.
class HasObjectsOfType : public PlayerObjective {
public:
    engine::Handle<engine::Transform> Parent;
    std::string TypeName = "Cardbox";
    float timeoutCheck = 0.3f;

    bool checking = false;
    const engine::TypeInfo* typeToCheck = nullptr;
    double lastCheckTime = 0.0;

    void SetActive() override;
    void HandleDone() override;
    void Update() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    bool CheckObjects();
    // Nothing to look for: the step is done, and says so once the activation is over.
    engine::Routine NotifyNextFrame();

    engine::RoutineHandle pendingNotify_;
};

} // namespace shopfloor::tutorial
