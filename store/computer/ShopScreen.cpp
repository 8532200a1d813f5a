/*
 * Drives the in-store computer: it fills the catalogue grids, decides which tabs can be reached,
 * and opens or closes the screen on a chosen page. The Init methods hand catalogue lists to the
 * views, and the Refresh methods later update the states of entries in place. Start publishes two
 * callbacks through CatalogueLinks so that the catalogue can reach the grids, and OnDestroy
 * withdraws them. Show refreshes the views and picks a tab set before the base class shows the
 * screen; ShowShop and its siblings then move the selection by index. Those selections go through
 * a per-group cache of toggles, which Start fills early.
 */
#include "store/computer/ShopScreen.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/sound/SoundEngine.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FloorTextureListView.h"
#include "designer/FurnitureListView.h"
#include "designer/PaintsListView.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Toggle.h"
#include "hotel_salon/salon/HairstyleLicenseData.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"
#include "store/computer/BuyableListView.h"
#include "store/computer/FurnitureSortEntries.h"
#include "store/computer/StoreServicesView.h"
#include "store/computer/StoreView.h"
#include "store/layout/SectionData.h"

// Seams: views of later parts of the game the screen will fill and refresh.
// - The hotel views HotelRoomsStoreViewView and HotelThemeElementsView, and the reception upgrades
//   (the HotelReceptionUpgradesView field is here; HotelReceptionUpgradeData is not):
//   InitHotelRooms, InitHotelThemeProducts, InitHotelReceptionUpgrades.

namespace shopfloor {

namespace {

// Runs during static initialisation and binds each name to a member. The strings are independent
// of the C++ identifiers, so renaming a member here does not rename what is registered, and data
// that uses the old name keeps working only while the string stays.
const auto registration =
    engine::RegisterComponent<ShopScreen>("ShopScreen")
        .Base<BaseUIScreen>()
        .Field("ProductStoreView", &ShopScreen::ProductStoreView)
        .Field("VehiclesStoreView", &ShopScreen::VehiclesStoreView)
        .Field("FurnitureStoreView", &ShopScreen::FurnitureStoreView)
        .Field("DecorationsStoreView", &ShopScreen::DecorationsStoreView)
        .Field("FurnitureStoreViewSort", &ShopScreen::FurnitureStoreViewSort)
        .Field("LicenseStoreView", &ShopScreen::LicenseStoreView)
        .Field("HairstylesLicenseStoreView", &ShopScreen::HairstylesLicenseStoreView)
        .Field("WallPaintsLicenseStoreView", &ShopScreen::WallPaintsLicenseStoreView)
        .Field("FloorTexturesLicenseStoreView", &ShopScreen::FloorTexturesLicenseStoreView)
        .Field("SectionsView", &ShopScreen::SectionsView)
        .Field("HotelReceptionUpgradesView", &ShopScreen::HotelReceptionUpgradesView)
        .Field("servicesView", &ShopScreen::servicesView)
        .Field("PaintsColorsView", &ShopScreen::PaintsColorsView)
        .Field("FloorTexturesView", &ShopScreen::FloorTexturesView)
        .Field("FurnitureView", &ShopScreen::FurnitureView)
        .Field("hideOnlyMe", &ShopScreen::hideOnlyMe)
        .Field("MainTabs", &ShopScreen::MainTabs)
        .Field("MainContainers", &ShopScreen::MainContainers)
        .Field("togs", &ShopScreen::togs)
        .Field("shopTogs", &ShopScreen::shopTogs)
        .Field("managementTogs", &ShopScreen::managementTogs)
        .Field("designingTogs", &ShopScreen::designingTogs)
        .Field("ContentToScaleOnIpad", &ShopScreen::ContentToScaleOnIpad)
        .Method("Close", &ShopScreen::Close)
        .Method("ShowShop", &ShopScreen::ShowShop)
        .Method("ShowManagement", &ShopScreen::ShowManagement)
        .Method("ShowDesigning", &ShopScreen::ShowDesigning)
        .Method("ShowBank", &ShopScreen::ShowBank)
        .Method("ShowProper", &ShopScreen::ShowProper)
        .Method("ForceTab", &ShopScreen::ForceTab)
        .Method("ForceShopTab", &ShopScreen::ForceShopTab)
        .Method("ForceManagementTab", &ShopScreen::ForceManagementTab)
        .Method("ForceDesigingTab", &ShopScreen::ForceDesigingTab)
        .Method("EnableStoreTabs", &ShopScreen::EnableStoreTabs)
        .Method("DisableNotBankTabs", &ShopScreen::DisableNotBankTabs)
        .Method("EnableAllTabs", &ShopScreen::EnableAllTabs);

// A vector of derived pointers does not convert to a vector of base pointers, so the list is
// rebuilt element by element. The implicit upcast needs the full definition of T, which is why the
// licence and product headers are included above.
template <class T>
std::vector<GeneralProduct*> AsProducts(const std::vector<T*>& items) {
    std::vector<GeneralProduct*> out;
    out.reserve(items.size());
    for (T* item : items) {
        // Null entries are dropped here, so the result can be shorter than the input: {a, null, b}
        // becomes {a, b}.
        if (item) {
            out.push_back(item);
        }
    }
    return out;
}

// Used by the Init methods, where a missing view means a whole catalogue list has nowhere to go
// and deserves a warning. The Refresh methods call Get directly and skip an absent view silently.
// Callers must still test the result, as it is null after the warning.
template <class View>
View* ViewOr(const engine::Handle<View>& view, const char* operation, const char* field) {
    View* v = view.Get();
    if (!v) {
        engine::Log::Warning(std::string("ShopScreen.") + operation + ": no " + field);
    }
    return v;
}

void SetObjectActive(engine::GameObject* go, bool active) {
    if (go) {
        go->SetActive(active);
    }
}

} // namespace

// Pure function of the size, so it can be checked without a screen. 1024 x 768 gives about 1.33,
// below the limit, and returns 0.85; 1920 x 1080 gives about 1.78 and returns 1.
float ShopScreen::ContentScaleFor(int width, int height) {
    // Guards the division below; a screen without a usable height keeps its normal scale.
    if (height <= 0) {
        return 1.0f;
    }
    // Both sides are cast first, since integer division would turn 1.78 into 1 and make wide
    // screens count as narrow.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    return ratio < NarrowScreenRatio ? NarrowScreenScale : 1.0f;
}

// Classifies the tool by asking the predicates in PlayerObject::ToolKinds instead of testing
// concrete types here. The first match wins, and no match gives Unknown, which
// UpdateDesigningTabsActive turns into the store tabs.
ShopScreen::DesigningTabSet ShopScreen::TabSetForTool(const DesignerTool* tool) {
    if (!tool) {
        return DesigningTabSet::Unknown;
    }
    const PlayerObject::DesignerToolKinds& kinds = PlayerObject::ToolKinds();
    // Each predicate can be unset, so it is tested before it is called. The hand and the
    // wall-destroying tool share one set, because both lead to the furniture page.
    if ((kinds.hand && kinds.hand(tool)) || (kinds.destroyWalls && kinds.destroyWalls(tool))) {
        return DesigningTabSet::Hands;
    }
    if (kinds.paintRoller && kinds.paintRoller(tool)) {
        return DesigningTabSet::PaintRoller;
    }
    if (kinds.changeFloors && kinds.changeFloors(tool)) {
        return DesigningTabSet::ChangeFloors;
    }
    return DesigningTabSet::Unknown;
}

void ShopScreen::Start() {
    if (engine::ui::RectTransform* content = ContentToScaleOnIpad.Get()) {
        const float scale = ContentScaleFor(engine::Screen::width, engine::Screen::height);
        content->transform()->SetLocalScale(glm::vec3(scale));
    }
    // The two links are shared by the whole program and capture this screen by raw pointer, so
    // they must not outlive it; OnDestroy clears them.
    CatalogueLinks::UpdateCartValue = [this](const StoreCart& cart) { UpdateCartValue(cart); };
    CatalogueLinks::RefreshLicensedProducts = [this](const std::vector<GeneralProduct*>& items) {
        RefreshLicensedProducts(items);
    };
    // Records that this instance set the links, which is what entitles it to clear them later.
    linked_ = true;
    // Gathered while the grids are still empty.
    for (engine::ui::ToggleGroup* group : {togs.Get(), shopTogs.Get(), managementTogs.Get(), designingTogs.Get()}) {
        if (group) {
            TogglesOf(group);
        }
    }
}

// Withdraws the links before the base class tears down, so the catalogue cannot call into a
// destroyed screen. A screen whose Start never ran leaves the links alone, as they may belong to
// another instance.
void ShopScreen::OnDestroy() {
    if (linked_) {
        CatalogueLinks::UpdateCartValue = nullptr;
        CatalogueLinks::RefreshLicensedProducts = nullptr;
        linked_ = false;
    }
    BaseUIScreen::OnDestroy();
}

void ShopScreen::UpdateCartValue(const StoreCart& cart) {
    if (shopfloor::ProductStoreView* view = ProductStoreView.Get()) {
        view->UpdateCartValue(cart);
    }
}

// The same list goes to both the product and the vehicle grid, while the furniture grid takes no
// list and is re-sorted after its refresh.
void ShopScreen::RefreshLicensedProducts(const std::vector<GeneralProduct*>& items) {
    RefreshStoreProducts(items);
    RefreshVehiclesProducts(items);
    RefreshFurnitureProducts();
}

// Views are brought up to date first, then the tab set is chosen, and the base class shows the
// screen last, so the player does not see the previous state. Calling this on a screen that is
// already open would also refresh it and empty the cart, which is why the ShowShop family goes
// through ShowIfHidden.
void ShopScreen::Show() {
    // A plain Show means closing returns to the game. ShowIfHidden raises the flag again
    // afterwards when it is the one opening the screen.
    hideOnlyMe = false;
    // Each refresh starts a new empty cart, so the computer always opens on an empty one.
    if (shopfloor::ProductStoreView* view = ProductStoreView.Get()) {
        view->Refresh();
    }
    if (shopfloor::ProductStoreView* view = VehiclesStoreView.Get()) {
        view->Refresh();
    }
    if (shopfloor::ProductStoreView* view = FurnitureStoreView.Get()) {
        view->Refresh();
    }
    if (shopfloor::ProductStoreView* view = DecorationsStoreView.Get()) {
        view->Refresh();
    }
    if (BuyableListView* sections = SectionsView.Get()) {
        sections->UpdateState();
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::SHOW_SHOP);
    }
    DesignerJobManager* designer = DesignerJobManager::Instance();
    // With a designing job running, the tabs follow the tool in hand; otherwise the full store set
    // is restored, undoing whatever an earlier designer visit hid.
    if (designer && designer->DesigningJobActive()) {
        UpdateDesigningTabsActive();
    } else {
        EnableStoreTabs();
    }
    BaseUIScreen::Show();
}

// Has two ways out, chosen by hideOnlyMe: back to the in-game view, or hiding this screen alone
// and releasing the input lock.
void ShopScreen::Close() {
    if (!hideOnlyMe) {
        if (GameManager* game = GameManager::Instance()) {
            game->ShowInGame();
        } else {
            engine::Log::Warning("ShopScreen.Close: no GameManager to return to the game");
        }
        // The computer is no overlapping screen, so returning to the game does not hide it.
        Hide();
        return;
    }
    // Cleared before hiding, so the flag applies to one opening only and does not leak into the
    // next.
    hideOnlyMe = false;
    Hide();
    if (InteractionSystem* interaction = InteractionSystem::Instance()) {
        interaction->LockInput(false);
    }
}

// Opens the screen only when needed. If it is already visible, nothing is refreshed, the cart
// survives, and hideOnlyMe keeps the value it had from the original opening.
void ShopScreen::ShowIfHidden() {
    if (!IsVisible()) {
        Show();
        // Must follow Show, which resets the flag to false; set earlier, it would be lost and
        // Close would take the in-game route.
        hideOnlyMe = true;
    }
}

// The order matters: opening selects a default tab of its own, so the requested main tab and then
// its sub-tab are forced afterwards. A sub-tab index out of range only logs a warning and leaves
// the main tab selected.
void ShopScreen::ShowShop(int shopTab) {
    ShowIfHidden();
    ForceTab(ShopTab);
    ForceShopTab(shopTab);
}

void ShopScreen::ShowManagement(int managementTab) {
    ShowIfHidden();
    ForceTab(ManagementTab);
    ForceManagementTab(managementTab);
}

void ShopScreen::ShowDesigning(int tab) {
    ShowIfHidden();
    ForceTab(DesigningTab);
    ForceDesigingTab(tab);
}

void ShopScreen::ShowBank() {
    ShowIfHidden();
    ForceTab(BankTab);
}

// Opens on whichever tab Show picks for the current situation, without forcing one.
void ShopScreen::ShowProper() { ShowIfHidden(); }

// Looks the group up by pointer and walks its toggles only on a miss. The group must not be null,
// because a miss dereferences it. The returned reference points into toggleCache_, so it must not
// be kept across a call that may gather another group, as growing the cache can move its entries.
const std::vector<engine::Handle<engine::ui::Toggle>>& ShopScreen::TogglesOf(engine::ui::ToggleGroup* group) {
    for (const GroupToggles& cached : toggleCache_) {
        if (cached.group.Get() == group) {
            return cached.toggles;
        }
    }
    GroupToggles entry;
    entry.group = group;
    // This is a snapshot: toggles that join the group later are not seen, and positions in it are
    // the indices the Force methods take. Handles are stored, so each one is checked for null when
    // used.
    for (engine::ui::Toggle* t : group->Toggles()) {
        entry.toggles.emplace_back(t);
    }
    toggleCache_.push_back(std::move(entry));
    return toggleCache_.back().toggles;
}

// Shared by the four Force methods; the operation name only serves the warnings. Every failure
// leaves the current selection untouched.
void ShopScreen::SetToggleOn(engine::ui::ToggleGroup* group, int i, const char* operation) {
    if (!group) {
        engine::Log::Warning(std::string("ShopScreen.") + operation + ": no toggle group");
        return;
    }
    const std::vector<engine::Handle<engine::ui::Toggle>>& toggles = TogglesOf(group);
    // The bounds are tested before the access, so -1, or 4 in a group of four, yields null and
    // falls into the same warning as a toggle that is gone.
    engine::ui::Toggle* toggle = i >= 0 && i < static_cast<int>(toggles.size()) ? toggles[static_cast<size_t>(i)].Get() : nullptr;
    if (!toggle) {
        engine::Log::Warning(std::string("ShopScreen.") + operation + ": no toggle " + std::to_string(i));
        return;
    }
    // As a click would, without the click's sound and animation.
    toggle->SetIsOn(true);
}

void ShopScreen::ForceTab(int i) { SetToggleOn(togs.Get(), i, "ForceTab"); }
void ShopScreen::ForceShopTab(int i) { SetToggleOn(shopTogs.Get(), i, "ForceShopTab"); }
void ShopScreen::ForceManagementTab(int i) { SetToggleOn(managementTogs.Get(), i, "ForceManagementTab"); }
void ShopScreen::ForceDesigingTab(int i) { SetToggleOn(designingTogs.Get(), i, "ForceDesigingTab"); }

// Restores in order: main tabs, containers, designing sub-tabs, and finally the selection. Forcing
// the shop tab comes last so that its toggle is already active when it is switched on.
void ShopScreen::EnableStoreTabs() {
    EnableAllTabs();
    for (const auto& container : MainContainers) {
        SetObjectActive(container.Get(), true);
    }
    // A designer visit leaves one designing sub-tab; the store's designing tab shows them all.
    if (engine::ui::ToggleGroup* group = designingTogs.Get()) {
        for (const auto& t : TogglesOf(group)) {
            if (t) {
                SetObjectActive(t->gameObject(), true);
            }
        }
    }
    ForceTab(ShopTab);
}

// Narrows the computer to designing and bank. With subTab 2, main tabs 0 and 1 are hidden, 2 and 3
// stay, and of the designing sub-tabs only number 2 remains. The objects are switched explicitly
// both on and off, so going from one tool's set to another needs no reset in between.
void ShopScreen::ShowDesignerSet(int subTab) {
    for (int i = 0; i < static_cast<int>(MainTabs.size()); ++i) {
        if (engine::ui::Toggle* tab = MainTabs[static_cast<size_t>(i)].Get()) {
            SetObjectActive(tab->gameObject(), i == DesigningTab || i == BankTab);
        }
    }
    for (int i = 0; i < static_cast<int>(MainContainers.size()); ++i) {
        SetObjectActive(MainContainers[static_cast<size_t>(i)].Get(), i == DesigningTab || i == BankTab);
    }
    // Sub-tabs are matched by their place in the cached group order, the same numbering
    // ForceDesigingTab uses below, so the one left visible is also the one selected.
    if (engine::ui::ToggleGroup* group = designingTogs.Get()) {
        const std::vector<engine::Handle<engine::ui::Toggle>>& toggles = TogglesOf(group);
        for (int i = 0; i < static_cast<int>(toggles.size()); ++i) {
            if (engine::ui::Toggle* t = toggles[static_cast<size_t>(i)].Get()) {
                SetObjectActive(t->gameObject(), i == subTab);
            }
        }
    }
    // Selected after the activation above, main tab first, so that both toggles are active when
    // they are switched on.
    ForceTab(DesigningTab);
    ForceDesigingTab(subTab);
}

void ShopScreen::EnableHandsToolTabs() { ShowDesignerSet(DesigningFurnitureSubTab); }
void ShopScreen::EnablePaintRollerToolTabs() { ShowDesignerSet(DesigningPaintsSubTab); }
void ShopScreen::EnableChangeFloorsToolTabs() { ShowDesignerSet(DesigningFloorTexturesSubTab); }

void ShopScreen::UpdateDesigningTabsActive() {
    const DesignerTool* tool = nullptr;
    // A missing manager, a missing player and an empty hand all leave the tool null, and all end
    // in the store tabs.
    if (PlayerManager* players = PlayerManager::Instance()) {
        if (shopfloor::PlayerObject* player = players->PlayerObject()) {
            tool = player->GetCurrentDesignerTool();
        }
    }
    switch (TabSetForTool(tool)) {
    case DesigningTabSet::Hands: EnableHandsToolTabs(); return;
    case DesigningTabSet::PaintRoller: EnablePaintRollerToolTabs(); return;
    case DesigningTabSet::ChangeFloors: EnableChangeFloorsToolTabs(); return;
    case DesigningTabSet::Unknown: break;
    }
    // The computer must still open in a designer house: the store tabs are always usable.
    engine::Log::Warning(tool ? "ShopScreen: no designing tabs for the designer tool in hand, showing the store tabs"
                              : "ShopScreen: no designer tool in hand, showing the store tabs");
    EnableStoreTabs();
}

// Hides the shop and management toggles without touching the containers or the current selection.
// The size check allows for a MainTabs list shorter than expected. EnableAllTabs brings the
// toggles back.
void ShopScreen::DisableNotBankTabs() {
    for (int i = 0; i < static_cast<int>(MainTabs.size()) && i < BankTab; ++i) {
        if (i == ShopTab || i == ManagementTab) {
            if (engine::ui::Toggle* tab = MainTabs[static_cast<size_t>(i)].Get()) {
                SetObjectActive(tab->gameObject(), false);
            }
        }
    }
}

// Makes the toggles reachable again but selects none; EnableStoreTabs adds the selection.
void ShopScreen::EnableAllTabs() {
    for (const auto& tab : MainTabs) {
        if (engine::ui::Toggle* t = tab.Get()) {
            SetObjectActive(t->gameObject(), true);
        }
    }
}

void ShopScreen::InitStoreProducts(const std::vector<ProductData*>& products) {
    if (auto* view = ViewOr(ProductStoreView, "InitStoreProducts", "ProductStoreView")) {
        view->PopulateWithProducts(AsProducts(products));
    }
}

void ShopScreen::RefreshStoreProducts(const std::vector<GeneralProduct*>& products) {
    if (shopfloor::ProductStoreView* view = ProductStoreView.Get()) {
        view->RefreshProductStates(products);
    }
}

void ShopScreen::InitVehiclesProducts(const std::vector<ProductData*>& products) {
    if (auto* view = ViewOr(VehiclesStoreView, "InitVehiclesProducts", "VehiclesStoreView")) {
        view->PopulateWithProducts(AsProducts(products));
    }
}

void ShopScreen::RefreshVehiclesProducts(const std::vector<GeneralProduct*>& products) {
    if (shopfloor::ProductStoreView* view = VehiclesStoreView.Get()) {
        view->RefreshProductStates(products);
    }
}

void ShopScreen::InitFurnitureProducts(const std::vector<FurnitureData*>& furniture) {
    if (auto* view = ViewOr(FurnitureStoreView, "InitFurnitureProducts", "FurnitureStoreView")) {
        view->PopulateWithProducts(AsProducts(furniture));
    }
    // Sorting comes after populating, since it arranges the entries the grid has just received.
    if (FurnitureSortEntries* sort = FurnitureStoreViewSort.Get()) {
        sort->SortFurnitureEntries();
    }
}

void ShopScreen::RefreshFurnitureProducts() {
    if (shopfloor::ProductStoreView* view = FurnitureStoreView.Get()) {
        view->RefreshProductStates();
    }
    // A refresh can change the states of entries, so the sort is repeated each time and not only
    // at the first fill.
    if (FurnitureSortEntries* sort = FurnitureStoreViewSort.Get()) {
        sort->SortFurnitureEntries();
    }
}

// Returns a new list and leaves the catalogue's own order alone. As an example, (Order 1, level
// 5), (Order 1, level 2) and (Order 0, level 8) come out as the Order 0 item, then level 2, then
// level 5.
std::vector<FurnitureData*> ShopScreen::SortedDecorations(const std::vector<FurnitureData*>& decorations) {
    std::vector<FurnitureData*> sorted;
    for (FurnitureData* d : decorations) {
        // Nulls must go before the sort, because the comparator dereferences both sides.
        if (d) {
            sorted.push_back(d);
        }
    }
    // Each key is compared only when the previous ones are equal, which gives the strict ordering
    // that std::stable_sort requires.
    std::stable_sort(sorted.begin(), sorted.end(), [](const FurnitureData* a, const FurnitureData* b) {
        if (a->Order != b->Order) {
            return a->Order < b->Order;
        }
        if (a->RequiredStoreLevel != b->RequiredStoreLevel) {
            return a->RequiredStoreLevel < b->RequiredStoreLevel;
        }
        return a->ProductId() < b->ProductId();
    });
    return sorted;
}

// The order is fixed here, at populate time; RefreshDecorationsProducts updates states and does
// not sort again.
void ShopScreen::InitDecorationsProducts(const std::vector<FurnitureData*>& furniture) {
    if (auto* view = ViewOr(DecorationsStoreView, "InitDecorationsProducts", "DecorationsStoreView")) {
        view->PopulateWithProducts(AsProducts(SortedDecorations(furniture)));
    }
}

void ShopScreen::RefreshDecorationsProducts() {
    if (shopfloor::ProductStoreView* view = DecorationsStoreView.Get()) {
        view->RefreshProductStates();
    }
}

void ShopScreen::InitLicesnes(const std::vector<ProductLicenseData*>& licenses) {
    if (auto* view = ViewOr(LicenseStoreView, "InitLicesnes", "LicenseStoreView")) {
        view->PopulateWithProducts(AsProducts(licenses));
    }
}

void ShopScreen::InitPaintWallsLicenses(const std::vector<DesignerWallPaintsLicenseData*>& licenses) {
    if (auto* view = ViewOr(WallPaintsLicenseStoreView, "InitPaintWallsLicenses", "WallPaintsLicenseStoreView")) {
        view->PopulateWithProducts(AsProducts(licenses));
    }
}

void ShopScreen::InitFloorTexturesLicenses(const std::vector<DesignerFloorTextureLicenseData*>& licenses) {
    if (auto* view =
            ViewOr(FloorTexturesLicenseStoreView, "InitFloorTexturesLicenses", "FloorTexturesLicenseStoreView")) {
        view->PopulateWithProducts(AsProducts(licenses));
    }
}

void ShopScreen::InitHairstylesLicesnes(const std::vector<salon::HairstyleLicenseData*>& licenses) {
    if (auto* view = ViewOr(HairstylesLicenseStoreView, "InitHairstylesLicesnes", "HairstylesLicenseStoreView")) {
        view->PopulateWithProducts(AsProducts(licenses));
    }
}

// Unlike the product grids, the three designing pages receive their lists unfiltered, so null
// entries reach the view's Init.
void ShopScreen::InitPaintsColors(const std::vector<DesignerColorData*>& colors) {
    if (auto* view = ViewOr(PaintsColorsView, "InitPaintsColors", "PaintsColorsView")) {
        view->Init(colors);
    }
}

void ShopScreen::InitFloorTextures(const std::vector<DesignerTextureData*>& textures) {
    if (auto* view = ViewOr(FloorTexturesView, "InitFloorTextures", "FloorTexturesView")) {
        view->Init(textures);
    }
}

void ShopScreen::InitFurnitureList(const std::vector<FurnitureData*>& furniture) {
    if (auto* view = ViewOr(FurnitureView, "InitFurnitureList", "FurnitureView")) {
        view->Init(furniture);
    }
}

void ShopScreen::InitSections(const std::vector<SectionData*>& sections) {
    if (auto* view = ViewOr(SectionsView, "InitSections", "SectionsView")) {
        // Sections are passed as IBuyable and not as GeneralProduct, so AsProducts does not fit
        // and the same null-dropping conversion is written out here.
        std::vector<IBuyable*> items;
        items.reserve(sections.size());
        for (SectionData* s : sections) {
            if (s) {
                items.push_back(s);
            }
        }
        view->Init(items);
    }
}

void ShopScreen::InitServices(const std::vector<StoreService*>& services) {
    if (auto* view = ViewOr(servicesView, "InitServices", "servicesView")) {
        view->PopulateWithServices(services);
    }
}

} // namespace shopfloor
