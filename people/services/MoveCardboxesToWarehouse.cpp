/*
 * Transfers the contents of loose boxes to the saved warehouse stock and trashes the boxes. CanRun
 * and StartService both go through QualifyingBoxes, so the offer and the work follow one rule, and
 * the list is gathered afresh at each call.
 */
#include "people/services/MoveCardboxesToWarehouse.h"

#include "core/catalogue/GeneralProduct.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/boxes/Cardbox.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterDataAsset<MoveCardboxesToWarehouse>("MoveCardboxesToWarehouse").Base<StoreService>();

// A null box fails both casts and is refused, as is any box that is neither of the two kinds.
bool Qualifies(CardboxGeneral* box) {
    if (auto* products = dynamic_cast<Cardbox*>(box)) {
        return products->CanMoveToWarehouse();
    }
    if (auto* furniture = dynamic_cast<CardboxFurniture*>(box)) {
        return !furniture->IsGrabbed();
    }
    return false;
}
} // namespace

// Returns its own list, so StartService can trash boxes while walking it. Without an Environment
// the list is empty and CanRun is false.
std::vector<CardboxGeneral*> MoveCardboxesToWarehouse::QualifyingBoxes() {
    std::vector<CardboxGeneral*> boxes;
    Environment* env = Environment::Instance();
    if (!env) {
        return boxes;
    }
    for (CardboxGeneral* box : env->GetAllCardboxes()) {
        if (Qualifies(box)) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

bool MoveCardboxesToWarehouse::CanRun() { return !QualifyingBoxes().empty(); }

void MoveCardboxesToWarehouse::StartService() {
    Environment* env = Environment::Instance();
    DataSaver* saver = DataSaver::Instance();
    // Both are needed before the first box is touched: the saver takes the contents and the
    // Environment saves what is left.
    if (!env || !saver) {
        engine::Log::Error("MoveCardboxesToWarehouse: no Environment or DataSaver; no box is moved");
        return;
    }
    for (CardboxGeneral* box : QualifyingBoxes()) {
        GeneralProduct* product = box->GetProductData();
        if (!product) {
            engine::Log::Warning("MoveCardboxesToWarehouse: the box " + box->name() + " holds no product data; left in the store");
            continue;
        }
        // Furniture and products go to separate warehouse lines. Id and count are read here,
        // before the box is trashed.
        if (box->GetProductType() == ProductType::Furniture) {
            saver->AddWarehouseFurniture(product->productId, box->GetProductsNumber());
        } else {
            saver->AddWarehouseProduct(product->productId, box->GetProductsNumber());
        }
        // A trashed box is left out of every later cardbox save, so it cannot come back.
        box->TrashIt(nullptr);
    }
    // One save after the loop covers all the boxes removed.
    env->SaveCardboxes(false);
}

void MoveCardboxesToWarehouse::StopService() {}

void MoveCardboxesToWarehouse::PlayUnlockSequence() {}

int MoveCardboxesToWarehouse::GetPrice() { return Price; }

bool MoveCardboxesToWarehouse::SupportsServiceType(StoreServiceType type) const { return type == StoreServiceType::Instant; }

} // namespace shopfloor
