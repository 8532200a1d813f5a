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
    // Localization keys of the hints.
    static constexpr const char* InfoOpenToPlace = "HINT_OPEN_THE_BOX_TO_PLACE_FURNITURE";
    static constexpr const char* InfoThrowToTrash = "HINT_THROW_THE_FURNITURE_BOX_TO_TRASH";

    FurnitureData* currentFurnitureData = nullptr;
    bool hasFurniture = true;

    FurnitureData* CurrentFurnitureData() const { return currentFurnitureData; }
    void SetCurrentFurnitureData(FurnitureData* data) { currentFurnitureData = data; }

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
    // The hands are cleared only while they still hold this box: within the 0.1 s the player may
    // have thrown it and taken something else.
    void HandOff();
};

} // namespace shopfloor
