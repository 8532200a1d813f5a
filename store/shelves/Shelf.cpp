/*
 * Keeps the stock of one shelf: products of a single type on the spots of one layout, with a price
 * label if the type needs one. To stock it, GetNextSpot finds a free spot, the product is placed
 * there, and AddProduct then lists it, setting type, layout and label when the shelf was empty.
 * The two removal methods reverse this and clear label and type with the last product. Products
 * can vanish by themselves, so the stock queries prune dead handles before reading. Changes are
 * reported to the owning Cupboard, and the interaction overrides choose between stocking, taking
 * back and moving the unit.
 */
#include "store/shelves/Shelf.h"

// Seams (see ShelfVehicleHooks): a vehicle's price label hangs at its PriceLabelPivot and its
// collider and obstacle come on when it becomes the first product of a parking spot.

#include <algorithm>
#include <sstream>
#include <string>

#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/content/Template.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Outline.h"
#include "store/InteractionSystem.h"
#include "store/boxes/Cardbox.h"
#include "store/layout/Environment.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/IShelfSelectAnim.h"
#include "store/shelves/PriceLabel.h"
#include "store/shelves/ShelfPlacing.h"

namespace shopfloor {

namespace {

const auto placingRegistration = engine::RegisterComponent<ShelfPlacing>("ShelfPlacing")
                                     .Field("PlacingType", &ShelfPlacing::PlacingType)
                                     .Field("spots", &ShelfPlacing::spots);

const auto registration = engine::RegisterComponent<Shelf>("Shelf")
                              .Base<Interactable>()
                              .Field("ShelfPlacings", &Shelf::ShelfPlacings)
                              .Field("productPricePosition", &Shelf::productPricePosition)
                              .Field("useOwnOutline", &Shelf::useOwnOutline)
                              .Field("spotDecoration", &Shelf::spotDecoration)
                              .Field("shelfSelectAnim", &Shelf::shelfSelectAnim);

// The interaction system asks through its hooks whether the aimed object is a shelf.
const bool hooksFilled = [] {
    // The cast gives null for anything that is not a shelf, and for a null object, so the hook's
    // result serves as both the test and the shelf.
    InteractionSystem::Hooks().asShelf = [](Interactable* obj) { return dynamic_cast<Shelf*>(obj); };
    return true;
}();

int LayerNamed(const char* name, int fallback) {
    // A name the engine does not know comes back negative; the fallback number then stands in for
    // it.
    const int layer = engine::LayerMask::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

std::string TimeText() {
    std::ostringstream out;
    // The stream's default of six significant digits applies: a time of 1234.5678 is logged as
    // 1234.57.
    out << static_cast<float>(engine::Time::time);
    return out.str();
}

// The carried object when it is a product box.
Cardbox* CarriedCardbox(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetGrabbedCardbox() : nullptr;
}

bool CarriesOpenBoxWithProducts(InteractionSystem* source) {
    Cardbox* box = CarriedCardbox(source);
    return box && box->IsOpened() && box->HasProducts();
}

std::string ProductName(const ProductData* pd) {
    // A product named Milk with productId 12 reads "Milk (12)"; a null product reads "none", so
    // log lines can pass either.
    return pd ? pd->GetName() + " (" + std::to_string(pd->productId) + ")" : std::string("none");
}

void CollectObjects(engine::Transform* t, std::vector<engine::GameObject*>& out) {
    // The object itself goes in before its children, at any depth, so a product made of several
    // nested objects is covered whole.
    out.push_back(t->gameObject());
    for (engine::Transform* child : t->children()) {
        CollectObjects(child, out);
    }
}

// A product standing on a shelf is never left on the hand layer: it would vanish from the aim and
// tap rays and could not be taken back. Every object of it moved to "Tool" leaves the carried list
// and goes back to "interactable".
void TakeOffToolLayer(ShopProduct* sp) {
    const int tool = LayerNamed("Tool", 8);
    const int interactable = LayerNamed("interactable", InteractionSystem::InteractionLayer);
    std::vector<engine::GameObject*> objects;
    CollectObjects(sp->transform(), objects);
    InteractionSystem* system = InteractionSystem::Instance();
    for (engine::GameObject* go : objects) {
        bool listed = false;
        if (system) {
            auto& moved = system->grabbedObjectChangedLayer;
            const auto before = moved.size();
            std::erase_if(moved, [go](const auto& entry) { return entry.first.Get() == go; });
            // A shorter list means this object had an entry. It is then put back on the
            // interactable layer even if its present layer is not the tool layer.
            listed = moved.size() != before;
        }
        if (listed || go->layer() == tool) {
            go->SetLayer(interactable);
        }
    }
}

} // namespace

ShelfVehicleHooks& Shelf::VehicleHooks() {
    // Built on first use, so another .cpp may fill the hooks during static initialisation
    // whichever file is initialised first.
    static ShelfVehicleHooks hooks;
    return hooks;
}

Shelf::Shelf() {
    needOutline = true;
    autoLoseFocusOnInteraction = true;
    CanInteract = true;
}

void Shelf::Awake() { Cupboard(); }

shopfloor::Cupboard* Shelf::Cupboard() {
    // The unit is looked up among the parents once and kept. While none is found the handle stays
    // empty, and the next call searches again, so callers must still expect null.
    if (!cupboard) {
        cupboard = GetComponentInParent<shopfloor::Cupboard>(true);
    }
    return cupboard.Get();
}

// The handle holds a plain Behaviour, which is unrelated to the interface; only a dynamic_cast can
// cross from one to the other. No component, or one without the interface, gives null.
IShelfSelectAnim* Shelf::SelectAnim() const { return dynamic_cast<IShelfSelectAnim*>(shelfSelectAnim.Get()); }

// ---- Layouts and spots --------------------------------------------------------------------------

ShelfPlacing* Shelf::FirstPlacing() const {
    for (const auto& placing : ShelfPlacings) {
        if (placing) {
            return placing.Get();
        }
    }
    return nullptr;
}

void Shelf::DetermineSpots(ShelfPlacingType type) {
    ShelfPlacing* chosen = nullptr;
    for (const auto& placing : ShelfPlacings) {
        // Of two layouts with the same type the earlier one wins, and empty handles are passed
        // over.
        if (placing && placing->PlacingType == type) {
            chosen = placing.Get();
            break;
        }
    }
    if (!chosen) {
        chosen = FirstPlacing();
    }
    if (!chosen) {
        engine::Log::Warning("Shelf " + name() + ": no layout; it holds nothing");
        productSpots.clear();
        return;
    }
    // The spots are copied, so replacing them under standing products would leave those products
    // on spots the shelf no longer lists. That is why the callers here choose a layout only while
    // the shelf is empty.
    productSpots = chosen->spots;
}

int Shelf::DefaultSpotsCount() {
    ShelfPlacing* first = FirstPlacing();
    return first ? static_cast<int>(first->spots.size()) : 0;
}

engine::Transform* Shelf::GetNextSpot(ProductData* pd) {
    PruneProducts();
    // With products standing, the layout stays as it is whatever pd says; a null pd also leaves it
    // alone.
    if (products_.empty() && pd) {
        DetermineSpots(pd->shelfPlacingType);
    }
    // Full is judged by count: 20 products on 20 spots end here without a search. A spot handle
    // that is empty still counts towards the 20 but is skipped below.
    if (products_.size() >= productSpots.size()) {
        return nullptr;
    }
    for (const auto& spot : productSpots) {
        engine::Transform* t = spot.Get();
        if (!t) {
            continue;
        }
        // A spot is taken when a listed product names it as its MySpot(). A product that is placed
        // but not yet added does not count, so the spot would be given out again.
        const bool taken = std::any_of(products_.begin(), products_.end(),
                                       [t](const auto& p) { return p && p->MySpot() == t; });
        if (!taken) {
            return t;
        }
    }
    return nullptr;
}

bool Shelf::CanPlaceProduct(ShopProduct* sp) {
    if (!sp || !sp->ProductData()) {
        return false;
    }
    shopfloor::Cupboard* unit = Cupboard();
    // Without a unit there is no storage type to match, so the product is refused.
    if (!unit || sp->ProductData()->storageType != unit->GetStoredType()) {
        return false;
    }
    PruneProducts();
    // Only the type is checked, by pointer. A full shelf still answers true; the lack of room
    // shows when GetNextSpot returns null.
    return products_.empty() || currentProductType == sp->ProductData();
}

// ---- Stock --------------------------------------------------------------------------------------

void Shelf::PruneProducts() {
    const auto before = products_.size();
    std::erase_if(products_, [](const engine::Handle<ShopProduct>& p) { return !p; });
    // Two cases rebuild the view: a dead handle was dropped just now, or a caller erased from
    // products_ directly. Removing one of four leaves sizes 3 and 4, which differ, so calling this
    // after an erase is enough to bring the view back in step.
    if (products_.size() != productsView_.size() || before != products_.size()) {
        productsView_.clear();
        for (const auto& p : products_) {
            productsView_.push_back(p.Get());
        }
    }
}

const std::vector<ShopProduct*>& Shelf::Products() {
    PruneProducts();
    // The reference is to the shelf's own list, which adding, removing or pruning changes. A
    // caller that removes products while looping over it must loop over a copy.
    return productsView_;
}

bool Shelf::HasProducts() {
    PruneProducts();
    return !products_.empty();
}

// HasProducts goes first because it prunes. A true result also means the type is not null, which
// ShelvesList relies on when it collects types.
bool Shelf::HasProductsToBuy() { return HasProducts() && currentProductType && currentProductType->HasAvailablePrice(); }

float Shelf::GetJumpHeight() {
    shopfloor::Cupboard* unit = Cupboard();
    const FurnitureData* data = unit ? unit->FurnitureData() : nullptr;
    return data ? data->productJumpHeight : 0.0f;
}

void Shelf::AddProduct(ShopProduct* sp, engine::Transform* spot, bool notify, bool save) {
    if (!sp) {
        return;
    }
    PruneProducts();
    // This must run before the product is listed, since an empty list is what marks it as the
    // first. Type and layout are set here, and the label is shown from them.
    if (products_.empty()) {
        currentProductType = sp->ProductData();
        if (currentProductType) {
            DetermineSpots(currentProductType->shelfPlacingType);
        }
        ShowPrice(currentProductType, sp, save);
        if (const auto& placed = VehicleHooks().placedOnShelf) {
            placed(sp);
        }
    }
    products_.emplace_back(sp);
    // Both lists grow together, so the next prune finds equal sizes and has nothing to rebuild.
    productsView_.push_back(sp);
    TakeOffToolLayer(sp);
    TellUnitProductsChanged();
    if (spotDecoration && spot) {
        AddSpotDecoration(spot);
    }
    if (notify) {
        OnPlaceProduct.Raise(this);
    }
    if (save) {
        NotifyUnit(false);
    }
}

void Shelf::RemoveProduct(ShopProduct* shopProduct) {
    PruneProducts();
    auto it = std::find_if(products_.begin(), products_.end(),
                           [shopProduct](const auto& p) { return p.Get() == shopProduct; });
    if (!shopProduct || it == products_.end()) {
        engine::Log::Warning("Shelf " + name() + ": the product to remove does not stand here");
        return;
    }
    if (spotDecoration) {
        // The decoration is found through the product's spot, so the product must still name that
        // spot when this is called; with a null spot the decoration would stay behind.
        RemoveSpotDecoration(shopProduct->MySpot());
    }
    products_.erase(it);
    // Brings the view back in step before the unit is told, so a unit that asks for Products() in
    // response sees the product gone.
    PruneProducts();
    TellUnitProductsChanged();
    if (products_.empty()) {
        ClearWhenEmpty();
    }
    NotifyUnit(false);
}

ShopProduct* Shelf::RemoveLastProduct() {
    PruneProducts();
    if (products_.empty()) {
        return nullptr;
    }
    // The pointer is taken before the pop. The shelf only forgets the product and does not destroy
    // it, so the caller receives it still alive.
    ShopProduct* last = products_.back().Get();
    // The spot's decoration goes with the product, or refilling the spot would stack another.
    if (spotDecoration) {
        RemoveSpotDecoration(last->MySpot());
    }
    products_.pop_back();
    PruneProducts();
    if (products_.empty()) {
        ClearWhenEmpty();
    }
    NotifyUnit(false);
    TellUnitProductsChanged();
    return last;
}

void Shelf::SpawnInitialProducts(ProductData* pd, int num) {
    if (!pd || num <= 0) {
        return;
    }
    PruneProducts();
    // Saved products of the type already standing here are added to it; only another type is
    // turned away.
    if (!products_.empty() && currentProductType != pd) {
        engine::Log::Warning("Shelf " + name() + ": holds " + ProductName(currentProductType) + "; " +
                             std::to_string(num) + " saved products of " + ProductName(pd) + " dropped");
        return;
    }
    if (products_.empty()) {
        // The room below is counted from productSpots, so the layout has to be chosen before
        // GetNextSpot would do it.
        DetermineSpots(pd->shelfPlacingType);
    }
    ProductManager* manager = ProductManager::Instance();
    if (!manager) {
        engine::Log::Warning("Shelf " + name() + ": no product manager; " + std::to_string(num) + " products of " +
                             ProductName(pd) + " not restored");
        return;
    }
    // A saved count beyond the spots of the layout chosen now (the content changed since the save)
    // keeps what fits.
    const int room = static_cast<int>(productSpots.size()) - static_cast<int>(products_.size());
    // With 10 spots, none taken, and 12 saved, room is 10, kept is 10 and 2 are dropped. The inner
    // max matters when a layout has fewer spots than products standing: a negative upper bound
    // below 0 would break std::clamp's precondition.
    const int kept = std::clamp(num, 0, std::max(room, 0));
    if (kept < num) {
        engine::Log::Warning("Shelf " + name() + ": " + std::to_string(num - kept) + " of " + std::to_string(num) +
                             " saved products of " + ProductName(pd) + " have no spot in its layout (" +
                             std::to_string(productSpots.size()) + " spots) and are dropped");
    }
    for (int i = 0; i < kept; ++i) {
        engine::Transform* spot = GetNextSpot(pd);
        if (!spot) {
            break;
        }
        ShopProduct* sp = manager->SpawnProduct(pd);
        if (!sp) {
            engine::Log::Warning("Shelf " + name() + ": product " + ProductName(pd) + " could not be created");
            break;
        }
        // Placing comes before adding, and both before the next round, because GetNextSpot
        // recognises taken spots by the listed products. The two false flags then keep a restore
        // from raising OnPlaceProduct or marking the unit for saving.
        sp->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, 0.0f, true, true);
        AddProduct(sp, spot, false, false);
    }
}

// ---- Price label and decorations ----------------------------------------------------------------

void Shelf::ShowPrice(ProductData* pd, ShopProduct* first, bool save) {
    if (!pd || !pd->NeedPriceLabel) {
        return;
    }
    // A label still held is reused and only refreshed below; a new one is created just when the
    // handle is empty.
    if (!priceLabel) {
        Environment* environment = Environment::Instance();
        engine::GameObject* created = environment ? environment->CreatePrice() : nullptr;
        PriceLabel* label = created ? created->GetComponentInChildren<PriceLabel>(true) : nullptr;
        if (!label) {
            engine::Log::Warning("Shelf " + name() + ": no price label could be created for " + ProductName(pd));
            if (created) {
                // The created object has no PriceLabel in it, so it is destroyed here rather than
                // left in the world without an owner.
                engine::Destroy(created);
            }
            return;
        }
        engine::Transform* at = productPricePosition.Get();
        if (const auto& pivot = VehicleHooks().priceLabelPivot) {
            // A transform from the hook takes precedence over productPricePosition; null keeps the
            // shelf's own anchor. With neither, the label hangs under the shelf itself.
            if (engine::Transform* vehiclePivot = pivot(first)) {
                at = vehiclePivot;
            }
        }
        engine::Transform* t = created->transform();
        if (at) {
            t->SetPosition(at->position());
        }
        t->SetParent(at ? at : transform(), true);
        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        label->Init(this);
        // Environment needs no check here: a label exists only if CreatePrice was called on it.
        // The label is filed under pd, and RemovePriceLabel must name the same type to take it
        // out.
        environment->AddPriceLabel(pd, label);
        priceLabel = label;
    }
    PriceLabel* label = priceLabel.Get();
    label->gameObject()->SetActive(true);
    label->UpdatePrice(pd->MyStorePrice());
    // Labels stay untouchable while the player carries something.
    if (save) {
        // A restore passes save as false and so leaves the collider as it is.
        label->SetColliderEnabled(false);
    }
}

void Shelf::RemovePriceLabel() {
    PriceLabel* label = priceLabel.Get();
    priceLabel = nullptr;
    if (!label) {
        return;
    }
    if (Environment* environment = Environment::Instance()) {
        environment->RemovePriceLabel(currentProductType, label);
    }
    engine::Destroy(label->gameObject());
}

void Shelf::ClearWhenEmpty() {
    // The label goes first because RemovePriceLabel uses currentProductType to take it out of
    // Environment; with the type already cleared it would pass null.
    RemovePriceLabel();
    currentProductType = nullptr;
}

void Shelf::AddSpotDecoration(engine::Transform* spot) {
    engine::GameObject* decoration = engine::Instantiate(spotDecoration, spot);
    if (!decoration) {
        return;
    }
    decoration->transform()->SetLocalPosition(glm::vec3(0.0f));
    decoration->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The name is the only mark by which RemoveSpotDecoration later finds this object among the
    // spot's children.
    decoration->name = DecorationName;
}

void Shelf::RemoveSpotDecoration(engine::Transform* spot) {
    if (!spot) {
        return;
    }
    for (engine::Transform* child : spot->children()) {
        engine::GameObject* go = child->gameObject();
        // A decoration already being destroyed may still hang under the spot. Skipping it lets a
        // spot emptied, refilled and emptied again in one frame lose its new decoration too.
        if (go->name == DecorationName && !go->IsDestroying()) {
            engine::Destroy(go);
            return;
        }
    }
}

void Shelf::NotifyUnit(bool forceSave) {
    if (shopfloor::Cupboard* unit = Cupboard()) {
        unit->NotifyChanged(forceSave);
    }
}

void Shelf::TellUnitProductsChanged() {
    if (shopfloor::Cupboard* unit = Cupboard()) {
        unit->OnProductsChanged();
    }
}

// ---- Interaction --------------------------------------------------------------------------------

void Shelf::OnInteractionAction(InteractionSystem*) {
    engine::Log::Info("Checking LONG CLICK " + TimeText());
    StartLongClickCheck();
}

bool Shelf::SupportsLongClick() {
    shopfloor::Cupboard* unit = Cupboard();
    InteractionSystem* system = InteractionSystem::Instance();
    // No interaction system counts as empty hands; a missing unit, by contrast, rules the long
    // press out.
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return unit && !unit->BlockMoving() && handsEmpty;
}

void Shelf::HandleLongClick() {
    // Tested again when the press completes, since the hands may have been filled meanwhile. It
    // also ensures that the Cupboard passed on below is not null.
    if (!SupportsLongClick()) {
        return;
    }
    engine::Log::Info("HANDLING LONG CLICK " + TimeText());
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(Cupboard());
    }
}

bool Shelf::ShouldDisplayLongClickInteractionHint() {
    DataSaver* saver = DataSaver::Instance();
    // At step 11 the hint is still hidden; from step 12 it shows. Without a saver it stays hidden.
    return saver && saver->GetTutorialStep() > LongClickHintTutorialStep;
}

bool Shelf::CanBeInteracted(InteractionSystem* source) { return CarriesOpenBoxWithProducts(source); }

const ActionData* Shelf::GetDefaultAction(InteractionSystem* source) {
    if (CarriesOpenBoxWithProducts(source)) {
        return Interactable::GetDefaultAction(source);
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetAction(ActionType::MOVE) : nullptr;
}

ActionList Shelf::GetAvailableActions(InteractionSystem* source) {
    ActionList list;
    if (!HasProducts()) {
        return list;
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (!system) {
        return list;
    }
    bool offer = system->GetGrabbedObject() == nullptr;
    if (!offer) {
        if (Cardbox* box = system->GetGrabbedCardbox()) {
            // HasProducts has just pruned the list and found it not empty, so front() is a live
            // product.
            const ProductData* type = products_.front()->ProductData();
            // The carried box must hold the same type and have room: with a boxNumber of 12, a box
            // of 11 gets the offer and a box of 12 does not. Carrying something other than a
            // product box gives no offer.
            offer = type && box->GetProductData() == type && box->GetProductsNumber() < type->boxNumber;
        }
    }
    if (offer) {
        if (const ActionData* action = system->GetAction(ActionType::PICK_UP_FROM_SHELF)) {
            list.push_back(action);
        }
    }
    return list;
}

void Shelf::OnOutlineOn() {
    if (IShelfSelectAnim* anim = SelectAnim()) {
        anim->PlayForward();
    }
}

void Shelf::OnOutlineOff() {
    if (IShelfSelectAnim* anim = SelectAnim()) {
        anim->PlayBack();
    }
}

void Shelf::FindOutlineImpl() {
    if (useOwnOutline) {
        // When the shelf's own object has no outline, the search falls through to the base class
        // instead of leaving the shelf without one.
        if (engine::Outline* own = GetComponent<engine::Outline>()) {
            outline = own;
            return;
        }
    }
    Interactable::FindOutlineImpl();
}

} // namespace shopfloor
