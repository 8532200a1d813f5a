/*
 * Checks that game state put into the save comes back unchanged and that a save is written just
 * when expected. Tests change values through saver, then read them through its getters, straight
 * from saver->data, or after NewWorld and Load have brought the save back.
 * DataSaver::GetLastSaveIndex moves when a save is written, so it is compared before and after a
 * change. Cardbox, order and service lists are refused until SetWorldBuilt(true), so tests that
 * write them call that first. Decorations, other furniture and shelves run through one table of
 * function pointers, with LivePieces standing for the pieces in the store.
 */
#include "tests/core/DataSaverFixture.h"

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace shopfloor::testing {
namespace {

// Loaded from the shipped save without a network; counts the writes.
class DataSaverValues : public DataSaverTest {
protected:
    // The order counts: the base fixture first, then the network switched off, and just then Load,
    // so that loading already runs without a network.
    void SetUp() override {
        DataSaverTest::SetUp();
        engine::Platform::SetNetworkReachable(false);
        Load();
        // The tests count the furniture records they write: the new player's shelving unit
        // leaves the save, kept here for the test of the shipped save.
        seedShelves = saver->LoadShelves();
        // A unit's record key is built from its index, so the unit with FurnitureIndex 0 is
        // removed as Shelf_0.
        for (const ShelfDatabox& unit : seedShelves) {
            saver->data.Remove("Shelves", "Shelves", "Shelf_" + std::to_string(unit.FurnitureIndex));
        }
        // The count is an entry of its own beside the records. With it back at 0, the first unit a
        // test saves takes slot 0.
        saver->data.Set("Shelves", "Shelves", "ShelvesNumber", int32_t{0});
    }

    // Filled before the records are removed, so it still describes the shipped units when the
    // table itself is empty.
    std::vector<ShelfDatabox> seedShelves;
};

TEST_F(DataSaverValues, ShippedSaveHoldsEveryRequiredValue) {
    // Capturing starts after SetUp has loaded the save, so the count at the end covers the reads
    // made in this test.
    engine::LogCapture log;
    EXPECT_EQ(saver->GetDollars(), 100.0f);
    EXPECT_EQ(saver->GetDayNumber(), 1);
    EXPECT_EQ(saver->GetDayTime(), 28800.0f);
    EXPECT_EQ(saver->GetStoreLevel(), 0);
    for (int v : {saver->GetPremium(), saver->GetCheckouts(), saver->GetExperience(), saver->GetTutorialStep(),
                  saver->GetGameRuns(), saver->GetReviewAsks(), saver->GetStoreEnlargements(), saver->GetOrdersDone()}) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_FALSE(saver->GetShopOpen());
    EXPECT_TRUE(saver->GetUnlockedLicenses().empty());
    EXPECT_TRUE(saver->GetUnlockedHairstylesLicenses().empty());
    // The free starter paints and floors, so that the first designer client can make an order.
    EXPECT_EQ(saver->GetUnlockedWallPaintsLicenses(), std::vector<int>{100});
    EXPECT_EQ(saver->GetUnlockedFloorTextureLicenses(), std::vector<int>{200});
    EXPECT_EQ(saver->GetProductPrice(1), 0.0f);
    EXPECT_EQ(saver->GetHairstylePrice(1), 0.0f);
    // The new player's one empty shelving unit (item 1) stands by the back wall.
    const std::vector<ShelfDatabox>& shelves = seedShelves;
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_EQ(shelves[0].FurnitureIndex, 0);
    EXPECT_EQ(shelves[0].FurnitureTypeId, 1);
    EXPECT_EQ(shelves[0].FurniturePosition, glm::vec3(2.5f, 0.0f, 5.73f));
    EXPECT_TRUE(shelves[0].Products.empty());
    EXPECT_TRUE(saver->LoadCardboxes().empty());
    EXPECT_TRUE(saver->LoadOrders().empty());
    EXPECT_TRUE(saver->DecorationsToLoad().empty());
    EXPECT_TRUE(saver->OtherFurnitureToLoad().empty());
    EXPECT_TRUE(saver->LoadActiveStoreServices().empty());
    EXPECT_EQ(log.Count("DATA SAVER : the save has no"), 0) << "every read finds its value";
}

// Balances are held at zero instead of going negative: 100 dollars less 150 gives 0, and so does a
// gain of -500. Both the gain and the spend methods must keep this rule, since a negative amount
// turns one into the other.
TEST_F(DataSaverValues, MoneyStaysAtOrAboveZeroAndEveryChangeIsWritten) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the saver to
        // change is passed in.
        void (*change)(DataSaver&);
        float dollars;
        int premium;
    };
    const Case cases[] = {
        {"spend more dollars than held", [](DataSaver& s) { s.DecreaseDollars(150.0f); }, 0.0f, 0},
        {"a negative gain beyond the balance", [](DataSaver& s) { s.IncreaseDollars(-500.0f); }, 0.0f, 0},
        {"a gain", [](DataSaver& s) { s.IncreaseDollars(12.25f); }, 112.25f, 0},
        {"premium gained", [](DataSaver& s) { s.IncreasePremium(7); }, 100.0f, 7},
        {"premium spent beyond the balance", [](DataSaver& s) { s.DecreasePremium(9); }, 100.0f, 0},
        {"a negative premium gain beyond the balance", [](DataSaver& s) { s.IncreasePremium(-9); }, 100.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both balances are put back for each case, so the expected amounts don't depend on the
        // cases before. This happens ahead of reading the index, which leaves c.change as the one
        // step that can move it.
        saver->data.Set("PlayerData", "Player", "Dollars", 100.0f);
        saver->data.Set("PlayerData", "Player", "Premium", int32_t{0});
        const int before = DataSaver::GetLastSaveIndex();
        c.change(*saver);
        EXPECT_EQ(saver->GetDollars(), c.dollars);
        EXPECT_EQ(saver->GetPremium(), c.premium);
        // The index runs through 0 to 3 and wraps. It is 0 after loading, so the six cases give 1,
        // 2, 3, 0, 1, 2. An exact match also shows that one change writes one save, even where the
        // balance was already 0 and stays there.
        EXPECT_EQ(DataSaver::GetLastSaveIndex(), (before + 1) % 4) << "saved at once";
    }
    // The last case leaves 100 dollars. The comparison includes equality, so a price of exactly
    // the balance can be paid and one cent more cannot.
    EXPECT_TRUE(saver->HasEnoughMoney(100.0f));
    EXPECT_FALSE(saver->HasEnoughMoney(100.01f));
}

// The cases share one save and nothing is reset between them, so their order matters: experience
// is raised by 1 first and by 4 next, which is why the second case expects 5.
TEST_F(DataSaverValues, CountersAndTheirSaveModes) {
    struct Case {
        const char* name;
        void (*change)(DataSaver&);
        int (*read)(DataSaver&);
        int value;
        // True when the change writes a save at once. False means the new value is readable
        // immediately but reaches storage with a later save.
        bool saves;
    };
    const Case cases[] = {
        {"checkouts", [](DataSaver& s) { s.IncreaseCheckouts(); }, [](DataSaver& s) { return s.GetCheckouts(); }, 1,
         true},
        {"store level", [](DataSaver& s) { s.IncreaseStoreLevel(); }, [](DataSaver& s) { return s.GetStoreLevel(); },
         1, true},
        {"tutorial step", [](DataSaver& s) { s.IncreaseTutorialStep(); },
         [](DataSaver& s) { return s.GetTutorialStep(); }, 1, true},
        {"game runs", [](DataSaver& s) { s.IncreaseGameRuns(); }, [](DataSaver& s) { return s.GetGameRuns(); }, 1,
         true},
        {"enlargements", [](DataSaver& s) { s.IncreaseStoreEnlargements(); },
         [](DataSaver& s) { return s.GetStoreEnlargements(); }, 1, true},
        {"review asks ride along", [](DataSaver& s) { s.IncreaseReviewAsks(); },
         [](DataSaver& s) { return s.GetReviewAsks(); }, 1, false},
        {"experience saved", [](DataSaver& s) { s.IncreaseExperience(true); },
         [](DataSaver& s) { return s.GetExperience(); }, 1, true},
        {"experience riding along", [](DataSaver& s) { s.IncreaseExperience(4, false); },
         [](DataSaver& s) { return s.GetExperience(); }, 5, false},
        {"orders done", [](DataSaver& s) { s.IncreaseOrders(3); }, [](DataSaver& s) { return s.GetOrdersDone(); }, 3,
         true},
        {"designs done, added when absent", [](DataSaver& s) { s.IncreaseDoneDesignsOrdersCount(); },
         [](DataSaver& s) { return s.GetDoneDesignsCount(); }, 1, false},
        {"conversion value, saved on request", [](DataSaver& s) { s.SetConversionValue(6, true); },
         [](DataSaver& s) { return s.GetConversionValue(); }, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = DataSaver::GetLastSaveIndex();
        c.change(*saver);
        EXPECT_EQ(c.read(*saver), c.value);
        // Inequality is enough here, as a single save moves the index by one and cannot wrap back
        // to the same number.
        EXPECT_EQ(DataSaver::GetLastSaveIndex() != before, c.saves);
    }
}

// Saved counters at the ends of the int range are held there: adding to them is no overflow
// (the sanitizer build stops on one).
TEST_F(DataSaverValues, CountersHoldAtTheEndsOfTheIntRange) {
    struct Case {
        const char* name;
        const char* table;
        const char* key;
        // The value placed in the save before the change, at or next to an end of the range.
        int32_t saved;
        void (*change)(DataSaver&);
        int (*read)(DataSaver&);
        int value;
    };
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    // The case starting at top - 1 and adding 1 must land exactly on top, which shows that the
    // limit does not cut in one step early. Adding 3 to top, or -1 to bottom, must leave the value
    // where it was.
    const Case cases[] = {
        {"orders done at the top", "Orders", "DoneOrders", top, [](DataSaver& s) { s.IncreaseOrders(3); },
         [](DataSaver& s) { return s.GetOrdersDone(); }, top},
        {"orders done near the top", "Orders", "DoneOrders", top - 1, [](DataSaver& s) { s.IncreaseOrders(1); },
         [](DataSaver& s) { return s.GetOrdersDone(); }, top},
        {"orders done taken below the bottom", "Orders", "DoneOrders", bottom,
         [](DataSaver& s) { s.IncreaseOrders(-1); }, [](DataSaver& s) { return s.GetOrdersDone(); }, bottom},
        {"designs done at the top", "PlayerData", "DoneDesignsCount", top,
         [](DataSaver& s) { s.IncreaseDoneDesignsOrdersCount(); }, [](DataSaver& s) { return s.GetDoneDesignsCount(); },
         top},
        {"checkouts at the top", "PlayerData", "Checkouts", top, [](DataSaver& s) { s.IncreaseCheckouts(); },
         [](DataSaver& s) { return s.GetCheckouts(); }, top},
        {"store level at the top", "PlayerData", "StoreLevel", top, [](DataSaver& s) { s.IncreaseStoreLevel(); },
         [](DataSaver& s) { return s.GetStoreLevel(); }, top},
        {"experience at the bottom taken lower", "PlayerData", "Experience", bottom,
         [](DataSaver& s) { s.IncreaseExperience(-1, false); }, [](DataSaver& s) { return s.GetExperience(); },
         bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = c.table;
        // The two tables used here name their inner entry differently: Orders holds Orders, and
        // PlayerData holds Player.
        const std::string field = table == "Orders" ? "Orders" : "Player";
        // Set changes an entry that is already there and returns false otherwise; Add then creates
        // it. The designs counter needs this, as it can be absent from a save until it is first
        // increased.
        if (!saver->data.Set(table, field, c.key, c.saved)) {
            saver->data.Add(table, field, c.key, c.saved);
        }
        c.change(*saver);
        EXPECT_EQ(c.read(*saver), c.value);
    }
}

// A missing value is handled in different ways: the conversion value is added as 0, the income
// bonus is returned as a default without being stored, and quests and settings get a default
// record on first read.
TEST_F(DataSaverValues, ValuesWithFallbacks) {
    saver->data.Remove("PlayerData", "Player", "ConversionV");
    // This read has to come before the Exists check, because it is the getter that puts the entry
    // back.
    EXPECT_EQ(saver->GetConversionValue(), 0);
    EXPECT_TRUE(saver->data.Exists("PlayerData", "Player", "ConversionV")) << "added as 0";

    const IncomeBonusDatabox bonus = saver->GetIncomeBonusData();
    EXPECT_EQ(bonus.BonusEndDate.ticks, 0);
    EXPECT_EQ(bonus.BonusPercentage, 0.0f);
    // Reading the bonus must leave the save untouched, so an absent INCOME_BONUS keeps meaning
    // that no bonus was set.
    EXPECT_FALSE(saver->data.Exists("PlayerData", "Player", "INCOME_BONUS")) << "not stored";

    EXPECT_EQ(saver->GetQuestsData().ActiveQuestId, "");
    EXPECT_TRUE(saver->data.Exists("PlayerData", "Player", "QUESTS")) << "an empty record is added";
    // The progress is given as the integer 3 but held as a float, hence the comparison with 3.0f
    // below.
    saver->SetQuestsData(QuestDatabox("quest_2", 3, "quest_1"));
    EXPECT_EQ(saver->GetQuestsData().QuestProgress, 3.0f);
    EXPECT_EQ(saver->GetQuestsData().LastCompletedQuestId, "quest_1");

    // The settings setters need the record that the first getter creates.
    engine::LogCapture log;
    // No getter has run yet, so there is no record to change: the call logs the missing entry and
    // its value is lost. HasMusicOff below then creates the default record and still answers
    // false.
    saver->SetMusicOff(true);
    EXPECT_TRUE(log.Contains("DATA SAVER : the save has no PlayerData/Player/Settings"));
    EXPECT_FALSE(saver->HasMusicOff());
    EXPECT_FALSE(saver->HasSoundOff());
    EXPECT_FALSE(saver->HasDoubleJoystick());
    EXPECT_FALSE(saver->HasLowerResolution());
    EXPECT_EQ(saver->GetRotationSensitivity(), 1.0f);
    // The same call works now that the record exists. The checks follow after the last setter, so
    // they also show that setting one option does not reset another.
    saver->SetMusicOff(true);
    saver->SetSfxOff(true);
    saver->SetDoubleJoystick(true);
    saver->SetLowerResolution(true);
    saver->SetRotationSensitivity(2.5f);
    EXPECT_TRUE(saver->HasMusicOff() && saver->HasSoundOff() && saver->HasDoubleJoystick() &&
                saver->HasLowerResolution());
    EXPECT_EQ(saver->GetRotationSensitivity(), 2.5f);
}

// Prices are kept as text in a dictionary whose keys are the ids written as decimal strings, so
// product 12 is found under "12". The decimal sign is a point.
TEST_F(DataSaverValues, PricesAreInvariantText) {
    saver->SetProductPrice(12, 2.5f);
    EXPECT_EQ(saver->data.Get<engine::StringDictionary>("PlayerData", "Player", "ProductPrices")->at("12"), "2.5");
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), 1) << "saved at once";
    // 0.1 has no exact binary form, so the exact comparison on the next line holds just when the
    // text carries enough digits to give back the same float.
    saver->SetProductPrice(12, 0.1f);
    EXPECT_EQ(saver->GetProductPrice(12), 0.1f);
    // A reference into the save itself: the edits below change what GetHairstylePrice reads,
    // without going through the setter and its formatting.
    auto& prices = *saver->data.Get<engine::StringDictionary>("PlayerData", "Player", "HairstylesPrices");
    // Blanks around the number are accepted, and so is an exponent: "1e3" reads as 1000.
    prices["3"] = " 4.75 ";
    prices["4"] = "abc";
    prices["5"] = "1e3";
    EXPECT_EQ(saver->GetHairstylePrice(3), 4.75f);
    EXPECT_EQ(saver->GetHairstylePrice(4), 0.0f) << "unparsable reads as 0";
    EXPECT_EQ(saver->GetHairstylePrice(5), 1000.0f);
    EXPECT_EQ(saver->GetHairstylePrice(6), 0.0f) << "absent reads as 0";
    saver->SetHairstylePrice(6, 19.99f);
    EXPECT_EQ(saver->GetHairstylePrice(6), 19.99f);
}

// The four unlock lists follow the same rules, so one loop checks each through its own setter,
// query and getter.
TEST_F(DataSaverValues, UnlockListsKeepEachIdOnceAndAlwaysSave) {
    struct List {
        std::function<void(DataSaver&, int)> set;
        std::function<bool(DataSaver&, int)> is;
        std::function<std::vector<int>(DataSaver&)> get;
    };
    const List lists[] = {
        {[](DataSaver& s, int id) { s.SetLicenseUnlocked(id); }, [](DataSaver& s, int id) { return s.IsLicenseUnlocked(id); },
         [](DataSaver& s) { return s.GetUnlockedLicenses(); }},
        {[](DataSaver& s, int id) { s.SetHairstylesLicenseUnlocked(id); },
         [](DataSaver& s, int id) { return s.IsHairstylesLicenseUnlocked(id); },
         [](DataSaver& s) { return s.GetUnlockedHairstylesLicenses(); }},
        {[](DataSaver& s, int id) { s.SetWallPaintsLicenseUnlocked(id); },
         [](DataSaver& s, int id) { return s.IsWallPaintsLicenseUnlocked(id); },
         [](DataSaver& s) { return s.GetUnlockedWallPaintsLicenses(); }},
        {[](DataSaver& s, int id) { s.SetFloorTexturesLicenseUnlocked(id); },
         [](DataSaver& s, int id) { return s.IsFloorTexturesLicenseUnlocked(id); },
         [](DataSaver& s) { return s.GetUnlockedFloorTextureLicenses(); }},
    };
    for (const List& l : lists) {
        // The lists do not all start empty: wall paints ship with 100 and floor textures with 200,
        // so the expectation is built on whatever is there.
        const std::vector<int> shipped = l.get(*saver);
        EXPECT_FALSE(l.is(*saver, 4));
        l.set(*saver, 4);
        l.set(*saver, 2);
        // Read after the first two unlocks, so the difference can come just from repeating id 4,
        // which leaves the list as it was.
        const int before = DataSaver::GetLastSaveIndex();
        l.set(*saver, 4);
        EXPECT_NE(DataSaver::GetLastSaveIndex(), before) << "saved even when already unlocked";
        std::vector<int> expected = shipped;
        // New ids go to the end in the order they were unlocked, without sorting, and the repeated
        // 4 adds nothing. Wall paints therefore end as 100, 4, 2.
        expected.insert(expected.end(), {4, 2});
        EXPECT_EQ(l.get(*saver), expected);
        EXPECT_TRUE(l.is(*saver, 2));
    }
}

// Times are kept as instants, independent of the local offset. Suppose the game closes at 10:00
// UTC with an offset of 120 minutes: a bonus of one hour ends at 13:00 local time, which is 11:00
// UTC. Read as local time under the later offset of 60 minutes, 13:00 would become 12:00 UTC and
// the bonus would last an hour too long.
TEST_F(DataSaverValues, CloseTimeAndIncomeBonusSurviveADaylightSavingChange) {
    engine::Clock::SetUtcOffsetMinutes(120);
    saver->SaveExitTime();
    // Taken with no Advance since SaveExitTime, so it names the same instant as the stored close
    // time and can be compared exactly.
    const engine::DateTime closed = engine::Clock::UtcNow();
    const engine::DateTime bonusEnd = engine::Clock::Now().AddSeconds(3600.0); // a local date, as the offer makes it
    saver->SetIncomeBonus(bonusEnd, 25.0f);

    // The clocks go back an hour while the game is away for ten minutes.
    engine::Clock::SetUtcOffsetMinutes(60);
    engine::Clock::Advance(600.0);
    EXPECT_EQ(saver->GetLastCloseTime(), closed);
    EXPECT_EQ(saver->GetLastCloseTime().kind, engine::DateTimeKind::Utc);
    // Ten minutes away must count as 600 seconds. If local times were subtracted, the hour put
    // back would make the difference negative.
    EXPECT_DOUBLE_EQ(engine::Clock::UtcNow().SecondsSince(saver->GetLastCloseTime()), 600.0);
    const IncomeBonusDatabox bonus = saver->GetIncomeBonusData();
    // The end is compared with the UTC close time plus 3600 seconds, not with bonusEnd, which was
    // made under the old offset.
    EXPECT_EQ(bonus.BonusEndDate, closed.AddSeconds(3600.0));
    EXPECT_EQ(bonus.BonusPercentage, 25.0f);

    // The close time is stored as text. Empty text, text that is no number and a negative number
    // all fall back to the current time, so the time spent away comes out as zero.
    for (const char* text : {"", "not a number", "-1"}) {
        saver->data.Set("PlayerData", "Player", "LastCloseTime", std::string(text));
        EXPECT_EQ(saver->GetLastCloseTime(), engine::Clock::UtcNow()) << "'" << text << "' reads as now";
    }
}

// While the world is being built, the store's lists are still empty although the save has content.
// Writing them then would wipe the player's cardboxes, orders and services, so such calls are
// refused.
TEST_F(DataSaverValues, LiveListsAreNotOverwrittenBeforeTheWorldIsBuilt) {
    // The flag must be set for these first lists to be accepted. They are forced, so they are in
    // the written save that the next Load reads.
    saver->SetWorldBuilt(true);
    saver->SaveCardboxes({CardboxDatabox(ProductType::Furniture, 7, 1, 1, 2, 3, 0, 90, 0)}, true);
    saver->SaveOrders({CartEntryRecord{ProductType::StoreProduct, 5, 40.0f, 2}}, true);
    saver->SaveActiveStoreServices({ActiveStoreServiceDatabox("cleaner", {1, 100.0f}, {3, 200.0f})}, true);

    NewWorld();
    // Switched off again before loading, in the same order as in SetUp.
    engine::Platform::SetNetworkReachable(false);
    Load();
    // The flag belongs to the running game and is not carried over by the save, so it is false
    // again after loading.
    ASSERT_FALSE(saver->IsWorldBuilt());
    engine::LogCapture log;
    const int before = DataSaver::GetLastSaveIndex();
    // What the still-empty store would hand over during the build.
    saver->SaveCardboxes({}, true);
    saver->SaveOrders({}, true);
    // The refusal does not depend on the force argument: this unforced call is logged and dropped
    // like the two forced ones before it.
    saver->SaveActiveStoreServices({}, false);
    EXPECT_EQ(log.Count("not saved before the world is built"), 3);
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), before);
    EXPECT_EQ(saver->LoadCardboxes().size(), 1u);
    EXPECT_EQ(saver->LoadOrders().size(), 1u);
    EXPECT_EQ(saver->LoadActiveStoreServices().size(), 1u);

    saver->SetWorldBuilt(true);
    // Once the world is built, an empty list is a real state of the store and does delete the
    // stored boxes.
    saver->SaveCardboxes({}, true);
    EXPECT_TRUE(saver->LoadCardboxes().empty());
    EXPECT_EQ(*saver->data.Get<int32_t>("Cardboxes", "Cardboxes", "CardboxNumber"), 0);
    // The one value left is CardboxNumber itself.
    EXPECT_EQ(saver->data.Values("Cardboxes", "Cardboxes")->size(), 1u) << "no Cardbox_ records left";
}

TEST_F(DataSaverValues, RewrittenListsKeepTheirOrder) {
    saver->SetWorldBuilt(true);
    std::vector<CardboxDatabox> boxes;
    std::vector<CartEntryRecord> orders;
    std::vector<ActiveStoreServiceDatabox> services;
    for (int i = 0; i < 3; ++i) {
        // The fields are derived from i so that a mixed-up order shows: box 2 gets 10 - 2 = 8
        // products and a y rotation of 45 * 2 = 90.
        boxes.emplace_back(ProductType::StoreProduct, i, 10 - i, float(i), 0.5f, -1.0f, 0.0f, 45.0f * i, 0.0f);
        orders.push_back({ProductType::Furniture, 20 + i, 12.5f * i, i + 1});
        services.emplace_back("s" + std::to_string(i), GameTimeSpan(i, 1.5f), GameTimeSpan(i + 2, 0.25f));
    }
    saver->SaveCardboxes(boxes, false);
    saver->SaveOrders(orders, false);
    saver->SaveActiveStoreServices(services, false);
    // An unforced call just sets this mark. It is checked before the forced save that follows.
    EXPECT_TRUE(saver->needSave) << "unforced: marked";
    // Three orders are replaced by one, which moves from Order_2 to Order_0. The records beyond
    // the new length must go as well, or old orders would stay behind in the save.
    saver->SaveOrders({orders[2]}, true);
    ASSERT_EQ(saver->LoadOrders().size(), 1u);
    EXPECT_EQ(saver->LoadOrders()[0].productId, 22);
    EXPECT_FALSE(saver->data.Exists("Orders", "OrdersList", "Order_1"));

    const auto loadedBoxes = saver->LoadCardboxes();
    ASSERT_EQ(loadedBoxes.size(), 3u);
    EXPECT_EQ(loadedBoxes[2].ProductsNumber, 8);
    EXPECT_EQ(loadedBoxes[2].Rotation.y, 90.0f);
    const auto loadedServices = saver->LoadActiveStoreServices();
    ASSERT_EQ(loadedServices.size(), 3u);
    EXPECT_EQ(loadedServices[1].ServiceID, "s1");
    EXPECT_EQ(loadedServices[1].End.Day, 3);
    EXPECT_EQ(loadedServices[1].End.DayTime, 0.25f);

    // This drops the entry with the count while the service records stay in
    // ActiveStoreServicesList. Loading goes by the count, so it finds nothing.
    saver->data.RemoveEntry("StoreServices", "StoreServices");
    EXPECT_TRUE(saver->LoadActiveStoreServices().empty()) << "no count, no services";
    // With the count and the first record both gone, the next save has to create them anew instead
    // of relying on entries being there.
    saver->data.Remove("StoreServices", "ActiveStoreServicesList", "ActiveStoreService_0");
    saver->SaveActiveStoreServices(services, false);
    saver->data.Remove("StoreServices", "ActiveStoreServicesList", "ActiveStoreService_1");
    // The count still says 3, so loading tries all three slots and passes over the missing middle
    // one.
    EXPECT_EQ(saver->LoadActiveStoreServices().size(), 2u) << "an absent record is skipped";
}

// Stock is kept as one line per item id. Adding to a known id raises its count, and a line whose
// count would fall to zero or below is removed.
TEST_F(DataSaverValues, WarehouseLinesAddUpAndGoAwayAtZero) {
    EXPECT_TRUE(saver->GetWarehouseProducts().empty());
    // Checked after the first read: asking for the products leaves a Warehouse table in the save
    // even when there is nothing in stock.
    EXPECT_TRUE(saver->data.TableExists("Warehouse"));
    saver->AddWarehouseProduct(5, 3);
    saver->AddWarehouseProduct(9, 1);
    saver->AddWarehouseProduct(5, 4);
    saver->AddWarehouseFurniture(2, 1);
    auto products = saver->GetWarehouseProducts();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].ProductId, 5);
    // 3 and 4 are added up in the line made by the first call, which keeps its place ahead of
    // product 9.
    EXPECT_EQ(products[0].ProductCount, 7);
    saver->RemoveWarehouseProduct(5, 2);
    EXPECT_EQ(saver->GetWarehouseProducts()[0].ProductCount, 5);
    saver->RemoveWarehouseProduct(5, 9);
    EXPECT_EQ(saver->GetWarehouseProducts().size(), 1u) << "removing more than stored removes the line";
    // Product 42 has no line, and removing it changes nothing.
    saver->RemoveWarehouseProduct(42, 1);
    EXPECT_EQ(saver->GetWarehouseProducts().size(), 1u);
    EXPECT_EQ(saver->GetWarehouseFurniture()[0].ProductId, 2);
    // The key comes from the item id, unlike the slotted tables, where it comes from the position.
    EXPECT_TRUE(saver->data.Exists("Warehouse", "WarehouseFurniture", "Furniture_2"));
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), 0) << "the warehouse never saves";
}

// The three slotted tables share their rules; each case runs on one of them.
struct SlottedKind {
    const char* name;
    const char* table;
    const char* countKey;
    const char* prefix;
    // An id of -1 asks for a new slot; another id refreshes the record in that slot. The return
    // value is the slot used, which the caller has to keep as the piece's id.
    int (*save)(DataSaver&, int id, int type, glm::vec3 pos);
    // Deletes the record in slot id and closes the gap. The callback is told the old and new slot
    // of a record about to move and answers whether a live piece took the new number.
    bool (*remove)(DataSaver&, int id, const DataSaver::Renumber&);
    // Type ids in the order the records load, which is slot order, so one comparison shows which
    // piece sits where.
    std::vector<int> (*types)(DataSaver&);
};

const SlottedKind kinds[] = {
    {"decorations", "Decoration", "DecorationNumber", "Decoration_",
     [](DataSaver& s, int id, int type, glm::vec3 pos) { return s.SaveDecoration(DecorationDatabox(id, type, pos, {}), false); },
     [](DataSaver& s, int id, const DataSaver::Renumber& r) { return s.RemoveDecoration(id, false, r); },
     [](DataSaver& s) {
         std::vector<int> t;
         for (const auto& r : s.DecorationsToLoad()) t.push_back(r.FurnitureTypeId);
         return t;
     }},
    {"job chairs", "OtherFurniture", "OtherFurnitureNumber", "OtherFurniture_",
     [](DataSaver& s, int id, int type, glm::vec3 pos) { return s.SaveOtherFurniture(FurnitureDatabox(id, type, pos, {}), false); },
     [](DataSaver& s, int id, const DataSaver::Renumber& r) { return s.RemoveOtherFurniture(id, false, r); },
     [](DataSaver& s) {
         std::vector<int> t;
         for (const auto& r : s.OtherFurnitureToLoad()) t.push_back(r.FurnitureTypeId);
         return t;
     }},
    {"shelving units", "Shelves", "ShelvesNumber", "Shelf_",
     [](DataSaver& s, int id, int type, glm::vec3 pos) {
         ShelfDatabox shelf(id, type, pos.x, pos.y, pos.z, 0, 0, 0);
         // The unit carries a product line, so the record that moves between slots has a nested
         // list in it.
         shelf.AddProduct(type, 1, 0);
         return s.SaveShelf(shelf, false);
     },
     [](DataSaver& s, int id, const DataSaver::Renumber& r) { return s.RemoveShelf(id, false, r); },
     [](DataSaver& s) {
         std::vector<int> t;
         for (const auto& r : s.LoadShelves()) t.push_back(r.FurnitureTypeId);
         return t;
     }},
};

// The live pieces of the store, by type id: each holds its furnitureId.
struct LivePieces {
    // Maps type id to current slot. The tests give each piece its own type, so the type identifies
    // a piece while its slot changes.
    std::map<int, int> idOfType;
    // The returned callback points back to this object, so the object must outlive the removal
    // that uses it.
    DataSaver::Renumber Renumber() {
        return [this](int oldSlot, int newSlot) {
            for (auto& [type, id] : idOfType) {
                // Stops at the first match, since two live pieces never share a slot. Going on
                // could renumber a second piece by mistake.
                if (id == oldSlot) {
                    id = newSlot;
                    return true;
                }
            }
            // No live piece holds this slot. The answer tells the removal to leave the record
            // where it is.
            return false;
        };
    }
};

TEST_F(DataSaverValues, RemovingAPieceRenumbersTheLaterOnesInEveryTable) {
    for (const SlottedKind& k : kinds) {
        SCOPED_TRACE(k.name);
        LivePieces live;
        for (int type = 10; type < 14; ++type) {
            // Types 10, 11, 12 and 13 take slots 0, 1, 2 and 3, as each kind starts with an empty
            // table.
            live.idOfType[type] = k.save(*saver, -1, type, {float(type), 0, 0});
        }
        EXPECT_EQ(live.idOfType[13], 3);
        const int before = DataSaver::GetLastSaveIndex();
        live.idOfType.erase(11); // the store drops the packed piece first
        // Slot 1 is freed, so type 12 moves from 2 to 1 and type 13 from 3 to 2. Were type 11
        // still listed, two live pieces would hold slot 1 afterwards.
        ASSERT_TRUE(k.remove(*saver, 1, live.Renumber()));
        EXPECT_NE(DataSaver::GetLastSaveIndex(), before) << "saved at once although not forced";
        EXPECT_EQ(*saver->data.Get<int32_t>(k.table, k.table, k.countKey), 3);
        EXPECT_EQ(k.types(*saver), (std::vector<int>{10, 12, 13}));
        EXPECT_EQ(live.idOfType[12], 1);
        EXPECT_EQ(live.idOfType[13], 2);
        const auto* moved = saver->data.Get<engine::SaveRecord>(k.table, k.table, std::string(k.prefix) + "2");
        ASSERT_TRUE(moved);
        // The index inside the record has to follow the key. A record under slot 2 that still said
        // 3 would give its piece the wrong slot on the next load.
        EXPECT_EQ(*moved->Find("FurnitureIndex")->As<int32_t>(), 2);

        // A moved piece saves into its new slot; a new one takes the next.
        EXPECT_EQ(k.save(*saver, live.idOfType[13], 13, {5, 5, 5}), 2);
        EXPECT_EQ(k.save(*saver, -1, 14, {}), 3);
        // A slot of -1 or one past the end has no record, so the removal reports false.
        EXPECT_FALSE(k.remove(*saver, -1, live.Renumber()));
        EXPECT_FALSE(k.remove(*saver, 9, live.Renumber()));
    }
}

// A record may not move unless its live piece learns the new slot. Otherwise the carried piece
// would keep the old number and later write over another piece's record.
TEST_F(DataSaverValues, ARecordMovesOnlyWithItsLivePieceAndAStaleSlotDoesNotCrash) {
    for (const SlottedKind& k : kinds) {
        SCOPED_TRACE(k.name);
        LivePieces live;
        for (int type = 10; type < 14; ++type) {
            live.idOfType[type] = k.save(*saver, -1, type, {});
        }
        // The piece in slot 2 is not in the store's lists (it is being carried).
        const int carried = live.idOfType[12];
        live.idOfType.erase(12);
        live.idOfType.erase(10);
        // Slot 0 is freed. Type 11 moves from 1 to 0. Type 12 in slot 2 has no live piece, so the
        // callback refuses and it stays. Type 13 then moves from 3 to 1, which leaves slots 0, 1
        // and 2 filled.
        ASSERT_TRUE(k.remove(*saver, 0, live.Renumber()));
        EXPECT_EQ(live.idOfType[11], 0);
        EXPECT_EQ(live.idOfType[13], 1) << "takes the lowest free slot";
        EXPECT_EQ(*saver->data.Get<int32_t>(k.table, k.table, k.countKey), 3) << "slot 2 still holds the carried piece";
        EXPECT_EQ(k.types(*saver), (std::vector<int>{11, 13, 12}));

        // The carried piece is put down: its own record is refreshed.
        engine::LogCapture log;
        // Slot 2 was never given away, so the number the piece kept while it was carried is still
        // right.
        EXPECT_EQ(k.save(*saver, carried, 12, {7, 0, 7}), carried);
        EXPECT_EQ(log.Count("has no record"), 0);

        // A piece holding a slot without a record is saved afresh instead of failing.
        EXPECT_EQ(k.save(*saver, 40, 15, {}), 3);
        EXPECT_TRUE(log.Contains(std::string(k.prefix) + "40 has no record"));
        EXPECT_EQ(k.types(*saver), (std::vector<int>{11, 13, 12, 15}));
    }
}

// Saving with a known slot updates the record in place. Position is taken over for the three
// kinds, but a new type id is accepted just for other furniture.
TEST_F(DataSaverValues, SavedPiecesRefreshTheirRecords) {
    engine::LogCapture log;
    const int chair = saver->SaveOtherFurniture(FurnitureDatabox(-1, 3, {1, 0, 1}, {0, 90, 0}), true);
    EXPECT_TRUE(log.Contains("otherFurnitureNumber: OtherFurnitureNumber"));
    EXPECT_TRUE(log.Contains("key: OtherFurniture_0"));
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), 1) << "forced";
    saver->SaveOtherFurniture(FurnitureDatabox(chair, 4, {2, 0, 2}, {0, 180, 0}), false);
    EXPECT_EQ(saver->OtherFurnitureToLoad()[0].FurnitureTypeId, 4) << "other furniture refreshes its type";
    EXPECT_EQ(saver->OtherFurnitureToLoad()[0].FurnitureRotation.y, 180.0f);

    const int deco = saver->SaveDecoration(DecorationDatabox(-1, 3, {1, 0, 1}, {}), false);
    saver->SaveDecoration(DecorationDatabox(deco, 99, {3, 0, 3}, {}), false);
    EXPECT_EQ(saver->DecorationsToLoad()[0].FurnitureTypeId, 3) << "a decoration keeps its type";
    EXPECT_EQ(saver->DecorationsToLoad()[0].FurniturePosition.x, 3.0f);

    // Shelves 0 and 2 hold products, shelf 1 is empty.
    ShelfDatabox cupboard(-1, 8, 1, 2, 3, 0, 90, 0);
    cupboard.AddProduct(31, 6, 0);
    cupboard.AddProduct(0, 0, 1);
    cupboard.AddProduct(32, 2, 2);
    const int shelf = saver->SaveShelf(cupboard, false);
    ShelfDatabox saved = saver->LoadShelves()[0];
    // The empty line is left out when saved, so positions in Products no longer match shelves.
    // shelfIndex has to be used instead: the second entry belongs to shelf 2.
    ASSERT_EQ(saved.Products.size(), 2u);
    EXPECT_EQ(saved.Products[0].shelfIndex, 0);
    EXPECT_EQ(saved.Products[1].shelfIndex, 2);
    EXPECT_EQ(saved.Products[1].productDataId, 32);
    EXPECT_EQ(saved.pid, "0");

    // The same slot, now without products and with type 77. The old product lines must not
    // survive, while the stored type 8 does.
    ShelfDatabox emptied(shelf, 77, 4, 2, 3, 0, 0, 0);
    saver->SaveShelf(emptied, false);
    saved = saver->LoadShelves()[0];
    EXPECT_TRUE(saved.Products.empty()) << "the product list is rewritten";
    EXPECT_EQ(saved.FurnitureTypeId, 8) << "a shelving unit keeps its type";
    EXPECT_EQ(saved.FurniturePosition.x, 4.0f);
}

// Fractions such as 40.1f and 0.3f are compared exactly, so a format that drops digits on the way
// to storage or JSON and back fails here.
TEST_F(DataSaverValues, EveryRecordKindRoundTripsThroughASaveAndTheCloudJson) {
    // Without this, the cardbox, order and service lists below would be refused and missing from
    // the comparison.
    saver->SetWorldBuilt(true);
    saver->SaveCardboxes({CardboxDatabox(ProductType::Furniture, 7, 1, 1.25f, 2, 3, 0, 90.5f, 0)}, false);
    saver->SaveOrders({CartEntryRecord{ProductType::StoreProduct, 5, 40.1f, 2}}, false);
    saver->SaveActiveStoreServices({ActiveStoreServiceDatabox("cleaner", {1, 100.3f}, {3, 200.0f})}, false);
    ShelfDatabox shelf(-1, 8, 1, 2, 3, 0, 90, 0);
    shelf.AddProduct(31, 6, 0);
    saver->SaveShelf(shelf, false);
    saver->SaveDecoration(DecorationDatabox(-1, 3, {0.1f, 0.2f, 0.3f}, {0, 45, 0}), false);
    saver->SaveOtherFurniture(FurnitureDatabox(-1, 4, {1, 0, 1}, {0, 0, 0}), false);
    saver->AddWarehouseProduct(5, 3);
    saver->AddWarehouseFurniture(6, 1);
    // Called for its side effect: the first read creates the settings record that the setter on
    // the next line needs.
    saver->GetRotationSensitivity();
    saver->SetRotationSensitivity(0.7f);
    saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(60), 12.5f);
    saver->SetQuestsData(QuestDatabox("q", 2, "p"));
    saver->SetDayTime(30000.5f);
    saver->SetDayNumber(4);
    saver->SaveExitTime();
    saver->data.Add("PlayerData", "Player", "Monster", engine::ToRecord(MonsterCardDatabox(3, 4)));
    saver->SaveData();
    // A copy taken before NewWorld, as the reference for both the reloaded save and the JSON one.
    const engine::SaveDatabase written = saver->data;

    NewWorld();
    engine::Platform::SetNetworkReachable(false);
    Load();
    // Compares the whole content, so loading must neither lose an entry nor add one.
    EXPECT_EQ(saver->data, written);
    // Starts empty, so whatever it holds after the import came from the JSON text.
    engine::SaveDatabase viaJson;
    ASSERT_TRUE(viaJson.ImportJson(saver->data.ExportJson()));
    EXPECT_EQ(viaJson, written);

    // Equal data does not yet show that records turn into the right fields, so the values are also
    // read through the getters.
    EXPECT_EQ(saver->LoadCardboxes()[0].Position.x, 1.25f);
    EXPECT_EQ(saver->LoadCardboxes()[0].ProductType, ProductType::Furniture);
    EXPECT_EQ(saver->LoadOrders()[0].remainingOrderTime, 40.1f);
    EXPECT_EQ(saver->LoadActiveStoreServices()[0].Start.DayTime, 100.3f);
    EXPECT_EQ(saver->LoadShelves()[0].Products[0].productCount, 6);
    EXPECT_EQ(saver->DecorationsToLoad()[0].FurniturePosition.z, 0.3f);
    EXPECT_EQ(saver->OtherFurnitureToLoad()[0].FurnitureTypeId, 4);
    EXPECT_EQ(saver->GetWarehouseFurniture()[0].ProductId, 6);
    EXPECT_EQ(saver->GetRotationSensitivity(), 0.7f);
    EXPECT_EQ(saver->GetIncomeBonusData().BonusPercentage, 12.5f);
    EXPECT_EQ(saver->GetQuestsData().ActiveQuestId, "q");
    EXPECT_EQ(saver->GetDayTime(), 30000.5f);
    EXPECT_EQ(saver->GetDayNumber(), 4);
    EXPECT_EQ(engine::FromRecordOrDefault<MonsterCardDatabox>(
                  *saver->data.Get<engine::SaveRecord>("PlayerData", "Player", "Monster"))
                  .ToString(),
              "MonsterId: 3, Count: 4");
}

// Works on the record types alone, with no fixture and no loaded save.
TEST(SaveRecords, Defaults) {
    // The default constructor and the one with values must agree on the parts neither is given: no
    // products, and "0" in the three text fields.
    for (const ShelfDatabox& shelf : {ShelfDatabox(), ShelfDatabox(2, 5, 1, 2, 3, 4, 5, 6)}) {
        EXPECT_TRUE(shelf.Products.empty());
        EXPECT_EQ(shelf.pid, "0");
        EXPECT_EQ(shelf.pcount, "0");
        EXPECT_EQ(shelf.shInd, "0");
    }
    EXPECT_EQ(ShelfDatabox().FurnitureIndex, 0);
    EXPECT_EQ(QuestDatabox("a", 3, "b").QuestProgress, 3.0f);
    const SettingsDatabox settings;
    EXPECT_FALSE(settings.MusicOff || settings.SfxOff || settings.DoubleJoystick || settings.LowerResolution);
    EXPECT_EQ(settings.RotationSensitivity, 1.0f);
    EXPECT_EQ(IncomeBonusDatabox().BonusEndDate.ticks, 0);
    EXPECT_EQ(SaveInfoDatabox().SaveTime.ticks, 0);
    // The numbers are all different, so swapped constructor arguments would show: 3, 4, 5 are the
    // position and 6, 7, 8 the rotation.
    const CardboxDatabox box(ProductType::Furniture, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(box.Position, glm::vec3(3, 4, 5));
    EXPECT_EQ(box.Rotation, glm::vec3(6, 7, 8));
    EXPECT_EQ(CardboxDatabox().ProductsNumber, 0);
}

} // namespace
} // namespace shopfloor::testing
