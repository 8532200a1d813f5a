/*
 * Keeps the shared scene objects of the shop in one component: it instantiates the authored
 * prefabs, spawns, saves and reloads the product boxes, dims the day lights and tracks the price
 * labels by product. Start subscribes to the clock, furniture, interaction and save singletons,
 * and their events drive most of the work until OnDestroy takes the handlers off. Boxes from the
 * spawn functions pass through InitBox, and SaveCardboxes later finds them by walking the
 * spawners' children instead of a list of its own. LoadCardboxes turns the saved records back into
 * boxes with physics stepped by hand. Grabbing and releasing objects switches the colliders of the
 * registered price labels.
 */
#include "store/layout/Environment.h"

// Seams: the hotel's reception upgrade record (HotelReceptionUpgradeData) is handed over as a
// ReceptionSpace; vehicle boxes are saved as the boxes they derive from.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/FurnitureManager.h"
#include "core/GameTimeManager.h"
#include "core/behaviours/labels/Info3dObject.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/GeneralProduct.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "store/InteractionSystem.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/layout/Checkout.h"
#include "store/layout/ObjectSpawner.h"
#include "store/layout/Store.h"
#include "store/shelves/PriceLabel.h"

// The material field codec lives with the renderers' registrations; declared here to be used.
namespace engine {
// Has to stay ahead of the registration below: an explicit specialization must be declared before
// the first use that would otherwise instantiate the generic template.
template <>
const FieldCodec& CodecOf<std::shared_ptr<Material>>();
} // namespace engine

namespace shopfloor {

namespace {
// The names are plain strings that the compiler does not compare with the members, so renaming a
// member leaves its string as it was.
const auto registration =
    engine::RegisterComponent<Environment>("Environment")
        .Field("CardboxSpawner", &Environment::CardboxSpawner)
        .Field("PricePrefab", &Environment::PricePrefab)
        .Field("CashPrefab", &Environment::CashPrefab)
        .Field("KeyPrefab", &Environment::KeyPrefab)
        .Field("TattooScanObject", &Environment::TattooScanObject)
        .Field("CardPrefabs", &Environment::CardPrefabs)
        .Field("GymBandPrefabs", &Environment::GymBandPrefabs)
        .Field("PlacingFurnitureMaterial", &Environment::PlacingFurnitureMaterial)
        .Field("PlacingFailFurnitureMaterial", &Environment::PlacingFailFurnitureMaterial)
        .Field("InfoPrefab", &Environment::InfoPrefab)
        .Field("MainLight", &Environment::MainLight)
        .Field("SecondLight", &Environment::SecondLight)
        .Field("PickedVehicleEffect", &Environment::PickedVehicleEffect)
        .Field("EmoticonHappyClientEffect", &Environment::EmoticonHappyClientEffect)
        .Field("EmoticonNeutralClientEffect", &Environment::EmoticonNeutralClientEffect)
        .Field("EmoticonSadClientEffect", &Environment::EmoticonSadClientEffect)
        .Field("DollarSignPrefab", &Environment::DollarSignPrefab)
        .Field("WarningSignPrefab", &Environment::WarningSignPrefab)
        .Field("ClientCloudPrefab", &Environment::ClientCloudPrefab)
        .Field("ClientWaitForJobCompleteTimerPrefab", &Environment::ClientWaitForJobCompleteTimerPrefab)
        .Field("ClientSpawnPointsContainer", &Environment::ClientSpawnPointsContainer)
        .Field("ReceptionSpecialSpace", &Environment::ReceptionSpecialSpace)
        .Field("CardboxProhibitReceptionWall", &Environment::CardboxProhibitReceptionWall)
        .Field("dayLightTemp", &Environment::dayLightTemp)
        .Field("nightLightTemp", &Environment::nightLightTemp)
        .Field("dayLightIntense", &Environment::dayLightIntense)
        .Field("secondLightIntense", &Environment::secondLightIntense)
        .Field("afterDesignerOrderClientPoint", &Environment::afterDesignerOrderClientPoint)
        .Field("Store", &Environment::Store)
        .Method("DestroyAllCardboxesAndSave", &Environment::DestroyAllCardboxesAndSave)
        .Method("CreateTattooScanObject", &Environment::CreateTattooScanObject)
        .Method("CreateGymBand", &Environment::CreateGymBand);

// Thrown and left objects go under the cardbox spawner.
const bool hooked = [] {
    // The instance is looked up on every call and not captured, because this runs during static
    // initialization, before an Environment exists. Without an instance or a spawner the hook
    // answers null.
    InteractionSystem::Hooks().cardboxSpawner = []() -> engine::Transform* {
        Environment* env = Environment::Instance();
        return env && env->CardboxSpawner ? env->CardboxSpawner->transform() : nullptr;
    };
    // The value itself carries nothing; it gives the constant an initializer, which is what makes
    // the assignment above run at startup.
    return true;
}();

// Readable kind for the error text in LoadCardboxes. A saved record may hold a number that matches
// neither case, so anything else comes out as its integer value.
std::string KindName(ProductType type) {
    switch (type) {
    case ProductType::StoreProduct: return "StoreProduct";
    case ProductType::Furniture: return "Furniture";
    }
    return std::to_string(static_cast<int>(type));
}

// A single NaN or infinite component rejects the whole vector, so LoadCardboxes falls back to zero
// for all three angles together.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A box on its way to the bin or being destroyed would come back from the save although it is gone.
bool Saveable(CardboxGeneral* box) {
    // The null test has to come first: GetAllCardboxes passes the held object through a
    // dynamic_cast, which yields null when the hands are empty or hold something other than a box.
    return box && box->Persistent() && !box->IsBeingTrashed() && engine::IsLive(box) &&
           engine::IsLive(box->gameObject());
}
} // namespace

// ---- Engine calls -----------------------------------------------------------------------------

void Environment::Awake() {
    Singleton<Environment>::Awake();
    // A second Environment in the scene is not the registered instance. It stops here and in
    // Start, so it never subscribes and events are not handled twice.
    if (!IsRegisteredInstance()) {
        return;
    }
    priceLabels.clear();
}

// Each singleton is optional and looked up only here; one that is absent now is not picked up
// later, and its feature stays off. The singleton found is remembered beside its token so that
// OnDestroy removes the handler from the same object it was added to.
void Environment::Start() {
    if (!IsRegisteredInstance()) {
        return;
    }
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        clock_ = clock;
        dayTimeToken_ = clock->OnDayTimeChanged.Add([this](float f) { OnDayTimeChanged(f); });
    } else {
        engine::Log::Warning("Environment: no GameTimeManager; the lights stay as they are");
    }
    if (FurnitureManager* furniture = FurnitureManager::Instance()) {
        furniture_ = furniture;
        furniturePlacedToken_ =
            furniture->OnNewFurniturePlaced.Add([this](Furniture* piece, bool newOne) { OnNewFurniturePlaced(piece, newOne); });
    } else {
        engine::Log::Warning("Environment: no FurnitureManager; placed furniture is not registered");
    }
    if (InteractionSystem* interaction = InteractionSystem::Instance()) {
        interaction_ = interaction;
        grabbedToken_ = interaction->OnObjectGrabbed.Add([this](GrabbedObject* obj) { OnObjectGrabbed(obj); });
        throwedToken_ = interaction->OnGrabbedThrowed.Add([this](GrabbedObject* obj) { OnGrabbedThrowed(obj); });
        handsEmptiedToken_ = interaction->OnHandsEmptied.Add([this] { OnHandsEmptied(); });
    } else {
        engine::Log::Warning("Environment: no InteractionSystem; price labels are not switched while carrying");
    }
    if (DataSaver* saver = DataSaver::Instance()) {
        saver_ = saver;
        // Timed saves are not forced; DestroyAllCardboxesAndSave is the place here that forces
        // one.
        timedSaveToken_ = saver->e_OnTimedSave.Add([this] { SaveData(false); });
    }
}

void Environment::OnDestroy() {
    // The handlers capture this, so one left behind would be called on a destroyed component. The
    // stored handles are asked instead of Instance(), since a singleton may already be gone or
    // replaced when this runs.
    if (GameTimeManager* clock = clock_.Get()) {
        clock->OnDayTimeChanged.Remove(dayTimeToken_);
    }
    if (FurnitureManager* furniture = furniture_.Get()) {
        furniture->OnNewFurniturePlaced.Remove(furniturePlacedToken_);
    }
    if (InteractionSystem* interaction = interaction_.Get()) {
        interaction->OnObjectGrabbed.Remove(grabbedToken_);
        interaction->OnGrabbedThrowed.Remove(throwedToken_);
        interaction->OnHandsEmptied.Remove(handsEmptiedToken_);
    }
    if (DataSaver* saver = saver_.Get()) {
        saver->e_OnTimedSave.Remove(timedSaveToken_);
    }
    clock_ = nullptr;
    furniture_ = nullptr;
    interaction_ = nullptr;
    saver_ = nullptr;
}

// ---- Creation ---------------------------------------------------------------------------------

engine::GameObject* Environment::Copy(engine::Template* prefab, const char* what) {
    // The caller's field name goes into the message, so a missing prefab can be told apart
    // although all the Create functions share this path.
    if (!prefab) {
        engine::Log::Error(std::string("Environment: no ") + what + " template");
        return nullptr;
    }
    return engine::Instantiate(prefab);
}

// Places the copy unrotated at the given position and returns its Info3dObject, or null with an
// error when the prefab or that component is missing.
Info3dObject* Environment::CreateInfo(glm::vec3 position) {
    if (!InfoPrefab) {
        engine::Log::Error("Environment: no InfoPrefab template");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(InfoPrefab, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Info3dObject* info = go ? go->GetComponent<Info3dObject>() : nullptr;
    if (go && !info) {
        engine::Log::Error("Environment: InfoPrefab holds no Info3dObject");
    }
    return info;
}

engine::GameObject* Environment::CreateCash() { return Copy(CashPrefab, "CashPrefab"); }
engine::GameObject* Environment::CreateKey() { return Copy(KeyPrefab, "KeyPrefab"); }
engine::GameObject* Environment::CreateTattooScanObject() { return Copy(TattooScanObject, "TattooScanObject"); }
engine::GameObject* Environment::CreatePrice() { return Copy(PricePrefab, "PricePrefab"); }

engine::GameObject* Environment::CreateCard() {
    // An empty list is turned away first because the random draw needs at least one valid index.
    if (CardPrefabs.empty()) {
        engine::Log::Error("Environment: no CardPrefabs");
        return nullptr;
    }
    return Copy(CardPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(CardPrefabs.size())))],
                "CardPrefabs");
}

engine::GameObject* Environment::CreateGymBand() {
    if (GymBandPrefabs.empty()) {
        engine::Log::Error("Environment: no GymBandPrefabs");
        return nullptr;
    }
    return Copy(
        GymBandPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(GymBandPrefabs.size())))],
        "GymBandPrefabs");
}

// ---- Open state -------------------------------------------------------------------------------

bool Environment::IsSupermarketOpen() { return Store && Store->IsOpen(); }

// With no Store there is no state to keep: the request is dropped with an error, and
// IsSupermarketOpen goes on answering false.
void Environment::SetSupermarketOpen(bool flag) {
    if (!Store) {
        engine::Log::Error("Environment: no Store to open or close");
        return;
    }
    Store->SetOpen(flag);
}

// ---- Price labels -----------------------------------------------------------------------------

void Environment::AddPriceLabel(ProductData* product, PriceLabel* label) {
    if (!product || !label) {
        return;
    }
    // The first label of a product creates its list. Adding does not look for duplicates, so a
    // label added twice has to be removed twice.
    priceLabels[product].emplace_back(label);
    // A label shown while something is carried stays out of the aim like the others.
    if (priceCollidersOff) {
        label->SetColliderEnabled(false);
    }
}

// Takes out the first matching entry and leaves the product's list in the map even when it becomes
// empty. An unknown product or label is no error.
void Environment::RemovePriceLabel(ProductData* product, PriceLabel* label) {
    const auto it = priceLabels.find(product);
    if (it == priceLabels.end()) {
        return;
    }
    auto& labels = it->second;
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [label](const engine::Handle<PriceLabel>& h) { return h.Get() == label; });
    if (found != labels.end()) {
        labels.erase(found);
    }
}

// Pushes the price to the labels registered for this product; a product with no labels is silently
// skipped. The price is not stored here, so a label added later does not get it from this call.
void Environment::UpdatePrices(ProductData* product, float price) {
    const auto it = priceLabels.find(product);
    if (it == priceLabels.end()) {
        return;
    }
    for (const auto& handle : it->second) {
        // A handle may outlive its label, so each one is resolved before use.
        if (PriceLabel* label = handle.Get()) {
            label->UpdatePrice(price);
        }
    }
}

// The flag is remembered as well as applied, because AddPriceLabel needs it for labels that appear
// while something is carried.
void Environment::TurnPriceColliders(bool flag) {
    priceCollidersOff = !flag;
    for (auto& [product, labels] : priceLabels) {
        for (const auto& handle : labels) {
            if (PriceLabel* label = handle.Get()) {
                label->SetColliderEnabled(flag);
            }
        }
    }
}

void Environment::OnObjectGrabbed(GrabbedObject*) { TurnPriceColliders(false); }

void Environment::OnGrabbedThrowed(GrabbedObject*) { TurnPriceColliders(true); }

void Environment::OnHandsEmptied() {
    // Every road that empties the hands (throw, place, sell, unpack, leave, a destroyed box) ends here.
    if (priceCollidersOff) {
        // Runs only while the colliders are off. After a throw, OnGrabbedThrowed may already have
        // switched them on, and the walk over all labels is then not repeated.
        TurnPriceColliders(true);
    }
}

// ---- Day lights -------------------------------------------------------------------------------

void Environment::OnDayTimeChanged(float dayFraction) {
    // Changes no larger than LightStepFraction since the last applied time are ignored. The
    // comparison is with the last applied value, not the last received one, so small steps add up
    // until they pass the threshold.
    if (std::abs(dayFraction - floatLastTime) <= LightStepFraction) {
        return;
    }
    floatLastTime = dayFraction;
    // The first half of the day keeps t at 0, meaning full daylight; the second half fades
    // linearly. For example 0.75 gives (0.75 - 0.5) * 2 = 0.5, so both lights stand at half
    // intensity and the colour temperature is midway between day and night. At 1.0 the intensities
    // reach 0.
    const float t = std::clamp((dayFraction - 0.5f) * 2.0f, 0.0f, 1.0f);
    if (engine::Light* main = MainLight.Get()) {
        main->colorTemperature = dayLightTemp + t * (nightLightTemp - dayLightTemp);
        main->intensity = dayLightIntense * (1.0f - t);
    }
    if (engine::Light* second = SecondLight.Get()) {
        second->intensity = secondLightIntense * (1.0f - t);
    }
}

// ---- Furniture --------------------------------------------------------------------------------

void Environment::OnNewFurniturePlaced(Furniture* piece, bool) {
    // The piece is registered with the store before the navmesh is updated, and the boxes are
    // saved last. The flag for a new piece is not used: every placement takes the same path.
    AddNewFurnitureIfNeeded(piece);
    if (Store) {
        Store->UpdateNavmesh();
    }
    SaveCardboxes(false);
}

void Environment::AddNewFurnitureIfNeeded(Furniture* piece) {
    if (!Store) {
        engine::Log::Error("Environment: no Store to register furniture");
        return;
    }
    Store->AddNewFurnitureIfNeeded(piece);
}

// ---- Boxes ------------------------------------------------------------------------------------

CardboxGeneral* Environment::SpawnAt(ObjectSpawner* spawner, engine::Template* prefab, GeneralProduct* product,
                                     int count, bool persistent) {
    if (!spawner) {
        engine::Log::Error("Environment: no cardbox spawner to spawn a box");
        return nullptr;
    }
    engine::GameObject* go = spawner->SpawnObject(prefab);
    CardboxGeneral* box = InitBox(go, product, count, persistent);
    // InitBox gives null for a failed spawn or a prefab without a box component, so the template
    // is recorded only on a box that really exists.
    if (box) {
        box->SetTemplate(prefab);
    }
    return box;
}

// Turns a spawned object into a filled box. A null object passes through quietly as null, which
// lets callers hand over the spawner's result unchecked.
CardboxGeneral* Environment::InitBox(engine::GameObject* go, GeneralProduct* product, int count, bool persistent) {
    if (!go) {
        return nullptr;
    }
    auto* box = go->GetComponent<CardboxGeneral>();
    if (!box) {
        engine::Log::Error("Environment: the box template " + go->name + " holds no cardbox");
        // An object without the box component is of no use to the callers, who only get null back,
        // so it is destroyed here and not left in the scene.
        engine::Destroy(go);
        return nullptr;
    }
    box->Init(product, count, persistent);
    return box;
}

// The short form: the box goes through the main cardbox spawner, at the spawner's own choice of
// place, and is persistent, so it will be saved.
CardboxGeneral* Environment::SpawnCardbox(engine::Template* prefab, GeneralProduct* product, int count) {
    return SpawnAt(CardboxSpawner.Get(), prefab, product, count, true);
}

CardboxGeneral* Environment::SpawnCardbox(engine::Template* prefab, GeneralProduct* product, int count,
                                          engine::Transform* point, engine::Transform* parent, bool persistent) {
    ObjectSpawner* spawner = CardboxSpawner.Get();
    if (!spawner) {
        engine::Log::Error("Environment: no cardbox spawner to spawn a box");
        return nullptr;
    }
    // A null point means a random place of the spawner. The spawner is needed even when a point is
    // given, since it creates the object.
    const glm::vec3 at = point ? point->position() : spawner->RandomSpawnPoint();
    CardboxGeneral* box = InitBox(spawner->SpawnObject(prefab, at, parent), product, count, persistent);
    if (box) {
        box->SetTemplate(prefab);
    }
    return box;
}

CardboxGeneral* Environment::SpawnClosestSpawnerCardbox(engine::Template* prefab, GeneralProduct* product, int count) {
    // The box may come out under a spawner other than CardboxSpawner, which is why GetAllCardboxes
    // has to visit all of them.
    ObjectSpawner* spawner = ObjectSpawner::GetPlayerClosestSpawner();
    if (!spawner) {
        engine::Log::Warning("Environment: no spawner; nothing is spawned");
        return nullptr;
    }
    return SpawnAt(spawner, prefab, product, count, true);
}

CardboxGeneral* Environment::SpawnSingleCardbox(GeneralProduct* product) {
    if (!product) {
        engine::Log::Error("Environment SpawnSingleCardbox: no product");
        return nullptr;
    }
    // One full box: the product supplies both the prefab and the number of pieces. The product is
    // checked before this line because it is dereferenced here.
    return SpawnCardbox(product->cardboxPrefab, product, product->boxNumber);
}

CardboxGeneral* Environment::SpawnSingleCardbox(engine::Transform* point, GeneralProduct* product,
                                                engine::Transform* parent, bool persistent) {
    if (!product) {
        engine::Log::Error("Environment SpawnSingleCardbox: no product");
        return nullptr;
    }
    return SpawnCardbox(product->cardboxPrefab, product, product->boxNumber, point, parent, persistent);
}

std::vector<CardboxGeneral*> Environment::GetAllCardboxes() {
    // The cardbox spawner first, then every other spawner in start order: boxes taken out of
    // the warehouse lie under the spawner nearest the player.
    std::vector<ObjectSpawner*> spawners;
    if (CardboxSpawner) {
        spawners.push_back(CardboxSpawner.Get());
    }
    for (ObjectSpawner* s : ObjectSpawner::Spawners()) {
        // CardboxSpawner may be in the global list too; skipping it there avoids a second walk
        // over its children.
        if (std::find(spawners.begin(), spawners.end(), s) == spawners.end()) {
            spawners.push_back(s);
        }
    }
    std::vector<CardboxGeneral*> boxes;
    auto add = [&boxes](CardboxGeneral* box) {
        // The duplicate test keeps one record per box, for example when the held box is also found
        // under a spawner. Without it the box would come back twice after loading.
        if (Saveable(box) && std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
            boxes.push_back(box);
        }
    };
    for (ObjectSpawner* s : spawners) {
        for (CardboxGeneral* box : s->GetComponentsInChildren<CardboxGeneral>()) {
            add(box);
        }
    }
    // interaction_ is set in Start, so the singleton is asked directly when boxes are collected
    // before that or after the remembered one is gone.
    InteractionSystem* interaction = interaction_ ? interaction_.Get() : InteractionSystem::Instance();
    if (interaction) {
        // A box in the player's hands need not lie under a spawner, so it is added separately;
        // otherwise saving while carrying could lose it.
        add(dynamic_cast<CardboxGeneral*>(interaction->GetGrabbedObject()));
    }
    return boxes;
}

// Collects the full list first and hands it to the saver in one call. A box without product data
// is left out with a warning, since its record would have no id to load by.
void Environment::SaveCardboxes(bool force) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Environment: no DataSaver to save the cardboxes");
        return;
    }
    std::vector<CardboxDatabox> records;
    for (CardboxGeneral* box : GetAllCardboxes()) {
        GeneralProduct* product = box->GetProductData();
        if (!product) {
            engine::Log::Warning("Environment: the box " + box->name() + " holds no product data; not saved");
            continue;
        }
        CardboxDatabox record;
        record.ProductType = box->GetProductType();
        record.ProductTypeId = product->productId;
        record.ProductsNumber = box->GetProductsNumber();
        // Position and rotation are the world values that LoadCardboxes sets again after spawning.
        // The parent is not recorded, so a box from another spawner returns under CardboxSpawner.
        record.Position = box->transform()->position();
        record.Rotation = box->transform()->eulerAngles();
        records.push_back(record);
    }
    saver->SaveCardboxes(records, force);
}

void Environment::LoadCardboxes() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Environment: no DataSaver to load the cardboxes");
        return;
    }
    ProductManager* products = ProductManager::Instance();
    FurnitureManager* furniture = FurnitureManager::Instance();
    // Automatic physics stays off for the whole load so that boxes do not move while others are
    // still being placed. The early return lies above this line, and from here every path reaches
    // the switch back on at the end.
    engine::Physics::SetAutoSimulation(false);
    for (const CardboxDatabox& record : saver->LoadCardboxes()) {
        GeneralProduct* data = nullptr;
        switch (record.ProductType) {
        case ProductType::StoreProduct:
            // A missing manager gives null data, so its records are reported and skipped one by
            // one while the rest still load.
            data = products ? products->GetProductData(record.ProductTypeId) : nullptr;
            break;
        case ProductType::Furniture:
            data = furniture ? furniture->GetFurnitureDataById(record.ProductTypeId) : nullptr;
            break;
        default: engine::Log::Error("Not implemented"); break;
        }
        if (!data) {
            engine::Log::Error("Not found product data for: product type: " + KindName(record.ProductType) +
                               ", id: " + std::to_string(record.ProductTypeId));
            continue;
        }
        int count = record.ProductsNumber;
        if (count < 0) {
            engine::Log::Warning("Environment: a saved box holds " + std::to_string(count) + " products; taken as 0");
            count = 0;
        }
        // The box first appears at the spawner's place and is moved to its saved position below.
        CardboxGeneral* box = SpawnCardbox(data->cardboxPrefab, data, count);
        if (!box) {
            continue;
        }
        glm::vec3 position = record.Position;
        const bool relocated = !IsSaveCardboxPosition(position);
        if (relocated) {
            // CardboxSpawner needs no test here: SpawnCardbox returns a box only when that spawner
            // exists.
            position = CardboxSpawner->GetSaveAreaPosition();
        }
        const glm::vec3 rotation = Finite(record.Rotation) ? record.Rotation : glm::vec3(0.0f);
        box->transform()->SetPosition(position);
        box->transform()->SetEulerAngles(rotation);
        if (relocated) {
            // Lets the relocated box settle before the next record is placed, because several
            // relocated boxes can be sent to the same save area.
            RunSimulation(StepsAfterRelocatedBox);
        }
    }
    RunSimulation(StepsAfterLoad);
    engine::Physics::SetAutoSimulation(true);
}

// Empties the main spawner only; persistent boxes under other spawners or in the hands are still
// saved. The save follows at once and relies on Saveable to leave out boxes that are being
// destroyed.
void Environment::DestroyAllCardboxesAndSave() {
    if (ObjectSpawner* spawner = CardboxSpawner.Get()) {
        for (CardboxGeneral* box : spawner->GetComponentsInChildren<CardboxGeneral>()) {
            engine::Destroy(box->gameObject());
        }
    }
    SaveCardboxes(true);
}

bool Environment::IsSaveCardboxPosition(glm::vec3 position) {
    // Only the height decides, and both limits are exclusive. A NaN height fails both comparisons,
    // so such a box is relocated as well.
    return position.y > MinSaveHeight && position.y < MaxSaveHeight;
}

// Advances physics by hand: with a fixed step of 0.02 s, 50 steps move the world on by one second
// within this call. Automatic simulation is switched back on only if it was on before, so calls
// from LoadCardboxes leave it off until the load ends.
void Environment::RunSimulation(int steps) {
    const bool automatic = engine::Physics::autoSimulation();
    if (automatic) {
        engine::Physics::SetAutoSimulation(false);
    }
    for (int i = 0; i < steps; ++i) {
        engine::Physics::Simulate(engine::Time::fixedDeltaTime);
    }
    if (automatic) {
        engine::Physics::SetAutoSimulation(true);
    }
}

void Environment::SaveData(bool force) {
    if (Store) {
        Store->SaveData(false);
    }
    SaveCardboxes(force);
}

// The shelves are asked first, and one entry in that list settles the answer without looking at
// the queues. Otherwise a single client waiting at any checkout is enough. Without a Store the
// answer is no.
bool Environment::AreMoreProductsToCheckout() {
    if (!Store) {
        engine::Log::Error("Environment: no Store to look at");
        return false;
    }
    const size_t full = Store->GetFullCupboardParts().size();
    engine::Log::Info("full shelves " + std::to_string(full));
    if (full != 0) {
        return true;
    }
    for (const auto& handle : Store->GetCheckouts()) {
        if (Checkout* c = handle.Get(); c && c->GetQueueLength() > 0) {
            return true;
        }
    }
    return false;
}

// Applies the upgrade's layout in local coordinates. The three transforms are independent, so one
// that is not assigned is skipped and the others still move.
void Environment::UpdateReceptionSpace(const ReceptionSpace& upgrade) {
    if (engine::Transform* points = ClientSpawnPointsContainer.Get()) {
        // Only z comes from the upgrade; the position is read first so that x and y keep their
        // authored values.
        glm::vec3 local = points->localPosition();
        local.z = upgrade.ClientSpawnPointsLocalPositionZ;
        points->SetLocalPosition(local);
    }
    if (engine::Transform* space = ReceptionSpecialSpace.Get()) {
        space->SetLocalPosition(upgrade.ReceptionSpaceLocalPosition);
        space->SetLocalScale(upgrade.ReceptionSpaceLocalScale);
    }
    if (engine::Transform* wall = CardboxProhibitReceptionWall.Get()) {
        wall->SetLocalPosition(upgrade.CardboxProhibitLocalPosition);
    }
}

} // namespace shopfloor
