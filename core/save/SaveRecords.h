#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/GameTimeSpan.h"
#include "core/catalogue/ProductType.h"
#include "engine/core/DateTime.h"
#include "engine/save/RecordFields.h"

// The structured values of the saved game. Each names its fields once (Fields), under the names
// the save database stores them by; positions are world positions and rotations Euler angles in
// degrees. The owning systems fill them; DataSaver stores them.

namespace shopfloor {

// A cardbox lying in the store.
struct CardboxDatabox {
    shopfloor::ProductType ProductType = shopfloor::ProductType::StoreProduct;
    int ProductTypeId = 0;
    int ProductsNumber = 0;
    glm::vec3 Position{0.0f};
    glm::vec3 Rotation{0.0f};

    CardboxDatabox() = default;
    CardboxDatabox(shopfloor::ProductType type, int productId, int number, float x, float y, float z, float ex,
                   float ey, float ez)
        : ProductType(type), ProductTypeId(productId), ProductsNumber(number), Position(x, y, z), Rotation(ex, ey, ez) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("ProductType", self.ProductType);
        field("ProductTypeId", self.ProductTypeId);
        field("ProductsNumber", self.ProductsNumber);
        field("Position", self.Position);
        field("Rotation", self.Rotation);
    }
};

// A placed furniture piece; FurnitureIndex is its slot in its table and equals the live piece's
// furnitureId (-1 for a piece never saved, when handed to DataSaver).
struct FurnitureDatabox {
    int FurnitureIndex = 0;
    int FurnitureTypeId = 0;
    glm::vec3 FurniturePosition{0.0f};
    glm::vec3 FurnitureRotation{0.0f};

    FurnitureDatabox() = default;
    FurnitureDatabox(int index, int typeId, glm::vec3 position, glm::vec3 rotation)
        : FurnitureIndex(index), FurnitureTypeId(typeId), FurniturePosition(position), FurnitureRotation(rotation) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("FurnitureIndex", self.FurnitureIndex);
        field("FurnitureTypeId", self.FurnitureTypeId);
        field("FurniturePosition", self.FurniturePosition);
        field("FurnitureRotation", self.FurnitureRotation);
    }
};

// A placed decoration. The live piece's constructor (slot, piece) is the store's to add: it
// passes the piece's furniture item id and its transform's position and Euler angles here.
struct DecorationDatabox : FurnitureDatabox {
    DecorationDatabox() = default;
    DecorationDatabox(int slot, int typeId, glm::vec3 position, glm::vec3 rotation)
        : FurnitureDatabox(slot, typeId, position, rotation) {}
};

// A shelving unit and what stands on its shelves.
struct ShelfDatabox : FurnitureDatabox {
    // One shelf's products: the id of its first product, how many stand there, the shelf's index.
    struct ShelfProduct {
        int productDataId = 0;
        int productCount = 0;
        int shelfIndex = 0;

        ShelfProduct() = default;
        ShelfProduct(int id, int count, int shelf) : productDataId(id), productCount(count), shelfIndex(shelf) {}

        template <class Self, class V>
        static void Fields(Self& self, V&& field) {
            field("productDataId", self.productDataId);
            field("productCount", self.productCount);
            field("shelfIndex", self.shelfIndex);
        }
    };

    std::vector<ShelfProduct> Products;
    // Inputs of the editor's add-product row; no game logic reads them.
    std::string pid = "0";
    std::string pcount = "0";
    std::string shInd = "0";

    ShelfDatabox() = default;
    ShelfDatabox(int index, int typeId, float x, float y, float z, float ex, float ey, float ez)
        : FurnitureDatabox(index, typeId, {x, y, z}, {ex, ey, ez}) {}

    void AddProduct(int id, int count, int shelfIndex) { Products.emplace_back(id, count, shelfIndex); }

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        FurnitureDatabox::Fields(self, field);
        field("Products", self.Products);
        field("pid", self.pid);
        field("pcount", self.pcount);
        field("shInd", self.shInd);
    }
};

// A running store service.
struct ActiveStoreServiceDatabox {
    std::string ServiceID;
    GameTimeSpan Start;
    GameTimeSpan End;

    ActiveStoreServiceDatabox() = default;
    ActiveStoreServiceDatabox(std::string serviceId, GameTimeSpan start, GameTimeSpan end)
        : ServiceID(std::move(serviceId)), Start(start), End(end) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("ServiceID", self.ServiceID);
        field("Start", self.Start);
        field("End", self.End);
    }
};

// A stock line of the warehouse: a product id, or a furniture item id in the furniture entry.
struct WarehouseProductDatabox {
    int ProductId = 0;
    int ProductCount = 0;

    WarehouseProductDatabox() = default;
    WarehouseProductDatabox(int id, int count) : ProductId(id), ProductCount(count) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("ProductId", self.ProductId);
        field("ProductCount", self.ProductCount);
    }
};

struct SettingsDatabox {
    bool MusicOff = false;
    bool SfxOff = false;
    bool DoubleJoystick = false;
    bool LowerResolution = false;
    float RotationSensitivity = 1.0f;

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("MusicOff", self.MusicOff);
        field("SfxOff", self.SfxOff);
        field("DoubleJoystick", self.DoubleJoystick);
        field("LowerResolution", self.LowerResolution);
        field("RotationSensitivity", self.RotationSensitivity);
    }
};

// The running income bonus; the end date is kept in UTC.
struct IncomeBonusDatabox {
    engine::DateTime BonusEndDate;
    float BonusPercentage = 0.0f;

    IncomeBonusDatabox() = default;
    IncomeBonusDatabox(engine::DateTime endDate, float percentage) : BonusEndDate(endDate), BonusPercentage(percentage) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("BonusEndDate", self.BonusEndDate);
        field("BonusPercentage", self.BonusPercentage);
    }
};

struct QuestDatabox {
    std::string ActiveQuestId;
    float QuestProgress = 0.0f;
    std::string LastCompletedQuestId;

    QuestDatabox() = default;
    QuestDatabox(std::string activeQuestId, float progress, std::string lastCompletedQuestId)
        : ActiveQuestId(std::move(activeQuestId)), QuestProgress(progress),
          LastCompletedQuestId(std::move(lastCompletedQuestId)) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("ActiveQuestId", self.ActiveQuestId);
        field("QuestProgress", self.QuestProgress);
        field("LastCompletedQuestId", self.LastCompletedQuestId);
    }
};

// The save stamp: when the save was written (UTC) and by whom.
struct SaveInfoDatabox {
    engine::DateTime SaveTime;
    std::string UserId;

    SaveInfoDatabox() = default;
    SaveInfoDatabox(engine::DateTime saveTime, std::string userId) : SaveTime(saveTime), UserId(std::move(userId)) {}

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("SaveTime", self.SaveTime);
        field("UserId", self.UserId);
    }
};

// The saved part of an order entry of the delivery queue. The queue's own CartEntry adds the
// catalogue item it is bound to after loading (SetProduct).
struct CartEntryRecord {
    ProductType productType = ProductType::StoreProduct;
    int productId = 0;
    float remainingOrderTime = 0.0f;
    int amount = 0;

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("productType", self.productType);
        field("productId", self.productId);
        field("remainingOrderTime", self.remainingOrderTime);
        field("amount", self.amount);
    }
};

// Kept for saves that hold it; nothing in the game uses it.
struct MonsterCardDatabox {
    int MonsterId = 0;
    int Count = 0;

    MonsterCardDatabox() = default;
    MonsterCardDatabox(int monsterId, int count) : MonsterId(monsterId), Count(count) {}

    std::string ToString() const {
        return "MonsterId: " + std::to_string(MonsterId) + ", Count: " + std::to_string(Count);
    }

    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("MonsterId", self.MonsterId);
        field("Count", self.Count);
    }
};

} // namespace shopfloor

// The day clock's time type is stored as a nested record {Day, DayTime}.
template <>
struct engine::RecordFieldsOf<shopfloor::GameTimeSpan> {
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("Day", self.Day);
        field("DayTime", self.DayTime);
    }
};
