#pragma once
#include <map>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "core/ISavable.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Light;
class Material;
class Template;
class Transform;
} // namespace engine

namespace shopfloor {

class CardboxGeneral;
class DataSaver;
class Furniture;
class FurnitureManager;
class GameTimeManager;
class GeneralProduct;
class GrabbedObject;
class Info3dObject;
class InteractionSystem;
class ObjectSpawner;
class PriceLabel;
class ProductData;
class Store;

// The values a hotel reception enlargement gives the store's side of the reception (all local).
struct ReceptionSpace {
    float ClientSpawnPointsLocalPositionZ = 0.0f;
    glm::vec3 ReceptionSpaceLocalPosition{0.0f};
    glm::vec3 ReceptionSpaceLocalScale{1.0f};
    glm::vec3 CardboxProhibitLocalPosition{0.0f};
};

// The scene singleton of the store world: the store, the cardbox spawner, the templates the game
// creates objects from, the price labels per product, the two store lights dimmed as the day goes
// on, and the cardboxes saved and restored with a short scripted physics run.
//
// Seams:
// - HotelReceptionUpgradeData: UpdateReceptionSpace(record) hands its four values over as a
//   ReceptionSpace.
// - Info3dObject is shown by the caller; payment objects (cash, cards, gym bands) and the hotel key
//   come back as their scene objects until their classes exist.
class Environment : public Singleton<Environment>, public ISavable {
public:
    static constexpr float LightStepFraction = 0.01f;
    // Saved boxes outside this height (exclusive) are not trusted.
    static constexpr float MinSaveHeight = 0.0f;
    static constexpr float MaxSaveHeight = 1.5f;
    static constexpr int StepsAfterRelocatedBox = 30;
    static constexpr int StepsAfterLoad = 50;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<ObjectSpawner> CardboxSpawner;
    engine::Template* PricePrefab = nullptr;
    engine::Template* CashPrefab = nullptr;
    engine::Template* KeyPrefab = nullptr;
    engine::Template* TattooScanObject = nullptr;
    std::vector<engine::Template*> CardPrefabs;
    std::vector<engine::Template*> GymBandPrefabs;
    std::shared_ptr<engine::Material> PlacingFurnitureMaterial;
    std::shared_ptr<engine::Material> PlacingFailFurnitureMaterial;
    engine::Template* InfoPrefab = nullptr;
    engine::Handle<engine::Light> MainLight;
    engine::Handle<engine::Light> SecondLight;
    engine::Template* PickedVehicleEffect = nullptr;
    engine::Template* EmoticonHappyClientEffect = nullptr;
    engine::Template* EmoticonNeutralClientEffect = nullptr;
    engine::Template* EmoticonSadClientEffect = nullptr;
    // Not read by the store.
    engine::Template* DollarSignPrefab = nullptr;
    engine::Template* WarningSignPrefab = nullptr;
    engine::Template* ClientCloudPrefab = nullptr;
    engine::Template* ClientWaitForJobCompleteTimerPrefab = nullptr;
    engine::Handle<engine::Transform> ClientSpawnPointsContainer;
    engine::Handle<engine::Transform> ReceptionSpecialSpace;
    engine::Handle<engine::Transform> CardboxProhibitReceptionWall;
    float dayLightTemp = 5000.0f;
    float nightLightTemp = 3000.0f;
    float dayLightIntense = 3.0f;
    float secondLightIntense = 2.0f;
    engine::Handle<engine::Transform> afterDesignerOrderClientPoint;
    engine::Handle<shopfloor::Store> Store;

    // ---- State ------------------------------------------------------------------------------
    std::map<ProductData*, std::vector<engine::Handle<PriceLabel>>> priceLabels;
    // The day fraction at the last light update.
    float floatLastTime = 0.0f;
    // The labels' colliders were switched off for carrying and are not back on yet.
    bool priceCollidersOff = false;

    // ---- Engine calls -----------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- Creation ---------------------------------------------------------------------------
    Info3dObject* CreateInfo(glm::vec3 position);
    engine::GameObject* CreateCash();
    engine::GameObject* CreateKey();
    engine::GameObject* CreateTattooScanObject();
    engine::GameObject* CreateCard();
    engine::GameObject* CreateGymBand();
    engine::GameObject* CreatePrice();
    engine::Transform* GetAfterDesignerOrderClientPoint() const { return afterDesignerOrderClientPoint.Get(); }

    // ---- Open state -------------------------------------------------------------------------
    bool IsSupermarketOpen();
    void SetSupermarketOpen(bool flag);

    // ---- Price labels -----------------------------------------------------------------------
    void AddPriceLabel(ProductData* product, PriceLabel* label);
    void RemovePriceLabel(ProductData* product, PriceLabel* label);
    void UpdatePrices(ProductData* product, float price);
    void TurnPriceColliders(bool flag);

    // ---- Day lights -------------------------------------------------------------------------
    // One day-fraction report (0 at the day's start, 1 at its end).
    void OnDayTimeChanged(float dayFraction);

    // ---- Furniture --------------------------------------------------------------------------
    void OnNewFurniturePlaced(Furniture* piece, bool newOne);
    void AddNewFurnitureIfNeeded(Furniture* piece);

    // ---- Boxes ------------------------------------------------------------------------------
    CardboxGeneral* SpawnCardbox(engine::Template* prefab, GeneralProduct* product, int count);
    CardboxGeneral* SpawnCardbox(engine::Template* prefab, GeneralProduct* product, int count,
                                 engine::Transform* point, engine::Transform* parent, bool persistent);
    CardboxGeneral* SpawnClosestSpawnerCardbox(engine::Template* prefab, GeneralProduct* product, int count);
    CardboxGeneral* SpawnSingleCardbox(GeneralProduct* product);
    CardboxGeneral* SpawnSingleCardbox(engine::Transform* point, GeneralProduct* product, engine::Transform* parent,
                                       bool persistent);
    // The persistent boxes lying under every spawner, then the carried one when it is a
    // persistent box; boxes being trashed or destroyed are left out.
    std::vector<CardboxGeneral*> GetAllCardboxes();
    void SaveCardboxes(bool force);
    void LoadCardboxes();
    void DestroyAllCardboxesAndSave();
    // Strictly between 0 and 1.5 high.
    bool IsSaveCardboxPosition(glm::vec3 position);
    void RunSimulation(int steps);

    void SaveData(bool force) override;
    bool AreMoreProductsToCheckout();
    void UpdateReceptionSpace(const ReceptionSpace& upgrade);

private:
    void OnObjectGrabbed(GrabbedObject* obj);
    void OnGrabbedThrowed(GrabbedObject* obj);
    // Price labels come back whenever the hands are empty again, by whatever road.
    void OnHandsEmptied();
    CardboxGeneral* SpawnAt(ObjectSpawner* spawner, engine::Template* prefab, GeneralProduct* product, int count,
                            bool persistent);
    CardboxGeneral* InitBox(engine::GameObject* go, GeneralProduct* product, int count, bool persistent);
    engine::GameObject* Copy(engine::Template* prefab, const char* what);

    // Where the subscriptions of Start were made, so OnDestroy undoes them on live publishers only.
    engine::Handle<GameTimeManager> clock_;
    engine::Handle<FurnitureManager> furniture_;
    engine::Handle<InteractionSystem> interaction_;
    engine::Handle<DataSaver> saver_;
    engine::Event<float>::Token dayTimeToken_ = 0;
    engine::Event<GrabbedObject*>::Token grabbedToken_ = 0;
    engine::Event<GrabbedObject*>::Token throwedToken_ = 0;
    engine::Event<>::Token handsEmptiedToken_ = 0;
    uint64_t furniturePlacedToken_ = 0;
    uint64_t timedSaveToken_ = 0;
};

} // namespace shopfloor
