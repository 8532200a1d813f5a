/*
 * Carries an object through its time in the player's hands: tested, grabbed, held, thrown or
 * destroyed. An interaction leads to Grab, which takes the collider and body out of normal
 * physics, marks the object as carried and hands it to the interaction system; ThrowAway reverses
 * those switches and gives the body its launch speed. Both share the flags grabbed and CanInteract
 * with the base class, and the collider and body handles, which are filled on first use. Bounds
 * are measured once in Awake, so later turning or scaling does not update them unless
 * CalculateLocalBounds is called again.
 */
#include "store/GrabbedObject.h"

#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/MyExtensions.h"
#include "core/PlayerManager.h"
#include "engine/content/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<GrabbedObject>("GrabbedObject")
                              .Base<Interactable>()
                              .Field("HoldActions", &GrabbedObject::HoldActions)
                              .Field("GrabedPosition", &GrabbedObject::GrabedPosition)
                              .Field("throwStrength", &GrabbedObject::throwStrength)
                              .Field("mainRenderer", &GrabbedObject::mainRenderer);

} // namespace

ShopProduct* GrabbedObject::PlaceItem(Shelf*) { return nullptr; }

void GrabbedObject::PerformAction(ActionType) {}

std::optional<std::string> GrabbedObject::GetCanPlaceInfo(Shelf*) { return std::nullopt; }

void GrabbedObject::Awake() { CalculateLocalBounds(); }

void GrabbedObject::OnDestroy() {
    // The system is told before the base cleanup runs, and the null check covers teardown in which
    // the system has already gone.
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->GrabbedDestroyed(this);
    }
    Interactable::OnDestroy();
}

void GrabbedObject::OnInteractionAction(InteractionSystem*) {
    // A second interaction on a carried object is ignored, so Grab does not run twice through this
    // path.
    if (!grabbed) {
        Grab(false);
    }
}

ActionList GrabbedObject::GetAvailableActions(InteractionSystem* source) {
    ActionList list;
    // On the floor the list is empty, unlike the base class, which offers its default action here.
    if (!grabbed) {
        return list;
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (const ActionData* action = system ? system->GetAction(ActionType::THROW) : nullptr) {
        list.push_back(action);
    }
    return list;
}

bool GrabbedObject::CanBeInteracted(InteractionSystem* source) {
    if (!Interactable::CanBeInteracted(source)) {
        return false;
    }
    PlayerManager* players = PlayerManager::Instance();
    const PlayerObject* player = players ? players->PlayerObject() : nullptr;
    // With no player object the tool test counts as passed; the base test above has already
    // required empty hands.
    return !player || player->IsProperToolForGrab();
}

// ---- Carrying -------------------------------------------------------------------------------

engine::Rigidbody* GrabbedObject::FindRigidbody() {
    // A failed search is not remembered, so an object without a body is searched again on the next
    // call.
    if (!rigid) {
        rigid = GetComponent<engine::Rigidbody>();
    }
    return rigid.Get();
}

void GrabbedObject::Grab(bool instantMove) {
    HandleCollider(false);
    if (engine::Rigidbody* body = FindRigidbody()) {
        body->useGravity = false;
        body->isKinematic = true;
    }
    // The flags are set before the system is called, so code reached from GrabObject or OnGrabbed
    // already sees the object as carried.
    grabbed = true;
    ReadyForInteraction = false;
    CanInteract = false;
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->GrabObject(this, true, instantMove);
    }
    OnGrabbed();
}

glm::vec3 GrabbedObject::ThrowVelocityChange(glm::vec3 direction, float strength, float mass) {
    // Written as a negated test so that a NaN mass is caught along with zero and negative ones.
    // For a unit direction, strength 200 and mass 2, the result is 200 * 0.02 / 2 = 2 units per
    // second.
    if (!(mass > 0.0f)) {
        return glm::vec3(0.0f);
    }
    return direction * strength * ThrowStepSeconds / mass;
}

void GrabbedObject::ThrowAway(glm::vec3 direction) {
    // The direction is not normalised, so its length scales the throw. The velocities are cleared
    // further down so that motion left from carrying does not add to the launch speed.
    HandleCollider(true);
    CanInteract = true;
    grabbed = false;
    engine::Rigidbody* body = FindRigidbody();
    if (!body) {
        body = gameObject()->AddComponent<engine::Rigidbody>();
        rigid = body;
    }
    // Whoever made the body kinematic, a thrown object falls.
    body->isKinematic = false;
    body->useGravity = true;
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->AddForce(ThrowVelocityChange(direction, throwStrength, body->mass), engine::ForceMode::VelocityChange);
}

void GrabbedObject::HandleCollider(bool isEnabled) {
    if (!_objectCollider) {
        _objectCollider = GetComponentInChildren<engine::Collider>(true);
    }
    if (engine::Collider* c = _objectCollider.Get()) {
        c->SetEnabled(isEnabled);
    }
}

// ---- Grab point and bounds ------------------------------------------------------------------

glm::vec3 GrabbedObject::GetGrabShift() const {
    const engine::Transform* point = GrabedPosition.Get();
    if (!point) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 d = transform()->position() - point->position();
    // The world positions serve just for this test: a squared distance below 1e-10 means closer
    // than 0.00001, which counts as no shift. The result comes from the local position, so a point
    // at (0, 0.2, 0) gives (0, -0.2, 0).
    if (glm::dot(d, d) < 1e-10f) {
        return glm::vec3(0.0f);
    }
    return -point->localPosition();
}

void GrabbedObject::CalculateLocalBounds() {
    // Measured where the object stands, relative to its position, instead of moving it to the
    // origin and back: a move would fire the trigger volumes it passes.
    const glm::vec3 origin = transform()->position();
    // Both corners start at the object's position, so the box contains that point even when the
    // renderers lie elsewhere, and has zero size when there are none. With the position at x = 1
    // and a renderer from 3 to 4, the box runs from 1 to 4: relative centre 1.5, half size 1.5.
    glm::vec3 lo = origin;
    glm::vec3 hi = origin;
    auto grow = [&](const engine::Renderer& r) {
        const engine::Bounds b = r.bounds();
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    };
    if (const engine::Renderer* main = mainRenderer.Get()) {
        grow(*main);
    } else {
        for (const engine::Renderer* r : GetComponentsInChildren<engine::Renderer>()) {
            grow(*r);
        }
    }
    const engine::Bounds box = engine::Bounds::FromMinMax(lo, hi);
    boundsInfo.center = MyExtensions::RoundToPlaces(box.center - origin, 4);
    boundsInfo.extents = MyExtensions::RoundToPlaces(box.extents, 4);
}

} // namespace shopfloor
