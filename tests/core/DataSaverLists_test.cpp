/*
 * Saves cardboxes, orders and store services through the data saver, damages the records or the
 * count in memory, and checks what the next load or save returns and reports. A ListCase carries
 * the keys and the save and load calls of one list, so each parameterised test runs unchanged over
 * all three. The damage goes straight into saver->data, so no restart is needed between the save
 * and the load. Placed decorations have a test of their own near the end.
 */
#include "tests/core/DataSaverFixture.h"

#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace shopfloor::testing {
namespace {

// The three rewritten lists differ only in where they keep their count and records, and in what
// a broken save makes them report; each case is one list as the store saves and loads it.
struct ListCase {
    // Also the suffix of the generated test names, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    // The count sits in an entry named like its table, so this text gives both parts of its path,
    // as in Orders/Orders/CurrentOrders.
    std::string table;
    std::string countKey;
    // For cardboxes this equals the table, so records and count share one entry, and removing that
    // entry takes the count with it.
    std::string listEntry;
    std::string prefix;
    std::function<void(DataSaver&, int)> save;
    std::function<size_t(DataSaver&)> load;
    // A load reports a missing count and a missing record.
    bool reportsMissing;
    // A save over a missing count puts it back; otherwise it reports it.
    bool addsMissingCount;
};

// GoogleTest uses this operator to print a failing parameter; without it the output would be a
// dump of bytes.
std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.name; }

ListCase Cardboxes() {
    return {"cardboxes", "Cardboxes", "CardboxNumber", "Cardboxes", "Cardbox_",
            [](DataSaver& s, int n) {
                std::vector<CardboxDatabox> boxes;
                for (int i = 0; i < n; ++i) {
                    boxes.emplace_back(ProductType::StoreProduct, i, 3, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                }
                s.SaveCardboxes(boxes, false);
            },
            [](DataSaver& s) { return s.LoadCardboxes().size(); }, true, true};
}

ListCase Orders() {
    return {"orders", "Orders", "CurrentOrders", "OrdersList", "Order_",
            [](DataSaver& s, int n) {
                std::vector<CartEntryRecord> entries;
                for (int i = 0; i < n; ++i) {
                    entries.push_back({ProductType::StoreProduct, i, 1.0f, 1});
                }
                s.SaveOrders(entries, false);
            },
            [](DataSaver& s) { return s.LoadOrders().size(); }, true, false};
}

ListCase Services() {
    return {"services", "StoreServices", "ActiveStoreServicesNumber", "ActiveStoreServicesList", "ActiveStoreService_",
            [](DataSaver& s, int n) {
                std::vector<ActiveStoreServiceDatabox> records;
                for (int i = 0; i < n; ++i) {
                    records.emplace_back("s" + std::to_string(i), GameTimeSpan(0, 0.0f), GameTimeSpan(1, 0.0f));
                }
                s.SaveActiveStoreServices(records, false);
            },
            [](DataSaver& s) { return s.LoadActiveStoreServices().size(); }, false, true};
}

class DataSaverLists : public DataSaverTest, public ::testing::WithParamInterface<ListCase> {
protected:
    // The network goes off before the load, so that no cloud copy can take part and the fresh
    // folders give the shipped save.
    void SetUp() override {
        DataSaverTest::SetUp();
        engine::Platform::SetNetworkReachable(false);
        Load();
        saver->SetWorldBuilt(true);
    }
    static std::string Missing(const std::string& table, const std::string& entry, const std::string& key) {
        return "DATA SAVER : the save has no " + table + "/" + entry + "/" + key;
    }
};

// The gap is in the middle: of positions 0, 1 and 2 the load must still return 0 and 2, so it
// cannot stop at the first hole.
TEST_P(DataSaverLists, AMissingRecordIsSkippedAndReportedOnlyWhereTheListReportsIt) {
    const ListCase& c = GetParam();
    c.save(*saver, 3);
    ASSERT_EQ(*saver->data.Get<int32_t>(c.table, c.table, c.countKey), 3);
    ASSERT_TRUE(saver->data.Exists(c.table, c.listEntry, c.prefix + "2"));
    saver->data.Remove(c.table, c.listEntry, c.prefix + "1");
    engine::LogCapture log;
    EXPECT_EQ(c.load(*saver), 2u);
    EXPECT_EQ(log.Contains(Missing(c.table, c.listEntry, c.prefix + "1")), c.reportsMissing);
}

TEST_P(DataSaverLists, AMissingCountLoadsNothingAndIsReportedOnlyWhereTheListReportsIt) {
    const ListCase& c = GetParam();
    c.save(*saver, 2);
    saver->data.Remove(c.table, c.table, c.countKey);
    engine::LogCapture log;
    EXPECT_EQ(c.load(*saver), 0u);
    EXPECT_EQ(log.Contains(Missing(c.table, c.table, c.countKey)), c.reportsMissing);
}

TEST_P(DataSaverLists, ASaveOverAMissingCountAddsItOrReportsIt) {
    const ListCase& c = GetParam();
    c.save(*saver, 1);
    saver->data.Remove(c.table, c.table, c.countKey);
    engine::LogCapture log;
    c.save(*saver, 2);
    // The first save passed one record, so position 1 is the second save's to write.
    EXPECT_TRUE(saver->data.Exists(c.table, c.listEntry, c.prefix + "1")) << "the records are written either way";
    const int32_t* count = saver->data.Get<int32_t>(c.table, c.table, c.countKey);
    if (c.addsMissingCount) {
        ASSERT_TRUE(count);
        EXPECT_EQ(*count, 2);
        EXPECT_EQ(c.load(*saver), 2u);
    } else {
        EXPECT_FALSE(count);
        EXPECT_TRUE(log.Contains(Missing(c.table, c.table, c.countKey)));
    }
}

TEST_P(DataSaverLists, ASavedCountIsBoundedByTheRecordsTheListHolds) {
    const ListCase& c = GetParam();
    struct Shape {
        const char* name;
        int records;      // saved, then every other one removed when `gaps`
        bool gaps;
        int32_t count;    // the saved count put over them
        size_t loaded;
        int maxLines;     // of the missing-record report
    };
    // With gaps the loop fills the even positions 0 to 39,998, which is 20,000 records. A count of
    // 40,000 then leaves 20,000 odd positions to report one by one, and a count of INT_MAX may add
    // one line for the whole tail beyond the last record.
    const std::vector<Shape> shapes = {
        {"a count of INT_MAX over three records", 3, false, std::numeric_limits<int32_t>::max(), 3, 1},
        {"40,000 records, every other one missing", 40'000, true, 40'000, 20'000, 20'000},
        {"a count of INT_MAX over many gaps", 40'000, true, std::numeric_limits<int32_t>::max(), 20'000, 20'001},
    };
    // Tens of thousands of report lines: kept in the capture, not printed.
    engine::Log::SetStderr(false);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The list as a damaged save holds it: the records at every (or every other) position.
        c.save(*saver, 1);
        // Copied by value, because the entry that holds the record is removed next.
        const engine::SaveRecord record = *saver->data.Get<engine::SaveRecord>(c.table, c.listEntry, c.prefix + "0");
        saver->data.RemoveEntry(c.table, c.listEntry);
        for (int i = 0; i < shape.records; i += shape.gaps ? 2 : 1) {
            saver->data.Add(c.table, c.listEntry, c.prefix + std::to_string(i), record);
        }
        // For orders and services the count outlives RemoveEntry, since it sits in another entry,
        // so it is taken out here before the new one is added.
        saver->data.Remove(c.table, c.table, c.countKey);
        saver->data.Add(c.table, c.table, c.countKey, shape.count);
        engine::LogCapture log;
        // A count walked one by one, or a report searched from its start, would not end within
        // the suite's time limit.
        EXPECT_EQ(c.load(*saver), shape.loaded);
        const int lines = log.Count("DATA SAVER : the save has no " + c.table + "/" + c.listEntry + "/");
        EXPECT_LE(lines, c.reportsMissing ? shape.maxLines : 0);
        EXPECT_EQ(lines > 0, c.reportsMissing);
    }
    // The switch is static, so later tests would otherwise stay silent on stderr too.
    engine::Log::SetStderr(true);
}

TEST_F(DataSaverTest, APlacedFurnitureCountFarBeyondItsRecordsLoadsTheRecordsAtOnce) {
    engine::Platform::SetNetworkReachable(false);
    Load();
    for (int i = 0; i < 3; ++i) {
        // Given as -1, the index is chosen by the saver: the three decorations land in slots 0, 1
        // and 2 with types 10, 11 and 12.
        saver->SaveDecoration(DecorationDatabox(-1, 10 + i, glm::vec3(0.0f), glm::vec3(0.0f)), false);
    }
    saver->data.Remove("Decoration", "Decoration", "Decoration_1");
    *saver->data.Get<int32_t>("Decoration", "Decoration", "DecorationNumber") = std::numeric_limits<int32_t>::max();
    engine::LogCapture log;
    const std::vector<DecorationDatabox> loaded = saver->DecorationsToLoad();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].FurnitureTypeId, 10);
    EXPECT_EQ(loaded[1].FurnitureTypeId, 12);
    EXPECT_TRUE(log.Contains("DATA SAVER : Decoration holds no record in slot 1; skipped"));
    // A count of 2147483647 ends at slot 2147483646; the tail from slot 3 on is reported as one
    // range, which keeps the total at two lines.
    EXPECT_TRUE(log.Contains("DATA SAVER : Decoration holds no records in slots 3 to 2147483646; skipped"));
    EXPECT_EQ(log.Count("DATA SAVER : Decoration holds no"), 2);
}

INSTANTIATE_TEST_SUITE_P(RewrittenLists, DataSaverLists, ::testing::Values(Cardboxes(), Orders(), Services()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shopfloor::testing
