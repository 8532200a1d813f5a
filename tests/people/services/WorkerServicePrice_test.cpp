/*
 * Checks the arithmetic of a hire's price and of its premium part on bare service objects, with no
 * world or save behind them.
 */
#include <gtest/gtest.h>

#include "people/services/CashierWorkerService.h"

namespace shopfloor::testing {
namespace {

// Each day after the first takes 5% off the whole sum. Three days at 100 make 300, less 10%, so
// 270 with a discount of 30. The discount is the full sum less the rounded price: 15 for two days
// is 30, the price rounds to 28, and 2 remains.
TEST(WorkerServicePrice, ThePriceOfAHireIsTheDiscountedProductInSinglePrecisionRoundedHalfToEven) {
    struct Case {
        int price, days, expected, discount;
    };
    const Case cases[] = {
        // 100 a day for one to seven days.
        {100, 1, 100, 0}, {100, 2, 190, 10}, {100, 3, 270, 30}, {100, 4, 340, 60},
        {100, 5, 400, 100}, {100, 6, 450, 150}, {100, 7, 490, 210},
        // Exact halves go to the even neighbour: 28.5 and 9.5.
        {15, 2, 28, 2}, {5, 2, 10, 0},
        // Single precision: the double product would give 465.
        {95, 7, 466, 199},
        // Below one day the plain price; above seven days counts as seven.
        {100, 0, 100, 0}, {100, -3, 100, 0}, {100, 8, 490, 210}, {100, 30, 490, 210},
        {0, 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.price << " for " << c.days << " days");
        CashierWorkerService service;
        service.Price = c.price;
        // Starts at a value the table does not contain, so a call that failed to set it would
        // show.
        int discount = -1;
        EXPECT_EQ(service.GetPrice(c.days, discount), c.expected);
        EXPECT_EQ(discount, c.discount);
    }
    CashierWorkerService generous;
    generous.Price = 100;
    generous.eachExtraDayDiscount = 0.5f;
    int discount = -1;
    // Three extra days at 50% would take off 150%, so the price stops at zero and the discount at
    // the full 400.
    EXPECT_EQ(generous.GetPrice(4, discount), 0) << "a discount past the whole price costs nothing, never less";
    EXPECT_EQ(discount, 400);
}

TEST(WorkerServicePrice, ThePremiumPartIsFiveForEachExtraDayAndNothingForOneDayOrLess) {
    struct Case {
        int days, expected;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 0}, Case{2, 5}, Case{3, 10}, Case{4, 15}, Case{5, 20},
                         Case{6, 25}, Case{7, 30}}) {
        SCOPED_TRACE(c.days);
        CashierWorkerService service;
        // With a price of zero the premium still grows, so it depends on the days alone.
        service.Price = 0;
        EXPECT_EQ(service.GetPremiumPrice(c.days), c.expected);
    }
    CashierWorkerService dear;
    dear.eachExtraDayPremiumCost = 8;
    // Two extra days at 8 each.
    EXPECT_EQ(dear.GetPremiumPrice(3), 16);
}

} // namespace
} // namespace shopfloor::testing
