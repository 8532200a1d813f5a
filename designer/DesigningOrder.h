#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobTypes.h"
#include "engine/core/Event.h"

namespace engine {
class Texture2D;
}

namespace shopfloor {

class DesignerColorData;
class DesignerHouseData;
class DesignerHouseInitialSetting;
class DesignerTextureData;
struct RoomSetting;

// How the player's picks of the designing stage compare with the client's wishes.
enum class DesigningChoicesRating { AllGood = 0, AlmostGood = 1, Bad = 2 };

// What a designer client asks for: one room of one house, the wall colour and floor texture it is
// to get and the furniture pieces to swap, each with the options offered, the client's wish and the
// player's pick; then its price, penalty and the costs booked while the job runs.
class DesigningOrder {
public:
    using CostsMap = std::map<DesignerTaskTypes, float>;
    using ChangeFurnitureData = DesignerJobManager::ChangeFurnitureData;

    // After every booked cost.
    static inline engine::Event<> CostChanged;

    DesignerHouseData* HouseData = nullptr;
    int InitialHouseSettingId = 0;
    DesignerHouseInitialSetting* InitialHouseSetting = nullptr;
    // Lives in InitialHouseSetting.
    const shopfloor::RoomSetting* RoomSetting = nullptr;
    DesignerColorData* InitialWallColorData = nullptr;
    std::vector<DesignerColorData*> WallColorDataOptions;
    DesignerColorData* TargetWallColorData = nullptr;
    DesignerColorData* SelectedWallColorData = nullptr;
    DesignerTextureData* InitialFloorTextureData = nullptr;
    std::vector<DesignerTextureData*> FloorTextureDataOptions;
    DesignerTextureData* TargetFloorTextureData = nullptr;
    DesignerTextureData* SelectedFloorTextureData = nullptr;
    // None until the house is first spawned.
    std::vector<ChangeFurnitureData> ChangeFurnitureDatas;
    // Penalty already taken off.
    float Reward = 0.0f;
    float Penalty = 0.0f;
    std::shared_ptr<engine::Texture2D> BeforePicture;
    std::shared_ptr<engine::Texture2D> AfterPicture;

    DesigningOrder();

    const CostsMap& EstimatedCostsPerTask() const { return estimatedCostsPerTask_; }
    const CostsMap& CostsPerTask() const { return costsPerTask_; }

    // The estimate of what the player picked (not what the client wanted), by the manager's rules.
    void CalculateEstimatedCosts();
    // The manager's reward for the room and the current estimate.
    void CalculateReward();
    // Takes the penalty for the picks that differ from the wishes off the reward and rates the
    // picks; run right after the two above.
    DesigningChoicesRating CalculatePenalty();

    float GetEstimatedTotalCost() const;
    float GetTotalCost() const;
    float GetCost(DesignerTaskTypes taskType) const;
    void AddCost(DesignerTaskTypes taskType, float value);
    // One "name: value" line per estimated task kind.
    std::string LogEstimatedCostsPerTask() const;

private:
    CostsMap estimatedCostsPerTask_;
    CostsMap costsPerTask_;
};

} // namespace shopfloor
