/*
 * Prepares the designer catalogue, makes up random orders and books what is spent on the current
 * one. Init builds the lists of paints and floor textures from the licences and readies the
 * substitute groups, so it has to run after those are filled in. CreateRandomDesigningOrder
 * returns an order without making it current; the estimates and the reward come from separate
 * calls. Costs go through BookCost into currentDesigningOrder, which the order result, the log
 * lines and the balance sheet read. Choices, bought licences and the steps of a visit are passed
 * on as events.
 */
#include "designer/DesignerJobManager.h"

#include <algorithm>
#include <cmath>

#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/PlayerManager.h"
#include "core/Utils.h"
#include "core/catalogue/FurnitureData.h"
#include "core/save/DataSaver.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerCostLabel.h"
#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerWallSetting.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "designer/RoomSetting.h"
#include "engine/content/Instantiate.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "store/PlayerObject.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

namespace {
using M = DesignerJobManager;
// Globals of one file are set up from top to bottom, so IntRange is registered before the
// manager's fields that use it.
const auto rangeRecord =
    engine::RegisterRecord<M::IntRange>("DesignerJobManager.IntRange").Field("min", &M::IntRange::min).Field("max", &M::IntRange::max);
// The licence lists are authored as plain asset lists, so that an entry of the wrong kind is left
// out with one line instead of failing the whole start scene.
template <class License>
std::vector<engine::DataAsset*> AsAssets(const std::vector<License*>& licenses) {
    // Each pointer converts to its base class, so the order and any null entries are kept.
    return {licenses.begin(), licenses.end()};
}
template <class License>
std::vector<License*> OfKind(const std::vector<engine::DataAsset*>& assets, const char* field, const char* kind) {
    std::vector<License*> typed;
    for (engine::DataAsset* asset : assets) {
        // The cast gives null for an empty entry as well as for an asset of another class. Both
        // take the error branch, where the message tells them apart.
        if (auto* license = dynamic_cast<License*>(asset)) {
            typed.push_back(license);
        } else {
            engine::Log::Error(std::string("DesignerJobManager.") + field + ": " +
                               (asset ? "\"" + asset->AssetPath() + "\"" : std::string("an empty entry")) + " is no " + kind + ", left out");
        }
    }
    return typed;
}

const auto registration =
    engine::RegisterComponent<M>("DesignerJobManager")
        .Field("AnimatedWallPaintChangeColor", &M::AnimatedWallPaintChangeColor)
        .Field("AnimatedWallPaintChangeColorDuration", &M::AnimatedWallPaintChangeColorDuration)
        .Field("AnimatedFloorChangeDuration", &M::AnimatedFloorChangeDuration)
        .Property("wallPaintsLicenses", [](const M& m) { return AsAssets(m.wallPaintsLicenses); },
                  [](M& m, const std::vector<engine::DataAsset*>& v) {
                      // Replaces the licence list only. AllPaintColors is rebuilt nowhere but in
                      // Init, so a list set after Init doesn't show up there.
                      m.wallPaintsLicenses = OfKind<DesignerWallPaintsLicenseData>(v, "wallPaintsLicenses", "wall-paints licence");
                  })
        .Property("floorTexturesLicenses", [](const M& m) { return AsAssets(m.floorTexturesLicenses); },
                  [](M& m, const std::vector<engine::DataAsset*>& v) {
                      m.floorTexturesLicenses = OfKind<DesignerFloorTextureLicenseData>(v, "floorTexturesLicenses", "floor-texture licence");
                  })
        .Field("furnitureSubstituteGroups", &M::furnitureSubstituteGroups)
        .Field("houses", &M::houses)
        .Field("roundEstimatedCostTo", &M::roundEstimatedCostTo)
        .Field("roundBaseRewardTo", &M::roundBaseRewardTo)
        .Field("randomFurnitureCountToChangeRange", &M::randomFurnitureCountToChangeRange)
        .Field("randomAutoWorkerDoingClientsRewardRange", &M::randomAutoWorkerDoingClientsRewardRange)
        .Field("allowedFirstOrderRoomTypes", &M::allowedFirstOrderRoomTypes)
        .Field("designerCostLabelOffset", &M::designerCostLabelOffset)
        .Field("automaticallyPaintWallsPremiumPrice", &M::automaticallyPaintWallsPremiumPrice)
        .Field("automaticallyChangeFloorsPremiumPrice", &M::automaticallyChangeFloorsPremiumPrice)
        .Field("forceTargetRoom", &M::forceTargetRoom)
        .Field("forcedTargetRoomType", &M::forcedTargetRoomType)
        .Field("designerCostLabelTemplate", &M::designerCostLabelTemplate);

// Every product of the licences, in order, each linked back to its licence; a product of the
// wrong kind is left out with one line, so the rest of the catalogue still works.
template <class Product, class License>
std::vector<Product*> LinkLicensedProducts(const std::vector<License*>& licenses, const char* kind) {
    std::vector<Product*> all;
    for (License* license : licenses) {
        if (!license) {
            continue;
        }
        for (GeneralProduct* product : license->licensedProducts) {
            // A null product also fails this cast and is reported as "nothing".
            auto* typed = dynamic_cast<Product*>(product);
            if (!typed) {
                engine::Log::Error("DesignerJobManager: licence " + std::to_string(license->LicenseId()) + " lists " +
                                   (product ? "product " + std::to_string(product->ProductId()) : std::string("nothing")) + ", which is no " + kind);
                continue;
            }
            // A product has room for one licence. If two licences list it, it appears twice in the
            // result and keeps the later one.
            typed->License = license;
            all.push_back(typed);
        }
    }
    return all;
}
} // namespace

void DesignerJobManager::Init() {
    // Assigned, not appended, so running Init again doesn't double the catalogue.
    AllPaintColors = LinkLicensedProducts<DesignerColorData>(wallPaintsLicenses, "paint colour");
    AllFloorTextures = LinkLicensedProducts<DesignerTextureData>(floorTexturesLicenses, "floor texture");
    for (FurnitureSubstituteGroup* group : furnitureSubstituteGroups) {
        if (group) {
            group->Init();
        }
    }
    // While no design is done the client manager sends only designer clients, and a first order
    // needs one of these room types: without any, no order is made and the store would wait.
    if (allowedFirstOrderRoomTypes.empty()) {
        engine::Log::Warning("DesignerJobManager: allowedFirstOrderRoomTypes is empty, no first designer order can "
                             "be made");
    }
}

int DesignerJobManager::GetRewardForAutoWorkerServeClient() const {
    const IntRange& range = randomAutoWorkerDoingClientsRewardRange;
    // The authored range includes both ends, hence the + 1. The draw is then rounded down to a
    // multiple of the step: with a range of 20 to 35 and a step of 10, a draw of 35 gives 35 / 10
    // * 10 = 30, and with a larger step of 50 it gives 0.
    const int drawn = engine::Random::Range(range.min, range.max + 1);
    // Keeps the division below from dividing by zero. A step of 0 pays nothing here, whereas
    // GetRewardForOrder falls back to a step of 1.
    if (roundBaseRewardTo == 0) {
        return 0;
    }
    return drawn / roundBaseRewardTo * roundBaseRewardTo;
}

void DesignerJobManager::OnDesigningOrderRewardClaimed() { DesigningOrderRewardClaimed.Raise(); }

FurnitureSubstituteGroup* DesignerJobManager::GetSubstituteGroupForFurnitureType(DesignerJobFurnitureTypes type) const {
    // The first group of the type wins if several share it. Null comes without an error line; the
    // ChangeFurnitureData constructor logs it when it is handed no group.
    for (FurnitureSubstituteGroup* group : furnitureSubstituteGroups) {
        if (group && group->FurnitureType == type) {
            return group;
        }
    }
    return nullptr;
}

int DesignerJobManager::GetUnlockedWallPaintsLicensesCount() const {
    int count = 0;
    for (const DesignerWallPaintsLicenseData* license : wallPaintsLicenses) {
        // The whole && test is the condition of the ?:, so an empty entry adds 0 just like a
        // locked licence.
        count += license && license->IsUnlocked() ? 1 : 0;
    }
    return count;
}

void DesignerJobManager::SetWallPaintingColor(DesignerColorData* colorData) {
    // Stored before the event, so listeners that ask for the colour get the new one. The event
    // also goes out when the same colour is set again.
    wallPaintingColor_ = colorData;
    OnPaintingColorChanged.Raise();
}

void DesignerJobManager::SetFloorChangeTexture(DesignerTextureData* textureData) {
    // Same order as for the paint: the new texture is in place when listeners hear of it.
    floorChangeTexture_ = textureData;
    OnFloorTextureChanged.Raise();
}

// The client isn't passed on with these events, so listeners learn only that the step happened.
// The order's client is kept separately, through SetOrderClient.
void DesignerJobManager::OnStartNegotiationsWithDesignerClient(DesignerClient*) { NegotiationsWithDesignerClientStarted.Raise(); }
void DesignerJobManager::OnAcceptDesignerClientDialog(DesignerClient*) { DesignerClientDialogAccepted.Raise(); }
void DesignerJobManager::OnAcceptDesigningOrder() { DesigningOrderAccepted.Raise(); }
void DesignerJobManager::OnDesigningOrderRewardAccepted() { DesigningOrderRewardAccepted.Raise(); }
void DesignerJobManager::OnEndDesigningStage() { EndDesigningStage.Raise(); }
void DesignerJobManager::SetOrderClient(DesignerClient* client) { designerClient.Reset(client); }

namespace {
// The visit's furniture tasks as the result counts them: removed pieces of furnitureToRemove, and
// per product min(placed, required), so extra pieces of one product make up for no other.
DesigningTaskStatuses VisitFurnitureStatuses(const std::vector<engine::Handle<DesignerJobFurniture>>& toRemove,
                                             const std::vector<FurnitureData*>& toPlace,
                                             const std::vector<engine::Handle<Furniture>>& placed) {
    DesigningTaskStatuses statuses;
    statuses.toRemoveFurniture = static_cast<int>(toRemove.size());
    for (const auto& handle : toRemove) {
        // A removed piece is deactivated, not destroyed; a piece gone with its house counts as removed.
        const DesignerJobFurniture* piece = handle.Get();
        // The null test comes first, so Removed is read only from a live piece.
        statuses.removedFurniture += !piece || piece->Removed ? 1 : 0;
    }
    // Each distinct product is listed once, by its first appearance. Going through toPlace
    // directly would add a product's totals again for every copy.
    std::vector<FurnitureData*> products;
    for (FurnitureData* data : toPlace) {
        if (std::find(products.begin(), products.end(), data) == products.end()) {
            products.push_back(data);
        }
    }
    for (FurnitureData* data : products) {
        // With two chairs and one lamp required and three chairs placed, the chairs give min(3, 2)
        // = 2 and the lamp min(0, 1) = 0, so 2 of 3 count as placed.
        const int required = static_cast<int>(std::count(toPlace.begin(), toPlace.end(), data));
        int placedCount = 0;
        for (const auto& handle : placed) {
            const Furniture* piece = handle.Get();
            placedCount += piece && piece->FurnitureData() == data ? 1 : 0;
        }
        statuses.toPlaceFurniture += required;
        statuses.placedFurniture += std::min(placedCount, required);
    }
    return statuses;
}
} // namespace

std::shared_ptr<DesigningOrderResult> DesignerJobManager::GetCurrentDesigningOrderResult() const {
    const DesignerJobHouse* house = currentDesigningHouse.Get();
    // Without an order or a live house there is nothing to judge, and callers must expect null.
    // The furniture is counted at the time of the call, so a piece placed later shows only in a
    // new result.
    if (!currentDesigningOrder || !house) {
        return nullptr;
    }
    return std::make_shared<DesigningOrderResult>(*currentDesigningOrder, house,
                                                  VisitFurnitureStatuses(furnitureToRemove, furnitureToPlace, placedFurniture));
}

void DesignerJobManager::DebugCurrentOrder() const {
    if (!currentDesigningOrder) {
        engine::Log::Info("DesignerJobManager: no current order");
        return;
    }
    // The order has no text form of its own; this names what it is for and what it pays.
    const DesigningOrder& order = *currentDesigningOrder;
    const RoomSetting* room = order.RoomSetting;
    // A missing house is printed as 0 and a missing room as "none", so an incomplete order can be
    // logged too.
    engine::Log::Info("DesigningOrder: house " + std::to_string(order.HouseData ? order.HouseData->ID() : 0) + ", setting " +
                      std::to_string(order.InitialHouseSettingId) + ", room " +
                      (room ? DesignerJobRoomTypeName(room->RoomType) + " " + std::to_string(room->RoomId) : std::string("none")) +
                      ", swaps " + std::to_string(order.ChangeFurnitureDatas.size()) + ", reward " +
                      Money::FormatUpToCents(order.Reward) + ", penalty " + Money::FormatUpToCents(order.Penalty));
}

void DesignerJobManager::LogCurrentOrderEstimatedTaskCosts() const {
    if (!currentDesigningOrder) {
        return;
    }
    const std::string lines = currentDesigningOrder->LogEstimatedCostsPerTask();
    size_t start = 0;
    while (start < lines.size()) {
        // For the last line find gives npos, which min turns into the length of the text. For
        // three characters with the line break in the middle, the pieces run from 0 to 1 and from
        // 2 to 3; start then becomes 4 and the loop ends. A closing line break adds no empty line.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        engine::Log::Info(lines.substr(start, end - start));
        start = end + 1;
    }
}

void DesignerJobManager::UnlockWallPaintsLicense(DesignerWallPaintsLicenseData& license) {
    // Unlocked first, so listeners of the event already find the licence open.
    license.SetUnlocked();
    OnNewWallPaintsLicenseBought.Raise(&license);
}

void DesignerJobManager::UnlockFloorTextureLicense(DesignerFloorTextureLicenseData& license) {
    // Calls SetUnlocked and not Unlock: the licence's Unlock itself comes through this manager, so
    // calling it here would lead back to this method.
    license.SetUnlocked();
    OnNewFloorTextureLicenseBought.Raise(&license);
}

// ---- Orders and pricing ---------------------------------------------------------------------

namespace {
// Null for an empty list, which CreateRandomDesigningOrder turns into a failed order with a
// reason.
template <class T>
T* PickOne(const std::vector<T*>& from) {
    return from.empty() ? nullptr : from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))];
}

// The distinct entries of the list that are not among the options.
template <class T>
std::vector<T*> OutsideOptions(const std::vector<T*>& list, const std::vector<T*>& options) {
    std::vector<T*> out;
    for (T* item : list) {
        // The second search drops repeats, so an item listed twice isn't drawn more often than the
        // rest. The list A, B, B, C with the option C gives A, B.
        if (item && std::find(options.begin(), options.end(), item) == options.end() &&
            std::find(out.begin(), out.end(), item) == out.end()) {
            out.push_back(item);
        }
    }
    return out;
}

template <class T>
std::vector<T*> Unlocked(const std::vector<T*>& list) {
    std::vector<T*> out;
    for (T* item : list) {
        if (item && item->IsUnlocked()) {
            out.push_back(item);
        }
    }
    return out;
}

// Up to three colours of distinct shades: the shades in random order, one colour from each.
std::vector<DesignerColorData*> PickColorOptions(const std::vector<DesignerColorData*>& unlocked) {
    std::vector<std::vector<DesignerColorData*>> groups;
    for (DesignerColorData* color : unlocked) {
        // Reading front() needs a group with at least one colour, which holds because a group is
        // created together with its first colour.
        auto group = std::find_if(groups.begin(), groups.end(), [color](const auto& g) { return g.front()->ColorShade == color->ColorShade; });
        if (group == groups.end()) {
            groups.push_back({color});
        } else {
            group->push_back(color);
        }
    }
    // The groups are shuffled, not the colours, so the number of colours in a shade doesn't change
    // its chance to be offered. With four shades of 5, 1, 1 and 1 colours, one shade is left out,
    // and the large one is no less likely to be it than the others.
    Utils::ShuffleList(groups);
    std::vector<DesignerColorData*> options;
    for (size_t i = 0; i < groups.size() && i < 3; ++i) {
        options.push_back(PickOne(groups[i]));
    }
    return options;
}

std::string RoomText(const RoomSetting& room) { return "room " + std::to_string(room.RoomId); }
} // namespace

DesignerJobManager::ChangeFurnitureData::ChangeFurnitureData(int toRemoveFurnitureId, const FurnitureSubstituteGroup* group)
    : ToRemoveFurnitureId(toRemoveFurnitureId) {
    if (!group) {
        // Only the id of the piece to remove is kept in this case; Options stays empty, so there
        // is nothing to choose from.
        engine::Log::Error("ChangeFurnitureData: no substitute group for the piece " + std::to_string(toRemoveFurnitureId));
        return;
    }
    std::vector<FurnitureData*> shuffled;
    for (FurnitureData* product : group->Furniture) {
        if (product) {
            shuffled.push_back(product);
        }
    }
    Utils::ShuffleList(shuffled);
    // The min keeps the end inside a short list: five products give three options, two give two,
    // and none gives an empty list and a null target.
    Options.assign(shuffled.begin(), shuffled.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(shuffled.size(), 3)));
    // Drawn from Options and not from the whole group, so the wanted product is one of those
    // offered.
    TargetOption = PickOne(Options);
}

// Every missing part ends in fail, which logs the reason and gives null. A returned order
// therefore has a house, a starting state, a room, and both an initial and a target look for walls
// and floors. This method fills in neither furniture swaps nor a reward.
std::shared_ptr<DesigningOrder> DesignerJobManager::CreateRandomDesigningOrder() const {
    auto fail = [](const std::string& why) {
        engine::Log::Error("CreateRandomDesigningOrder: " + why);
        return std::shared_ptr<DesigningOrder>();
    };
    auto order = std::make_shared<DesigningOrder>();
    order->HouseData = PickOne(houses);
    if (!order->HouseData) {
        return fail("no house to take an order in");
    }
    DesignerHouseData& house = *order->HouseData;
    // For a house without settings this is -1; GetInitialSetting then returns null and the check
    // below ends the attempt.
    order->InitialHouseSettingId = house.GetRandomInitialSettingIndex();
    order->InitialHouseSetting = house.GetInitialSetting(order->InitialHouseSettingId);
    if (!order->InitialHouseSetting) {
        return fail("house " + std::to_string(house.ID()) + " has no initial setting");
    }
    const DesignerHouseInitialSetting& setting = *order->InitialHouseSetting;

    // A house may have no room of the forced type; the null then leads to the random draw further
    // down. The lookup doesn't check CanBeTarget, so forcing can pick a room that the random draws
    // leave out.
    const RoomSetting* room = forceTargetRoom ? setting.GetTargetRoomSetting(forcedTargetRoomType) : nullptr;
    DataSaver* saver = DataSaver::Instance();
    // Until a first design is done, the room comes from the allowed first types and replaces even
    // a forced one. Without a saver the count is unknown, and the order is treated as a first one.
    if (!saver || saver->GetDoneDesignsCount() == 0) {
        room = setting.GetRandomTargetRoomSetting(allowedFirstOrderRoomTypes);
        if (!room) {
            return fail("no room of house " + std::to_string(house.ID()) + " can be a first order's target");
        }
    }
    if (!room) {
        room = setting.GetRandomTargetRoomSetting();
        if (!room) {
            return fail("no room of house " + std::to_string(house.ID()) + " can be a target");
        }
    }
    order->RoomSetting = room;
    // Both settings are dereferenced below, so a room that lacks either can't carry an order.
    if (!room->WallSetting || !room->FloorSetting) {
        return fail(RoomText(*room) + " of house " + std::to_string(house.ID()) + " has no wall or floor setting");
    }

    // The options are picked first because the initial colour must lie outside them. With the
    // options A, B, C and the initial colours C, D, only D is left to start from, so the target
    // never equals the colour the order starts with.
    order->WallColorDataOptions = PickColorOptions(Unlocked(room->WallSetting->TargetColorsData));
    order->InitialWallColorData = PickOne(OutsideOptions(room->WallSetting->InitialColorsData, order->WallColorDataOptions));
    order->TargetWallColorData = PickOne(order->WallColorDataOptions);
    if (!order->TargetWallColorData) {
        return fail(RoomText(*room) + " has no unlocked target colour");
    }
    if (!order->InitialWallColorData) {
        return fail(RoomText(*room) + " has no initial colour outside the options");
    }

    std::vector<DesignerTextureData*> textures = Unlocked(room->FloorSetting->TargetTextureData);
    // Shuffling and then cutting gives a random choice of up to three. Unlike the colours, the
    // textures aren't grouped first.
    Utils::ShuffleList(textures);
    // Without the min, a list shorter than three would be filled up with null textures.
    textures.resize(std::min<size_t>(textures.size(), 3));
    order->FloorTextureDataOptions = textures;
    order->InitialFloorTextureData = PickOne(OutsideOptions(room->FloorSetting->InitialTextureData, order->FloorTextureDataOptions));
    order->TargetFloorTextureData = PickOne(order->FloorTextureDataOptions);
    if (!order->TargetFloorTextureData) {
        return fail(RoomText(*room) + " has no unlocked target texture");
    }
    if (!order->InitialFloorTextureData) {
        return fail(RoomText(*room) + " has no initial texture outside the options");
    }
    return order;
}

std::string DesignerJobManager::GetRandomClientOrderDescription() const {
    // The upper bound is outside the draw, so the index stays below the number of keys, of which
    // there must be at least one.
    const int index = engine::Random::Range(0, static_cast<int>(clientOrderDescriptionKeys.size()));
    return LocalizationManager::GetLocalizedString(clientOrderDescriptionKeys[static_cast<size_t>(index)]);
}

// Protects the roundings that divide by an authored step: 0 would divide by zero. The field itself
// isn't changed, so a bad step is logged again on each call.
int DesignerJobManager::PositiveStep(int step, const char* name) {
    if (step >= 1) {
        return step;
    }
    engine::Log::Error(std::string("DesignerJobManager: ") + name + " is " + std::to_string(step) + ", rounding to 1 instead");
    return 1;
}

std::map<DesignerTaskTypes, float> DesignerJobManager::GetEstimatedCostsPerTask(const RoomSetting& roomSetting, const DesignerColorData* colorData,
                                                                               const DesignerTextureData* textureData,
                                                                               const std::vector<FurnitureData*>& chosenFurniture) const {
    const int step = PositiveStep(roundEstimatedCostTo, "roundEstimatedCostTo");
    // With a step of 10, a cost of 42 becomes (4 + 1) * 10 = 50. A cost of exactly 40 also becomes
    // 50, and 0 becomes 10, so a picked colour or texture is never estimated at 0.
    const float r = static_cast<float>(step);
    // The next multiple of the step above the cost: whole steps of the cost plus one.
    auto roundUp = [r](float cost) { return (std::floor(cost / r) + 1.0f) * r; };
    // All three tasks are entered at once, so one that can't be estimated reads as 0 and its key
    // is still there.
    std::map<DesignerTaskTypes, float> costs{{DesignerTaskTypes::PaintWalls, 0.0f},
                                             {DesignerTaskTypes::ChangeFloors, 0.0f},
                                             {DesignerTaskTypes::OrderAndPlaceNewFurniture, 0.0f}};
    if (colorData) {
        // The unit price counts once per wall: 12.5 for each of 4 walls is 50, which a step of 10
        // takes to 60.
        costs[DesignerTaskTypes::PaintWalls] = roundUp(colorData->GetPrice() * static_cast<float>(roomSetting.WallsCount));
    } else {
        engine::Log::Error("GetEstimatedCostsPerTask: no wall colour picked");
    }
    if (textureData) {
        costs[DesignerTaskTypes::ChangeFloors] = roundUp(textureData->GetPrice() * static_cast<float>(roomSetting.FloorsCount));
    } else {
        engine::Log::Error("GetEstimatedCostsPerTask: no floor texture picked");
    }
    if (!chosenFurniture.empty()) {
        float sum = 0.0f;
        for (const FurnitureData* piece : chosenFurniture) {
            sum += piece ? piece->GetPrice() : 0.0f;
        }
        // Furniture is rounded down, unlike walls and floors. A sum of 257.8 is cut to 257, and
        // with a step of 50 the whole-number division gives 257 / 50 * 50 = 250. A sum below the
        // step becomes 0.
        const int whole = static_cast<int>(std::trunc(sum));
        costs[DesignerTaskTypes::OrderAndPlaceNewFurniture] = static_cast<float>(whole / step * step);
    }
    return costs;
}

int DesignerJobManager::GetRewardForOrder(float totalEstimatedCost, const RoomSetting& roomSetting) const {
    const int step = PositiveStep(roundBaseRewardTo, "roundBaseRewardTo");
    const float drawn = engine::Random::Range(roomSetting.BaseRewardRange.x, roomSetting.BaseRewardRange.y);
    // The estimate is added before the rounding. A draw of 130.6 and an estimate of 220 make 350,
    // which a step of 50 leaves as it is; rounding each alone would give 100 + 200 = 300.
    const int whole = static_cast<int>(std::trunc(drawn + totalEstimatedCost));
    return whole / step * step;
}

// The Register methods all end here, so the order's books and the label shown to the player come
// from the same value. With no current order, neither is touched.
void DesignerJobManager::BookCost(DesignerTaskTypes taskType, float value) {
    if (!currentDesigningOrder) {
        engine::Log::Error(std::string("DesignerJobManager: a cost of ") + ToString(taskType) + " with no current order");
        return;
    }
    currentDesigningOrder->AddCost(taskType, value);
    // The order keeps costs as positive amounts; the label gets the negative, as money going out.
    SpawnDesignerCostLabel(-value);
}

void DesignerJobManager::RegisterWallPaint(const DesignerColorData& colorData) { BookCost(DesignerTaskTypes::PaintWalls, colorData.GetPrice()); }
// One booking and one label for the whole amount: 4 walls at 12.5 show a single -50, where four
// single calls would show -12.5 four times.
void DesignerJobManager::RegisterWallPaint(const DesignerColorData& colorData, int count) {
    BookCost(DesignerTaskTypes::PaintWalls, colorData.GetPrice() * static_cast<float>(count));
}
void DesignerJobManager::RegisterFloorChange(const DesignerTextureData& textureData) {
    BookCost(DesignerTaskTypes::ChangeFloors, textureData.GetPrice());
}
void DesignerJobManager::RegisterFloorChange(const DesignerTextureData& textureData, int count) {
    BookCost(DesignerTaskTypes::ChangeFloors, textureData.GetPrice() * static_cast<float>(count));
}
void DesignerJobManager::RegisterBuyNewFurniture(const FurnitureData& furnitureData) {
    BookCost(DesignerTaskTypes::OrderAndPlaceNewFurniture, furnitureData.GetPrice());
}

void DesignerJobManager::SpawnDesignerCostLabel(float value) {
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    // A missing player and a missing camera both end in the warning below. The cost has been
    // booked by then, so only the label is lost.
    engine::Transform* camera = player ? player->CameraTransform() : nullptr;
    if (!camera) {
        engine::Log::Warning("DesignerJobManager: no player camera to show a cost label in front of");
        return;
    }
    // The offset is laid along the camera's own axes, so the label appears at the same place in
    // the view whichever way the player looks. An offset of (0, 0, 2) puts it two units straight
    // ahead.
    const glm::vec3 position = camera->position() + camera->forward() * designerCostLabelOffset.z +
                               camera->up() * designerCostLabelOffset.y + camera->right() * designerCostLabelOffset.x;
    SpawnDesignerCostLabel(position, value);
}

void DesignerJobManager::SpawnDesignerCostLabel(const glm::vec3& position, float value) {
    DesignerJobHouse* house = currentDesigningHouse.Get();
    // The label is made as a child of the house, so without a live house there is nowhere to put
    // it.
    if (!house || !designerCostLabelTemplate) {
        engine::Log::Warning("DesignerJobManager: no house or no cost label template for a cost label");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(designerCostLabelTemplate, house->transform());
    if (!copy) {
        return;
    }
    // Set after the copy is made, so the given position replaces the one the copy got under the
    // house.
    copy->transform()->SetPosition(position);
    if (DesignerCostLabel* label = copy->GetComponent<DesignerCostLabel>()) {
        label->Init(value);
    } else {
        engine::Log::Error("DesignerJobManager: the cost label template has no DesignerCostLabel");
    }
}

DesignerJobManager::BalanceSheet DesignerJobManager::GetBalanceSheet() const {
    if (!currentDesigningOrder) {
        // Without an order the caller gets a default sheet, not an error.
        return {};
    }
    const DesigningOrder& order = *currentDesigningOrder;
    const float paint = order.GetCost(DesignerTaskTypes::PaintWalls);
    const float floors = order.GetCost(DesignerTaskTypes::ChangeFloors);
    const float furniture = order.GetCost(DesignerTaskTypes::OrderAndPlaceNewFurniture);
    // The costs are negated for display and the last figure is what remains. A reward of 500 with
    // 60 for paint, 40 for floors and 250 for furniture gives 500, -60, -40, -250 and 150. The
    // order's penalty isn't part of the sheet.
    return {order.Reward, -paint, -floors, -furniture, order.Reward - paint - floors - furniture};
}

} // namespace shopfloor
