/*
 * Fills the inherited InteractObjects list from a class lookup under Parent, then lets
 * InteractObjective run the step as if the list had been authored. The search happens once per
 * activation, so objects that appear later are not joined.
 */
#include "tutorial/objectives/InteractableOfType.h"

#include "engine/content/Registration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "store/Interactable.h"
#include "tutorial/objectives/ComponentClassLookup.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<InteractableOfType>("InteractableOfType")
                              .Base<InteractObjective>()
                              .Field("Parent", &InteractableOfType::Parent)
                              .Field("TypeName", &InteractableOfType::TypeName);
} // namespace

void InteractableOfType::SetActive() {
    engine::Log::Info("TypeName: " + TypeName);
    const engine::TypeInfo* type = ComponentClassLookup::FindClass(TypeName);
    engine::Log::Info("objectType: " + (type ? type->Name() : std::string()));
    // Drops the finds of an earlier activation along with anything authored in the list.
    InteractObjects.clear();
    if (type) {
        for (engine::Component* component : ComponentClassLookup::ComponentsInChildren(Parent.Get(), *type)) {
            // The named class may be any component class, so finds that are not interactables are
            // left out.
            if (auto* interactable = dynamic_cast<Interactable*>(component)) {
                InteractObjects.emplace_back(interactable);
            }
        }
    }
    // Must come last, since the base reads the list here; an unknown class leaves it empty, and
    // the base then treats the step as done.
    InteractObjective::SetActive();
}

void InteractableOfType::CheckAuthored(std::vector<std::string>& problems) const {
    if (!Parent) {
        problems.push_back("Parent is missing");
    }
    if (!ComponentClassLookup::FindClass(TypeName)) {
        problems.push_back("TypeName \"" + TypeName + "\" names no component class");
    }
}

} // namespace shopfloor::tutorial
