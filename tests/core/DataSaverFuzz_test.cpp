// Bounded random-input test of the game's save reads: the newest slot and the cloud copy are
// mutated from fixed seeds, the game loads them as it starts, and every value the game reads
// afterwards is read. Whatever the input, the load ends with a valid save, and what must be
// refused is refused.
#include "tests/core/DataSaverFixture.h"
#include "tests/support/SaveMutations.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace shopfloor::testing {
namespace {

class DataSaverFuzz : public DataSaverTest {
protected:
    // A save the game has played a while: furniture, lists, prices, licences.
    engine::SaveDatabase Played(float dollars, int counter) {
        engine::SaveDatabase db = Save(dollars, At(10, 12));
        db.Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO")->Set("SaveCounter", int32_t{counter});
        db.Set("PlayerData", "Player", "ProductPrices", engine::StringDictionary{{"1", "2.5"}, {"2", "x"}});
        db.Set("PlayerData", "Player", "Licenses", engine::IntList{0, 1, 5});
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            db.Add("Cardboxes", "Cardboxes", "Cardbox_" + n,
                   engine::ToRecord(CardboxDatabox(ProductType::StoreProduct, i, 3, 0, 0, 0, 0, 0, 0)));
            db.Add("Decoration", "Decoration", "Decoration_" + n,
                   engine::ToRecord(DecorationDatabox(i, 4, glm::vec3(1.0f), glm::vec3(0.0f))));
            db.Add("Orders", "OrdersList", "Order_" + n,
                   engine::ToRecord(CartEntryRecord{ProductType::StoreProduct, i, 2.0f, 1}));
        }
        db.Set("Cardboxes", "Cardboxes", "CardboxNumber", int32_t{2});
        db.Set("Decoration", "Decoration", "DecorationNumber", int32_t{2});
        db.Set("Orders", "Orders", "CurrentOrders", int32_t{2});
        return db;
    }

    // Every read the game makes of a loaded save.
    void ReadEverything() {
        saver->GetDollars();
        saver->GetPremium();
        saver->GetCheckouts();
        saver->GetExperience();
        saver->GetStoreLevel();
        saver->GetDayNumber();
        saver->GetDayTime();
        saver->GetOrdersDone();
        saver->GetShopOpen();
        saver->GetLastCloseTime();
        saver->GetQuestsData();
        saver->GetIncomeBonusData();
        saver->HasMusicOff();
        saver->GetRotationSensitivity();
        saver->GetProductPrice(1);
        saver->GetProductPrice(2);
        saver->GetUnlockedLicenses();
        saver->IsLicenseUnlocked(5);
        saver->DecorationsToLoad();
        saver->OtherFurnitureToLoad();
        saver->LoadShelves();
        saver->LoadCardboxes();
        saver->LoadOrders();
        saver->LoadActiveStoreServices();
        saver->GetWarehouseProducts();
    }

    // One start of the game over slot 1 holding `slot` (slot 0 holds a valid older save) and the
    // given cloud copy; the dollars it loaded.
    float Start(const std::string& slot, const std::string& cloud) {
        EXPECT_TRUE(engine::Files::WriteAllText(DataSaver::GetPath(1), slot));
        DataSaver::SetLastSaveIndex(1);
        saver->cloudSaveData = cloud;
        saver->LoadData(false);
        EXPECT_TRUE(saver->IsDataLoaded());
        ReadEverything();
        return saver->GetDollars();
    }
};

TEST_F(DataSaverFuzz, MutatedSlotsAndCloudCopiesLoadAValidSaveOrAreRefused) {
    engine::Platform::SetNetworkReachable(true);
    WriteSlot(0, Played(10.0f, 1));
    const std::string valid = Played(55.0f, 5).Serialize();
    const std::string payload = valid.substr(20);
    const std::string cloud = Played(77.0f, 9).ExportJson();
    engine::LogCapture log;
    engine::Log::SetStderr(false); // thousands of rejection lines
    std::mt19937 rng(1919);
    int executions = 0;
    int wholeChanged = 0;
    int wholeRefused = 0;
    int payloadLoaded = 0;
    int cloudNotJson = 0;
    int cloudNotJsonRefused = 0;
    int cloudTaken = 0;
    for (int i = 0; i < 400; ++i) {
        // Any byte changed anywhere in a slot file is refused: slot 0 is loaded instead.
        const std::string whole = Mutate(valid, rng);
        const float fromWhole = Start(whole, "");
        if (whole != valid) {
            ++wholeChanged;
            wholeRefused += fromWhole == 10.0f ? 1 : 0;
        }
        // Behind a matching header the structure checks decide; either way a valid save loads.
        const float fromPayload = Start(WithHeader(valid, Mutate(payload, rng)), "");
        payloadLoaded += saver->loadTryIndex == 1 ? 1 : 0;
        EXPECT_TRUE(saver->loadTryIndex == 1 || fromPayload == 10.0f);
        // A cloud copy that is not JSON at all is refused: the local save stays.
        const std::string mutatedCloud = Mutate(cloud, rng);
        Start(valid, mutatedCloud);
        cloudTaken += saver->isCloudSaveLoaded ? 1 : 0;
        if (!nlohmann::json::accept(mutatedCloud)) {
            ++cloudNotJson;
            cloudNotJsonRefused += saver->isCloudSaveLoaded ? 0 : 1;
        }
        saver->isCloudSaveLoaded = false;
        executions += 3;
    }
    engine::Log::SetStderr(true);
    EXPECT_GT(wholeChanged, 380);
    EXPECT_EQ(wholeRefused, wholeChanged);
    EXPECT_GT(cloudNotJson, 100);
    EXPECT_EQ(cloudNotJsonRefused, cloudNotJson);
    // Both outcomes are reached, or the mutations test nothing.
    EXPECT_GT(payloadLoaded, 4);
    EXPECT_LT(payloadLoaded, 396);
    EXPECT_GT(cloudTaken, 4);
    EXPECT_LT(cloudTaken, 396);
    std::printf("game save reads: %d executions\n", executions);
}

} // namespace
} // namespace shopfloor::testing
