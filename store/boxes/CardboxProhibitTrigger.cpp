/*
 * Sends stray boxes that enter the volume back to the spawner's save area. The box is found from
 * the collider, ignored if it is in the hands, stopped, and then moved. Without an environment or
 * a spawner it is stopped and logged but stays where it is.
 */
#include "store/boxes/CardboxProhibitTrigger.h"

#include <glm/vec3.hpp>

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "store/InteractionSystem.h"
#include "store/boxes/Cardbox.h"
#include "store/layout/Environment.h"
#include "store/layout/ObjectSpawner.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<CardboxProhibitTrigger>("CardboxProhibitTrigger");
} // namespace

void CardboxProhibitTrigger::OnTriggerEnter(engine::Collider& other) {
    // The collider may belong to a child of the box, so the search climbs the parents.
    auto* box = other.GetComponentInParent<Cardbox>(true);
    if (!box) {
        return;
    }
    InteractionSystem* system = InteractionSystem::Instance();
    if (system && system->GetGrabbedObject() == box) {
        return;
    }
    Environment* environment = Environment::Instance();
    ObjectSpawner* spawner = environment ? environment->CardboxSpawner.Get() : nullptr;
    if (auto* body = box->GetComponent<engine::Rigidbody>()) {
        // Both velocities are cleared before the move, otherwise the box would arrive still
        // carrying the speed it entered with.
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (spawner) {
        box->transform()->SetPosition(spawner->GetSaveAreaPosition());
    }
    engine::Log::Info("cardbox '" + box->gameObject()->name + "' in CardboxProhibitTrigger '" + gameObject()->name +
                      "'");
}

} // namespace shopfloor
