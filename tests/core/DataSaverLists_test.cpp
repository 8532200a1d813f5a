#include "tests/core/DataSaverFixture.h"

#include <functional>
#include <string>

namespace shopfloor::testing {
namespace {

// The three rewritten lists differ only in where they keep their count and records, and in what
// a broken save makes them report; each case is one list as the store saves and loads it.
struct ListCase {
    const char* name;
    std::string table;
    std::string countKey;
    std::string listEntry;
    std::string prefix;
    std::function<void(DataSaver&, int)> save;
    std::function<size_t(DataSaver&)> load;
    // A load reports a missing count and a missing record.
    bool reportsMissing;
    // A save over a missing count puts it back; otherwise it reports it.
    bool addsMissingCount;
};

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

INSTANTIATE_TEST_SUITE_P(RewrittenLists, DataSaverLists, ::testing::Values(Cardboxes(), Orders(), Services()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shopfloor::testing
