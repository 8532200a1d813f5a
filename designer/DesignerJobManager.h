#pragma once
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "designer/DesignerJobTypes.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Template;
}

namespace shopfloor {

class DesignerClient;
class DesignerColorData;
class DesignerFloorTextureLicenseData;
class DesignerHouseData;
class DesignerJobFurniture;
class DesignerJobHouse;
class DesignerJobRoom;
class DesignerJobRoomFloor;
class DesignerJobRoomWall;
class DesigningOrder;
class DesigningOrderResult;
class Furniture;
class FurnitureData;
struct RoomSetting;
class DesignerTextureData;
class DesignerWallPaintsLicenseData;
class FurnitureSubstituteGroup;
class GrabbedObject;
class InteractionSystem;

// The one manager of the designer jobs: their authored settings (licences of paints and floor
// textures, furniture substitute groups, rounding steps, reward ranges, premium prices), the
// state of the one job in progress and the events through which the game hears of it. A job in
// progress is never saved.
class DesignerJobManager : public Singleton<DesignerJobManager> {
public:
    // Both ends included.
    struct IntRange {
        int min = 0;
        int max = 0;
    };

    // ---- Authored ---------------------------------------------------------------------------
    bool AnimatedWallPaintChangeColor = false;
    float AnimatedWallPaintChangeColorDuration = 0.3f;
    float AnimatedFloorChangeDuration = 0.3f;
    std::vector<DesignerWallPaintsLicenseData*> wallPaintsLicenses;
    std::vector<DesignerFloorTextureLicenseData*> floorTexturesLicenses;
    std::vector<FurnitureSubstituteGroup*> furnitureSubstituteGroups;
    std::vector<DesignerHouseData*> houses;
    int roundEstimatedCostTo = 1000;
    int roundBaseRewardTo = 1000;
    IntRange randomFurnitureCountToChangeRange{2, 4};
    IntRange randomAutoWorkerDoingClientsRewardRange{0, 0};
    std::vector<DesignerJobRoomType> allowedFirstOrderRoomTypes;
    glm::vec3 designerCostLabelOffset{0.0f};
    int automaticallyPaintWallsPremiumPrice = 10;
    int automaticallyChangeFloorsPremiumPrice = 10;
    bool forceTargetRoom = false;
    DesignerJobRoomType forcedTargetRoomType = DesignerJobRoomType::Bedroom;
    static inline const std::vector<std::string> clientOrderDescriptionKeys = {
        "ORDER_CLIENT_DESCRIPTION_0", "ORDER_CLIENT_DESCRIPTION_1", "ORDER_CLIENT_DESCRIPTION_2"};

    // ---- The job in progress ----------------------------------------------------------------
    // The player works in a job house (the visit and the leaving).
    bool whileDesigningHouse = false;
    engine::Handle<DesignerJobRoom> currentDesigningTargetRoom;
    // Reads empty once the client has gone.
    engine::Handle<DesignerClient> designerClient;
    // The visit's furniture tasks: the old pieces swapped out, one product per swap (in swap
    // order), and the bought pieces standing in the house.
    std::vector<engine::Handle<DesignerJobFurniture>> furnitureToRemove;
    std::vector<FurnitureData*> furnitureToPlace;
    std::vector<engine::Handle<Furniture>> placedFurniture;
    int playerCurrentRoomId = -1;
    bool doneFirstEnterToTargetRoom = false;
    bool AllTasksCompletedInfoShown = false;
    // Taken when the player leaves the house.
    std::shared_ptr<DesigningOrderResult> lastDesigningOrderResult;
    std::vector<DesignerColorData*> AllPaintColors;
    std::vector<DesignerTextureData*> AllFloorTextures;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> NegotiationsWithDesignerClientStarted;
    engine::Event<> DesignerClientDialogAccepted;
    // The index of the client's wanted option among those shown.
    engine::Event<int> OnDesigningStageChoicesShown;
    engine::Event<> OnDesigningStageChoiceClicked;
    engine::Event<> EndDesigningStage;
    engine::Event<> DesigningOrderAccepted;
    engine::Event<> DesigningOrderStarted;
    engine::Event<int, DesignerJobRoomType> OnPlayerChangedRoomEvent;
    engine::Event<> PlayerEnterTargetRoom;
    engine::Event<> PlayerChangedTool;
    engine::Event<> OrderStatusChanged;
    engine::Event<> WallsStatusChanged;
    engine::Event<> FloorsStatusChanged;
    engine::Event<> FurnitureToRemoveStatusChanged;
    engine::Event<> FurnitureToPlaceStatusChanged;
    engine::Event<> DestructibleWallDestroyChanged;
    engine::Event<> DestructibleWallCleanUpChanged;
    engine::Event<> OnPaintingColorChanged;
    engine::Event<> OnFloorTextureChanged;
    engine::Event<> ExitDesignerOrder;
    engine::Event<> ExitDesignerOrderBeforePicture;
    engine::Event<> ExitDesignerOrderCompleted;
    engine::Event<> DesigningOrderRewardAccepted;
    engine::Event<> DesigningOrderRewardClaimed;
    engine::Event<DesignerWallPaintsLicenseData*> OnNewWallPaintsLicenseBought;
    engine::Event<DesignerFloorTextureLicenseData*> OnNewFloorTextureLicenseBought;

    // ---- Start-up and entries of the rest of the game ---------------------------------------
    // Links the licences' products and the substitute groups, and builds the colour and texture
    // lists. The world build's first step.
    void Init();
    bool DesigningJobActive() const { return whileDesigningHouse; }
    const std::vector<DesignerWallPaintsLicenseData*>& WallPaintsLicenses() const { return wallPaintsLicenses; }
    const std::vector<DesignerFloorTextureLicenseData*>& FloorTexturesLicenses() const { return floorTexturesLicenses; }
    const std::vector<FurnitureSubstituteGroup*>& FurnitureSubstituteGroups() const { return furnitureSubstituteGroups; }
    // Dollars for a client a hired worker served at a job chair: drawn from the range, then
    // truncated to a multiple of roundBaseRewardTo (0 for a step of 0).
    int GetRewardForAutoWorkerServeClient() const;
    // The game manager has booked the job's payment.
    void OnDesigningOrderRewardClaimed();
    // A rewarded video for automatic work has completed: all walls (true) or floors of the target
    // room; a video asked in no running visit, or in an earlier one, does nothing.
    void WatchAdSuccess(bool isWalls);

    // ---- Small operations -------------------------------------------------------------------
    std::shared_ptr<DesigningOrder> GetCurrentDesigningOrder() const { return currentDesigningOrder; }
    // A new result of the current order in the current house; none when either is missing.
    std::shared_ptr<DesigningOrderResult> GetCurrentDesigningOrderResult() const;
    DesignerJobRoom* GetCurrentOrderRoom() const { return currentDesigningTargetRoom.Get(); }
    void SetOrderClient(DesignerClient* client);
    FurnitureSubstituteGroup* GetSubstituteGroupForFurnitureType(DesignerJobFurnitureTypes type) const;
    int GetUnlockedWallPaintsLicensesCount() const;
    DesignerColorData* WallPaintingColor() const { return wallPaintingColor_; }
    DesignerTextureData* FloorChangeTexture() const { return floorChangeTexture_; }
    void SetWallPaintingColor(DesignerColorData* colorData);
    void SetFloorChangeTexture(DesignerTextureData* textureData);
    void OnStartNegotiationsWithDesignerClient(DesignerClient* client);
    void OnAcceptDesignerClientDialog(DesignerClient* client);
    void OnAcceptDesigningOrder();
    void OnDesigningOrderRewardAccepted();
    void OnEndDesigningStage();
    // Diagnostics: the current order's text form; its estimated costs, one line per task.
    void DebugCurrentOrder() const;
    void LogCurrentOrderEstimatedTaskCosts() const;
    // Marks the licence unlocked, then tells the shop entries.
    void UnlockWallPaintsLicense(DesignerWallPaintsLicenseData& license);
    void UnlockFloorTextureLicense(DesignerFloorTextureLicenseData& license);

    // ---- Orders and pricing -----------------------------------------------------------------
    // One furniture swap of an order.
    struct ChangeFurnitureData {
        // The old piece's id within the target room.
        int ToRemoveFurnitureId = 0;
        // At most three.
        std::vector<FurnitureData*> Options;
        FurnitureData* TargetOption = nullptr;
        // None until the player picks.
        FurnitureData* SelectedOption = nullptr;

        ChangeFurnitureData() = default;
        // Options: the first three of a shuffled copy of the group's products; the wish among them.
        ChangeFurnitureData(int toRemoveFurnitureId, const FurnitureSubstituteGroup* group);
    };
    // Read by the order status screen.
    struct BalanceSheet {
        float reward = 0.0f;
        float paintWallsCosts = 0.0f;
        float changeFloorsCosts = 0.0f;
        float newFurnitureCosts = 0.0f;
        float balance = 0.0f;
    };

    // The floating label spawned in the house when a cost is booked.
    engine::Template* designerCostLabelTemplate = nullptr;
    // The order being staged or worked on; it is also held by its client.
    std::shared_ptr<DesigningOrder> currentDesigningOrder;
    // The spawned house, while the designing stage or the house visit runs.
    engine::Handle<DesignerJobHouse> currentDesigningHouse;

    // None, with an error line, when the authored houses cannot give an order.
    std::shared_ptr<DesigningOrder> CreateRandomDesigningOrder() const;
    std::string GetRandomClientOrderDescription() const;
    std::map<DesignerTaskTypes, float> GetEstimatedCostsPerTask(const RoomSetting& roomSetting, const DesignerColorData* colorData,
                                                                const DesignerTextureData* textureData,
                                                                const std::vector<FurnitureData*>& chosenFurniture) const;
    int GetRewardForOrder(float totalEstimatedCost, const RoomSetting& roomSetting) const;
    // Book a cost on the current order and show it as a floating label.
    void RegisterWallPaint(const DesignerColorData& colorData);
    void RegisterWallPaint(const DesignerColorData& colorData, int count);
    void RegisterFloorChange(const DesignerTextureData& textureData);
    void RegisterFloorChange(const DesignerTextureData& textureData, int count);
    void RegisterBuyNewFurniture(const FurnitureData& furnitureData);
    // In front of the player's camera, by designerCostLabelOffset.
    void SpawnDesignerCostLabel(float value);
    void SpawnDesignerCostLabel(const glm::vec3& position, float value);
    // All zero without a current order.
    BalanceSheet GetBalanceSheet() const;

    // ---- The house, spawned for the designing stage and for the visit ------------------------
    // Makes the order current and spawns its house (the swaps are drawn at the order's first
    // spawn); onCompleted is not used.
    engine::Routine SpawnHouseAsync(std::shared_ptr<DesigningOrder> designingOrder, std::function<void()> onCompleted);
    engine::Routine SpawnHouseAsync(int id, int initialSettingIndex, int targetRoom, std::function<void()> onCompleted);
    // The target room in the order's initial look; with activeDestructibleWall its breakable wall too.
    engine::Routine PrepareTargetRoom(std::shared_ptr<DesigningOrder> designingOrder, bool activeDestructibleWall);

    // ---- Designing stage ----------------------------------------------------------------------
    // The whole stage, from the accepted offer to the after-design dialog; started on the
    // manager, nobody waits for it.
    engine::Routine MovePlayerToDesigningOrderDesigningStageSequence(std::shared_ptr<DesigningOrder> designingOrder);
    engine::Routine PrepareDesigningOrderDesigningStage(std::shared_ptr<DesigningOrder> designingOrder);
    void StartDesigningOrderDesigningStage();
    engine::Routine DesigningStageLoop();
    engine::Routine ChooseWallsColorDataLoop(std::function<void()> afterCameraMoved);
    engine::Routine ChooseFloorsTextureDataLoop(std::function<void()> disablePrevCameraAction);
    engine::Routine ChooseNewFurnitureLoop(std::function<void()> disablePrevCameraAction);
    engine::Routine EndDesigningStageSequence();

    // The one road out of a job that cannot go on (no order, a house or room missing, a failed
    // step): logs why, stops the stage, removes the house, and gives back the screens, the fade,
    // the cameras, the controls and the day clock as they were before the job; the client leaves.
    void AbortDesignerJob(const std::string& reason);

    // ---- House visit (DesignerJobManagerVisit.cpp) ---------------------------------------------
    // One line of the job's task list: the HUD, the exit dialog and the tutorial read them.
    struct DesignerTaskLine {
        DesignerTaskTypes Type = DesignerTaskTypes::PaintWalls;
        std::string Text;
        std::string Progress;
        bool Done = false;
    };
    // A product to place, how many of it stand placed (not capped) and how many the order wants.
    struct AddNewFurnitureTask {
        FurnitureData* Furniture = nullptr;
        int Placed = 0;
        int Required = 0;
    };
    struct TaskCount {
        int done = 0;
        int total = 0;
    };

    // The paint and the floor texture loaded into the roller and the trowel (none at a visit's start).
    // (WallPaintingColor() / FloorChangeTexture() above read them.)

    // The entry into the house after the after-design dialog was accepted.
    engine::Routine MovePlayerToDesigningOrderSequence(std::shared_ptr<DesigningOrder> designingOrder);
    engine::Routine StartDesigningOrder(std::shared_ptr<DesigningOrder> designingOrder);
    void StartDesigningOrder();
    void AddWhileDesigningJobInHouseRequiredEvents();
    void RemoveWhileDesigningJobInHouseRequiredEvents();
    void RefreshShopUI();

    void SetPlayerTool(int id);
    void OnPlayerChangedTool();
    void SetInteractableFurnitureInTargetRoom(bool value);
    void OnPlayerEnterRoom(int roomId, DesignerJobRoomType roomType);
    void SetInteractableWallsInTargetRoom(bool value);
    void SetInteractableFloorsInTargetRoom(bool value);
    void SetInteractableDestructibleWallInTargetRoom(bool value);
    void SetIgnoreRaycastFurnitureInTargetRoom(bool value);
    void SetWallsInteractionOnUpInTargetRoom(bool value);
    const std::vector<engine::Handle<DesignerJobFurniture>>& GetFurnitureToRemove() const { return furnitureToRemove; }

    std::vector<DesignerTaskLine> GetTasksTexts() const;
    DesignerTaskLine GetPaintWallsTask(DesignerJobRoomType roomType) const;
    DesignerTaskLine GetChangeFloorsTask(DesignerJobRoomType roomType) const;
    DesignerTaskLine GetCurrentPaintWallsTask() const;
    DesignerTaskLine GetCurrentChangeFloorsTask() const;
    std::vector<DesignerTaskLine> GetRemoveFurnitureTasks(DesignerJobRoomType roomType) const;
    std::vector<DesignerTaskLine> GetAddNewFurnitureTasks(DesignerJobRoomType roomType) const;
    std::vector<DesignerTaskLine> GetDestructibleWallTask(DesignerJobRoomType roomType) const;
    // Throws std::out_of_range for a type outside Bedroom..Garage.
    static std::string GetRoomLocalizedName(DesignerJobRoomType roomType);
    static std::string GetToolIcon(DesignerTaskTypes taskType);
    TaskCount GetWallsStatus() const;
    TaskCount GetFloorsStatus() const;
    TaskCount GetRemoveFurnitureTaskStatus() const;
    TaskCount GetAddNewFurnitureTaskStatus() const;
    // (has a breakable wall, it is broken).
    std::pair<bool, bool> GetDestructibleWallTaskStatus() const;
    struct PaintWallsTaskData {
        DesignerColorData* color = nullptr;
        int done = 0;
        int total = 0;
    };
    struct ChangeFloorsTaskData {
        DesignerTextureData* texture = nullptr;
        int done = 0;
        int total = 0;
    };
    struct RemoveFurnitureTaskData {
        std::vector<engine::Handle<DesignerJobFurniture>> furniture;
        int removed = 0;
        int total = 0;
    };
    PaintWallsTaskData GetCurrentPaintWallsTaskData() const;
    ChangeFloorsTaskData GetCurrentChangeFloorsTaskData() const;
    RemoveFurnitureTaskData GetCurrentRemoveFurnitureTaskData() const;
    std::vector<AddNewFurnitureTask> GetCurrentAddNewFurnitureTasks() const;

    void TryShowAutomaticallyPaintWallsOrChangeFloors();
    void TryHideAutomaticallyPaintWallsOrChangeFloors();
    void ShowAutomaticallyPaintWalls();
    void ShowAutomaticallyChangeFloors();
    void TryPayPremium(int price, std::function<void()> onSuccess);
    void TryWatchAd(bool isWalls);
    void AutomaticallyPaintAllWallsInTargetRoom();
    void AutomaticallyChangeAllFloorsInTargetRoom();

    void OnExitDoorInteraction();
    void ShowAllTasksCompletedInfoPopup();
    // Bound by the target room to every old piece's interaction event for the life of the house.
    void OnDesignFurnitureRemoved(DesignerJobFurniture* furniture);

    // The visit's handlers (subscribed only during a visit).
    void DesignerJobRoomWallOnPlayerChangedColor(DesignerJobRoomWall* roomWall);
    void DesignerJobRoomFloorOnPlayerChangedTexture(DesignerJobRoomFloor* roomFloor);
    void OnPaintEntryClick(DesignerColorData* colorData);
    void OnFloorTextureEntryClick(DesignerTextureData* textureData);
    void OnDesignFurnitureEntryUIOnOnClickEvent(FurnitureData* furnitureData);
    void InstanceOnOnObjectGrabbed(GrabbedObject* obj);
    void InstanceOnOnGrabbedThrowed(GrabbedObject* obj);
    void OnGrabbedOpen();
    void OnGrabbedPack();
    void OnFurniturePlaced(Furniture* furniture);
    void FurnitureManagerOnOnFurnitureSpawnedForPlace(Furniture* furniture);
    void FurnitureOnOnStartMovingEvent(Furniture* furniture);
    void DesigningOrderOnCostChanged();
    void DesignerDestructibleWallOnOnWallDestroyEvent();
    void DesignerDestructibleWallOnOnWallCleanUpEvent();
    // The visit's class-wide subscriptions never outlive the manager.
    void OnDestroy() override;

    // ---- Leaving the house (DesignerJobManagerLeave.cpp) ----------------------------------------
    engine::Routine ExitDesigningHouseSequence();
    // The photo button's action, then the after-photo screen's done button.
    void DoPictureStep();
    void ContinueStep();
    engine::Routine ContinueExitOrder();

private:
    void BookCost(DesignerTaskTypes taskType, float value);
    // A rounding step below 1 is an authoring fault; 1 keeps the sums finite.
    static int PositiveStep(int step, const char* name);

    DesignerColorData* wallPaintingColor_ = nullptr;
    DesignerTextureData* floorChangeTexture_ = nullptr;

    // ---- Designing stage state (DesignerJobManagerStage.cpp) ---------------------------------
    // The stage's frame routine, stopped by an abort.
    engine::RoutineHandle designingStageRoutine_;
    // Raised by every start and abort: a stage routine of an older run ends at its next step.
    int designingStageRun_ = 0;
    // The stage paused the day clock (an abort lets it run again only then).
    bool designingStagePausedClock_ = false;
    // The current choice has been clicked.
    bool designingStageChoiceClicked_ = false;
    engine::Routine PreviewPick(int run, std::function<void()> preview);
    bool StageRunAlive(int run) const { return run == designingStageRun_; }

    // ---- House visit state (DesignerJobManagerVisit.cpp) ---------------------------------------
    // Raised at every visit start: offers and videos of an older visit are known by it.
    int visitSerial_ = 0;
    // The fifteen handlers are subscribed (on this interaction system).
    bool visitEventsAdded_ = false;
    engine::Handle<InteractionSystem> visitInteractionSystem_;
    // The visit moved the player into the house / paused the day clock: an abort gives both back.
    bool visitMovedPlayer_ = false;
    bool visitPausedClock_ = false;
    // Premium taken for automatic work in this visit; refunded when the visit is dropped.
    int visitPremiumSpent_ = 0;
    // The result standing when the visit began: a different one means the leaving made its result.
    const DesigningOrderResult* visitResultAtStart_ = nullptr;
    // A rewarded video asked for automatic work: the visit it was asked in and its kind.
    int pendingAdVisit_ = 0;
    bool pendingAdIsWalls_ = false;
    // The visit opened the generic dialog (exit, all-done or furniture purchase).
    bool visitDialogShown_ = false;
    // The leaving was started from a dialog of this visit.
    bool visitExitStarted_ = false;
    // Why the synchronous start of the visit failed, for the entry to end the job.
    std::string visitEntryFailure_;
    bool VisitAlive(int serial) const { return whileDesigningHouse && serial == visitSerial_; }
    // The offer of automatic work for the walls (roller) or the floors (trowel) half.
    void ShowAutomaticWorkOffer(bool isWalls);
    // The part of AbortDesignerJob that ends a visit: subscriptions, HUD, tool, placed pieces,
    // premium refund, the player back in the store, the clock.
    void EndVisitForAbort();
    void ShowExitDialog(bool allDone);
    void StartLeavingFromDialog(int serial);

    // ---- Leaving state (DesignerJobManagerLeave.cpp) ------------------------------------------
    // What the leaving has changed so far, for a leaving that cannot go on.
    bool leavingInputLocked_ = false;
    bool leavingCanvasOff_ = false;
    engine::Handle<DesignerJobRoom> leavingWallsCameraRoom_;
    // The photo and done buttons act once per leaving.
    bool leavingPhotoTaken_ = false;
    bool leavingContinued_ = false;
    // Gives back the input, the main canvas, the walls camera and the photo screens, then ends
    // the job through AbortDesignerJob.
    void AbortLeaving(const std::string& reason);
};

} // namespace shopfloor
