/*
 * Shows the saved stock as two lists of rows, one for products and one for furniture. Opening the
 * screen reads both lists from the save and passes each to Rebuild, which clears the old rows,
 * toggles the empty notice and creates one row per stock line. Each row gets an action that
 * rebuilds its own list after a take-out, so the counts on screen follow the save.
 */
#include "store/warehouse/WarehouseScreen.h"

#include "core/GameManager.h"
#include "core/Utils.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "store/warehouse/WarehouseProductElementUI.h"

namespace shopfloor {

namespace {

const auto registration =
    engine::RegisterComponent<WarehouseScreen>("WarehouseScreen")
        .Base<BaseUIScreen>()
        .Field("_warehouseProductElementPrefab", &WarehouseScreen::_warehouseProductElementPrefab)
        .Field("_warehouseFurnitureElementPrefab", &WarehouseScreen::_warehouseFurnitureElementPrefab)
        .Field("_warehouseProductContentParent", &WarehouseScreen::_warehouseProductContentParent)
        .Field("_warehouseFurnitureContentParent", &WarehouseScreen::_warehouseFurnitureContentParent)
        .Field("_emptyWarehouseInfoObject", &WarehouseScreen::_emptyWarehouseInfoObject)
        .Field("_furnitureEmptyWarehouseInfoObject", &WarehouseScreen::_furnitureEmptyWarehouseInfoObject)
        .Field("ContentToScaleOnIpad", &WarehouseScreen::ContentToScaleOnIpad)
        .Method("OnCloseClicked", &WarehouseScreen::OnCloseClicked);

} // namespace

void WarehouseScreen::Show() {
    BaseUIScreen::Show();
    ShowWarehouseProducts();
    ShowWarehouseFurniture();
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::SHOW_SHOP);
    }
}

void WarehouseScreen::ShowWarehouseProducts() {
    DataSaver* saver = DataSaver::Instance();
    // The conditional yields a vector of its own, so Rebuild walks a copy that later changes to
    // the saved stock do not touch. Without a DataSaver the list is shown as empty.
    Rebuild(saver ? saver->GetWarehouseProducts() : std::vector<WarehouseProductDatabox>{},
            _warehouseProductElementPrefab, _warehouseProductContentParent.Get(), _emptyWarehouseInfoObject.Get(),
            false);
}

void WarehouseScreen::ShowWarehouseFurniture() {
    DataSaver* saver = DataSaver::Instance();
    Rebuild(saver ? saver->GetWarehouseFurniture() : std::vector<WarehouseProductDatabox>{},
            _warehouseFurnitureElementPrefab, _warehouseFurnitureContentParent.Get(),
            _furnitureEmptyWarehouseInfoObject.Get(), true);
}

void WarehouseScreen::Rebuild(const std::vector<WarehouseProductDatabox>& lines, engine::Template* rowTemplate,
                              engine::Transform* parent, engine::GameObject* emptyInfo, bool furniture) {
    // Old rows go first, even when no new ones can be made; otherwise each rebuild would add a
    // second set below the first.
    if (parent) {
        Utils::CleanChildrens(parent);
    }
    if (emptyInfo) {
        emptyInfo->SetActive(lines.empty());
    }
    if (!parent || !rowTemplate) {
        // A missing template or parent matters only when there are lines to show, so an empty list
        // passes without a warning.
        if (!lines.empty()) {
            engine::Log::Warning("WarehouseScreen: no row template or list parent for the " +
                                 std::string(furniture ? "furniture" : "products") + " list");
        }
        return;
    }
    for (const WarehouseProductDatabox& line : lines) {
        engine::GameObject* go = engine::Instantiate(rowTemplate, parent);
        // Furniture rows are found through the base type too, and the virtual initialiser below
        // then picks the right catalogue.
        auto* row = go ? go->GetComponent<WarehouseProductElementUI>() : nullptr;
        if (!row) {
            engine::Log::Error("WarehouseScreen: the row template holds no WarehouseProductElementUI");
            // The unusable copy is removed and the loop ends, since the same template would fail
            // for every further line.
            if (go) {
                engine::Destroy(go);
            }
            return;
        }
        // Input scripts tap rows and their buttons by name.
        const std::string id = std::to_string(line.ProductId);
        // Product id 6 gives a row named WarehouseProduct_6 with a button named TakeProduct_6. The
        // prefix keeps a furniture line with the same id apart.
        go->name = std::string(furniture ? "WarehouseFurniture_" : "WarehouseProduct_") + id;
        if (engine::ui::Button* take = row->_takeButton.Get()) {
            take->gameObject()->name = std::string(furniture ? "TakeFurniture_" : "TakeProduct_") + id;
        }
        // The action holds the screen and the list kind, not the row, so it can still finish after
        // the rebuild has removed the row that started it. Only the list that changed is built
        // again.
        row->InitializeWarehouseProductElement(line, [this, furniture] {
            if (furniture) {
                ShowWarehouseFurniture();
            } else {
                ShowWarehouseProducts();
            }
        });
    }
}

// The screen hides even when there is no GameManager to bring the in-game view back.
void WarehouseScreen::OnCloseClicked() {
    if (GameManager* game = GameManager::Instance()) {
        game->ShowInGame();
    }
    Hide();
}

} // namespace shopfloor
