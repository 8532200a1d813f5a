#pragma once
#include <optional>
#include <string>

#include "store/boxes/CardboxGeneral.h"

namespace shopfloor {

class FurnitureData;

// A box holding one piece of furniture; opening it hands the piece over for placement.
class CardboxFurniture : public CardboxGeneral {
public:
    static constexpr float HandOffDelay = 0.1f;
    static constexpr const char* InfoOpenToPlace = "Open the box to place a new piece of furniture";
    static constexpr const char* InfoThrowToTrash = "Throw the box in the trash";

    FurnitureData* currentFurnitureData = nullptr;
    bool hasFurniture = true;

    FurnitureData* CurrentFurnitureData() const { return currentFurnitureData; }
    void SetCurrentFurnitureData(FurnitureData* data) { currentFurnitureData = data; }

    // Always persistent, whatever the argument.
    void Init(GeneralProduct* pd, int number, bool persistent) override;
    ProductType GetProductType() override { return ProductType::Furniture; }
    GeneralProduct* GetProductData() override;
    int GetProductsNumber() override { return hasFurniture ? 1 : 0; }
    bool HasProducts() override { return hasFurniture; }
    void Open() override;

    std::optional<std::string> GetInfo(InteractionSystem* source) override;
    // The box actions plus SELL, except while working in a designer house.
    ActionList GetAvailableActions(InteractionSystem* source) override;

    // After t seconds the interaction system lets go of the box.
    void ScheduledLeave(float t);

private:
    void HandOff();
};

} // namespace shopfloor
