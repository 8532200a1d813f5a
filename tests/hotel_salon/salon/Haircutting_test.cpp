/*
 * Checks what a finished haircut is worth and how hairstyles get their price and their licence. A
 * result compares the wanted look with the one done and yields a score, a penalty ratio and a
 * quality; the manager turns the ratio into money using the hairstyle's price. The other tests
 * cover the fallback from a set price to the market price, and how the manager's Init links
 * hairstyles to a licence that later unlocks them. The save is loaded before the manager is
 * created.
 */
#include "tests/services/GameWorldFixture.h"

#include <memory>

#include "hotel_salon/salon/HairColorData.h"
#include "hotel_salon/salon/HaircuttingResult.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "hotel_salon/salon/HairstyleData.h"
#include "hotel_salon/salon/HairstyleLicenseData.h"
#include "services/outside/AnalyticsService.h"

namespace shopfloor::testing {
namespace {

using salon::HairColorData;
using salon::HaircuttingResult;
using salon::HairdressingManager;
using salon::HairstyleData;

// Two styles and two colours are enough: bob and red are the wanted look, mohawk and black the
// wrong choices. Results hold pointers to these members, so a result is valid only as long as the
// fixture.
class HaircuttingTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        manager = world->CreateGameObject("Salon")->AddComponent<HairdressingManager>();
        bob.productId = 1;
        mohawk.productId = 2;
    }

    // Wanted: bob in red.
    HaircuttingResult Result(float ratio, bool rightStyle, bool rightColor) {
        HaircuttingResult r;
        r.DoneHairCutRatio = ratio;
        r.TargetHairstyle = &bob;
        // A right choice is expressed by pointing wanted and done at the same object.
        r.DoneHairstyle = rightStyle ? &bob : &mohawk;
        r.TargetHairColor = &red;
        r.DoneHairColor = rightColor ? &red : &black;
        return r;
    }

    HairdressingManager* manager = nullptr;
    HairstyleData bob;
    HairstyleData mohawk;
    HairColorData red;
    HairColorData black;
};

TEST_F(HaircuttingTest, ScoreQualityAndPenaltyOfAResult) {
    struct Case {
        float ratio;
        bool style;
        bool color;
        float price;
        float score;
        float penaltyRatio;
        float penalty;
        float payment;
        Quality quality;
    };
    // The score is half the cut ratio plus 0.25 each for the right style and colour: 0.9 with only
    // the colour right gives 0.45 + 0.25 = 0.7. The penalty ratio is a quarter of the missing cut
    // plus 0.25 for each wrong choice: 0.025 + 0.25 = 0.275. Payment is the price less the rounded
    // penalty, 2.99 - 0.82 = 2.17. Quality does not follow the score alone: a score of 0.5 is Good
    // at a penalty ratio of 0.375 but Bad at 0.5.
    const Case cases[] = {
        {1.0f, true, true, 2.99f, 1.0f, 0.0f, 0.0f, 2.99f, Quality::Awesome},
        {0.7f, true, true, 2.99f, 0.85f, 0.0f, 0.0f, 2.99f, Quality::Awesome}, // 0.075 counts as none
        {0.5f, true, false, 2.99f, 0.5f, 0.375f, 1.12f, 1.87f, Quality::Good},
        {0.4f, false, false, 2.99f, 0.2f, 0.65f, 1.94f, 1.05f, Quality::Bad},
        {0.9f, false, true, 2.99f, 0.7f, 0.275f, 0.82f, 2.17f, Quality::Good},
        {0.3f, false, true, 2.99f, 0.4f, 0.425f, 1.27f, 1.72f, Quality::Bad},
        // Penalties exactly between two cents go to the even cent.
        {0.5f, true, false, 0.5f, 0.5f, 0.375f, 0.19f, 0.31f, Quality::Good}, // 0.1875 is no tie
        {1.0f, false, true, 0.5f, 0.75f, 0.25f, 0.12f, 0.38f, Quality::Good}, // 0.125
        {0.0f, false, true, 0.5f, 0.25f, 0.5f, 0.25f, 0.25f, Quality::Bad},
        {1.0f, false, false, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, Quality::Bad},
        {1.0f, false, true, 1.5f, 0.75f, 0.25f, 0.38f, 1.12f, Quality::Good}, // 0.375
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + (c.style ? " style" : "") + (c.color ? " colour" : "") + " at " +
                     std::to_string(c.price));
        (c.style ? bob : mohawk).SetMyStorePrice(c.price);
        const HaircuttingResult r = Result(c.ratio, c.style, c.color);
        EXPECT_FLOAT_EQ(r.GetTotalScore(), c.score);
        EXPECT_FLOAT_EQ(r.GetPenaltyRatio(), c.penaltyRatio);
        EXPECT_FLOAT_EQ(manager->GetPenaltyValue(r), c.penalty);
        EXPECT_FLOAT_EQ(manager->GetPaymentForDoneHairstyle(r), c.payment);
        EXPECT_EQ(r.GetTotalQuality(), c.quality);
    }

    // By the table's formula this result would score only 0.1; marking it as best overrides the
    // ratio and both wrong choices.
    HaircuttingResult best = Result(0.2f, false, false);
    best.SetBestComplete();
    EXPECT_FLOAT_EQ(best.GetTotalScore(), 1.0f);
    EXPECT_EQ(best.GetTotalQuality(), Quality::Awesome);
}

TEST_F(HaircuttingTest, TheHairstylePriceIsTheSavedOneOrTheMarketPrice) {
    EXPECT_FLOAT_EQ(bob.MyStorePrice(), 2.99f);
    bob.SetMyStorePrice(3.5f);
    EXPECT_FLOAT_EQ(bob.MyStorePrice(), 3.5f);
    // A price of zero does not make the style free: it brings back the market price.
    bob.SetMyStorePrice(0.0f);
    EXPECT_FLOAT_EQ(bob.MyStorePrice(), 2.99f);
    // The highest price is one and a half times the market price: 2.99 * 1.5 = 4.485. The premium
    // is already 1 at the market price itself, so 2.99 and 3.5 both give 1, against a maximum of
    // 3.
    EXPECT_FLOAT_EQ(bob.MaxValue(), 4.485f);
    EXPECT_EQ(bob.GetPremiumValue(3.5f), 1);
    EXPECT_EQ(bob.MaxPremiumValue(), 3);
    EXPECT_EQ(bob.GetPremiumValue(2.99f), 1);
}

TEST_F(HaircuttingTest, LicencesSortHairstylesAndUnlockOnce) {
    salon::HairstyleLicenseData license;
    license.productId = 40;
    HairstyleData pixie;
    pixie.isFemale = true;
    pixie.canBeFinal = true;
    bob.canBeFinal = true;
    // The mohawk is licensed too but is not marked as able to be final, so it appears in neither
    // shop list and still gets its link to the licence.
    license.licensedProducts = {&bob, &mohawk, &pixie};
    manager->LicensedHairstyleLicensesData = {&license};
    // A style without a licence counts as unlocked. Init makes the link, and from then on bob
    // stays locked until the licence is unlocked.
    EXPECT_TRUE(bob.IsUnlocked()) << "no licence yet";
    manager->Init();
    EXPECT_EQ(manager->GetMaleHairstylesForShop(), std::vector<HairstyleData*>{&bob});
    EXPECT_EQ(manager->GetFemaleHairstylesForShop(), std::vector<HairstyleData*>{&pixie});
    EXPECT_EQ(mohawk.License, &license);
    EXPECT_FALSE(bob.IsUnlocked());

    int bought = 0;
    manager->OnNewLicenseBought.Add([&](salon::HairstyleLicenseData*) { ++bought; });
    // Each call is announced to listeners, but the save records the licence id 40 only once.
    license.Unlock();
    license.Unlock();
    EXPECT_EQ(bought, 2);
    EXPECT_EQ(saver->GetUnlockedHairstylesLicenses(), std::vector<int>{40});
    EXPECT_TRUE(bob.IsUnlocked());
    EXPECT_EQ(services::AnalyticsService::DesignEventNames().back(), "HAIRSTYLES_LICENSE_BUY_40");
    EXPECT_FALSE(manager->MinigameActive());
}

} // namespace
} // namespace shopfloor::testing
