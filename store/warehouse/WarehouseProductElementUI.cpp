/*
 * Fills one row of the warehouse lists from a saved stock line and, on a tap, turns part of that
 * line back into a box on the store floor. Initialising stores the line, looks its id up in the
 * product or furniture catalogue and sets the filled flag only when a record is found. Both kinds
 * of row share TakeOut, which depends on that flag, spawns the box, lowers the stock, saves and
 * then runs the action handed over at initialising. That action may destroy the row, so it comes
 * last.
 */
#include "store/warehouse/WarehouseProductElementUI.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/FurnitureManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

const auto registration =
    engine::RegisterComponent<WarehouseProductElementUI>("WarehouseProductElementUI")
        .Field("_productSpriteImage", &WarehouseProductElementUI::_productSpriteImage)
        .Field("_productNameText", &WarehouseProductElementUI::_productNameText)
        .Field("_productAmountInWarehouseText", &WarehouseProductElementUI::_productAmountInWarehouseText)
        .Field("_productAmountToTakeText", &WarehouseProductElementUI::_productAmountToTakeText)
        .Field("_productProducer", &WarehouseProductElementUI::_productProducer)
        .Field("_storageDisplay", &WarehouseProductElementUI::_storageDisplay)
        .Field("_marketPrice", &WarehouseProductElementUI::_marketPrice)
        .Field("_takeText", &WarehouseProductElementUI::_takeText)
        .Field("_takeButton", &WarehouseProductElementUI::_takeButton)
        .Method("OnTakeFromWarehouseClicked", &WarehouseProductElementUI::OnTakeFromWarehouseClicked);

// The authored fields come from the base registration; the click method is registered again so
// that the name leads to the furniture version.
const auto furnitureRegistration =
    engine::RegisterComponent<WarehouseFurnitureElementUI>("WarehouseFurnitureElementUI")
        .Base<WarehouseProductElementUI>()
        .Method("OnTakeFromWarehouseClicked", &WarehouseFurnitureElementUI::OnTakeFromWarehouseClicked);

void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) {
        t->SetText(value);
    }
}

ProductData* FindProduct(int id) {
    ProductManager* manager = ProductManager::Instance();
    return manager ? manager->GetProductData(id) : nullptr;
}

FurnitureData* FindFurniture(int id) {
    FurnitureManager* manager = FurnitureManager::Instance();
    return manager ? manager->GetFurnitureDataById(id) : nullptr;
}

} // namespace

// With 30 stored and 12 to a box this gives 12; with 5 left it gives 5. A null item gives at most
// 0, which TakeOut refuses.
int WarehouseProductElementUI::AmountToTakeOf(const GeneralProduct* item) const {
    return std::min(productDatabox.ProductCount, item ? item->boxNumber : 0);
}

void WarehouseProductElementUI::SetTakeEnabled(bool enabled) {
    if (engine::ui::Button* button = _takeButton.Get()) {
        button->interactable = enabled;
    }
}

// Expects productDatabox to be set already and item to be non-null; both initialisers check the
// catalogue record before calling. Setting filled here is what lets TakeOut work for this row.
void WarehouseProductElementUI::FillCommon(const GeneralProduct* item, float price) {
    _itemId = productDatabox.ProductId;
    _itemCount = productDatabox.ProductCount;
    _itemAmountToTake = 1;
    filled = true;
    // Undoes the switch-off left by an earlier initialising whose id was not found.
    SetTakeEnabled(true);
    if (engine::ui::Image* image = _productSpriteImage.Get()) {
        // The cast lets the sprite getter be called through the const pointer the row is given.
        image->sprite = const_cast<GeneralProduct*>(item)->ProductSprite();
    }
    SetText(_productNameText, LocalizationManager::GetLocalizedString(item->GetName()));
    SetText(_marketPrice, "<sprite=0> " + Money::FormatCents(price));
    SetText(_productAmountInWarehouseText, std::to_string(_itemCount));
    // Uses the same minimum as AmountToTakeOf, so the label names the amount a tap will take: x12
    // from 30 with boxes of 12, x5 when 5 are left. A change to one rule has to be made in the
    // other.
    SetText(_takeText, LocalizationManager::GetLocalizedString("UI_TAKE_OUT") + " x" +
                           std::to_string(std::min(_itemCount, item->boxNumber)));
}

void WarehouseProductElementUI::InitializeWarehouseProductElement(const WarehouseProductDatabox& line,
                                                                  std::function<void()> afterTake) {
    productDatabox = line;
    _actionAfterItemTook = std::move(afterTake);
    _itemId = line.ProductId;
    // Cleared before the lookup, so a row initialised again with an unknown id cannot keep the
    // permission of its former content.
    filled = false;
    ProductData* product = FindProduct(line.ProductId);
    if (!product) {
        engine::Log::Error("null for itemId: " + std::to_string(line.ProductId));
        // The row stays unfilled, and its button takes nothing out.
        SetTakeEnabled(false);
        return;
    }
    FillCommon(product, product->marketPrice);
    SetText(_productProducer, product->ProductProducerName());
    SetText(_storageDisplay, product->StorageTypeName());
}

// Refusals come before any change, so a false result leaves both the stock and the floor as they
// were. The furniture flag must match the catalogue the item came from, since it picks which stock
// list is lowered.
bool WarehouseProductElementUI::TakeOut(GeneralProduct* item, bool furniture) {
    if (!filled || !item) {
        engine::Log::Warning("Warehouse: item " + std::to_string(_itemId) + " is not in the catalogue; nothing taken out");
        return false;
    }
    const int amount = AmountToTakeOf(item);
    Environment* environment = Environment::Instance();
    DataSaver* saver = DataSaver::Instance();
    if (amount <= 0 || !environment || !saver) {
        engine::Log::Warning("Warehouse: nothing to take out of item " + std::to_string(_itemId));
        return false;
    }
    // The box is spawned before the line is lowered: if no box can be placed, the stock keeps its
    // full count.
    CardboxGeneral* box = environment->SpawnClosestSpawnerCardbox(item->cardboxPrefab, item, amount);
    if (!box) {
        return false;
    }
    if (furniture) {
        saver->RemoveWarehouseFurniture(_itemId, amount);
    } else {
        saver->RemoveWarehouseProduct(_itemId, amount);
    }
    // The new box joins the box table and the line is lowered in the same write.
    environment->SaveCardboxes(true);
    if (_actionAfterItemTook) {
        // The rebuild destroys this row; keep the action alive while it runs.
        const std::function<void()> after = _actionAfterItemTook;
        // Nothing after this call may use the row's members, since the row may be gone; the return
        // value is a constant for that reason.
        after();
    }
    return true;
}

// The record is looked up again by id at each tap instead of being kept as a pointer in the row.
void WarehouseProductElementUI::OnTakeFromWarehouseClicked() { TakeOut(FindProduct(_itemId), false); }

// With 3 stored, increasing goes 1, 2, 3 and then stays at 3; decreasing stops at 1. With nothing
// stored the value stays at 1.
void WarehouseProductElementUI::ChangeAmountToTake(bool decrease) {
    if (decrease) {
        if (_itemAmountToTake - 1 > 0) {
            --_itemAmountToTake;
        }
    } else if (_itemAmountToTake + 1 <= _itemCount) {
        ++_itemAmountToTake;
    }
}

// Repeats the base steps instead of calling the base version, because that one would search the
// product catalogue for a furniture id.
void WarehouseFurnitureElementUI::InitializeWarehouseProductElement(const WarehouseProductDatabox& line,
                                                                    std::function<void()> afterTake) {
    productDatabox = line;
    _actionAfterItemTook = std::move(afterTake);
    _itemId = line.ProductId;
    filled = false;
    FurnitureData* furniture = FindFurniture(line.ProductId);
    if (!furniture) {
        engine::Log::Error("null for itemId: " + std::to_string(line.ProductId));
        SetTakeEnabled(false);
        return;
    }
    FillCommon(furniture, furniture->GetPrice());
    // Furniture has no storage type to show, so the whole text object is hidden instead of being
    // left with its authored text.
    if (engine::ui::Text* storage = _storageDisplay.Get()) {
        storage->gameObject()->SetActive(false);
    }
}

void WarehouseFurnitureElementUI::OnTakeFromWarehouseClicked() { TakeOut(FindFurniture(_itemId), true); }

} // namespace shopfloor
