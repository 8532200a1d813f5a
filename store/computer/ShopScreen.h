#pragma once
#include <vector>

#include "core/ui/BaseUIScreen.h"

namespace engine::ui {
class RectTransform;
class Toggle;
class ToggleGroup;
} // namespace engine::ui

namespace shopfloor {

class BuyableListView;
class DesignerColorData;
class DesignerTextureData;
class DesignerTool;
class FloorTextureListView;
class FurnitureListView;
class PaintsListView;
class FurnitureData;
class FurnitureSortEntries;
class GeneralProduct;
class DesignerFloorTextureLicenseData;
class DesignerWallPaintsLicenseData;
class LicenceStoreView;
class ProductData;
class ProductLicenseData;
class ProductStoreView;
class SectionData;
class StoreCart;
class StoreService;
class StoreServicesView;
namespace salon {
class HairstyleLicenseData;
}

// The in-store computer: four main tabs (shop, management, designing, bank), each with its own
// sub-tabs and catalogue grids. The grids are filled once at start-up and refreshed in place.
class ShopScreen : public BaseUIScreen {
public:
    // Main tab indices; the sub-tabs the game opens by number.
    static constexpr int ShopTab = 0;
    static constexpr int ManagementTab = 1;
    static constexpr int DesigningTab = 2;
    static constexpr int BankTab = 3;
    static constexpr int ShopProductsSubTab = 1;
    static constexpr int ManagementServicesSubTab = 4;
    static constexpr int DesigningPaintsSubTab = 0;
    static constexpr int DesigningFloorTexturesSubTab = 1;
    static constexpr int DesigningFurnitureSubTab = 2;
    // Screens narrower than this width / height are scaled down.
    static constexpr float NarrowScreenRatio = 1.7666667f;
    static constexpr float NarrowScreenScale = 0.85f;

    engine::Handle<shopfloor::ProductStoreView> ProductStoreView;
    engine::Handle<shopfloor::ProductStoreView> VehiclesStoreView;
    engine::Handle<shopfloor::ProductStoreView> FurnitureStoreView;
    engine::Handle<shopfloor::ProductStoreView> DecorationsStoreView;
    engine::Handle<FurnitureSortEntries> FurnitureStoreViewSort;
    engine::Handle<LicenceStoreView> LicenseStoreView;
    engine::Handle<LicenceStoreView> HairstylesLicenseStoreView;
    engine::Handle<LicenceStoreView> WallPaintsLicenseStoreView;
    engine::Handle<LicenceStoreView> FloorTexturesLicenseStoreView;
    engine::Handle<BuyableListView> SectionsView;
    engine::Handle<BuyableListView> HotelReceptionUpgradesView;
    engine::Handle<StoreServicesView> servicesView;
    // The designing tab's pages.
    engine::Handle<shopfloor::PaintsListView> PaintsColorsView;
    engine::Handle<shopfloor::FloorTextureListView> FloorTexturesView;
    engine::Handle<shopfloor::FurnitureListView> FurnitureView;

    // Closing hides only this screen instead of returning to the in-game view.
    bool hideOnlyMe = false;
    // Indexed by main tab: 0 shop, 1 management, 2 designing, 3 bank.
    std::vector<engine::Handle<engine::ui::Toggle>> MainTabs;
    std::vector<engine::Handle<engine::GameObject>> MainContainers;
    engine::Handle<engine::ui::ToggleGroup> togs;
    engine::Handle<engine::ui::ToggleGroup> shopTogs;
    engine::Handle<engine::ui::ToggleGroup> managementTogs;
    engine::Handle<engine::ui::ToggleGroup> designingTogs;
    engine::Handle<engine::ui::RectTransform> ContentToScaleOnIpad;

    // Scales the content on narrow screens and links the catalogue to the grids.
    void Start() override;
    void OnDestroy() override;

    // Refreshes the grids, empties the cart, picks the tab set and shows the screen.
    void Show() override;
    void Close();
    void ShowShop(int shopTab);
    void ShowManagement(int managementTab);
    void ShowDesigning(int tab);
    void ShowBank();
    void ShowProper();

    void ForceTab(int i);
    void ForceShopTab(int i);
    void ForceManagementTab(int i);
    void ForceDesigingTab(int i);

    void EnableStoreTabs();
    void EnableHandsToolTabs();
    void EnablePaintRollerToolTabs();
    void EnableChangeFloorsToolTabs();
    // The designing tab set of the tool in hand; with no tool, or one the screen does not know,
    // the store tabs with a warning.
    void UpdateDesigningTabsActive();
    void DisableNotBankTabs();
    void EnableAllTabs();

    void InitStoreProducts(const std::vector<ProductData*>& products);
    void RefreshStoreProducts(const std::vector<GeneralProduct*>& products);
    void InitVehiclesProducts(const std::vector<ProductData*>& products);
    void RefreshVehiclesProducts(const std::vector<GeneralProduct*>& products);
    void InitFurnitureProducts(const std::vector<FurnitureData*>& furniture);
    void RefreshFurnitureProducts();
    // Ordered by Order, then required level, then product id; ties keep catalogue order.
    void InitDecorationsProducts(const std::vector<FurnitureData*>& furniture);
    void RefreshDecorationsProducts();
    void InitLicesnes(const std::vector<ProductLicenseData*>& licenses);
    void InitPaintWallsLicenses(const std::vector<DesignerWallPaintsLicenseData*>& licenses);
    void InitFloorTexturesLicenses(const std::vector<DesignerFloorTextureLicenseData*>& licenses);
    void InitHairstylesLicesnes(const std::vector<salon::HairstyleLicenseData*>& licenses);
    void InitSections(const std::vector<SectionData*>& sections);
    void InitServices(const std::vector<StoreService*>& services);
    void InitPaintsColors(const std::vector<DesignerColorData*>& colors);
    void InitFloorTextures(const std::vector<DesignerTextureData*>& textures);
    void InitFurnitureList(const std::vector<FurnitureData*>& furniture);

    // The decorations in the order their grid lists them.
    static std::vector<FurnitureData*> SortedDecorations(const std::vector<FurnitureData*>& decorations);
    // The uniform scale of the content for a screen of this size.
    static float ContentScaleFor(int width, int height);
    // Which designing set a tool opens.
    enum class DesigningTabSet { Hands, PaintRoller, ChangeFloors, Unknown };
    static DesigningTabSet TabSetForTool(const DesignerTool* tool);

private:
    void ShowIfHidden();
    void ShowDesignerSet(int subTab);
    // The toggles of a group in its order, gathered once: a group finds its toggles by walking
    // the whole world, which the grids' hundreds of entries make slow.
    const std::vector<engine::Handle<engine::ui::Toggle>>& TogglesOf(engine::ui::ToggleGroup* group);
    void SetToggleOn(engine::ui::ToggleGroup* group, int i, const char* operation);
    void UpdateCartValue(const StoreCart& cart);
    void RefreshLicensedProducts(const std::vector<GeneralProduct*>& items);
    bool linked_ = false;
    struct GroupToggles {
        engine::Handle<engine::ui::ToggleGroup> group;
        std::vector<engine::Handle<engine::ui::Toggle>> toggles;
    };
    std::vector<GroupToggles> toggleCache_;
};

} // namespace shopfloor
