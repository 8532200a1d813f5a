/*
 * Fills a box with spawned store products, shows or hides them as it opens and closes, and hands
 * them over to shelves from the front of its list. Init or AddProductInstant puts products on the
 * box's spots, and PlaceItem moves the front one to a shelf spot and takes it off the list. The
 * list holds handles that can die outside this class, so the methods go through Products() or
 * DropDeadProducts() before they count or pick. Separately, CheckBoxNumbers compares the catalogue
 * with the box templates' files through SpotsOfTemplate, without spawning a box.
 */
#include "store/boxes/Cardbox.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include <nlohmann/json.hpp>

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "store/InteractionSystem.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/products/PickupProductsFromShelfAddon.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {

// Runs during static initialization. The quoted names are the keys that content files use, so
// renaming one breaks the data that sets it.
const auto registration = engine::RegisterComponent<Cardbox>("Cardbox")
                              .Base<CardboxGeneral>()
                              .Field("productUseSpotRotation", &Cardbox::productUseSpotRotation)
                              .Field("changeProductsActiveOnOpenClose", &Cardbox::changeProductsActiveOnOpenClose);

// The fallback text for GetCanPlaceInfo when no furniture of the storage type is found. The switch
// has no default, so a compiler can warn when a new enumerator is left out.
const char* StorageTypeEnumName(StorageType type) {
    switch (type) {
    case StorageType::Shelf: return "Shelf";
    case StorageType::None: return "None";
    case StorageType::CoffeeRobot: return "CoffeeRobot";
    case StorageType::Fridge: return "Fridge";
    case StorageType::ParkingMachine: return "ParkingMachine";
    }
    return "None";
}

int InteractableLayer() {
    const int layer = engine::LayerMask::NameToLayer("interactable");
    // A negative index means that the name is not a known layer; the interaction system's constant
    // then stands in.
    return layer >= 0 ? layer : InteractionSystem::InteractionLayer;
}

// Puts a product at a box spot as the spot's child, turned like `turnLike`, inside the box.
void PutInBox(ShopProduct* product, engine::Transform* spot, engine::Transform* turnLike) {
    engine::Transform* t = product->transform();
    t->SetPosition(spot->position());
    t->SetParent(spot, true);
    // Rotation comes after parenting, so the world rotation set here is the final one. Without a
    // `turnLike` the product turns like its own spot.
    t->SetRotation(turnLike ? turnLike->rotation() : spot->rotation());
    product->SetLocation(ShopProduct::Location::InCardbox);
    product->SetSpot(spot);
    // Products in a box take no taps; a shelf or the checkout makes them interactable again.
    product->CanInteract = false;
}

} // namespace

// Spawns up to `number` products, one per spot, in spot order. A null `pd` or a `number` of zero
// or less gives an empty box without an error; in the second case `prod` is still set, so
// GetProductData keeps telling what the box is for.
void Cardbox::Init(GeneralProduct* pd, int number, bool persistent) {
    CardboxGeneral::Init(pd, number, persistent);
    prod = dynamic_cast<ProductData*>(pd);
    if (pd && !prod) {
        engine::Log::Error("Cardbox '" + gameObject()->name + "': product " + std::to_string(pd->productId) +
                           " is no store product; the box stays empty");
        return;
    }
    ProductManager* manager = ProductManager::Instance();
    if (!prod || !manager || number <= 0) {
        return;
    }
    // With 8 spots and a number of 12, count is 8 and the warning is logged; with a number of 5,
    // count is 5 and the last three spots stay free.
    const int count = std::min(number, GetSpotsNumber());
    if (count < number) {
        engine::Log::Warning("Cardbox '" + gameObject()->name + "' has " + std::to_string(GetSpotsNumber()) +
                             " spots for " + std::to_string(number) + " products; it holds " + std::to_string(count));
    }
    engine::Transform* first = spots.empty() ? nullptr : spots.front().Get();
    for (int i = 0; i < count; ++i) {
        engine::Transform* spot = spots[static_cast<size_t>(i)].Get();
        // A dead spot or a failed spawn is skipped, not made up for at a later spot, so the box
        // can end up with fewer than `count` products.
        if (!spot) {
            continue;
        }
        ShopProduct* product = manager->SpawnProduct(prod);
        if (!product) {
            continue;
        }
        PutInBox(product, spot, productUseSpotRotation ? spot : first);
        // Products start hidden, as in a closed box; Open shows them.
        if (changeProductsActiveOnOpenClose) {
            product->gameObject()->SetActive(false);
        }
        products.emplace_back(product);
        // Off while the product stands in the box; PlaceItem turns it on again once the product
        // goes to a shelf.
        if (engine::Collider* collider = product->Collider()) {
            collider->SetEnabled(false);
        }
    }
}

int Cardbox::GetSpotsNumber() const { return static_cast<int>(spots.size()); }

// Looks for a Cardbox among the root's components and, if there is none, goes on to the template
// that the root is an instance of. The outermost template with a Cardbox decides. The result 0 (a
// Cardbox without a spot list) differs from none (no answer), and CheckBoxNumbers treats the two
// differently.
std::optional<int> Cardbox::SpotsOfTemplate(const engine::Template* boxTemplate) {
    if (!boxTemplate) {
        return std::nullopt;
    }
    const engine::TypeInfo* cardboxType = engine::TypeRegistry::Find<Cardbox>();
    std::string path = boxTemplate->Path();
    // A template's root may itself be an instance of another template; a few levels at most.
    for (int depth = 0; depth < 8 && cardboxType; ++depth) {
        std::string normalized;
        nlohmann::ordered_json doc;
        if (!engine::Resources::ReadJson(path, normalized, doc) || !doc.is_object()) {
            return std::nullopt;
        }
        const auto root = doc.find("template");
        if (root == doc.end() || !root->is_object()) {
            return std::nullopt;
        }
        const auto components = root->find("components");
        if (components != root->end() && components->is_array()) {
            for (const auto& component : *components) {
                const auto type = component.is_object() ? component.find("type") : component.end();
                if (type == component.end() || !type->is_string()) {
                    continue;
                }
                const engine::TypeInfo* info = engine::TypeRegistry::Find(type->get<std::string>());
                // IsA also accepts types derived from Cardbox.
                if (!info || !info->IsA(*cardboxType)) {
                    continue;
                }
                const auto list = component.find("spots");
                if (list == component.end() || !list->is_array()) {
                    return 0;
                }
                // Null entries are left out, so a list of ten with two nulls gives 8.
                return static_cast<int>(
                    std::count_if(list->begin(), list->end(), [](const auto& e) { return !e.is_null(); }));
            }
        }
        const auto instanceOf = root->find("template");
        if (instanceOf == root->end() || !instanceOf->is_string()) {
            return std::nullopt;
        }
        path = instanceOf->get<std::string>();
    }
    // Reached when Cardbox is not registered or when eight levels held none.
    return std::nullopt;
}

// Changes the catalogue's products in place, so code that reads boxNumber afterwards gets the
// reduced value. A second run finds nothing more to cut for the same templates.
void Cardbox::CheckBoxNumbers(const std::vector<ProductData*>& catalogue) {
    // Remembers the answer per template, including "none", so products sharing a box template cost
    // one file read and not one each.
    std::map<const engine::Template*, std::optional<int>> spotsOf;
    for (ProductData* product : catalogue) {
        const engine::Template* boxTemplate = product ? product->CardboxPrefab() : nullptr;
        if (!boxTemplate || !boxTemplate->IsReady()) {
            continue;
        }
        auto it = spotsOf.find(boxTemplate);
        if (it == spotsOf.end()) {
            it = spotsOf.emplace(boxTemplate, SpotsOfTemplate(boxTemplate)).first;
        }
        const std::optional<int> spotCount = it->second;
        // An unknown spot count leaves the product as it is. With 8 spots, a boxNumber of 8 passes
        // and one of 12 is logged and becomes 8.
        if (!spotCount || product->boxNumber <= *spotCount) {
            continue;
        }
        const std::string where = product->AssetPath().empty() ? std::string() : " (" + product->AssetPath() + ")";
        engine::Log::Error("ProductManager: product " + std::to_string(product->productId) + where + " has boxNumber " +
                           std::to_string(product->boxNumber) + " but its box template " + boxTemplate->Path() +
                           " has " + std::to_string(*spotCount) + " spots; boxNumber taken as " +
                           std::to_string(*spotCount));
        product->boxNumber = *spotCount;
    }
}

// Erases the handles of products destroyed elsewhere. The order of the rest is kept, which matters
// because PlaceItem takes from the front.
void Cardbox::DropDeadProducts() {
    products.erase(std::remove_if(products.begin(), products.end(),
                                  [](const engine::Handle<ShopProduct>& p) { return !engine::IsLive(p.Get()); }),
                   products.end());
}

// Builds a separate list and leaves the member untouched, so a caller may add or remove products
// while walking through the result.
std::vector<ShopProduct*> Cardbox::Products() const {
    std::vector<ShopProduct*> alive;
    for (const auto& p : products) {
        if (engine::IsLive(p.Get())) {
            alive.push_back(p.Get());
        }
    }
    return alive;
}

GeneralProduct* Cardbox::GetProductData() { return prod; }

// Prunes the list as a side effect, so HasProducts and CanMoveToWarehouse do so too.
int Cardbox::GetProductsNumber() {
    DropDeadProducts();
    return static_cast<int>(products.size());
}

bool Cardbox::HasProducts() { return GetProductsNumber() > 0; }

bool Cardbox::CanMoveToWarehouse() { return HasProducts() && !grabbed; }

void Cardbox::SetProductsActive(bool active) {
    for (ShopProduct* product : Products()) {
        product->gameObject()->SetActive(active);
    }
}

void Cardbox::Open() {
    CardboxGeneral::Open();
    // Cancels a hide still pending from Close. Without this, a box closed and reopened 0.3 seconds
    // later would lose sight of its products 0.2 seconds after that, while open.
    if (openCloseRoutine) {
        StopCoroutine(openCloseRoutine);
        openCloseRoutine = {};
    }
    if (changeProductsActiveOnOpenClose) {
        SetProductsActive(true);
    }
}

void Cardbox::Close() {
    CardboxGeneral::Close();
    // Drops an earlier pending hide, so closing again starts the full delay anew and at most one
    // hide is waiting.
    if (openCloseRoutine) {
        StopCoroutine(openCloseRoutine);
        openCloseRoutine = {};
    }
    if (changeProductsActiveOnOpenClose) {
        openCloseRoutine = DelayedAction(HideProductsDelay, [this] {
            // The handle is cleared first because this routine is now running out; a later Open or
            // Close must not try to stop it.
            openCloseRoutine = {};
            SetProductsActive(false);
        });
    }
}

// An empty box gets the trash hint whether it is open or closed, so the emptiness test has to come
// first. An open box with goods shows where they belong, or an empty text if the product has no
// data.
std::optional<std::string> Cardbox::GetInfo(InteractionSystem*) {
    const std::vector<ShopProduct*> alive = Products();
    if (alive.empty()) {
        return LocalizationManager::GetLocalizedString("HINT_THROW_THE_BOX_TO_TRASH");
    }
    if (closed) {
        return LocalizationManager::GetLocalizedString("HINT_OPEN_THE_BOX");
    }
    const ProductData* data = alive.front()->ProductData();
    return data ? data->GetDestinationLabel() : std::string();
}

ActionList Cardbox::GetAvailableActions(InteractionSystem* source) {
    ActionList list = CardboxGeneral::GetAvailableActions(source);
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    // Placing needs an open box, a live product and a current shelf. PLACE goes in front of the
    // general box actions.
    if (system && !closed && HasProducts() && system->GetCurrentShelf()) {
        if (const ActionData* place = system->GetAction(ActionType::PLACE)) {
            list.insert(list.begin(), place);
        }
    }
    return list;
}

// Returns the reason why the front product cannot go on the shelf, or none when nothing speaks
// against it or there is no shelf. The test for a free spot comes before the test for the right
// kind, so a shelf without room reports space.
std::optional<std::string> Cardbox::GetCanPlaceInfo(Shelf* shelf) {
    const std::vector<ShopProduct*> alive = Products();
    if (alive.empty()) {
        return LocalizationManager::GetLocalizedString("HINT_NO_MORE_PRODUCTS");
    }
    if (!shelf) {
        return std::nullopt;
    }
    ShopProduct* first = alive.front();
    const std::string& wrong = tutorial::TutorialManager::WrongColorPrefix;
    if (!shelf->GetNextSpot(first->ProductData())) {
        return wrong + LocalizationManager::GetLocalizedString("HINT_NO_MORE_SPACE");
    }
    if (shelf->CanPlaceProduct(first)) {
        return std::nullopt;
    }
    // From here on the product is refused, and asking has an audible effect: each call that gets
    // this far plays the sound.
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::WRONG);
    }
    // If an empty shelf refuses, no other goods can be the cause, so the message names the
    // furniture for the product's storage type. A shelf that already holds products gets the "must
    // be same" hint.
    if (!shelf->HasProducts()) {
        const StorageType type = first->ProductData() ? first->ProductData()->StorageType() : StorageType::None;
        FurnitureManager* furniture = FurnitureManager::Instance();
        const FurnitureData* holder = furniture ? furniture->GetFurnitureByType(type) : nullptr;
        const std::string name =
            holder ? LocalizationManager::GetLocalizedString(holder->GetName()) : std::string(StorageTypeEnumName(type));
        return wrong + LocalizationManager::GetLocalizedString("HINT_CANNOT_PLACE", name);
    }
    return wrong + LocalizationManager::GetLocalizedString("HINT_MUST_BE_SAME");
}

float Cardbox::JumpHeightTo(float shelfJumpHeight) const {
    const float boxHeight = transform()->position().y;
    return std::max(0.0f, (JumpReferenceHeight - boxHeight) * 0.5f) + shelfJumpHeight;
}

// Moves the first live product to the shelf's next spot and returns it, or returns null with
// nothing changed when the box is empty, there is no shelf or no spot is free. It does not ask
// CanPlaceProduct; GetCanPlaceInfo does that.
ShopProduct* Cardbox::PlaceItem(Shelf* shelf) {
    const std::vector<ShopProduct*> alive = Products();
    if (alive.empty() || !shelf) {
        return nullptr;
    }
    ShopProduct* product = alive.front();
    engine::Transform* spot = shelf->GetNextSpot(product->ProductData());
    if (!spot) {
        return nullptr;
    }
    shelf->AddProduct(product, spot, true, true);
    // The product may still be hidden from Init or a finished Close.
    product->gameObject()->SetActive(true);

    // Whatever of the product was moved to the carried layer goes back to "interactable", listed
    // or not: a product standing on a shelf never stays on the layer of the hands.
    InteractionSystem* system = InteractionSystem::Instance();
    if (system && system->ChangeGrabbedObjectLayer()) {
        // The same object can be listed twice, for example when collider and renderer share it.
        // That does no harm: its entries are already gone on the second pass.
        std::vector<engine::GameObject*> objects{product->gameObject()};
        if (engine::Collider* collider = product->Collider()) {
            objects.push_back(collider->gameObject());
        }
        for (engine::Renderer* r : product->GetComponentsInChildren<engine::Renderer>(true)) {
            objects.push_back(r->gameObject());
        }
        const int toolLayer = engine::LayerMask::NameToLayer("Tool");
        const int interactable = InteractableLayer();
        auto& moved = system->grabbedObjectChangedLayer;
        for (engine::GameObject* go : objects) {
            const auto before = moved.size();
            // The entry is removed along with the layer change, so the system's list no longer
            // refers to an object that has left the box.
            moved.erase(std::remove_if(moved.begin(), moved.end(), [go](const auto& e) { return e.first.Get() == go; }),
                        moved.end());
            // Objects that were neither listed nor on the "Tool" layer keep their layer. The test
            // for a negative toolLayer covers a project without that layer.
            if (moved.size() != before || (toolLayer >= 0 && go->layer() == toolLayer)) {
                go->SetLayer(interactable);
            }
        }
    }

    product->PlaceOnSpot(spot, ShopProduct::Location::OnShelf, JumpHeightTo(shelf->GetJumpHeight()), false, true);
    if (engine::Collider* collider = product->Collider()) {
        collider->SetEnabled(true);
    }
    if (auto* follower = product->GetComponent<FixedReferencedPosition>()) {
        engine::Destroy(follower);
    }
    GameManager::OnPlaceProductOnCupboard.Raise(shelf->Cupboard(), product);
    // Removal comes after the event, so a listener called by Raise still finds the product in this
    // box's list. It goes by identity and not by position, since dead handles may stand before it.
    products.erase(std::remove_if(products.begin(), products.end(),
                                  [product](const engine::Handle<ShopProduct>& p) { return p.Get() == product; }),
                   products.end());
    return product;
}

bool Cardbox::AddProductInstant(ProductData* shopProductProductData) {
    engine::Transform* spot = PickupProductsFromShelfAddon::FindFirstFreeSpot(this);
    ProductManager* manager = ProductManager::Instance();
    // All conditions are tested before spawning, so a refusal leaves no stray product behind.
    if (!spot || !manager || !shopProductProductData) {
        return false;
    }
    ShopProduct* product = manager->SpawnProduct(shopProductProductData);
    if (!product) {
        return false;
    }
    // The box takes on the kind of the product put in, so an emptied box can change its goods.
    prod = shopProductProductData;
    PutInBox(product, spot, spots.empty() ? nullptr : spots.front().Get());
    // Joins at the back, so PlaceItem hands out the products already in the box first.
    products.emplace_back(product);
    InteractionSystem* system = InteractionSystem::Instance();
    // Only for a box in the player's hands: the new product's renderers are reported to the system
    // like the rest of the carried object, and PlaceItem later takes such entries out again.
    if (system && system->ChangeGrabbedObjectLayer() && system->GetGrabbedObject() == this) {
        std::vector<engine::GameObject*> objects;
        for (engine::Renderer* r : product->GetComponentsInChildren<engine::Renderer>(true)) {
            objects.push_back(r->gameObject());
        }
        system->AddGrabbedObjectChangedLayer(objects);
    }
    return true;
}

} // namespace shopfloor
