#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/save/SaveRecords.h"
#include "core/Singleton.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/save/SaveDatabase.h"

namespace engine {
class CloudStore;
}

namespace shopfloor {

// The only owner of the saved game: one typed operation per saved value, the ring of four slot
// files, the timed save and the cloud copy. Every other part reads and writes saved values here.
//
// Save modes: "at once" operations call SaveData; "marked" ones set needSave for the timed save
// (within saveTimeout real seconds); the rest only change the database in memory and ride along
// with the next save. Operations taking `force` save at once when it is set, else mark.
//
// The operations on placed furniture, cardboxes, orders and services work on their save
// records; the store and the managers that own the live objects turn them into records.
class DataSaver : public Singleton<DataSaver> {
public:
    static constexpr const char* LastSaveIndexKey = "DataSaver.LastSaveIndexKey";
    static constexpr std::array<const char*, 4> saveNames = {"save", "save_1", "save_2", "save_3"};
    static constexpr const char* CloudSaveKey = "SAVE_DATA";
    static constexpr const char* InitialSaveResource = "save";

    // Raised once per load, after the choice between the local save and the cloud copy.
    static inline engine::Event<> OnDataLoaded;
    // The first cloud synchronisation finished (success flag), or there was none to wait for.
    engine::Event<bool> e_OnCloudSaveInitialized;
    // The timed save is about to write: the orders manager and the environment put their lists
    // into the save data here (unforced).
    engine::Event<> e_OnTimedSave;

    // Authored settings.
    bool useCloudSave = true;
    float saveTimeout = 30.0f;
    // Real seconds to wait for the first cloud synchronisation before loading without it.
    float cloudSyncTimeout = 10.0f;

    // Table, entry and key names.
    std::string tableName = "PlayerData";
    std::string fieldName = "Player";
    std::string dollarsField = "Dollars";
    std::string premiumField = "Premium";
    std::string checkoutsField = "Checkouts";
    std::string experienceField = "Experience";
    std::string storeLevelField = "StoreLevel";
    std::string tutorialStepField = "TutorialStep";
    std::string gameRunsField = "GameRuns";
    std::string reviewAsksField = "ReviewAsks";
    std::string storeEnlargementsField = "StoreEnlargments";
    std::string shopOpenedField = "ShopOpened";
    std::string lastCloseTimeField = "LastCloseTime";
    std::string dayTimeField = "DayTime";
    std::string dayNumberField = "DayNumber";
    std::string productPricesField = "ProductPrices";
    std::string hairstylesPricesField = "HairstylesPrices";
    std::string licensesField = "Licenses";
    std::string hairstylesLicensesField = "HairstylesLicenses";
    std::string wallPaintsLicensesField = "WallPaintsLicenses";
    std::string floorTexturesLicensesField = "FloorTexturesLicenses";
    std::string settingsField = "Settings";
    std::string conversionValueField = "ConversionV";
    std::string doneDesignsCountField = "DoneDesignsCount";
    std::string decorationTable = "Decoration";
    std::string decorationNumberKey = "DecorationNumber";
    std::string decorationKey = "Decoration_";
    std::string otherFurnitureTable = "OtherFurniture";
    std::string otherFurnitureNumberKey = "OtherFurnitureNumber";
    std::string otherFurnitureKey = "OtherFurniture_";
    std::string shelvesTable = "Shelves";
    std::string shelvesNumberKey = "ShelvesNumber";
    std::string shelfKey = "Shelf_";
    std::string cardboxTable = "Cardboxes";
    std::string cardboxNumberKey = "CardboxNumber";
    std::string cardboxKEy = "Cardbox_";
    std::string ordersTable = "Orders";
    std::string currentOrdersKey = "CurrentOrders";
    std::string doneOrdersKey = "DoneOrders";
    std::string ordersListEntry = "OrdersList";
    std::string orderKey = "Order_";
    std::string storeServicesTable = "StoreServices";
    std::string activeStoreServicesNumberKey = "ActiveStoreServicesNumber";
    std::string activeStoreServicesListEntry = "ActiveStoreServicesList";
    std::string activeStoreServiceKey = "ActiveStoreService_";
    std::string warehouseTable = "Warehouse";
    std::string warehouseProductsEntry = "WarehouseProducts";
    std::string warehouseFurnitureEntry = "WarehouseFurniture";
    std::string warehouseProductKey = "Product_";
    std::string warehouseFurnitureKey = "Furniture_";

    // State.
    engine::SaveDatabase data;
    bool needSave = false;
    double lastSaveTime = 0.0;
    bool dataLoaded = false;
    std::string cloudSaveData;
    std::array<std::filesystem::path, 4> saveFilePaths;
    int loadTryIndex = 0;
    std::vector<int> invalidPathIndices;
    bool isLocalSaveLoaded = false;
    bool isCloudSaveLoaded = false;

    void Update() override;
    void OnDestroy() override;

    // ---- Loading, saving and the cloud copy -------------------------------------------------

    // Synchronises the cloud store first when a network is reachable and the cloud copy is used;
    // e_OnCloudSaveInitialized follows either way (at once without synchronising).
    void StartLoad();
    // Loads the newest valid local slot (or the shipped initial save), takes the cloud copy when
    // it is valid and strictly newer, then raises OnDataLoaded once.
    void LoadData(bool forceNew);
    // Writes the whole database to the next slot of the ring (aside, then renamed over it), then
    // refreshes the cloud copy and moves the slot preference. Nothing before the data is loaded.
    // The disk work runs on the writer thread (engine::Files); Update takes in its outcome, and
    // loads, GetLastSaveIndex and the saver's end wait for it.
    void SaveData();
    void TimedSave();
    void PerformTimedSave();
    bool IsDataLoaded() const { return dataLoaded; }
    bool IsCloudSynchronizationCompleted() const { return cloudSyncCompleted_; }

    // Until the world has been built from the save, the live lists (cardboxes, orders, active
    // services) are still empty: saving them would overwrite what was loaded. The start-up
    // switches this on when its build is done.
    void SetWorldBuilt(bool built) { worldBuilt_ = built; }
    bool IsWorldBuilt() const { return worldBuilt_; }

    // Waits for queued saves first.
    static int GetLastSaveIndex();
    static void SetLastSaveIndex(int index);
    static void IncrementSaveFileIndex();
    static std::filesystem::path GetPath(int index);

    // True when a valid local slot was loaded into data.
    bool LoadLocalSave(bool forceNew);
    // Loads one slot into data; false (data unchanged) when it is missing, unreadable or lacks a
    // required value.
    bool TryStartLoadDatabase(int index);
    // Rejects a slot and tries the older ones, from the newest backwards, each at most once.
    bool DecrementIndexAsInvalidAndTryNextLoad(int invalidSaveIndex);
    // The six values every valid save holds; `missing` names the first absent one.
    bool HasRequiredDataForValidSave(const engine::SaveDatabase& db, std::string* missing = nullptr) const;
    // Writes the shipped initial save to slot 0 and loads it.
    void CreateInitialSave();
    void CreateInitialSaveFile(const std::filesystem::path& path);
    void DataReady();

    bool IsCloudSaveAvaliable() const;
    // Imports the cloud copy into `cloud` and checks it as a local slot is checked.
    bool TryLoadCloudSave(engine::SaveDatabase& cloud);
    // The cloud copy only when it is strictly newer than the local save (or there is none).
    const engine::SaveDatabase& GetLatestSave(const engine::SaveDatabase* local, const engine::SaveDatabase& cloud);
    void HandleCloudSave(const std::string& json);
    void OnSynchronizeComplete(bool success);
    void SetSaveInfo(engine::DateTime saveTime, const std::string& userId);

    static void ClearLocalSave();
    static void ClearCloudSave();

    // ---- Player values ----------------------------------------------------------------------

    float GetDollars();
    int GetPremium();
    int GetCheckouts();
    int GetExperience();
    int GetStoreLevel();
    int GetTutorialStep();
    int GetGameRuns();
    int GetReviewAsks();
    int GetStoreEnlargements();
    int GetDayNumber();
    int GetOrdersDone();
    bool GetShopOpen();
    float GetDayTime();

    int GetDoneDesignsCount();
    int GetConversionValue();
    IncomeBonusDatabox GetIncomeBonusData();
    // A copy, not the stored record: a change is kept only when handed back with SetQuestsData.
    // Const, so that changing the returned value in place does not compile.
    const QuestDatabox GetQuestsData();
    bool HasMusicOff();
    bool HasSoundOff();
    bool HasDoubleJoystick();
    bool HasLowerResolution();
    float GetRotationSensitivity();
    // In UTC; now when nothing (or nothing readable) was saved.
    engine::DateTime GetLastCloseTime();

    void IncreaseCheckouts();
    void IncreaseStoreLevel();
    void IncreaseTutorialStep();
    void IncreaseGameRuns();
    void IncreaseStoreEnlargements();
    void IncreaseReviewAsks();
    void IncreaseDoneDesignsOrdersCount();
    void IncreaseExperience(bool save);
    void IncreaseExperience(int value, bool save);
    // Without save, only the database in memory changes (the caller writes the file).
    void IncreaseOrders(int count, bool save = true);

    void IncreaseDollars(float add);
    void DecreaseDollars(float amount, bool save = true);
    void IncreasePremium(int add);
    void DecreasePremium(int amount, bool save = true);
    bool HasEnoughMoney(float amount);

    void SetShopOpen(bool open);
    void SetDayTime(float seconds);
    void SetDayNumber(int day);
    // Stores the current time (UTC) as the close time.
    void SaveExitTime();
    void SetMusicOff(bool off);
    void SetSfxOff(bool off);
    void SetDoubleJoystick(bool on);
    void SetLowerResolution(bool on);
    void SetRotationSensitivity(float sensitivity);
    // The end date is stored in UTC (a local date is converted with the current offset).
    void SetIncomeBonus(engine::DateTime endDate, float percentage);
    void SetQuestsData(const QuestDatabox& quests);
    void SetConversionValue(int value, bool save);

    float GetProductPrice(int productId);
    void SetProductPrice(int productId, float price);
    float GetHairstylePrice(int hairstyleId);
    void SetHairstylePrice(int hairstyleId, float price);

    bool IsLicenseUnlocked(int id);
    void SetLicenseUnlocked(int id);
    std::vector<int> GetUnlockedLicenses();
    bool IsHairstylesLicenseUnlocked(int id);
    void SetHairstylesLicenseUnlocked(int id);
    std::vector<int> GetUnlockedHairstylesLicenses();
    bool IsWallPaintsLicenseUnlocked(int id);
    void SetWallPaintsLicenseUnlocked(int id);
    std::vector<int> GetUnlockedWallPaintsLicenses();
    bool IsFloorTexturesLicenseUnlocked(int id);
    void SetFloorTexturesLicenseUnlocked(int id);
    std::vector<int> GetUnlockedFloorTextureLicenses();

    // ---- Placed furniture -------------------------------------------------------------------
    // A piece is handed over as its record, with FurnitureIndex = the live piece's furnitureId
    // (-1 for a piece never saved); the result is the slot to store back in furnitureId. A
    // removal renumbers the later slots: `renumber(oldSlot, newSlot)` gives the live piece whose
    // furnitureId is oldSlot the new slot and reports whether such a piece exists; a record moves
    // only together with its live piece.
    using Renumber = std::function<bool(int oldSlot, int newSlot)>;

    int SaveDecoration(const DecorationDatabox& piece, bool force);
    bool RemoveDecoration(int furnitureId, bool force, const Renumber& renumber);
    std::vector<DecorationDatabox> DecorationsToLoad();
    int SaveOtherFurniture(const FurnitureDatabox& piece, bool force);
    bool RemoveOtherFurniture(int furnitureId, bool force, const Renumber& renumber);
    std::vector<FurnitureDatabox> OtherFurnitureToLoad();
    // `cupboard.Products` holds one line per shelf in shelf order (first product id, count,
    // shelf index); the lines of empty shelves are dropped.
    int SaveShelf(const ShelfDatabox& cupboard, bool force);
    bool RemoveShelf(int furnitureId, bool force, const Renumber& renumber);
    std::vector<ShelfDatabox> LoadShelves();

    // ---- Rewritten lists --------------------------------------------------------------------
    void SaveCardboxes(const std::vector<CardboxDatabox>& cardboxes, bool force);
    std::vector<CardboxDatabox> LoadCardboxes();
    // The queue binds each loaded entry to its catalogue item (CartEntry's SetProduct).
    void SaveOrders(const std::vector<CartEntryRecord>& entries, bool force);
    std::vector<CartEntryRecord> LoadOrders();
    void SaveActiveStoreServices(const std::vector<ActiveStoreServiceDatabox>& records, bool force);
    std::vector<ActiveStoreServiceDatabox> LoadActiveStoreServices();

    // ---- Warehouse (none of these saves) ----------------------------------------------------
    void CheckIfWarehouseTableExistsElseCreateNew();
    std::vector<WarehouseProductDatabox> GetWarehouseProducts();
    std::vector<WarehouseProductDatabox> GetWarehouseFurniture();
    void AddWarehouseProduct(int id, int count);
    void AddWarehouseFurniture(int id, int count);
    void RemoveWarehouseProduct(int id, int count);
    void RemoveWarehouseFurniture(int id, int count);

private:
    struct SlotTable {
        const std::string& table;
        const std::string& countKey;
        const std::string& prefix;
    };

    template <class T>
    T ReadPlayer(const std::string& key, T fallback);
    template <class T>
    void SetPlayer(const std::string& key, T value);
    void ReportMissing(const std::string& table, const std::string& entry, const std::string& key);
    void SaveOrMark(bool force);
    void IncreasePlayerInt(const std::string& key, int by, bool save);
    void SetSetting(const char* field, engine::SaveField value);
    SettingsDatabox Settings();
    float GetPrice(const std::string& dictionary, int id);
    void SetPrice(const std::string& dictionary, int id, float price);
    bool IsUnlocked(const std::string& list, int id);
    void SetUnlocked(const std::string& list, int id);
    std::vector<int> GetUnlocked(const std::string& list);
    template <class R>
    void PutRecord(const std::string& table, const std::string& entry, const std::string& key, const R& record);
    template <class R>
    int SaveSlotted(SlotTable slots, R record, bool refreshType, bool force);
    bool RemoveSlotted(SlotTable slots, int furnitureId, const Renumber& renumber);
    template <class R>
    std::vector<R> SlottedToLoad(SlotTable slots, bool countRequired);
    // A rewritten list: its count sits in the entry named after the table, its records (keyed
    // prefix + position) in listEntry, which may be that same entry.
    struct ListTable {
        const std::string& table;
        const std::string& countKey;
        const std::string& listEntry;
        const std::string& prefix;
    };
    // How a save puts the count back: added afresh (its entry was just cleared), set with a
    // report when it is missing, or set and added when it is missing.
    enum class CountWrite { Add, SetOrReport, SetOrAdd };
    // Whether a load reports a missing count or a missing record; unreported ones are skipped.
    struct ListReports {
        bool missingCount;
        bool missingRecord;
    };

    bool LiveListsMaySave(const char* what);
    template <class R>
    void SaveList(const char* what, ListTable list, const std::vector<R>& records, CountWrite countWrite, bool force);
    template <class R>
    std::vector<R> ListToLoad(ListTable list, ListReports reports);
    std::vector<WarehouseProductDatabox> GetWarehouseLines(const std::string& entry);
    void AddWarehouseLine(const std::string& entry, const std::string& prefix, int id, int count);
    void RemoveWarehouseLine(const std::string& entry, const std::string& prefix, int id, int count);
    bool CloudSaveUsable() const;
    // The preference as it stands, without waiting for queued saves.
    static int StoredSaveIndex();
    void SaveWritten(int index, bool toCloud, bool ok, const std::string& error);

    bool cloudSyncCompleted_ = false;
    bool waitingForSync_ = false;
    double syncStartTime_ = 0.0;
    bool worldBuilt_ = false;
    // Saves queued for the writer thread and not yet taken in, and the slot the newest one writes.
    int queuedSaves_ = 0;
    int queuedSaveIndex_ = 0;
    engine::CloudStore* cloud_ = nullptr;
    uint64_t cloudToken_ = 0;
    std::vector<std::string> reportedMissing_;
};

} // namespace shopfloor
