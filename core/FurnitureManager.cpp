/*
 * Carries a piece of furniture between the save, its box, the player's hands and the store's
 * floor, and sells boxed pieces. Three handles hold the state: spawning_ is the piece jumping out
 * of its box, SpawnedFurniture the piece being dragged, and currentCardbox the box tied to either.
 * Unpacking sets the box and spawning_, waits, then starts the move; SetFurnitureMoving makes the
 * piece SpawnedFurniture, and EndDragging or PackDraggedFurniture closes the drag. OnHandsEmptied
 * may forget the box only when no piece is underway, so the order in which these handles are set
 * and cleared matters. The restore path uses none of them: it builds pieces straight from the save
 * records and lists them with the store.
 */
#include "core/FurnitureManager.h"

// Seams: nothing of the furniture manager waits for a later class; the pieces it drives
// (Furniture, Cupboard, DecorationFurniture, WorkingChairFurniture), the furniture box and the
// environment are all in the tree.

#include <cmath>
#include <filesystem>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/Money.h"
#include "core/PlayerManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/furniture/Furniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"

namespace shopfloor {

namespace {

// Built during static initialisation for its side effect; nothing in this file reads the constant
// afterwards.
const auto registration = engine::RegisterComponent<FurnitureManager>("FurnitureManager")
                              .Field("AllFurnitureData", &FurnitureManager::AllFurnitureData)
                              .Field("AllDecorationData", &FurnitureManager::AllDecorationData)
                              .Field("forwardDifference", &FurnitureManager::forwardDifference)
                              .Field("initialVehicleSpotPoint", &FurnitureManager::initialVehicleSpotPoint);

// The hook is filled before any manager exists, so it looks the instance up on each call and does
// nothing while there is none.
const bool hooksFilled = [] {
    InteractionSystem::Hooks().resetCardbox = [] {
        if (FurnitureManager* manager = FurnitureManager::Instance()) {
            manager->ResetCardbox();
        }
    };
    return true;
}();

// How an unpacked piece jumps out of its box and grows back.
constexpr float SpawnJumpPower = 0.6f;
constexpr int SpawnJumps = 1;
// The jump and the growth share this length, and StartMovingDelay has the same value. Lengthening
// this alone would let the dragging begin while the tweens still move the piece.
constexpr float SpawnSeconds = 0.4f;
// Real seconds between the spawn and the start of the placement.
constexpr double StartMovingDelay = 0.4;
// The piece lands a little ahead of the box it came out of.
constexpr float SpawnAheadOfBox = 0.1f;

// The file name without its folders and last extension: "a/b/shelf.asset" gives "shelf", and an
// empty path gives an empty string.
std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// A name for log messages. It falls back to the item's own name when the asset path yields no
// stem.
std::string ItemName(const FurnitureData& item) {
    const std::string stem = StemOf(item.AssetPath());
    return stem.empty() ? item.GetName() : stem;
}

// Null both without an environment and when the environment's store handle is empty, so callers
// need a single check.
Store* TheStore() {
    Environment* environment = Environment::Instance();
    return environment ? environment->Store.Get() : nullptr;
}

} // namespace

int FurnitureManager::SellFurnitureCardboxPricePercent() {
    return static_cast<int>(Money::RoundHalfToEven(SellFurnitureCardboxPriceMultiplier * 100.0f));
}

// The item overload and the sale itself both end here, so a price shown through either matches the
// amount credited.
float FurnitureManager::SellPrice(float furniturePrice) {
    return Money::RoundHalfToEven(furniturePrice * SellFurnitureCardboxPriceMultiplier);
}

float FurnitureManager::SellPrice(const FurnitureData& item) {
    return SellPrice(item.GetPrice());
}

float FurnitureManager::SnappedYaw(float playerYaw) {
    // A yaw read back from a rotation carries float noise (45 comes back as 45.00001): tidy it to
    // a thousandth of a degree first, so a half turn stays a half. nearbyint rounds halves to even.
    const float tidy = std::round(playerYaw * 1000.0f) / 1000.0f;
    // 44 gives 0 and 46 gives 90. Exact halves go to the even multiple: 45 is 0.5 turns and gives
    // 0, 135 is 1.5 and gives 180, 225 is 2.5 and also gives 180. A yaw of 315 gives 360, the same
    // direction as 0.
    return 90.0f * std::nearbyint(tidy / 90.0f);
}

// ---- Engine calls -----------------------------------------------------------------------------

void FurnitureManager::Awake() {
    Singleton<FurnitureManager>::Awake();
}

void FurnitureManager::Start() {
    // A manager that is not the registered instance subscribes to nothing, so the event is not
    // handled once more for each extra copy.
    if (!IsRegisteredInstance()) {
        return;
    }
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        // The system is kept together with the token, because the token can only be given back to
        // the event that issued it.
        interaction_ = system;
        handsEmptiedToken_ = system->OnHandsEmptied.Add([this] { OnHandsEmptied(); });
    }
}

void FurnitureManager::OnDestroy() {
    // The handler holds a bare this, so it must be removed before the manager goes. The kept
    // handle is empty if Start never subscribed or the system has gone, and then there is nothing
    // to remove.
    if (InteractionSystem* system = interaction_.Get()) {
        system->OnHandsEmptied.Remove(handsEmptiedToken_);
    }
    interaction_ = nullptr;
}

// False through the whole way from box to floor: spawning_ covers the jump and SpawnedFurniture
// the drag that follows.
bool FurnitureManager::NoPieceUnderway() const {
    // A piece being destroyed is gone already: the hands may be emptying because of it.
    return !engine::IsLive(SpawnedFurniture.Get()) && !engine::IsLive(spawning_.Get());
}

void FurnitureManager::OnHandsEmptied() {
    // With no piece coming out of it or being dragged, the box is only ours while it is in the
    // hands; once it has left them by any road (thrown, let go, emptied, trashed) it is not the
    // box the next placed piece destroys or the next packed piece goes into.
    if (currentCardbox && NoPieceUnderway()) {
        ResetCardbox();
    }
}

// ---- Catalogue --------------------------------------------------------------------------------

void FurnitureManager::Init() {
    ProductManager* products = ProductManager::Instance();
    if (!products) {
        engine::Log::Warning("FurnitureManager: no ProductManager; the furniture keeps no licence");
        return;
    }
    const std::vector<ProductLicenseData*>& licenses = products->LicensedProducts;
    // Each item gets the first licence, in list order, that lists a product with the item's
    // storage type. With licences A (shelf), B (fridge) and C (fridge), a fridge item gets B.
    // Decorations are not in this list and are left as they are.
    for (FurnitureData* item : AllFurnitureData) {
        if (!item) {
            continue;
        }
        ProductLicenseData* chosen = nullptr;
        for (ProductLicenseData* license : licenses) {
            if (!license) {
                continue;
            }
            for (GeneralProduct* listed : license->LicensedProducts()) {
                // The cast also drops null entries and products that are not ProductData, which
                // have no storage type to compare here.
                auto* product = dynamic_cast<ProductData*>(listed);
                if (product && product->StorageType() == item->StorageType()) {
                    chosen = license;
                    break;
                }
            }
            // The break above leaves only the product loop; this one ends the licence search, so
            // that a later match does not replace the first.
            if (chosen) {
                break;
            }
        }
        // An item that matches no licence takes the first one. With no licences at all it is given
        // null, which also overwrites an earlier value.
        if (!chosen && !licenses.empty()) {
            chosen = licenses.front();
        }
        item->SetProductLicense(chosen);
    }
}

// Furniture is searched before decorations, so an id found in both lists resolves to the
// furniture. Null when neither has it.
FurnitureData* FurnitureManager::GetFurnitureDataById(int id) const {
    for (FurnitureData* item : AllFurnitureData) {
        if (item && item->ProductId() == id) {
            return item;
        }
    }
    for (FurnitureData* item : AllDecorationData) {
        if (item && item->ProductId() == id) {
            return item;
        }
    }
    return nullptr;
}

// Several items may share a storage type; the first in the list is returned. Decorations are not
// searched.
FurnitureData* FurnitureManager::GetFurnitureByType(shopfloor::StorageType type) const {
    for (FurnitureData* item : AllFurnitureData) {
        if (item && item->StorageType() == type) {
            return item;
        }
    }
    return nullptr;
}

// ---- Restore ----------------------------------------------------------------------------------

void FurnitureManager::SpawnFurnitureObjects() {
    SpawnInitialFurniture();
}

// Restores the save's three lists in turn. A record that cannot be resolved is skipped and the
// rest go on. Nothing checks for pieces already in the scene, so a second call puts the saved
// pieces there again.
void FurnitureManager::SpawnInitialFurniture() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("FurnitureManager: no DataSaver; no saved furniture restored");
        return;
    }
    for (const ShelfDatabox& record : saver->LoadShelves()) {
        FurnitureData* item = GetFurnitureDataById(record.FurnitureTypeId);
        if (!item) {
            engine::Log::Warning("FurnitureManager: the saved shelving unit " + std::to_string(record.FurnitureIndex) +
                                 " is of unknown furniture " + std::to_string(record.FurnitureTypeId) + "; skipped");
            continue;
        }
        Furniture* piece = SpawnSavedPiece(item, record, "Shelves");
        if (!piece) {
            continue;
        }
        engine::Log::Info("Loaded productS: " + std::to_string(record.Products.size()));
        // The products go in before FinishRestoredPiece, so the unit is already stocked when the
        // store lists it and OnInitialSpawned runs.
        if (auto* cupboard = dynamic_cast<Cupboard*>(piece)) {
            for (const ShelfDatabox::ShelfProduct& line : record.Products) {
                cupboard->AddProducts(line.productDataId, line.productCount, line.shelfIndex);
            }
        } else if (!record.Products.empty()) {
            engine::Log::Warning("FurnitureManager: " + piece->name() + " is no shelving unit; its " +
                                 std::to_string(record.Products.size()) + " saved product lines are dropped");
        }
        FinishRestoredPiece(piece);
    }
    for (const DecorationDatabox& record : saver->DecorationsToLoad()) {
        FurnitureData* item = nullptr;
        // The search order is the reverse of GetFurnitureDataById: an id present in both lists
        // gives the decoration here, which is why that method is not used.
        for (FurnitureData* candidate : AllDecorationData) {
            if (candidate && candidate->ProductId() == record.FurnitureTypeId) {
                item = candidate;
                break;
            }
        }
        if (!item) {
            for (FurnitureData* candidate : AllFurnitureData) {
                if (candidate && candidate->ProductId() == record.FurnitureTypeId) {
                    item = candidate;
                    break;
                }
            }
        }
        if (!item) {
            engine::Log::Warning("FurnitureManager: the saved decoration " + std::to_string(record.FurnitureIndex) +
                                 " is of unknown furniture " + std::to_string(record.FurnitureTypeId) + "; skipped");
            continue;
        }
        if (Furniture* piece = SpawnSavedPiece(item, record, "Decoration")) {
            FinishRestoredPiece(piece);
        }
    }
    for (const FurnitureDatabox& record : saver->OtherFurnitureToLoad()) {
        FurnitureData* item = GetFurnitureDataById(record.FurnitureTypeId);
        if (!item) {
            engine::Log::Warning("FurnitureManager: the saved furniture " + std::to_string(record.FurnitureIndex) +
                                 " is of unknown furniture " + std::to_string(record.FurnitureTypeId) + "; skipped");
            continue;
        }
        if (Furniture* piece = SpawnSavedPiece(item, record, "OtherFurniture")) {
            FinishRestoredPiece(piece);
        }
    }
}

// Builds one piece at its saved place, without a parent, and returns null on failure so the caller
// can go on to the next record. The list name serves only the messages.
Furniture* FurnitureManager::SpawnSavedPiece(FurnitureData* item, const FurnitureDatabox& record, const char* list) {
    engine::Template* prefab = item->ProductPrefab();
    if (!prefab) {
        engine::Log::Error(std::string("FurnitureManager: the furniture ") + ItemName(*item) + " of a saved " + list +
                           " record has no template; not restored");
        return nullptr;
    }
    const glm::quat rotation = engine::Transform::Euler(record.FurnitureRotation);
    engine::GameObject* go = engine::Instantiate(prefab, record.FurniturePosition, rotation, nullptr);
    if (!go) {
        return nullptr;
    }
    auto* piece = go->GetComponent<Furniture>();
    if (!piece) {
        engine::Log::Error(std::string("FurnitureManager: the template ") + StemOf(prefab->Path()) +
                           " holds no furniture; the saved " + list + " record is not restored");
        // The instance is already in the scene by now; returning without destroying it would leave
        // an object that no list knows.
        engine::Destroy(go);
        return nullptr;
    }
    piece->furnitureData = item;
    // The piece takes its record's index back, which ties it to its entry in the save. Unpacked
    // pieces are given only their furniture data.
    piece->furnitureId = record.FurnitureIndex;
    return piece;
}

void FurnitureManager::FinishRestoredPiece(Furniture* piece) {
    if (Store* store = TheStore()) {
        // The store lists the piece before it is told that it has spawned. Without a store the
        // piece still gets that call, but stays unlisted.
        store->AddNewFurnitureIfNeeded(piece);
    } else {
        engine::Log::Warning("FurnitureManager: no store to list " + piece->name());
    }
    piece->OnInitialSpawned();
}

// ---- Unpacking --------------------------------------------------------------------------------

engine::GameObject* FurnitureManager::SpawnFurnitureForPlacement(FurnitureData* item, glm::vec3 position,
                                                                 CardboxFurniture* box) {
    // Remembered before any check, so the box stays the current one even when the unpacking fails
    // below. A null box clears whatever an earlier unpacking left.
    currentCardbox = box ? box->gameObject() : nullptr;
    if (!item) {
        engine::Log::Error("FurnitureManager: SpawnFurnitureForPlacement without a furniture item");
        return nullptr;
    }
    engine::Template* prefab = item->ProductPrefab();
    if (!prefab) {
        engine::Log::Error("FurnitureManager: the furniture " + ItemName(*item) + " has no template to unpack");
        return nullptr;
    }
    // These defaults stand when there is no player: the piece then lands ahead of the given
    // position, along the world's z axis and unturned.
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    glm::vec3 playerPosition = position;
    float yaw = 0.0f;
    if (engine::Transform* body = PlayerBody()) {
        forward = body->forward();
        playerPosition = body->position();
        yaw = body->eulerAngles().y;
    } else {
        engine::Log::Warning("FurnitureManager: no player; the piece is unpacked facing the world's forward");
    }
    // Only the piece's own turn is snapped; the jump follows the player's real direction. At a yaw
    // of 50 the piece is turned to 90 but still lands along the 50 degree line.
    const glm::quat rotation = engine::Transform::Euler(glm::vec3(0.0f, SnappedYaw(yaw), 0.0f));
    engine::Log::Info("SpawnFurnitureForPlacement furniture: " + ItemName(*item) +
                      ", furniture.ProductPrefab: " + StemOf(prefab->Path()));
    // The piece becomes a child of the manager, whereas a restored piece has no parent.
    engine::GameObject* go =
        engine::Instantiate(prefab, position + SpawnAheadOfBox * forward, rotation, transform());
    if (!go) {
        return nullptr;
    }
    auto* piece = go->GetComponent<Furniture>();
    if (!piece) {
        engine::Log::Error("FurnitureManager: the template " + StemOf(prefab->Path()) + " holds no furniture");
        engine::Destroy(go);
        return nullptr;
    }
    piece->furnitureData = item;
    piece->OnSpawnedForPlacement();
    // The landing point is measured from the player, not from the box, and lies at height 0. With
    // the player at x 2, z 3, facing along z, and a forwardDifference of 1.5, it is x 2, z 4.5.
    const glm::vec3 landing(playerPosition.x + forward.x * forwardDifference, 0.0f,
                            playerPosition.z + forward.z * forwardDifference);
    engine::Tween::Jump(go->transform(), landing, SpawnJumpPower, SpawnJumps, SpawnSeconds);
    // The template's scale must be read before it is set to zero, or the tween would grow the
    // piece from zero to zero.
    const glm::vec3 scale = go->transform()->localScale();
    go->transform()->SetLocalScale(glm::vec3(0.0f));
    engine::Tween::Scale(go->transform(), scale, SpawnSeconds);
    piece->BlockCanInteract();
    // Set before the event is raised: should a listener cause the hands to empty, NoPieceUnderway
    // is already false and the box is kept.
    spawning_ = piece;
    OnFurnitureSpawnedForPlace.Raise(piece);
    StartCoroutine(StartMovingAfterSpawn(piece));
    return go;
}

engine::Routine FurnitureManager::StartMovingAfterSpawn(engine::Handle<Furniture> piece) {
    co_await engine::WaitForSecondsRealtime(StartMovingDelay);
    // The handle is read again because the piece may have gone during the wait. IsDestroying
    // catches one that still resolves but is already on its way out.
    if (Furniture* p = piece.Get(); p && !p->IsDestroying()) {
        p->StartMoving(true);
        co_return;
    }
    // The piece went while coming out, after its box had left the hands: nothing will empty them
    // again for that box, so it is forgotten here.
    InteractionSystem* system = InteractionSystem::Instance();
    // A box still in the hands is left alone here, since OnHandsEmptied will forget it when it
    // leaves them. If another piece has been started meanwhile, NoPieceUnderway is false and the
    // box belongs to that one.
    const GrabbedObject* held = system ? system->GetGrabbedObject() : nullptr;
    if (currentCardbox && NoPieceUnderway() && (!held || held->gameObject() != currentCardbox.Get())) {
        ResetCardbox();
    }
}

// Null without a player manager or a player. Unpacking then uses the world's forward, and dragging
// hands the null on to the follower.
engine::Transform* FurnitureManager::PlayerBody() const {
    PlayerManager* players = PlayerManager::Instance();
    PlayerObject* player = players ? players->PlayerObject() : nullptr;
    return player ? player->transform() : nullptr;
}

// ---- Dragging ---------------------------------------------------------------------------------

void FurnitureManager::SetFurnitureMoving(Furniture* piece, bool isNew) {
    if (!piece) {
        return;
    }
    // Kept for the length of the drag; EndDragging passes it on to the listeners of
    // OnNewFurniturePlaced.
    hasNewFurniture = isNew;
    engine::Log::Info("Start dragging furniture: " + piece->name());
    // The piece passes from spawning_ to SpawnedFurniture with nothing called in between, so
    // NoPieceUnderway cannot turn true during the handover.
    spawning_.Reset();
    SpawnedFurniture = piece;
    // A piece moved from where it stood has no box; a box kept from an earlier road is not its.
    if (!isNew) {
        ResetCardbox();
    }
    // One follower is added per drag; RemoveFollower takes it off again when the piece is placed
    // or packed.
    auto* follower = piece->gameObject()->AddComponent<FixedReferencedPosition>();
    engine::Transform* body = PlayerBody();
    if (!body) {
        engine::Log::Warning("FurnitureManager: no player for " + piece->name() + " to follow");
    }
    follower->Initialize(body, piece);
    piece->ShowForPlacing();
}

void FurnitureManager::RemoveFollower(Furniture* piece) {
    // Null is accepted because EndDragging passes a handle that may already be empty.
    if (!piece) {
        return;
    }
    if (auto* follower = piece->GetComponent<FixedReferencedPosition>()) {
        engine::Destroy(follower);
    }
}

void FurnitureManager::EndDragging(Furniture* piece) {
    RemoveFollower(SpawnedFurniture.Get());
    // The piece reported as placed may differ from the one recorded as dragged; both must lose
    // their follower, or one would go on trailing the player.
    if (piece != SpawnedFurniture.Get()) {
        RemoveFollower(piece);
    }
    SpawnedFurniture.Reset();
    // Placing a piece uses up the box it came from. For a piece moved from where it stood,
    // SetFurnitureMoving has already cleared the handle, so no box is destroyed.
    if (engine::GameObject* box = currentCardbox.Get()) {
        engine::Destroy(box);
    }
    currentCardbox.Reset();
    // Raised last, when the drag's handles are clear, so a listener can start another drag without
    // this method wiping it afterwards.
    OnNewFurniturePlaced.Raise(piece, hasNewFurniture);
}

// ---- Packing ----------------------------------------------------------------------------------

void FurnitureManager::PackDraggedFurniture(Furniture* piece) {
    Furniture* dragged = SpawnedFurniture.Get();
    // Later steps empty the hands and destroy the piece, so anything but the dragged piece is
    // refused before the state is touched.
    if (!piece || piece != dragged) {
        engine::Log::Warning("FurnitureManager: PackDraggedFurniture of " + (piece ? piece->name() : std::string("none")) +
                             ", which is not the piece being dragged; nothing packed");
        return;
    }
    FurnitureData* item = piece->furnitureData;
    Environment* environment = Environment::Instance();
    CardboxGeneral* box = nullptr;
    // The box the piece came out of is used again while it still exists. A piece picked up from
    // the floor has none and gets a new box holding one item.
    if (engine::GameObject* kept = currentCardbox.Get(); kept && !kept->IsDestroying()) {
        box = kept->GetComponent<CardboxGeneral>();
    }
    if (!box) {
        if (!item || !environment) {
            engine::Log::Error("FurnitureManager: no " + std::string(item ? "environment" : "furniture item") +
                               " to make a box for " + piece->name() + "; it stays in the hands");
            return;
        }
        box = environment->SpawnCardbox(item->cardboxPrefab, item, 1);
        if (!box) {
            engine::Log::Error("FurnitureManager: no box could be made for " + piece->name() +
                               "; it stays in the hands");
            return;
        }
    }
    currentCardbox = box->gameObject();
    // The box may still be sinking and shrinking from the unpacking.
    engine::Tween::KillTweensOf(box->transform());
    // The tweens have to be stopped first, or one still running would shrink the box again after
    // its scale is restored.
    box->RestoreScale();
    box->Close();
    // The piece leaves the hands before the box enters them. SpawnedFurniture still names the
    // piece, so if this raises OnHandsEmptied, the box is not forgotten halfway through.
    if (InteractionSystem* system = InteractionSystem::Instance(); system && system->GetGrabbedObject() == piece) {
        system->ClearGrabbed();
    }
    box->Grab(false);
    if (Store* store = TheStore()) {
        store->RemoveFurniture(piece);
    }
    // The box joins the cardbox list before the forced removal writes the file, so a packed piece
    // is never missing from both.
    if (environment) {
        environment->SaveCardboxes(false);
    }
    piece->RemoveSavedRecord(true);
    RemoveFollower(piece);
    engine::Destroy(piece->gameObject());
    // Cleared only after the swap in the hands is done. currentCardbox stays set, because the box
    // is now held; OnHandsEmptied forgets it once it leaves the hands.
    SpawnedFurniture.Reset();
}

// ---- Selling ----------------------------------------------------------------------------------

bool FurnitureManager::SellCurrentGrabbedFurnitureCardbox(CardboxFurniture* box) {
    if (!box) {
        engine::Log::Warning("FurnitureManager: no furniture box to sell");
        return false;
    }
    InteractionSystem* system = InteractionSystem::Instance();
    // The box may have been thrown or let go since the sale was asked for, so it is checked
    // against what the hands hold now. Each refusal up to the price returns false and changes
    // nothing.
    if (!system || system->GetGrabbedObject() != box) {
        engine::Log::Warning("FurnitureManager: " + box->name() + " is no longer in the hands; not sold");
        return false;
    }
    if (box->IsOpened()) {
        engine::Log::Warning("FurnitureManager: " + box->name() + " is open; not sold");
        return false;
    }
    FurnitureData* item = box->CurrentFurnitureData();
    if (!item) {
        engine::Log::Error("FurnitureManager: " + box->name() + " holds no furniture item; not sold");
        return false;
    }
    // The price is taken while the box still exists; from the next line on the sale is not undone.
    const float amount = SellPrice(*item);
    engine::Destroy(box->gameObject());
    currentCardbox.Reset();
    system->ResetGrabbed();
    // The sold box leaves the cardbox list before the credit writes the file.
    if (Environment* environment = Environment::Instance()) {
        environment->SaveCardboxes(false);
    }
    if (GameManager* game = GameManager::Instance()) {
        game->IncreaseDollars(amount, true, 0.0f);
    } else {
        engine::Log::Error("FurnitureManager: no GameManager to credit the sale");
    }
    if (GameManager* game = GameManager::Instance(); game && game->MainUIManager()) {
        game->MainUIManager()->UpdateAvailableActions(nullptr);
    }
    return true;
}

// Only forgets the box; the object stays in the scene. EndDragging, by contrast, destroys the box
// before clearing the handle.
void FurnitureManager::ResetCardbox() {
    currentCardbox.Reset();
}

} // namespace shopfloor
