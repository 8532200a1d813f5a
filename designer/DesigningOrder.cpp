/*
 * Works out an order's price, penalty and running costs. CalculateEstimatedCosts must come first,
 * as CalculateReward prices the order from that estimate, and CalculatePenalty then lowers the
 * reward and rates the picks. Booked costs are kept in a separate map, changed through AddCost,
 * which notifies listeners.
 */
#include "designer/DesigningOrder.h"

#include <charconv>
#include <cmath>

#include "designer/RoomSetting.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
// The shortest text that reads back as the same float ("12.5", "1060").
std::string FloatText(float value) {
    // The shortest form of a float takes far fewer than 32 characters, so the conversion cannot
    // run out of room and its error code is not checked.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

DesigningOrder::CostsMap AllTasksAtZero() {
    return {{DesignerTaskTypes::PaintWalls, 0.0f},
            {DesignerTaskTypes::ChangeFloors, 0.0f},
            {DesignerTaskTypes::RemoveOldFurniture, 0.0f},
            {DesignerTaskTypes::OrderAndPlaceNewFurniture, 0.0f},
            {DesignerTaskTypes::DestroyInternalWall, 0.0f}};
}

float Sum(const DesigningOrder::CostsMap& costs) {
    float total = 0.0f;
    for (const auto& [task, value] : costs) {
        total += value;
    }
    return total;
}
} // namespace

DesigningOrder::DesigningOrder() : estimatedCostsPerTask_(AllTasksAtZero()), costsPerTask_(AllTasksAtZero()) {}

void DesigningOrder::CalculateEstimatedCosts() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager || !RoomSetting) {
        engine::Log::Error("DesigningOrder.CalculateEstimatedCosts: no designer job manager or no room setting");
        return;
    }
    std::vector<FurnitureData*> chosen;
    chosen.reserve(ChangeFurnitureDatas.size());
    for (const ChangeFurnitureData& swap : ChangeFurnitureDatas) {
        chosen.push_back(swap.SelectedOption);
    }
    estimatedCostsPerTask_ = manager->GetEstimatedCostsPerTask(*RoomSetting, SelectedWallColorData, SelectedFloorTextureData, chosen);
}

void DesigningOrder::CalculateReward() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager || !RoomSetting) {
        engine::Log::Error("DesigningOrder.CalculateReward: no designer job manager or no room setting");
        return;
    }
    // Overwrites Reward, including any penalty already taken off. If the manager or room is
    // missing, the old value stays.
    Reward = static_cast<float>(manager->GetRewardForOrder(GetEstimatedTotalCost(), *RoomSetting));
}

DesigningChoicesRating DesigningOrder::CalculatePenalty() {
    // Picks are compared by pointer, so only the very same data record counts as right.
    const bool wallRight = SelectedWallColorData == TargetWallColorData;
    const bool floorRight = SelectedFloorTextureData == TargetFloorTextureData;
    const int swaps = static_cast<int>(ChangeFurnitureDatas.size());
    int rightSwaps = 0;
    for (const ChangeFurnitureData& swap : ChangeFurnitureDatas) {
        rightSwaps += swap.SelectedOption == swap.TargetOption ? 1 : 0;
    }
    const int wrong = (wallRight ? 0 : 1) + (floorRight ? 0 : 1) + (swaps - rightSwaps);
    // The margin is split over wall, floor and each swap, then cut to whole hundreds. With reward
    // 2000, estimate 1060 and two swaps, 940 / 4 = 235 gives 200 per wrong pick; two wrong picks
    // take 400 and leave 1600.
    const float estimate = GetEstimatedTotalCost();
    // A reward at or below the estimate leaves nothing to take; a negative share would pay the
    // player for every wrong pick.
    const float share = std::trunc((Reward - estimate) / static_cast<float>(swaps + 2) / 100.0f) * 100.0f;
    const float perWrong = share > 0.0f ? share : 0.0f;
    Penalty = static_cast<float>(wrong) * perWrong;
    // Works on the current Reward, so a second call without CalculateReward between would take the
    // penalty twice.
    Reward -= Penalty;
    engine::Log::Info("After designing\nEstimatedTotalCost: " + FloatText(estimate) + "\nPenalty: " + FloatText(Penalty) +
                      "\nReward: " + FloatText(Reward));
    if (wallRight && floorRight && rightSwaps == swaps) {
        return DesigningChoicesRating::AllGood;
    }
    // Bad needs wall and floor both wrong and no swap list that is fully right: with both wrong
    // but two of two swaps right, the rating is AlmostGood.
    if (!wallRight && !floorRight && (swaps == 0 || rightSwaps < swaps)) {
        return DesigningChoicesRating::Bad;
    }
    return DesigningChoicesRating::AlmostGood;
}

float DesigningOrder::GetEstimatedTotalCost() const { return Sum(estimatedCostsPerTask_); }
float DesigningOrder::GetTotalCost() const { return Sum(costsPerTask_); }

float DesigningOrder::GetCost(DesignerTaskTypes taskType) const {
    const auto it = costsPerTask_.find(taskType);
    return it == costsPerTask_.end() ? 0.0f : it->second;
}

void DesigningOrder::AddCost(DesignerTaskTypes taskType, float value) {
    // A task kind not yet in the map starts at 0. The cost is booked before the event, so
    // listeners read the new total.
    costsPerTask_[taskType] += value;
    CostChanged.Raise();
}

std::string DesigningOrder::LogEstimatedCostsPerTask() const {
    std::string text;
    for (const auto& [task, value] : estimatedCostsPerTask_) {
        if (!text.empty()) {
            text += "\n";
        }
        text += std::string(ToString(task)) + ": " + FloatText(value);
    }
    return text;
}

} // namespace shopfloor
