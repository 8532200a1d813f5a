#pragma once
#include <functional>

#include "core/save/SaveRecords.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace shopfloor {

class GeneralProduct;

// One row of the warehouse screen: a stored product kind, its count and the take-out button that
// puts one box's worth back on the store floor.
class WarehouseProductElementUI : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Image> _productSpriteImage;
    engine::Handle<engine::ui::Text> _productNameText;
    engine::Handle<engine::ui::Text> _productAmountInWarehouseText;
    // Not written: nothing offers the amount stepper.
    engine::Handle<engine::ui::Text> _productAmountToTakeText;
    engine::Handle<engine::ui::Text> _productProducer;
    engine::Handle<engine::ui::Text> _storageDisplay;
    engine::Handle<engine::ui::Text> _marketPrice;
    engine::Handle<engine::ui::Text> _takeText;
    // Turned off while the row's id is not in the catalogue.
    engine::Handle<engine::ui::Button> _takeButton;

    // ---- State ------------------------------------------------------------------------------
    std::function<void()> _actionAfterItemTook;
    int _itemId = 0;
    int _itemCount = 0;
    int _itemAmountToTake = 1;
    WarehouseProductDatabox productDatabox;
    // The row was filled from a catalogue record; an unfilled row takes nothing out.
    bool filled = false;

    // Bound to the row's take-out button.
    virtual void OnTakeFromWarehouseClicked();
    virtual void InitializeWarehouseProductElement(const WarehouseProductDatabox& line, std::function<void()> afterTake);
    // Keeps the amount to take between 1 and the stored count.
    void ChangeAmountToTake(bool decrease);

protected:
    // What a take-out of `item` gives: one box's worth or the rest.
    int AmountToTakeOf(const GeneralProduct* item) const;
    // Spawns the box and lowers the line in one forced save; false when nothing was spawned.
    bool TakeOut(GeneralProduct* item, bool furniture);
    void FillCommon(const GeneralProduct* item, float price);
    void SetTakeEnabled(bool enabled);
};

// A row of stored furniture: no storage display, no producer, the purchase price.
class WarehouseFurnitureElementUI : public WarehouseProductElementUI {
public:
    void OnTakeFromWarehouseClicked() override;
    void InitializeWarehouseProductElement(const WarehouseProductDatabox& line, std::function<void()> afterTake) override;
};

} // namespace shopfloor
