#pragma once
#include <vector>

#include "core/save/SaveRecords.h"
#include "core/ui/BaseUIScreen.h"

namespace engine {
class Template;
class Transform;
} // namespace engine

namespace shopfloor {

// The warehouse's stock, products and furniture in two lists rebuilt from the save each time the
// screen opens and after each take-out.
class WarehouseScreen : public BaseUIScreen {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Template* _warehouseProductElementPrefab = nullptr;
    engine::Template* _warehouseFurnitureElementPrefab = nullptr;
    engine::Handle<engine::Transform> _warehouseProductContentParent;
    engine::Handle<engine::Transform> _warehouseFurnitureContentParent;
    engine::Handle<engine::GameObject> _emptyWarehouseInfoObject;
    engine::Handle<engine::GameObject> _furnitureEmptyWarehouseInfoObject;
    // Not read by the code.
    engine::Handle<engine::Transform> ContentToScaleOnIpad;

    void Show() override;
    void ShowWarehouseProducts();
    void ShowWarehouseFurniture();
    // Bound to the close button.
    void OnCloseClicked();

private:
    void Rebuild(const std::vector<WarehouseProductDatabox>& lines, engine::Template* rowTemplate,
                 engine::Transform* parent, engine::GameObject* emptyInfo, bool furniture);
};

} // namespace shopfloor
