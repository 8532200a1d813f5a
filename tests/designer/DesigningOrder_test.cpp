/*
 * Checks how design orders are drawn, priced, rewarded, penalised and summed up. The fixture
 * builds houses, paints, floors and licences in memory, so each table of cases controls exactly
 * what the manager can choose from. Settings prepares the wall and floor lists, House then ties
 * them to rooms and installs the result in the manager, and the manager or an order does the
 * calculation under test. Random draws are seeded and repeated, and log captures confirm that
 * refusals leave a line. The result ratios are checked on plain values, without a game world.
 */
#include "tests/services/GameWorldFixture.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerCostLabel.h"
#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/DesignerWallSetting.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/RoomSetting.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"

namespace shopfloor::testing {
namespace {

using T = DesignerTaskTypes;
using Room = DesignerJobRoomType;

// Keeps every asset made through Make alive for the whole test, since the manager, houses and
// orders refer to them by plain pointer. Two licences are unlocked in the save and one is left
// locked, which gives colours of both kinds.
class DesigningOrderTest : public GameWorldTest {
protected:
    // The save is loaded first because the unlock calls write into it. Licence 902 gets no such
    // call, so a colour that carries it stays locked.
    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        paints = Make<DesignerWallPaintsLicenseData>(900);
        floorsLicense = Make<DesignerFloorTextureLicenseData>(901);
        saver->SetWallPaintsLicenseUnlocked(900);
        saver->SetFloorTexturesLicenseUnlocked(901);
        locked = Make<DesignerWallPaintsLicenseData>(902);
    }

    // The save of a new game has no count of done designs yet: it is added on the first.
    void SetDoneDesigns(int count) {
        // Set fails when the field is missing, and Add then creates it. Later calls in the same
        // test find the field and overwrite it. The count matters because zero selects the rules
        // for a first order.
        if (!saver->data.Set("PlayerData", "Player", "DoneDesignsCount", int32_t{count})) {
            saver->data.Add("PlayerData", "Player", "DoneDesignsCount", int32_t{count});
        }
        ASSERT_EQ(saver->GetDoneDesignsCount(), count);
    }

    // The asset goes into the fixture's list and the caller gets a plain pointer that must not be
    // deleted. The id is applied to products; for other asset types it is silently ignored.
    template <class A>
    A* Make(int id = 0) {
        auto owned = std::make_unique<A>();
        if constexpr (std::is_base_of_v<GeneralProduct, A>) {
            owned->productId = id;
        }
        // Taken before the move, because the owning pointer is empty afterwards.
        A* raw = owned.get();
        assets.push_back(std::move(owned));
        return raw;
    }

    DesignerColorData* Color(ColorShade shade, bool unlocked = true, float price = 1.0f) {
        // The number of assets so far serves as the id, so it grows with each one made. SetUp
        // makes three licences, so the first colour or texture of a test gets id 3.
        auto* c = Make<DesignerColorData>(static_cast<int>(assets.size()));
        c->ColorShade = shade;
        c->unitPrice = price;
        c->License = unlocked ? static_cast<LicenseData*>(paints) : locked;
        return c;
    }
    DesignerTextureData* Texture(float price = 1.0f) {
        auto* t = Make<DesignerTextureData>(static_cast<int>(assets.size()));
        t->unitPrice = price;
        t->License = floorsLicense;
        return t;
    }

    // One house of one setting whose rooms share the wall and floor settings.
    DesignerHouseInitialSetting* House(std::vector<RoomSetting> rooms) {
        // Call Settings first: the rooms copy the current wall and floor pointers here. The new
        // house replaces the manager's list, so a test can call the pair again for its next case
        // without old rooms taking part in the draw.
        auto* setting = Make<DesignerHouseInitialSetting>();
        for (RoomSetting& room : rooms) {
            room.WallSetting = walls;
            room.FloorSetting = floors;
        }
        setting->RoomsSettings = std::move(rooms);
        auto* house = Make<DesignerHouseData>();
        house->id = 7;
        house->initialSettings = {setting};
        manager->houses = {house};
        return setting;
    }

    // Four walls and one floor are defaults for tests that do not look at costs. Pricing tests
    // overwrite the counts and the reward range.
    static RoomSetting RoomOf(int id, Room type, bool target) {
        RoomSetting r;
        r.RoomId = id;
        r.RoomType = type;
        r.CanBeTarget = target;
        r.WallsCount = 4;
        r.FloorsCount = 1;
        return r;
    }

    // Makes fresh setting assets on each call, so houses built earlier keep their own lists. For
    // paints and floors alike, the target list comes before the initial one.
    void Settings(std::vector<DesignerColorData*> targetColors, std::vector<DesignerColorData*> initialColors,
                  std::vector<DesignerTextureData*> targetTextures, std::vector<DesignerTextureData*> initialTextures) {
        walls = Make<DesignerWallSetting>();
        floors = Make<DesignerFloorSetting>();
        walls->TargetColorsData = std::move(targetColors);
        walls->InitialColorsData = std::move(initialColors);
        floors->TargetTextureData = std::move(targetTextures);
        floors->InitialTextureData = std::move(initialTextures);
    }

    DesignerJobManager* manager = nullptr;
    DesignerWallPaintsLicenseData* paints = nullptr;
    DesignerWallPaintsLicenseData* locked = nullptr;
    DesignerFloorTextureLicenseData* floorsLicense = nullptr;
    DesignerWallSetting* walls = nullptr;
    DesignerFloorSetting* floors = nullptr;
    std::vector<std::unique_ptr<engine::DataAsset>> assets;
};

TEST_F(DesigningOrderTest, RandomOrdersFollowTheTargetRoomPrecedence) {
    // Each row gives the manager's inputs and the complete set of room ids that may come out. With
    // done designs at 0, the allowed types decide and the forced type is ignored; from 1 on, the
    // forced type is tried first if it is switched on.
    struct Case {
        const char* name;
        int doneDesigns;
        bool force;
        Room forced;
        std::vector<Room> firstOrderTypes;
        std::set<int> targetIds; // empty: no order
    };
    // Rooms: 1 bedroom, 2 kitchen that cannot be a target, 3 hall, 4 bathroom.
    const Case cases[] = {
        {"first order keeps to the allowed types, also when forced", 0, true, Room::Kitchen, {Room::Bedroom}, {1}},
        {"later orders take the forced type, target or not", 3, true, Room::Kitchen, {Room::Bedroom}, {2}},
        {"a forced type the house lacks falls back to any target", 3, true, Room::Garage, {}, {1, 3, 4}},
        {"unforced later orders take any target", 1, false, Room::Kitchen, {}, {1, 3, 4}},
        {"an allowed type that cannot be a target gives no first order", 0, false, Room::Kitchen, {Room::Kitchen}, {}},
        {"no allowed types give no first order", 0, false, Room::Kitchen, {}, {}},
    };
    // White is not among the targets and the licences are unlocked, so colours cannot be the cause
    // of a refusal. A missing order then comes from the choice of room.
    Settings({Color(ColorShade::Red), Color(ColorShade::Blue)}, {Color(ColorShade::White)}, {Texture()}, {Texture()});
    House({RoomOf(1, Room::Bedroom, true), RoomOf(2, Room::Kitchen, false), RoomOf(3, Room::Hall, true), RoomOf(4, Room::Bathroom, true)});
    engine::Random::InitState(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDoneDesigns(c.doneDesigns);
        // The manager is shared by all rows, so each one sets all three fields again to leave
        // nothing over from the row before.
        manager->forceTargetRoom = c.force;
        manager->forcedTargetRoomType = c.forced;
        manager->allowedFirstOrderRoomTypes = c.firstOrderTypes;
        std::set<int> seen;
        engine::LogCapture log;
        // Sixty draws make it practically certain that each possible room turns up. With three
        // rooms drawn evenly, one is missed with a chance of about 3 * (2/3)^60, far below one in
        // a billion.
        for (int i = 0; i < 60; ++i) {
            if (auto order = manager->CreateRandomDesigningOrder()) {
                seen.insert(order->RoomSetting->RoomId);
                EXPECT_EQ(order->InitialHouseSetting, manager->houses[0]->initialSettings[0]);
            }
        }
        // Comparing whole sets catches both a forbidden room that was drawn and an allowed one
        // that was not.
        EXPECT_EQ(seen, c.targetIds);
        // The capture is new for each row. An impossible row must log one line per attempt, 60 in
        // all, and a possible row none.
        EXPECT_EQ(log.Count("CreateRandomDesigningOrder: "), c.targetIds.empty() ? 60 : 0);
    }
}

// Options are limited to three, colours further to one per shade. In the first row Red, Red and
// Blue are unlocked and Green is not, leaving two shades and so two options. Five textures give
// three options and two give two.
TEST_F(DesigningOrderTest, RandomOrdersOfferUnlockedColoursOfDistinctShadesAndTextures) {
    struct Case {
        const char* name;
        std::vector<std::pair<ColorShade, bool>> targetColors; // shade, unlocked
        int textures;
        size_t colorOptions; // 0: no order
        size_t textureOptions;
    };
    const Case cases[] = {
        {"two unlocked shades give two options", {{ColorShade::Red, true}, {ColorShade::Red, true}, {ColorShade::Blue, true}, {ColorShade::Green, false}}, 2, 2, 2},
        {"seven colours of one shade give one option", {{ColorShade::Red, true}, {ColorShade::Red, true}, {ColorShade::Red, true}, {ColorShade::Red, true},
          {ColorShade::Red, true}, {ColorShade::Red, true}, {ColorShade::Red, true}}, 5, 1, 3},
        {"five shades give three options", {{ColorShade::Red, true}, {ColorShade::Blue, true}, {ColorShade::Green, true}, {ColorShade::Yellow, true},
          {ColorShade::Purple, true}}, 1, 3, 1},
        {"only locked colours give no order", {{ColorShade::Red, false}}, 1, 0, 0},
    };
    engine::Random::InitState(9);
    // Any count above zero would do: it takes the draw past the first-order rule, for which no
    // allowed room types are set here.
    SetDoneDesigns(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DesignerColorData*> targets;
        for (const auto& [shade, unlocked] : c.targetColors) {
            targets.push_back(Color(shade, unlocked));
        }
        std::vector<DesignerTextureData*> textures;
        for (int i = 0; i < c.textures; ++i) {
            textures.push_back(Texture());
        }
        // The initial lists share entries with the targets: those can never be the initial look.
        DesignerColorData* oldPaint = Color(ColorShade::White);
        DesignerTextureData* oldFloor = Texture();
        // The extra white paint and extra floor guarantee at least one initial look outside the
        // options, even when each target is offered. Without them such rows would end in a
        // refusal.
        std::vector<DesignerColorData*> initialColors = targets;
        initialColors.push_back(oldPaint);
        std::vector<DesignerTextureData*> initialTextures = textures;
        initialTextures.push_back(oldFloor);
        Settings(targets, initialColors, textures, initialTextures);
        House({RoomOf(1, Room::Bedroom, true)});
        for (int i = 0; i < 30; ++i) {
            auto order = manager->CreateRandomDesigningOrder();
            if (c.colorOptions == 0) {
                EXPECT_EQ(order, nullptr);
                continue;
            }
            // Fatal, because the lines below read through the order. The empty case has already
            // been handled above.
            ASSERT_NE(order, nullptr);
            ASSERT_EQ(order->WallColorDataOptions.size(), c.colorOptions);
            // The set drops repeats, so its size equals the number of options just when no shade
            // occurs twice. Textures are compared by pointer further down, as they have no shade
            // to tell them apart.
            std::set<ColorShade> shades;
            for (DesignerColorData* option : order->WallColorDataOptions) {
                EXPECT_TRUE(option->IsUnlocked());
                shades.insert(option->ColorShade);
            }
            EXPECT_EQ(shades.size(), c.colorOptions) << "no two options of one shade";
            EXPECT_EQ(order->FloorTextureDataOptions.size(), c.textureOptions);
            EXPECT_EQ(std::set<DesignerTextureData*>(order->FloorTextureDataOptions.begin(), order->FloorTextureDataOptions.end()).size(),
                      c.textureOptions);
            // The customer's target has to be one of the offered options, while the initial look
            // must not be, or the room could already look like a possible answer. With five
            // shades, the initial paint is compared with the three offered ones.
            EXPECT_NE(std::find(order->WallColorDataOptions.begin(), order->WallColorDataOptions.end(), order->TargetWallColorData),
                      order->WallColorDataOptions.end());
            EXPECT_NE(std::find(order->FloorTextureDataOptions.begin(), order->FloorTextureDataOptions.end(), order->TargetFloorTextureData),
                      order->FloorTextureDataOptions.end());
            EXPECT_EQ(std::find(order->WallColorDataOptions.begin(), order->WallColorDataOptions.end(), order->InitialWallColorData),
                      order->WallColorDataOptions.end());
            EXPECT_EQ(std::find(order->FloorTextureDataOptions.begin(), order->FloorTextureDataOptions.end(), order->InitialFloorTextureData),
                      order->FloorTextureDataOptions.end());
            // A drawn order is still without the player's choices, swaps and reward. Its estimates
            // already have five task entries, though they add up to zero.
            EXPECT_EQ(order->SelectedWallColorData, nullptr);
            EXPECT_TRUE(order->ChangeFurnitureDatas.empty());
            EXPECT_EQ(order->Reward, 0.0f);
            EXPECT_EQ(order->GetEstimatedTotalCost(), 0.0f);
            EXPECT_EQ(order->EstimatedCostsPerTask().size(), 5u);
        }
    }
}

// Builds up the inputs one step at a time, so that each attempt gets past the previous obstacle
// and stops at the next. One log capture spans the whole test, so its counts add up. The done
// count of 1 keeps the first-order rule from refusing earlier.
TEST_F(DesigningOrderTest, OrdersThatCannotBeMadeAreNoneWithALine) {
    SetDoneDesigns(1);
    engine::LogCapture log;
    EXPECT_EQ(manager->CreateRandomDesigningOrder(), nullptr);
    EXPECT_EQ(log.Count("CreateRandomDesigningOrder: no house"), 1);

    // The single paint is both target and initial. Once it is offered as an option, nothing is
    // left to be the old colour.
    DesignerColorData* only = Color(ColorShade::Red);
    Settings({only}, {only}, {Texture()}, {Texture()});
    House({RoomOf(1, Room::Bedroom, true)});
    EXPECT_EQ(manager->CreateRandomDesigningOrder(), nullptr);
    EXPECT_EQ(log.Count("has no initial colour outside the options"), 1);

    Settings({Color(ColorShade::Red)}, {}, {Texture()}, {Texture()});
    House({RoomOf(1, Room::Bedroom, true)});
    EXPECT_EQ(manager->CreateRandomDesigningOrder(), nullptr);
    EXPECT_EQ(log.Count("has no initial colour outside the options"), 2) << "an empty initial list is guarded";

    // Blue is a valid initial colour for a Red target, so the colour check passes and the empty
    // list of target textures is what stops the order.
    Settings({Color(ColorShade::Red)}, {Color(ColorShade::Blue)}, {}, {Texture()});
    House({RoomOf(1, Room::Bedroom, true)});
    EXPECT_EQ(manager->CreateRandomDesigningOrder(), nullptr);
    EXPECT_EQ(log.Count("has no unlocked target texture"), 1);
}

// Paint and floor go up to the next step even from an exact multiple: 12.5 * 4 = 50 becomes 60,
// and 0 at step 1000 becomes 1000. Furniture goes down: 45 + 120 + 89.5 = 254.5 becomes 250. A
// step of 0 behaves like 1, so 5 becomes 6 and 3.7 becomes 3.
TEST_F(DesigningOrderTest, EstimatesRoundUpToTheStepAndRewardsTruncateToTheirs) {
    struct Case {
        int step;
        float colorPrice;
        int wallsCount;
        float texturePrice;
        int floorsCount;
        std::vector<float> furniture;
        float paint, floor, newFurniture;
    };
    const Case cases[] = {
        {10, 12.5f, 4, 20.0f, 2, {45.0f, 120.0f, 89.5f}, 60.0f, 50.0f, 250.0f},
        {1000, 5.0f, 0, 5.0f, 0, {999.99f}, 1000.0f, 1000.0f, 0.0f},
        // Not a flat step on top: 37.5 rounds up to 40 and 9 to 10.
        {10, 12.5f, 3, 4.5f, 2, {}, 40.0f, 10.0f, 0.0f},
        {0, 2.5f, 2, 1.0f, 1, {3.7f}, 6.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        manager->roundEstimatedCostTo = c.step;
        DesignerColorData* color = Color(ColorShade::Red, true, c.colorPrice);
        DesignerTextureData* texture = Texture(c.texturePrice);
        RoomSetting room = RoomOf(1, Room::Bedroom, true);
        room.WallsCount = c.wallsCount;
        room.FloorsCount = c.floorsCount;
        std::vector<FurnitureData*> chosen;
        for (float price : c.furniture) {
            chosen.push_back(Make<FurnitureData>());
            chosen.back()->unitPrice = price;
        }
        const auto costs = manager->GetEstimatedCostsPerTask(room, color, texture, chosen);
        // The whole map is compared, so an entry for removing furniture or breaking a wall would
        // fail here too. Exact comparison works because the rounded results are whole numbers.
        EXPECT_EQ(costs, (std::map<T, float>{{T::PaintWalls, c.paint}, {T::ChangeFloors, c.floor}, {T::OrderAndPlaceNewFurniture, c.newFurniture}}));
    }

    struct RewardCase {
        float low, high, estimate;
        int step;
        int reward;
    };
    // Equal bounds take the chance out of the draw. 345.5 + 360 = 705.5 is cut to 700 at step 10,
    // and 299.5 + 300 = 599.5 to 500 at step 100. The last row shows that the estimate is cut
    // along with the draw: 0 + 999 gives 0 at step 1000.
    const RewardCase rewards[] = {{345.5f, 345.5f, 360.0f, 10, 700}, {299.5f, 299.5f, 300.0f, 100, 500}, {0.0f, 0.0f, 999.0f, 1000, 0}};
    for (const RewardCase& r : rewards) {
        manager->roundBaseRewardTo = r.step;
        RoomSetting room = RoomOf(1, Room::Bedroom, true);
        room.BaseRewardRange = {r.low, r.high};
        EXPECT_EQ(manager->GetRewardForOrder(r.estimate, room), r.reward);
    }
}

// The margin of reward over estimate is split over wall, floor and swaps. With three swaps, (7000
// - 4090) / 5 = 582 counts as 500, so two wrong picks cost 1000 and three cost 1500. Without
// swaps, (7000 - 3020) / 2 = 1990 counts as 1900, so both wrong cost 3800. Cutting the share
// before multiplying matters: 2 * 1990 = 3980 would otherwise give 3900.
TEST_F(DesigningOrderTest, PenaltyTakesAWholeShareForEachWrongPick) {
    // The estimate comes to 4090 at step 10: paint 2000 -> 2010, floor 1000 -> 1010, furniture 1070.
    struct Case {
        const char* name;
        float reward;
        bool wallRight, floorRight;
        int swaps, rightSwaps;
        float penalty;
        DesigningChoicesRating rating;
    };
    const Case cases[] = {
        {"wrong wall and one wrong swap", 7000.0f, false, true, 3, 2, 1000.0f, DesigningChoicesRating::AlmostGood},
        {"everything right", 7000.0f, true, true, 3, 3, 0.0f, DesigningChoicesRating::AllGood},
        {"wall and floor wrong, every swap right", 7000.0f, false, false, 3, 3, 1000.0f, DesigningChoicesRating::AlmostGood},
        {"wall and floor wrong, a swap wrong", 7000.0f, false, false, 3, 2, 1500.0f, DesigningChoicesRating::Bad},
        {"no swaps, both wrong: halves", 7000.0f, false, false, 0, 0, 3800.0f, DesigningChoicesRating::Bad},
        {"no swaps, wall wrong", 7000.0f, false, true, 0, 0, 1900.0f, DesigningChoicesRating::AlmostGood},
        {"a reward under the estimate takes nothing and gives nothing", 3000.0f, false, false, 3, 0, 0.0f, DesigningChoicesRating::Bad},
    };
    manager->roundEstimatedCostTo = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesigningOrder order;
        // The order keeps a pointer to this local, so the room has to stay in scope for the
        // calculations below.
        RoomSetting room = RoomOf(1, Room::Bedroom, true);
        room.WallsCount = 2;
        room.FloorsCount = 1;
        order.RoomSetting = &room;
        order.TargetWallColorData = Color(ColorShade::Red, true, 1000.0f);
        // The wrong paint, like the wrong floor below, costs the same as the right one. The
        // estimate then depends on the number of swaps and not on which picks are wrong.
        order.SelectedWallColorData = c.wallRight ? order.TargetWallColorData : Color(ColorShade::Blue, true, 1000.0f);
        order.TargetFloorTextureData = Texture(1000.0f);
        order.SelectedFloorTextureData = c.floorRight ? order.TargetFloorTextureData : Texture(1000.0f);
        for (int i = 0; i < c.swaps; ++i) {
            DesigningOrder::ChangeFurnitureData swap;
            swap.TargetOption = Make<FurnitureData>();
            // The first rightSwaps entries reuse the target and the rest get a different asset.
            // Pieces are matched by identity here, not by price.
            swap.SelectedOption = i < c.rightSwaps ? swap.TargetOption : Make<FurnitureData>();
            // The first swap carries the full 1070 and the others are free, so the furniture total
            // is the same for right and wrong picks.
            swap.SelectedOption->unitPrice = i == 0 ? 1070.0f : 0.0f;
            order.ChangeFurnitureDatas.push_back(swap);
        }
        // Must run before the penalty, which is measured against this estimate. Without swaps the
        // furniture part is 0, leaving 2010 + 1010 = 3020.
        order.CalculateEstimatedCosts();
        const float estimate = c.swaps > 0 ? 4090.0f : 3020.0f;
        ASSERT_EQ(order.GetEstimatedTotalCost(), estimate);
        order.Reward = c.reward;
        engine::LogCapture log;
        // The rating follows the share of wrong picks, not the money: two of five is AlmostGood,
        // while three of five or two of two is Bad. The row with reward 3000 is rated Bad although
        // its penalty is 0.
        EXPECT_EQ(order.CalculatePenalty(), c.rating);
        EXPECT_EQ(order.Penalty, c.penalty);
        // CalculatePenalty itself lowers the reward, so calling it a second time would start from
        // the reduced amount.
        EXPECT_EQ(order.Reward, c.reward - c.penalty);
        EXPECT_TRUE(log.Contains("After designing\nEstimatedTotalCost: "));
    }
}

// Walls 50 -> 60, floors 40 -> 50 and furniture 254.5 -> 250 make 360. Adding the fixed draw of
// 345.5 gives 705.5, which is cut to 700. The prices come from the selected options; no targets
// are set.
TEST_F(DesigningOrderTest, CalculatedRewardAddsTheEstimateToTheDraw) {
    manager->roundEstimatedCostTo = 10;
    manager->roundBaseRewardTo = 10;
    DesigningOrder order;
    RoomSetting room = RoomOf(1, Room::Bedroom, true);
    room.WallsCount = 4;
    room.FloorsCount = 2;
    room.BaseRewardRange = {345.5f, 345.5f};
    order.RoomSetting = &room;
    order.SelectedWallColorData = Color(ColorShade::Red, true, 12.5f);
    order.SelectedFloorTextureData = Texture(20.0f);
    for (float price : {45.0f, 120.0f, 89.5f}) {
        DesigningOrder::ChangeFurnitureData swap;
        swap.SelectedOption = Make<FurnitureData>();
        swap.SelectedOption->unitPrice = price;
        order.ChangeFurnitureDatas.push_back(swap);
    }
    // The costs come first because the reward adds the stored estimate. In the other order it
    // would build on an estimate not yet calculated.
    order.CalculateEstimatedCosts();
    order.CalculateReward();
    EXPECT_EQ(order.GetEstimatedTotalCost(), 360.0f);
    EXPECT_EQ(order.Reward, 700.0f);
    EXPECT_EQ(order.LogEstimatedCostsPerTask(), "PaintWalls: 60\nChangeFloors: 50\nOrderAndPlaceNewFurniture: 250");
}

// Bookings record what is really spent, at plain prices and without the rounding of the estimates.
// They go through the manager to its current order.
TEST_F(DesigningOrderTest, BookedCostsRaiseOnceEachAndFillTheBalanceSheet) {
    int raised = 0;
    DesigningOrder::CostChanged.Add([&] { ++raised; });
    EXPECT_EQ(manager->GetBalanceSheet().balance, 0.0f);
    DesignerColorData* paint = Color(ColorShade::Red, true, 12.5f);
    DesignerTextureData* oak = Texture(20.0f);
    auto* sofa = Make<FurnitureData>();
    sofa->unitPrice = 45.0f;
    {
        // Without a current order, a booking leaves a log line and raises no event, so listeners
        // are not told about a cost that was not stored.
        engine::LogCapture log;
        manager->RegisterWallPaint(*paint);
        EXPECT_EQ(log.Count("with no current order"), 1);
        EXPECT_EQ(raised, 0);
    }
    manager->currentDesigningOrder = std::make_shared<DesigningOrder>();
    manager->currentDesigningOrder->Reward = 1000.0f;
    // Paint comes to 12.5 + 3 * 12.5 = 50, floors to 2 * 20 + 20 = 60 and the sofa to 45, together
    // 155. The five calls raise five events, whatever count each of them carries.
    manager->RegisterWallPaint(*paint);
    manager->RegisterWallPaint(*paint, 3);
    manager->RegisterFloorChange(*oak, 2);
    manager->RegisterFloorChange(*oak);
    manager->RegisterBuyNewFurniture(*sofa);
    EXPECT_EQ(raised, 5) << "a counted booking is one booking";
    const DesigningOrder& order = *manager->currentDesigningOrder;
    EXPECT_EQ(order.GetCost(T::PaintWalls), 50.0f);
    EXPECT_EQ(order.GetCost(T::ChangeFloors), 60.0f);
    EXPECT_EQ(order.GetCost(T::OrderAndPlaceNewFurniture), 45.0f);
    EXPECT_EQ(order.GetTotalCost(), 155.0f);
    // The sheet shows costs as negative numbers, so its lines simply add up: 1000 - 50 - 60 - 45 =
    // 845.
    const auto sheet = manager->GetBalanceSheet();
    EXPECT_EQ(sheet.reward, 1000.0f);
    EXPECT_EQ(sheet.paintWallsCosts, -50.0f);
    EXPECT_EQ(sheet.changeFloorsCosts, -60.0f);
    EXPECT_EQ(sheet.newFurnitureCosts, -45.0f);
    EXPECT_EQ(sheet.balance, 845.0f);
}

TEST_F(DesigningOrderTest, SwapsOfferAtMostThreeOfTheGroup) {
    engine::Random::InitState(3);
    auto* group = Make<FurnitureSubstituteGroup>();
    for (int i = 0; i < 5; ++i) {
        group->Furniture.push_back(Make<FurnitureData>(i));
    }
    // The larger size has to come first: the group is shrunk in place, and growing it again would
    // fill the new slots with null pointers. Five listed pieces give three options, two give both.
    for (size_t listed : {5u, 2u}) {
        group->Furniture.resize(listed);
        DesignerJobManager::ChangeFurnitureData swap(12, group);
        EXPECT_EQ(swap.ToRemoveFurnitureId, 12);
        EXPECT_EQ(swap.Options.size(), std::min<size_t>(listed, 3));
        // The set size proves that no piece is offered twice. The target must be among the
        // options, and the selection stays empty until someone chooses.
        EXPECT_EQ(std::set<FurnitureData*>(swap.Options.begin(), swap.Options.end()).size(), swap.Options.size());
        EXPECT_NE(std::find(swap.Options.begin(), swap.Options.end(), swap.TargetOption), swap.Options.end());
        EXPECT_EQ(swap.SelectedOption, nullptr);
    }
}

// The total is the mean over the tasks that apply. The first row has 0.75, 1, 0.5 and a placed
// share of 3/2 limited to 1, so 3.25 / 4 = 0.8125. Removal, placing and wall breaking drop out
// when there is nothing to do: 1 of 4 walls with the floor done gives 1.25 / 2 = 0.625. Exact
// halves go to the even percentage, 62.5 to 62 and 87.5 to 88.
TEST(DesigningOrderResultTest, RatiosLimitTheOptionalTasksAndCountNothingAsDone) {
    struct Case {
        const char* name;
        DesigningOrderResult r;
        float ratio;
        int percentage;
        std::vector<T> done, notDone;
        bool all;
    };
    // Arguments come in pairs of done and total for walls, floors, removed and placed furniture,
    // followed by whether there was a wall to break and whether it was broken.
    auto make = [](int dw, int tw, int df, int tf, int rf, int trf, int pf, int tpf, bool wall, bool broken) {
        DesigningOrderResult r;
        r.DoneWalls = dw, r.TotalWalls = tw, r.DoneFloors = df, r.TotalFloors = tf;
        r.RemovedFurniture = rf, r.TotalToRemoveFurniture = trf, r.PlacedFurniture = pf, r.TotalToPlaceFurniture = tpf;
        r.HadWallToDestroy = wall, r.WallToDestroyDone = broken;
        return r;
    };
    const Case cases[] = {
        {"3/4 walls, floors done, half removed, over-placed", make(3, 4, 2, 2, 1, 2, 3, 2, false, false), 0.8125f, 81,
         {T::ChangeFloors, T::OrderAndPlaceNewFurniture}, {T::PaintWalls, T::RemoveOldFurniture}, false},
        {"halves go to the even neighbour down", make(1, 4, 1, 1, 0, 0, 0, 0, false, false), 0.625f, 62, {T::ChangeFloors}, {T::PaintWalls}, false},
        {"and up", make(3, 4, 1, 1, 0, 0, 0, 0, false, false), 0.875f, 88, {T::ChangeFloors}, {T::PaintWalls}, false},
        {"walls and floors done list in order", make(2, 2, 1, 1, 0, 0, 0, 0, true, true), 1.0f, 100,
         {T::PaintWalls, T::ChangeFloors, T::DestroyInternalWall}, {}, true},
        {"an unbroken wall", make(2, 2, 1, 1, 0, 0, 0, 0, true, false), 2.0f / 3.0f, 67, {T::PaintWalls, T::ChangeFloors},
         {T::DestroyInternalWall}, false},
        {"no counted walls or floors count as done", make(0, 0, 0, 0, 0, 0, 0, 0, false, false), 1.0f, 100, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a tolerance because 2/3 has no exact float value. The percentage is a
        // whole number and is compared exactly.
        EXPECT_FLOAT_EQ(c.r.GetTotalCorrectnessRatio(), c.ratio);
        EXPECT_EQ(c.r.GetCorrectnessPercentage(), c.percentage);
        // A task with a total of zero appears in neither list. The row of all zeros therefore has
        // no done and no open task, and still counts as completed.
        EXPECT_EQ(c.r.GetDoneTasks(), c.done);
        EXPECT_EQ(c.r.GetNotDoneTasks(), c.notDone);
        EXPECT_EQ(c.r.AllTaskCompleted(), c.all);
        for (T task : {T::PaintWalls, T::ChangeFloors, T::RemoveOldFurniture, T::OrderAndPlaceNewFurniture, T::DestroyInternalWall}) {
            // Asks for each task even where its total is zero, so a division of 0 by 0 would show
            // up here as a value that is not finite.
            const float ratio = c.r.GetCorrectnessRatio(task);
            EXPECT_TRUE(std::isfinite(ratio));
        }
    }
    const DesigningOrderResult over = make(3, 4, 2, 2, 1, 2, 3, 2, false, false);
    EXPECT_EQ(over.GetCorrectnessRatio(T::OrderAndPlaceNewFurniture), 1.0f);
    // Breaking a wall is absent because this result had no wall to destroy.
    EXPECT_EQ(over.GetTasksToDo(), (std::vector<T>{T::PaintWalls, T::ChangeFloors, T::RemoveOldFurniture, T::OrderAndPlaceNewFurniture}));
    EXPECT_EQ(over.ToString(),
              "HouseId: 0\nRoomId: 0\nDoneWalls: 3\nTotalWalls: 4\nDoneFloors: 2\nTotalFloors: 2\nRemovedFurniture: 1\n"
              "TotalToRemoveFurniture: 2\nPlacedFurniture: 3\nTotalToPlaceFurniture: 2\nHadWallToDestroy: False\nWallToDestroyDone: False\n");
    engine::LogCapture log;
    over.GetTotalCorrectnessRatio();
    // The log gives 1 for the wall although there was none. It is not part of the mean, which
    // would otherwise be 4.25 / 5 = 0.85 and not 0.8125.
    EXPECT_TRUE(log.Contains("GetTotalCorrectnessRatio\npaintWalls: 0.75\nchangeFloors: 1\nremoveFurniture: 0.5\nplaceFurniture: 1\ndestroyWall: 1"));
}

// The sign of the value picks the colour, and a plus is added for gains; the minus comes from the
// number itself. Zero gets no sign and the neutral colour.
TEST_F(DesigningOrderTest, CostLabelsColourAndSignTheirValue) {
    struct Case {
        float value;
        std::string text;
    };
    const Case cases[] = {{-12.5f, "<color=#FF0000>-12.5<sprite=0>"}, {30.0f, "<color=#00FF7F>+30<sprite=0>"}, {0.0f, "<color=#FFFFFF>0<sprite=0>"}};
    auto* object = world->CreateGameObject("label");
    auto* text = object->AddComponent<engine::ui::Text>();
    auto* label = object->AddComponent<DesignerCostLabel>();
    // The label writes into this text, so the reference has to be set before the first Init.
    label->text.Reset(text);
    // A channel of 0.5 is 127.5 of 255 and is expected as 7F, which is 127, so the half is not
    // rounded up to 80.
    label->goodColor = {0.0f, 1.0f, 0.5f, 1.0f};
    for (const Case& c : cases) {
        label->Init(c.value);
        EXPECT_EQ(text->text, c.text);
    }
    // Looks at the text's own colour, apart from the colour tag inside the string, after the last
    // value of 0.
    EXPECT_EQ(text->color, label->defaultColor);
}

} // namespace
} // namespace shopfloor::testing
