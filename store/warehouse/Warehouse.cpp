/*
 * Turns a box that enters a trigger into saved stock, and opens the warehouse screen when the
 * player interacts with the object. A trigger hit goes through TryStore, which finds the box
 * behind the collider, turns away boxes that may not be stored, books the content, forces a save
 * and lets the box shrink away. The box is marked as leaving before anything is booked, because it
 * stays in the world until its shrink has ended.
 */
#include "store/warehouse/Warehouse.h"

#include "core/GameManager.h"
#include "core/catalogue/GeneralProduct.h"
#include "core/save/DataSaver.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "store/boxes/Cardbox.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<Warehouse>("Warehouse")
                              .Base<Interactable>()
                              .Field("trigger", &Warehouse::trigger);

// A collider may sit on the box itself or on a child object, so its own object is tried first and
// then the parents. Null means the collider belongs to no box.
CardboxGeneral* BoxOf(engine::Collider& collider) {
    engine::GameObject* go = collider.gameObject();
    if (!go) {
        return nullptr;
    }
    if (auto* box = go->GetComponent<CardboxGeneral>()) {
        return box;
    }
    return go->GetComponentInParent<CardboxGeneral>(true);
}

} // namespace

void Warehouse::OnInteractionAction(InteractionSystem*) {
    GameManager* gm = GameManager::Instance();
    MainUIManager* ui = gm ? gm->MainUIManager() : nullptr;
    if (!ui) {
        engine::Log::Warning("Warehouse: no MainUIManager to show the warehouse");
        return;
    }
    ui->ShowWarehouse();
}

void Warehouse::OnTriggerEnter(engine::Collider& other) { TryStore(other); }

bool Warehouse::TryStore(engine::Collider& entering) {
    CardboxGeneral* box = BoxOf(entering);
    // A box already on its way out (stored by another of its colliders, trashed) is not counted
    // again; one in the hands stays the player's.
    if (!box || box->IsBeingTrashed() || box->IsGrabbed()) {
        return false;
    }
    auto* furnitureBox = dynamic_cast<CardboxFurniture*>(box);
    // An opened furniture box has handed its piece over for placing: storing it would make two.
    if (furnitureBox && furnitureBox->IsOpened()) {
        return false;
    }
    // Only product boxes and furniture boxes have stock lines to go to; another kind of
    // CardboxGeneral is left where it is.
    if (!furnitureBox && !dynamic_cast<Cardbox*>(box)) {
        return false;
    }
    entering.SetEnabled(false);
    box->MarkLeaving();
    // An empty box adds nothing to the stock but is still saved as gone and swallowed, and
    // TryStore reports true for it.
    AddToStock(box);
    // The box leaves the box table and the lines join the stock in the same write.
    if (Environment* environment = Environment::Instance()) {
        environment->SaveCardboxes(true);
    } else if (DataSaver* saver = DataSaver::Instance()) {
        engine::Log::Warning("Warehouse: no Environment to save the cardboxes; the stock is saved alone");
        saver->SaveData();
    }
    Swallow(box);
    return true;
}

// A product box of 12 adds 12 under its product id. A furniture box adds one piece whatever its
// count, as long as that count is above zero.
bool Warehouse::AddToStock(CardboxGeneral* box) {
    const int count = box->GetProductsNumber();
    GeneralProduct* product = box->GetProductData();
    if (count <= 0 || !product) {
        return false;
    }
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Warehouse: no DataSaver to store the box " + box->name());
        return false;
    }
    if (box->GetProductType() == ProductType::Furniture) {
        saver->AddWarehouseFurniture(product->productId, 1);
    } else {
        saver->AddWarehouseProduct(product->productId, count);
    }
    return true;
}

void Warehouse::Swallow(CardboxGeneral* box) {
    engine::Transform* t = box->transform();
    engine::GameObject* go = box->gameObject();
    // Destruction waits for the end of the shrink, so the box is still there for ShrinkSeconds
    // after TryStore has returned.
    engine::Tween::Scale(t, 0.0f, ShrinkSeconds).OnComplete([t, go] {
        // Other tweens on the transform end before its object goes, so none keeps driving a
        // destroyed transform.
        engine::Tween::KillTweensOf(t);
        engine::Destroy(go);
    });
}

} // namespace shopfloor
