#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "core/ISavable.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class NavMeshSurface;
class Transform;
} // namespace engine

namespace shopfloor {

class Checkout;
class Cupboard;
class DecorationFurniture;
class Furniture;
class OpenShop;
class ProductData;
class SectionData;
class ShelvesList;
class StoreClient;
class WorkingChairFurniture;

// The store's layout: its shelving units, checkouts, decorations and other furniture, the walkable
// surface clients use, the open flag, the bought sections that push the movable wall outwards and
// the income bonus decorations give.
class Store : public engine::Behaviour, public ISavable {
public:
    static constexpr int MinIncomeBonus = 0;
    static constexpr int MaxIncomeBonus = 20;
    // The sinking copy of the wall after a section is bought.
    static constexpr float WallSinkDistance = 3.5f;
    static constexpr float WallSinkDelay = 2.0f;
    static constexpr float WallSinkDuration = 0.7f;
    static constexpr float WallCopyLifetime = 2.8f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> CupboardsParent;
    engine::Handle<engine::Transform> CheckoutsParent;
    engine::Handle<engine::Transform> DecorationsParent;
    engine::Handle<engine::Transform> OtherParent;
    // The walkable surface of the store, rebuilt after layout changes.
    engine::Handle<engine::NavMeshSurface> navMeshSurface;
    std::vector<SectionData*> AllSections;
    engine::Handle<engine::Transform> MovableWall;
    engine::Handle<engine::Transform> BaseWallPos;
    engine::Handle<engine::Transform> NextMovePos;
    engine::Handle<shopfloor::OpenShop> OpenBadge;
    engine::Handle<engine::Transform> DoorPoint;
    // Shown one per bought section, in order.
    std::vector<engine::Handle<engine::GameObject>> storeUpgrades;
    // Hidden once levelToInactiveHouse sections are bought.
    engine::Handle<engine::GameObject> houseToInactive;
    int levelToInactiveHouse = 0;

    // ---- State ------------------------------------------------------------------------------
    std::vector<engine::Handle<Cupboard>> cupboards;
    std::vector<engine::Handle<Checkout>> checkouts;
    std::vector<engine::Handle<DecorationFurniture>> decorationsFurniture;
    std::vector<engine::Handle<Furniture>> otherFurniture;
    bool opened = false;
    // Not read.
    int boughtSections = 0;
    int decorationsIncomeBonus = 0;
    // The saved state has been applied.
    bool loaded = false;

    // ---- Events -----------------------------------------------------------------------------
    // A section was bought and the store resized.
    engine::Event<> OnNewSectionBought;

    // ---- Engine calls -----------------------------------------------------------------------
    // Fills the four lists from their parents and listens for the loaded save.
    void Awake() override;
    // A store made after the save was loaded applies it here.
    void Start() override;
    void OnDestroy() override;

    // ---- Properties -------------------------------------------------------------------------
    const std::vector<engine::Handle<Cupboard>>& Cupboards() const { return cupboards; }
    int DecorationsIncomeBonus() const { return decorationsIncomeBonus; }

    // ---- Open flag --------------------------------------------------------------------------
    bool IsOpen() const;
    // Also marks the save, so a change reaches the slot files within the timed save.
    void SetOpen(bool flag);
    // Closes the store and turns the sign to closed.
    void Close();

    // ---- Checkouts --------------------------------------------------------------------------
    const std::vector<engine::Handle<Checkout>>& GetCheckouts();
    // The first counter with the strictly shortest queue; none when its queue is full or the
    // store has no counter. The position does not count.
    Checkout* GetBestCheckout(glm::vec3 position);
    void RemoveFromCheckout(StoreClient* client);

    // ---- Lookups for clients ----------------------------------------------------------------
    // Distinct, in order of first appearance.
    std::vector<ProductData*> GetAvailableProducts();
    std::vector<ShelvesList*> GetFullCupboardParts();
    std::vector<WorkingChairFurniture*> GetChairFurniture();
    std::vector<Furniture*> GetDecorations();

    // ---- Layout -----------------------------------------------------------------------------
    void AddNewFurnitureIfNeeded(Furniture* piece);
    void RemoveFurniture(Furniture* piece);

    // ---- Decorations ------------------------------------------------------------------------
    void CalculateDecorationsIncomeBonus();
    // 1 + bonus percent / 100.
    float GetDecorationsIncomeBonusMultiplier();

    // ---- Sections ---------------------------------------------------------------------------
    // The number of bought sections the wall stands for: the saved count, never past the authored
    // sections.
    int BoughtSectionsCount() const;
    // Where the wall stands for n bought sections.
    glm::vec3 WallTarget(int n) const;
    void UpdateSize(bool immediate, bool updateNavMesh);
    // Completes the purchase of the next store section (the sections page charged it already).
    // Refused, with a log line, once every authored section is owned.
    void OnHotelUpgradeBought();
    // Whether the section is the next one to buy: not owned yet, every earlier one owned, the
    // store level reached. The sections page asks before it charges the price.
    bool CanBuySection(const SectionData* section) const;
    void OnHotelReceptionUpgradeBought();
    void UpdateNavmesh();

    // ---- Saving -----------------------------------------------------------------------------
    void SaveData(bool force) override;

    // A test operation without caller: fills shelf 1 of the first shelving unit with a box's worth.
    void SpawnTestProducts(ProductData* product);

private:
    void OnDataLoaded();
    void FillLists();
    void ApplyUpgrades(int n);
    engine::Routine SinkWallCopy(engine::Handle<engine::GameObject> copy);
    engine::Event<>::Token dataLoadedToken_ = 0;
};

} // namespace shopfloor
