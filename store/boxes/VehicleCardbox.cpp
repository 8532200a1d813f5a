/*
 * Shows a box's vehicles in the world while it is open and hides them again on closing or
 * throwing. Open detaches the vehicles, ties each to the placing hint through a follower
 * component, and after a delay lowers and shrinks the box. whileOpenClose stays set until that
 * motion ends, and Open, Close and PlaceItem refuse to act meanwhile. StopBoxMotion cancels the
 * delay and both tweens before a closing motion or the end of the box. Placing the last vehicle
 * frees the hands and destroys the box.
 */
#include "store/boxes/VehicleCardbox.h"

#include <algorithm>
#include <utility>

#include "core/GameManager.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "store/InteractionSystem.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/products/ShopProduct.h"
#include "store/products/Vehicle.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<VehicleCardbox>("VehicleCardbox")
                              .Base<Cardbox>()
                              .Field("vehicleSpacing", &VehicleCardbox::vehicleSpacing);

MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

} // namespace

VehicleCardbox::VehicleCardbox() {
    changeProductsActiveOnOpenClose = true;
    closed = true;
}

void VehicleCardbox::Init(GeneralProduct* pr, int number, bool persistent) {
    Cardbox::Init(pr, number, persistent);
    for (ShopProduct* product : Products()) {
        product->gameObject()->SetActive(false);
    }
    // Taken once: a box filled again while shrunk in the hands must not keep the shrunk scale.
    if (!originTaken_) {
        originScale = transform()->localScale();
        originTaken_ = true;
    }
}

void VehicleCardbox::RefreshActions() {
    if (MainUIManager* ui = Ui()) {
        ui->UpdateAvailableActions(this);
    }
}

void VehicleCardbox::StopBoxMotion() {
    if (openMove_) {
        StopCoroutine(openMove_);
        openMove_ = {};
    }
    // With the counter at 0, a completion that still arrives takes it to -1 rather than 0, so the
    // cancelled motion's final callback does not run.
    motionsLeft_ = 0;
    move_.Kill();
    scale_.Kill();
}

void VehicleCardbox::EndOpenClose() {
    whileOpenClose = false;
    RefreshActions();
}

void VehicleCardbox::MoveAndScale(glm::vec3 localPosition, glm::vec3 scale, std::function<void()> done) {
    motionsLeft_ = 2;
    // Each tween gets its own copy of this callback, so the count has to live in the member.
    // Starting from 2, the scale ends after 0.3 s and leaves 1, then the move ends after 0.5 s and
    // leaves 0, which runs done once.
    auto one = [this, done = std::move(done)] {
        if (--motionsLeft_ == 0 && done) {
            done();
        }
    };
    move_ = engine::Tween::LocalMove(transform(), localPosition, MoveSeconds).OnComplete(one);
    scale_ = engine::Tween::Scale(transform(), scale, ScaleSeconds).OnComplete(one);
}

void VehicleCardbox::LayOutVehicles() {
    const std::vector<ShopProduct*> vehicles = Products();
    // Side by side, centred on the hint, so the vehicles of one box never stand inside each other.
    const float first = -0.5f * vehicleSpacing * static_cast<float>(vehicles.size() - 1);
    // With a spacing of 1.5, three vehicles get the offsets -1.5, 0 and 1.5, and two get -0.75 and
    // 0.75. A vehicle without a follower keeps its slot in the count but is not moved.
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (auto* follower = vehicles[i]->GetComponent<FixedReferencedPosition>()) {
            follower->placingHintOffset = {first + vehicleSpacing * static_cast<float>(i), 0.0f, 0.0f};
        }
    }
}

void VehicleCardbox::Open() {
    if (whileOpenClose || !closed) {
        return;
    }
    InteractionSystem* system = InteractionSystem::Instance();
    if (!system || !system->placingHint) {
        // Without the hint there is no pose to show the vehicles at; the box stays closed.
        engine::Log::Error("VehicleCardbox '" + name() + "': no placing hint to show the vehicles at; not opened");
        return;
    }
    Cardbox::Open();
    whileOpenClose = true;
    for (ShopProduct* product : Products()) {
        product->gameObject()->SetActive(true);
        if (Vehicle* vehicle = product->GetComponent<Vehicle>()) {
            vehicle->SetEnabledColliderAndNavmeshObstacle(false);
        }
        // Once detached, the vehicle does not shrink or drop with the box it came from.
        product->transform()->SetParent(nullptr, true);
        // An existing follower is reused, so a vehicle does not end up with two of them.
        auto* follower = product->GetComponent<FixedReferencedPosition>();
        if (!follower) {
            follower = product->gameObject()->AddComponent<FixedReferencedPosition>();
        }
        follower->usePlacingHint = true;
    }
    // This comes after the loop because the layout only writes to followers that already exist.
    LayOutVehicles();
    RefreshActions();
    // The box waits 0.5 s, then moves for 0.5 s, so opening ends about 1 s after the call and
    // EndOpenClose then clears the flag. The handle is emptied first, so StopBoxMotion will not
    // try to stop a routine that has already fired.
    openMove_ = DelayedAction(OpenMoveDelay, [this] {
        openMove_ = {};
        MoveAndScale(originPosition() - glm::vec3(0.0f, OpenDrop, 0.0f), glm::vec3(OpenScale), [this] { EndOpenClose(); });
    });
}

void VehicleCardbox::Close() {
    if (whileOpenClose || closed) {
        return;
    }
    CloseAndHideVehicle(true);
    RefreshActions();
}

void VehicleCardbox::CloseAndHideVehicle(bool playCardboxMoveAnim) {
    // ThrowAway gets here without checking whileOpenClose, so the box may still be opening. A
    // delay left running would lower and shrink it after it had closed.
    StopBoxMotion();
    whileOpenClose = true;
    for (ShopProduct* product : Products()) {
        product->gameObject()->SetActive(false);
        if (auto* follower = product->GetComponent<FixedReferencedPosition>()) {
            engine::Destroy(follower);
        }
    }
    if (playCardboxMoveAnim) {
        // The animated way keeps the flag set until both tweens finish. The other way, used by
        // ThrowAway, restores the carry offset and the original scale at once, so the box has them
        // before Cardbox::ThrowAway runs.
        MoveAndScale(originPosition(), originScale, [this] { EndOpenClose(); });
    } else {
        transform()->SetLocalPosition(originPosition());
        transform()->SetLocalScale(originScale);
        whileOpenClose = false;
    }
    Cardbox::Close();
}

void VehicleCardbox::ThrowAway(glm::vec3 dir) {
    CloseAndHideVehicle(false);
    Cardbox::ThrowAway(dir);
}

ShopProduct* VehicleCardbox::PlaceItem(Shelf* shelf) {
    // A vehicle goes onto a spot only once the box has finished opening.
    if (whileOpenClose || closed) {
        return nullptr;
    }
    ShopProduct* placed = Cardbox::PlaceItem(shelf);
    if (!placed) {
        return nullptr;
    }
    if (HasProducts()) {
        // The remaining vehicles are centred again: when one of two is placed, the other moves
        // from 0.75 or -0.75 to 0.
        LayOutVehicles();
        return placed;
    }
    // The hands let go first, so nothing keeps acting on a box that is going away.
    InteractionSystem* system = InteractionSystem::Instance();
    if (system && system->GetGrabbedObject() == this) {
        system->ResetGrabbed();
    }
    StopBoxMotion();
    // The mark makes IsBeingTrashed true straight away, so GetInfo returns nothing even if the
    // hint is asked for before the object is gone.
    MarkLeaving();
    engine::Destroy(gameObject());
    if (MainUIManager* ui = Ui()) {
        ui->ShowAvailableActions(nullptr);
    }
    return placed;
}

std::optional<std::string> VehicleCardbox::GetInfo(InteractionSystem* source) {
    if (IsBeingTrashed()) {
        return std::nullopt;
    }
    return Cardbox::GetInfo(source);
}

ActionList VehicleCardbox::GetAvailableActions(InteractionSystem* source) {
    ActionList list = Cardbox::GetAvailableActions(source);
    // PlaceItem would refuse during the motion anyway, so the action is not offered. EndOpenClose
    // refreshes the list once the flag is cleared, which brings both actions back.
    if (whileOpenClose) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const ActionData* a) {
                                      return a && (a->actionType == ActionType::THROW || a->actionType == ActionType::PLACE);
                                  }),
                   list.end());
    }
    return list;
}

void VehicleCardbox::OnDestroy() {
    StopBoxMotion();
    // Vehicles shown by Open are no longer children of the box and would outlive it, so those
    // still listed are destroyed here. This happens before the base class does its own cleanup.
    for (ShopProduct* product : Products()) {
        engine::Destroy(product->gameObject());
    }
    Cardbox::OnDestroy();
}

} // namespace shopfloor
