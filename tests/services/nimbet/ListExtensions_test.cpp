/*
 * Checks that RandomItem gives the element type's zero value (0, "", nullptr) for a null pointer
 * or an empty list, and otherwise draws from the whole list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "services/nimbet/ListExtensions.h"

namespace nimbet {
namespace {

TEST(ListExtensionsTest, RandomItemCoversTheListAndIsEmptyForNoList) {
    const std::vector<int>* missing = nullptr;
    EXPECT_EQ(ListExtensions::RandomItem(missing), 0);
    EXPECT_EQ(ListExtensions::RandomItem(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtensions::RandomItem(std::vector<int*>{}), nullptr);

    engine::Random::InitState(7);
    const std::vector<int> list = {10, 20, 30};
    std::set<int> seen;
    // Were the three items equally likely, 200 draws would miss a given one with odds of
    // (2/3)^200.
    for (int i = 0; i < 200; ++i) {
        const int item = ListExtensions::RandomItem(list);
        ASSERT_TRUE(item == 10 || item == 20 || item == 30);
        seen.insert(item);
    }
    EXPECT_EQ(seen.size(), 3u) << "every index, first and last included, can come up";
}

} // namespace
} // namespace nimbet
