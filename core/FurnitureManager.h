#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "core/catalogue/StorageType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace shopfloor {

class CardboxFurniture;
class FurnitureData;
class Furniture;
class InteractionSystem;
struct FurnitureDatabox;

// Owns the furniture catalogue and the life of pieces outside their own behaviour: the restore
// of the saved pieces at the world build, taking a bought piece out of its box for placing,
// following the dragged piece, packing it back into a box and selling a furniture box.
class FurnitureManager : public Singleton<FurnitureManager> {
public:
    static constexpr float SellFurnitureCardboxPriceMultiplier = 0.75f;
    // The multiplier as a whole percent, halves to even: 75.
    static int SellFurnitureCardboxPricePercent();

    // ---- Authored ---------------------------------------------------------------------------
    std::vector<FurnitureData*> AllFurnitureData;
    std::vector<FurnitureData*> AllDecorationData;
    // How far ahead of the player an unpacked piece lands.
    float forwardDifference = 1.2f;
    // Not used.
    engine::Handle<engine::Transform> initialVehicleSpotPoint;

    // ---- Events -----------------------------------------------------------------------------
    // A dragged piece was put down; true when it came out of a box.
    engine::Event<Furniture*, bool> OnNewFurniturePlaced;
    static inline engine::Event<Furniture*> OnFurnitureSpawnedForPlace;

    // ---- State ------------------------------------------------------------------------------
    // The furniture box being unpacked, or the box a piece is packed into.
    engine::Handle<engine::GameObject> currentCardbox;
    // The piece being dragged.
    engine::Handle<Furniture> SpawnedFurniture;
    // The dragged piece came out of a box (rather than being moved).
    bool hasNewFurniture = false;

    // ---- Engine calls -----------------------------------------------------------------------
    void Awake() override;
    // Listens for the hands emptying, to forget a box that has left them.
    void Start() override;
    void OnDestroy() override;

    // ---- Operations -------------------------------------------------------------------------
    // The licences of the furniture items (world-build step 0).
    void Init();
    // Restores the saved shelving units, decorations and other furniture (world-build step 13).
    void SpawnInitialFurniture();
    void SpawnFurnitureObjects();
    // Furniture list first, then the decorations; none when no item has that id.
    FurnitureData* GetFurnitureDataById(int id) const;
    FurnitureData* GetFurnitureByType(shopfloor::StorageType type) const;
    // Takes the piece out of its opened box and starts its placement; the new piece's object.
    engine::GameObject* SpawnFurnitureForPlacement(FurnitureData* item, glm::vec3 position, CardboxFurniture* box);
    void SetFurnitureMoving(Furniture* piece, bool isNew);
    void EndDragging(Furniture* piece);
    // Packs the piece being dragged back into its box; any other piece is left alone.
    void PackDraggedFurniture(Furniture* piece);
    bool SellCurrentGrabbedFurnitureCardbox(CardboxFurniture* box);
    // The one price both the sell dialog shows and the sale credits: the item's price times the
    // multiplier, rounded to a whole number, halves to even.
    static float SellPrice(const FurnitureData& item);
    static float SellPrice(float furniturePrice);
    void ResetCardbox();

    // The yaw of a piece unpacked by a player facing playerYaw degrees: the nearest multiple of
    // 90, halves to even.
    static float SnappedYaw(float playerYaw);

private:
    // Instantiates the item's template at the record's pose in the scene's root; the new piece,
    // or none (logged) when the template is missing or holds no furniture.
    Furniture* SpawnSavedPiece(FurnitureData* item, const FurnitureDatabox& record, const char* list);
    // The store lists it and its initial-spawn operation runs.
    void FinishRestoredPiece(Furniture* piece);
    engine::Routine StartMovingAfterSpawn(engine::Handle<Furniture> piece);
    engine::Transform* PlayerBody() const;
    void RemoveFollower(Furniture* piece);
    // Forgets the box once it has left the hands with no piece coming out of it or dragged.
    void OnHandsEmptied();
    // Neither a piece coming out of a box nor one being dragged is left.
    bool NoPieceUnderway() const;

    // The piece out of its box and not yet moving.
    engine::Handle<Furniture> spawning_;
    // Where the subscription of Start was made, so OnDestroy undoes it on a live system only.
    engine::Handle<InteractionSystem> interaction_;
    engine::Event<>::Token handsEmptiedToken_ = 0;
};

} // namespace shopfloor
