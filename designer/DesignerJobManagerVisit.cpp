// The house visit: the entry into the job house, the subscriptions that live only while the player
// works in it, what each tool makes usable, room tracking, the task lines and their progress, the
// automatic painting and floor work, and the dialogs that end the visit. Nothing is paid during the
// visit: every purchase only books a cost on the order, and the settlement at the end takes it (so
// the booked costs may run past the player's balance while the visit lasts).
#include "designer/DesignerJobManager.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/PlayerManager.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/behaviours/placement/SpecialSpace.h"
#include "core/catalogue/FurnitureData.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "core/ui/dialogs/IncomeBonusScreen.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomTrigger.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintEntryUI.h"
#include "designer/PaintRollerDesignerTool.h"
#include "designer/RoomSetting.h"
#include "engine/core/Log.h"
#include "people/orders/NextDeliveryScreen.h"
#include "services/RewardedType.h"
#include "store/InteractionSystem.h"
#include "store/PlayerObject.h"
#include "store/computer/ShopScreen.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

namespace {

// In seconds: the entry waits this long after asking for the fade, so the screen has time to
// darken before the house is spawned and the player is moved.
constexpr double kEntryDelay = 0.5;
// The automatic-work offer comes only after the designer lesson has taught the tools.
constexpr int kAutomaticWorkTutorialStep = 24;

// Null when there is no game manager, so callers that go through here need a single null check for
// both the manager and its UI.
MainUIManager* UI() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

// Takes a pointer to a member of MainUIManager, so one helper serves all the screens:
// ScreenOf(&MainUIManager::ShopScreen) reads that handle on the current UI. The result is null
// when the UI is absent or the handle is empty, and callers have to check it.
template <class Screen>
Screen* ScreenOf(engine::Handle<Screen> MainUIManager::*field) {
    MainUIManager* ui = UI();
    return ui ? (ui->*field).Get() : nullptr;
}

// Accepts null, so the result of ScreenOf can be passed straight in. A screen that is not visible
// is left alone and gets no second Hide.
void HideIfVisible(BaseUIScreen* screen) {
    if (screen && screen->IsVisible()) {
        screen->Hide();
    }
}

void ShowFade(bool value) {
    engine::ui::AnimatedView* fade = ScreenOf(&MainUIManager::BlackFade);
    if (!fade) {
        return;
    }
    if (value) {
        fade->Show();
    } else if (!fade->IsHidden() && !fade->IsHiding()) {
        // Reached only when the fade is neither hidden nor on its way out, so a repeated
        // ShowFade(false) does not start the hiding again.
        fade->Hide();
    }
}

void LockControls(bool value) {
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(value);
    }
}

void PlayUI(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

void PointArrowAt(engine::Transform* target) {
    if (FollowingArrow* arrow = FollowingArrow::Instance()) {
        arrow->SetFollowingObject(target);
    }
}

void HideShopScreen() { HideIfVisible(ScreenOf(&MainUIManager::ShopScreen)); }

// The readable class name of a tool, for the log.
std::string TypeName(const DesignerTool& tool) {
    const char* mangled = typeid(tool).name();
    int status = 0;
    // With null for buffer and length, __cxa_demangle allocates the result with malloc, so it has
    // to be released with free and not delete. On failure it returns null and sets a nonzero
    // status; the raw mangled name is used then, and free(nullptr) does nothing.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Copies the text into a std::string before the buffer is freed on the next line.
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

// The whole half at once, as a paid offer or a watched video gives it.
void DoAutomaticWork(DesignerJobManager& manager, bool isWalls) {
    if (isWalls) {
        manager.AutomaticallyPaintAllWallsInTargetRoom();
    } else {
        manager.AutomaticallyChangeAllFloorsInTargetRoom();
    }
}

std::string Progress(int done, int total) { return std::to_string(done) + "/" + std::to_string(total); }

// Builds one task line such as "<b>Kitchen</b> - work text". The parametrised lookup is used only
// when there are arguments. An unknown room type makes GetRoomLocalizedName throw, and the
// exception passes through here to whoever asked for the line.
std::string TaskText(DesignerJobRoomType roomType, const std::string& key, const std::vector<std::string>& args) {
    const std::string work = args.empty() ? LocalizationManager::GetLocalizedString(key) : LocalizationManager::GetLocalizedStringParams(key, args);
    return "<b>" + DesignerJobManager::GetRoomLocalizedName(roomType) + "</b> - " + work;
}

// Two different FurnitureData objects count as the same product when their product ids match. Null
// matches nothing, not even another null.
bool SameProduct(const FurnitureData* a, const FurnitureData* b) { return a && b && (a == b || a->ProductId() == b->ProductId()); }

// The products to place grouped by product, in order of first appearance, with their required count.
std::vector<std::pair<FurnitureData*, int>> GroupByProduct(const std::vector<FurnitureData*>& toPlace) {
    // A vector searched linearly instead of a map, because the order of first appearance decides
    // the order of the task lines. Products with ids 7, 3, 7 give the groups (7, 2) and (3, 1).
    // Null entries are dropped, so readers of the groups may use the product pointer unchecked.
    std::vector<std::pair<FurnitureData*, int>> groups;
    for (FurnitureData* product : toPlace) {
        if (!product) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return SameProduct(g.first, product); });
        if (it == groups.end()) {
            groups.emplace_back(product, 1);
        } else {
            ++it->second;
        }
    }
    return groups;
}

// Counts every live placed piece of the product, even beyond what the order asks for; callers cap
// the number where it matters. Handles whose piece is gone add nothing.
int CountPlaced(const std::vector<engine::Handle<Furniture>>& placed, const FurnitureData* product) {
    int count = 0;
    for (const auto& handle : placed) {
        const Furniture* piece = handle.Get();
        count += piece && SameProduct(piece->FurnitureData(), product) ? 1 : 0;
    }
    return count;
}

} // namespace

// ---- Start of the visit ---------------------------------------------------------------------------

engine::Routine DesignerJobManager::MovePlayerToDesigningOrderSequence(std::shared_ptr<DesigningOrder> designingOrder) {
    // A new run: routines of the stage before, and this entry after an abort, end at their next step.
    const int run = ++designingStageRun_;
    // The clock stays paused from the after-design dialog on; any end of the visit lets it run.
    visitPausedClock_ = true;
    // Filled by the exception path as well as by the two quiet failures below, so that the abort
    // is decided in one place after the try block.
    std::string failure;
    try {
        // Controls are locked and the screen is darkened before the first wait. Only the
        // successful branch undoes both here; on failure the rest is left to AbortDesignerJob. A
        // run that has been replaced returns without touching either, since a newer run may be
        // relying on them.
        LockControls(true);
        ShowFade(true);
        co_await engine::WaitForSeconds(kEntryDelay);
        if (!StageRunAlive(run)) {
            co_return;
        }
        // The member outlives a single entry, so an error text from an earlier attempt must be
        // cleared before the start routine runs, or it would abort this one.
        visitEntryFailure_.clear();
        // The order is moved into the routine; the parameter must not be used after this line.
        engine::Routine start = StartDesigningOrder(std::move(designingOrder));
        co_await start;
        if (!StageRunAlive(run)) {
            co_return;
        }
        // The recorded error text goes first because it is more exact. Without one, a start
        // routine that gave up early, for example with no house or no target room, shows only in
        // whileDesigningHouse still being false.
        if (!visitEntryFailure_.empty()) {
            failure = visitEntryFailure_;
        } else if (!whileDesigningHouse) {
            failure = "the house visit could not begin";
        } else {
            LockControls(false);
            ShowFade(false);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DesignerJobManager: the entry into the house failed: ") + e.what());
        failure = e.what();
    }
    // The store must never stay locked behind a visit that did not begin.
    if (!failure.empty() && StageRunAlive(run)) {
        AbortDesignerJob(failure);
    }
}

engine::Routine DesignerJobManager::StartDesigningOrder(std::shared_ptr<DesigningOrder> designingOrder) {
    // Reads the run number without raising it, so this routine belongs to the entry that started
    // it and ends together with it.
    const int run = designingStageRun_;
    engine::Routine spawn = SpawnHouseAsync(designingOrder, {});
    co_await spawn;
    // Checked anew after each wait, because an abort or a new run may have happened meanwhile and
    // the house or the room may be gone. Returning here leaves whileDesigningHouse unset, which
    // the entry routine reports as a visit that could not begin.
    if (!StageRunAlive(run) || !currentDesigningHouse || !currentDesigningTargetRoom) {
        co_return;
    }
    // Runs only once the house stands, because it works on the target room that the spawning
    // provides. The visit itself begins after it, so the player arrives in a room that is ready.
    engine::Routine dress = PrepareTargetRoom(designingOrder, true);
    co_await dress;
    if (!StageRunAlive(run) || !currentDesigningHouse || !currentDesigningTargetRoom) {
        co_return;
    }
    // A routine's error never reaches the routine waiting for it: the entry reads it from here.
    try {
        StartDesigningOrder();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("DesignerJobManager: the visit failed to start: ") + e.what());
        visitEntryFailure_ = e.what();
    }
}

// The part of the start that needs no waiting. It resets the state of the visit, hands out the
// first tool, opens the screens, subscribes to events and pauses the clock. It expects the house
// and the target room to be in place already and may throw; the routine of the same name catches
// that.
void DesignerJobManager::StartDesigningOrder() {
    // Raised before anything else, because dialogs, offers and videos remember this number and
    // compare it when they are answered. An answer that belongs to an earlier visit is thus told
    // apart from one of this visit.
    ++visitSerial_;
    visitPremiumSpent_ = 0;
    // Kept only to compare addresses later: if lastDesigningOrderResult still points to the same
    // object when the visit is aborted, no result was made during the visit and the spent premium
    // is given back.
    visitResultAtStart_ = lastDesigningOrderResult.get();
    pendingAdVisit_ = 0;
    visitExitStarted_ = false;
    visitDialogShown_ = false;

    // Stands for no known room, so the first room reported to OnPlayerEnterRoom differs from it
    // and is handled as a change.
    playerCurrentRoomId = -1;
    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        house->MovePlayerToSpawnPoint();
        // Tells EndVisitForAbort that the player has to be brought back to the store. It stays
        // unset when there was no house to move to.
        visitMovedPlayer_ = true;
    }
    AllTasksCompletedInfoShown = false;
    whileDesigningHouse = true;
    doneFirstEnterToTargetRoom = false;
    // Comes after the serial and whileDesigningHouse are set, because handing over a tool runs
    // OnPlayerChangedTool, which may put up the automatic-work offer; that offer checks the flag
    // and remembers the serial. It also sets what the player can touch in the target room from the
    // start.
    SetPlayerTool(0);
    if (DesigningJobScreen* screen = ScreenOf(&MainUIManager::DesigningJobScreen)) {
        screen->Show();
    }
    // Cleared silently: the shop lists are refreshed below.
    wallPaintingColor_ = nullptr;
    floorChangeTexture_ = nullptr;
    if (DesigningOrderCurrentTaskView* view = ScreenOf(&MainUIManager::DesigningOrderCurrentTaskView)) {
        view->Show();
    }
    HideIfVisible(ScreenOf(&MainUIManager::DeliveryScreen));
    HideIfVisible(ScreenOf(&MainUIManager::IncomeBonusScreen));
    // The reset above is finished by now, so a handler called from here on meets the state of this
    // visit and not leftovers of the one before.
    AddWhileDesigningJobInHouseRequiredEvents();
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        clock->SetPause(true);
        visitPausedClock_ = true;
    }
    if (const DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        const DesignerHouseData* houseData = currentDesigningOrder ? currentDesigningOrder->HouseData : nullptr;
        engine::Log::Info("DesignerJobManager: house visit in house " + std::to_string(houseData ? houseData->ID() : -1) +
                          ", room " + DesignerJobRoomTypeName(room->RoomType()) + " " + std::to_string(room->RoomId()));
    }
    // Raised after the screens, the events and the clock are set, so listeners find the visit
    // fully running.
    DesigningOrderStarted.Raise();
    RefreshShopUI();
}

// Every subscription made here needs its counterpart in
// RemoveWhileDesigningJobInHouseRequiredEvents. Most of these events are static and outlive the
// visit, so one forgotten there would go on calling this manager while the player is back in the
// store.
void DesignerJobManager::AddWhileDesigningJobInHouseRequiredEvents() {
    // Never twice: a second add would double every booking.
    RemoveWhileDesigningJobInHouseRequiredEvents();
    DesignerJobRoomWall::PlayerChangedColor.Add(this, &DesignerJobManager::DesignerJobRoomWallOnPlayerChangedColor);
    DesignerJobRoomFloor::PlayerChangedTexture.Add(this, &DesignerJobManager::DesignerJobRoomFloorOnPlayerChangedTexture);
    PaintEntryUI::OnClickEvent.Add(this, &DesignerJobManager::OnPaintEntryClick);
    FloorTextureEntryUI::OnClickEvent.Add(this, &DesignerJobManager::OnFloorTextureEntryClick);
    DesignFurnitureEntryUI::OnClickEvent.Add(this, &DesignerJobManager::OnDesignFurnitureEntryUIOnOnClickEvent);
    // The instance is remembered so that the handlers are later removed from the very object they
    // were added to, even if Instance() returns another one by then.
    visitInteractionSystem_ = InteractionSystem::Instance();
    if (InteractionSystem* system = visitInteractionSystem_.Get()) {
        system->OnObjectGrabbed.Add(this, &DesignerJobManager::InstanceOnOnObjectGrabbed);
        system->OnGrabbedThrowed.Add(this, &DesignerJobManager::InstanceOnOnGrabbedThrowed);
        system->OnGrabbedOpen.Add(this, &DesignerJobManager::OnGrabbedOpen);
        system->OnGrabbedPack.Add(this, &DesignerJobManager::OnGrabbedPack);
    } else {
        engine::Log::Warning("DesignerJobManager: no interaction system; carrying is not followed in the house");
    }
    Furniture::OnPlace.Add(this, &DesignerJobManager::OnFurniturePlaced);
    FurnitureManager::OnFurnitureSpawnedForPlace.Add(this, &DesignerJobManager::FurnitureManagerOnOnFurnitureSpawnedForPlace);
    Furniture::OnStartMovingEvent.Add(this, &DesignerJobManager::FurnitureOnOnStartMovingEvent);
    DesigningOrder::CostChanged.Add(this, &DesignerJobManager::DesigningOrderOnCostChanged);
    DesignerDestructibleWall::OnWallDestroyEvent.Add(this, &DesignerJobManager::DesignerDestructibleWallOnOnWallDestroyEvent);
    DesignerDestructibleWall::OnWallCleanUpEvent.Add(this, &DesignerJobManager::DesignerDestructibleWallOnOnWallCleanUpEvent);
    // Set last; the removal does nothing until this flag is set.
    visitEventsAdded_ = true;
}

void DesignerJobManager::RemoveWhileDesigningJobInHouseRequiredEvents() {
    // Makes the removal harmless when nothing was added or when it is called twice. It is called
    // from the adding method, from the abort and from OnDestroy.
    if (!visitEventsAdded_) {
        return;
    }
    visitEventsAdded_ = false;
    DesignerJobRoomWall::PlayerChangedColor.Remove(this, &DesignerJobManager::DesignerJobRoomWallOnPlayerChangedColor);
    DesignerJobRoomFloor::PlayerChangedTexture.Remove(this, &DesignerJobManager::DesignerJobRoomFloorOnPlayerChangedTexture);
    PaintEntryUI::OnClickEvent.Remove(this, &DesignerJobManager::OnPaintEntryClick);
    FloorTextureEntryUI::OnClickEvent.Remove(this, &DesignerJobManager::OnFloorTextureEntryClick);
    DesignFurnitureEntryUI::OnClickEvent.Remove(this, &DesignerJobManager::OnDesignFurnitureEntryUIOnOnClickEvent);
    // The handle is empty if the interaction system is gone or was missing at the start; its four
    // handlers are skipped then, while the static events below are still removed.
    if (InteractionSystem* system = visitInteractionSystem_.Get()) {
        system->OnObjectGrabbed.Remove(this, &DesignerJobManager::InstanceOnOnObjectGrabbed);
        system->OnGrabbedThrowed.Remove(this, &DesignerJobManager::InstanceOnOnGrabbedThrowed);
        system->OnGrabbedOpen.Remove(this, &DesignerJobManager::OnGrabbedOpen);
        system->OnGrabbedPack.Remove(this, &DesignerJobManager::OnGrabbedPack);
    }
    visitInteractionSystem_ = {};
    Furniture::OnPlace.Remove(this, &DesignerJobManager::OnFurniturePlaced);
    FurnitureManager::OnFurnitureSpawnedForPlace.Remove(this, &DesignerJobManager::FurnitureManagerOnOnFurnitureSpawnedForPlace);
    Furniture::OnStartMovingEvent.Remove(this, &DesignerJobManager::FurnitureOnOnStartMovingEvent);
    DesigningOrder::CostChanged.Remove(this, &DesignerJobManager::DesigningOrderOnCostChanged);
    DesignerDestructibleWall::OnWallDestroyEvent.Remove(this, &DesignerJobManager::DesignerDestructibleWallOnOnWallDestroyEvent);
    DesignerDestructibleWall::OnWallCleanUpEvent.Remove(this, &DesignerJobManager::DesignerDestructibleWallOnOnWallCleanUpEvent);
}

// The static events hold a pointer to this manager, so they must let go of it before the object
// disappears.
void DesignerJobManager::OnDestroy() { RemoveWhileDesigningJobInHouseRequiredEvents(); }

void DesignerJobManager::RefreshShopUI() {
    PaintEntryUI::RefreshEntriesOnDesignerJobStatusChanged();
    FloorTextureEntryUI::RefreshEntriesOnDesignerJobStatusChanged();
    DesignFurnitureEntryUI::RefreshEntriesOnDesignerJobStatusChanged();
}

// ---- Tools and rooms --------------------------------------------------------------------------------

void DesignerJobManager::SetPlayerTool(int id) {
    // Looked up anew on each call and not kept, since the player object belongs to the scene.
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    if (!player) {
        engine::Log::Error("DesignerJobManager: no player to hand designer tool " + std::to_string(id));
        return;
    }
    // Has to come before OnPlayerChangedTool, which takes no argument and reads the tool in hand
    // from the player.
    player->ShowDesignerTool(id);
    try {
        OnPlayerChangedTool();
    } catch (const std::logic_error& e) {
        // A tool of an unknown kind is an authoring fault: the game goes on with nothing usable.
        engine::Log::Error(std::string("DesignerJobManager: ") + e.what());
    }
}

// Turns the tool in hand into what can be touched in the target room: old furniture for the hand,
// walls for the roller, floors for the trowel, the inner wall for the destroying tool. Each branch
// sets all the states and does not rely on what the previous tool left. A new kind of tool needs
// its own branch, or the call throws.
void DesignerJobManager::OnPlayerChangedTool() {
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    DesignerTool* tool = player ? player->GetCurrentDesignerTool() : nullptr;
    if (!tool) {
        engine::Log::Error("DesignerJobManager: the player holds no designer tool");
        return;
    }
    DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    // The order of the steps matters: the ignore-ray and interactable states share the pieces' layer.
    if (dynamic_cast<HandDesignerTool*>(tool)) {
        if (room) {
            room->SetWallsInteractable(false);
            room->SetFloorsInteractable(false);
            room->SetDestructibleWallInteractable(false);
            // Ignoring rays is switched off before the pieces are made interactable. In the other
            // order, this call could overwrite the layer that the interactable state has just set.
            room->SetAllFurnitureIgnoreRaycast(false);
        }
        SetInteractableFurnitureInTargetRoom(true);
    } else if (dynamic_cast<PaintRollerDesignerTool*>(tool) || dynamic_cast<ChangeFloorsDesignerTool*>(tool)) {
        // The roller works on the walls, the trowel on the floors.
        const bool walls = dynamic_cast<PaintRollerDesignerTool*>(tool) != nullptr;
        if (room) {
            room->SetWallsInteractable(walls);
            room->SetFloorsInteractable(!walls);
            room->SetDestructibleWallInteractable(false);
        }
        // The reverse order of the hand's branch: first the pieces stop being interactable, then
        // they are made to ignore rays. The ignore state must be the last to write the layer, so
        // that the roller or trowel reaches the wall or floor behind a piece.
        SetInteractableFurnitureInTargetRoom(false);
        if (room) {
            room->SetAllFurnitureIgnoreRaycast(true);
        }
    } else if (dynamic_cast<DestroyWallsDesignerTool*>(tool)) {
        if (room) {
            room->SetWallsInteractable(false);
            room->SetFloorsInteractable(false);
            room->SetDestructibleWallInteractable(true);
            room->SetAllFurnitureIgnoreRaycast(false);
        }
        SetInteractableFurnitureInTargetRoom(false);
    } else {
        throw std::logic_error("Not implemented code for handing designer tool of type " + TypeName(*tool));
    }
    // Reached only for a known tool, so listeners are not told about a tool that set up nothing.
    PlayerChangedTool.Raise();
    TryShowAutomaticallyPaintWallsOrChangeFloors();
}

// The list of pieces to remove goes along, so the room can tell the pieces of the task from the
// rest of its furniture.
void DesignerJobManager::SetInteractableFurnitureInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetTargetFurnitureInteractable(value, furnitureToRemove);
    }
}

// Follows the player from room to room and guides him to the target room with the arrow. With
// target room 3, entering room 1 points the arrow at the trigger of room 3; entering 3 clears the
// arrow for good; going back to 1 afterwards no longer brings it up.
void DesignerJobManager::OnPlayerEnterRoom(int roomId, DesignerJobRoomType roomType) {
    const int previous = playerCurrentRoomId;
    // Stored before any event is raised, so listeners that read the manager see the new room.
    // Reports of the same room again stop at the check below and raise nothing.
    playerCurrentRoomId = roomId;
    if (roomId == previous) {
        return;
    }
    engine::Log::Info("player room changed " + std::to_string(roomId) + ", " + DesignerJobRoomTypeName(roomType));
    OnPlayerChangedRoomEvent.Raise(roomId, roomType);
    DesignerJobRoom* target = currentDesigningTargetRoom.Get();
    if (!target) {
        return;
    }
    if (roomId == target->RoomId()) {
        PlayerEnterTargetRoom.Raise();
        if (!doneFirstEnterToTargetRoom) {
            doneFirstEnterToTargetRoom = true;
            PointArrowAt(nullptr);
        }
        // Entering the target room brings the offer up again if the roller or the trowel is in
        // hand and its work is not finished.
        TryShowAutomaticallyPaintWallsOrChangeFloors();
    } else if (!doneFirstEnterToTargetRoom) {
        DesignerJobRoomTrigger* trigger = target->GetRoomTrigger();
        // A target room without a trigger clears the arrow, so it does not keep pointing at an old
        // target.
        PointArrowAt(trigger ? trigger->transform() : nullptr);
    }
}

void DesignerJobManager::SetInteractableWallsInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetWallsInteractable(value);
    }
}

void DesignerJobManager::SetInteractableFloorsInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetFloorsInteractable(value);
    }
}

void DesignerJobManager::SetInteractableDestructibleWallInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetDestructibleWallInteractable(value);
    }
}

void DesignerJobManager::SetIgnoreRaycastFurnitureInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetAllFurnitureIgnoreRaycast(value);
    }
}

void DesignerJobManager::SetWallsInteractionOnUpInTargetRoom(bool value) {
    if (DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        room->SetWallsInteractionOnUp(value);
    }
}

// ---- Task lines and status ----------------------------------------------------------------------------

std::string DesignerJobManager::GetRoomLocalizedName(DesignerJobRoomType roomType) {
    // The switch has no default case, so a value outside the enum falls out of it and reaches the
    // throw below. A new room type needs a case and a text key here before any task line can be
    // built for it.
    switch (roomType) {
    case DesignerJobRoomType::Bedroom: return LocalizationManager::GetLocalizedString("ROOM_BEDROOM");
    case DesignerJobRoomType::Bathroom: return LocalizationManager::GetLocalizedString("ROOM_BATHROOM");
    case DesignerJobRoomType::Hall: return LocalizationManager::GetLocalizedString("ROOM_HALL");
    case DesignerJobRoomType::Kitchen: return LocalizationManager::GetLocalizedString("ROOM_KITCHEN");
    case DesignerJobRoomType::LivingRoom: return LocalizationManager::GetLocalizedString("ROOM_LIVING_ROOM");
    case DesignerJobRoomType::RoomWithKitchenette: return LocalizationManager::GetLocalizedString("ROOM_ROOM_WITH_KITCHENETTE");
    case DesignerJobRoomType::Garage: return LocalizationManager::GetLocalizedString("ROOM_GARAGE");
    }
    // std::out_of_range is a std::logic_error, so when a tool change brings the offer up and this
    // is thrown on the way, the catch in SetPlayerTool logs it like an unknown tool.
    throw std::out_of_range("roomType " + std::to_string(static_cast<int>(roomType)) + " is no room type");
}

// Removing and placing furniture share one icon, as both are done with the hand. A task type
// without a case gets an empty string and so no icon.
std::string DesignerJobManager::GetToolIcon(DesignerTaskTypes taskType) {
    switch (taskType) {
    case DesignerTaskTypes::PaintWalls: return "<sprite=1>";
    case DesignerTaskTypes::ChangeFloors: return "<sprite=2>";
    case DesignerTaskTypes::RemoveOldFurniture:
    case DesignerTaskTypes::OrderAndPlaceNewFurniture: return "<sprite=0>";
    case DesignerTaskTypes::DestroyInternalWall: return "<sprite=3>";
    }
    return "";
}

// Done is counted against the colour chosen in the order, so a wall painted in another colour does
// not count as finished. Without a target room the result is 0 of 0.
DesignerJobManager::TaskCount DesignerJobManager::GetWallsStatus() const {
    const DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    if (!room) {
        return {};
    }
    return {room->GetDoneWallsCount(currentDesigningOrder ? currentDesigningOrder->SelectedWallColorData : nullptr), room->GetWallsCount()};
}

DesignerJobManager::TaskCount DesignerJobManager::GetFloorsStatus() const {
    const DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    if (!room) {
        return {};
    }
    return {room->GetDoneFloorsCount(currentDesigningOrder ? currentDesigningOrder->SelectedFloorTextureData : nullptr), room->GetFloorsCount()};
}

DesignerJobManager::DesignerTaskLine DesignerJobManager::GetPaintWallsTask(DesignerJobRoomType roomType) const {
    const DesignerColorData* color = currentDesigningOrder ? currentDesigningOrder->SelectedWallColorData : nullptr;
    const TaskCount status = GetWallsStatus();
    // Equality also makes 0 of 0 a finished task, so a room without walls, or no target room at
    // all, does not keep the order open.
    return {DesignerTaskTypes::PaintWalls, TaskText(roomType, "UI_CHANGE_WALLS_TASK", {color ? color->GetName() : std::string()}),
            Progress(status.done, status.total), status.done == status.total};
}

DesignerJobManager::DesignerTaskLine DesignerJobManager::GetChangeFloorsTask(DesignerJobRoomType roomType) const {
    const DesignerTextureData* texture = currentDesigningOrder ? currentDesigningOrder->SelectedFloorTextureData : nullptr;
    const TaskCount status = GetFloorsStatus();
    return {DesignerTaskTypes::ChangeFloors, TaskText(roomType, "UI_CHANGE_FLOORS_TASK", {texture ? texture->GetName() : std::string()}),
            Progress(status.done, status.total), status.done == status.total};
}

DesignerJobManager::DesignerTaskLine DesignerJobManager::GetCurrentPaintWallsTask() const {
    const RoomSetting* setting = currentDesigningOrder ? currentDesigningOrder->RoomSetting : nullptr;
    // The room type only supplies the room's name in the text; the counts come from the target
    // room. The Bedroom fallback for a missing setting therefore affects the wording and not the
    // progress.
    return GetPaintWallsTask(setting ? setting->RoomType : DesignerJobRoomType::Bedroom);
}

DesignerJobManager::DesignerTaskLine DesignerJobManager::GetCurrentChangeFloorsTask() const {
    const RoomSetting* setting = currentDesigningOrder ? currentDesigningOrder->RoomSetting : nullptr;
    return GetChangeFloorsTask(setting ? setting->RoomType : DesignerJobRoomType::Bedroom);
}

// Builds one line per furniture type, in the order the types first appear in the list. Three
// chairs of which one is removed and one sofa give the lines "1/3" and "0/1". Handles without a
// piece are left out of both numbers.
std::vector<DesignerJobManager::DesignerTaskLine> DesignerJobManager::GetRemoveFurnitureTasks(DesignerJobRoomType roomType) const {
    struct Group {
        DesignerJobFurnitureTypes type;
        int removed = 0;
        int total = 0;
    };
    std::vector<Group> groups;
    for (const auto& handle : furnitureToRemove) {
        const DesignerJobFurniture* piece = handle.Get();
        if (!piece) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.type == piece->FurnitureType; });
        if (it == groups.end()) {
            groups.push_back({piece->FurnitureType});
            // push_back may move the vector's storage and make the old iterator invalid, so it is
            // taken again from the end.
            it = groups.end() - 1;
        }
        ++it->total;
        it->removed += piece->Removed ? 1 : 0;
    }
    std::vector<DesignerTaskLine> lines;
    for (const Group& g : groups) {
        lines.push_back({DesignerTaskTypes::RemoveOldFurniture, TaskText(roomType, "UI_REMOVE_OLD_FURNITURE", {DesignerJobFurniture::GetName(g.type)}),
                         Progress(g.removed, g.total), g.removed == g.total});
    }
    return lines;
}

std::vector<DesignerJobManager::DesignerTaskLine> DesignerJobManager::GetAddNewFurnitureTasks(DesignerJobRoomType roomType) const {
    std::vector<DesignerTaskLine> lines;
    for (const AddNewFurnitureTask& task : GetCurrentAddNewFurnitureTasks()) {
        const std::string name = LocalizationManager::GetLocalizedString(task.Furniture->GetName());
        // The shown number is capped while the check is not: with 3 placed of 2 required the line
        // reads "2/2" and counts as done.
        lines.push_back({DesignerTaskTypes::OrderAndPlaceNewFurniture, TaskText(roomType, "UI_PUT_NEW_FURNITURE", {name}),
                         Progress(std::min(task.Placed, task.Required), task.Required), task.Placed >= task.Required});
    }
    return lines;
}

// Returns a list with no line or one line, so GetTasksTexts can begin with it and needs no special
// case for rooms without a wall to break.
std::vector<DesignerJobManager::DesignerTaskLine> DesignerJobManager::GetDestructibleWallTask(DesignerJobRoomType roomType) const {
    const auto [has, broken] = GetDestructibleWallTaskStatus();
    if (!has) {
        return {};
    }
    return {{DesignerTaskTypes::DestroyInternalWall, TaskText(roomType, "UI_DESTROY_INTERNAL_WALL", {}), Progress(broken ? 1 : 0, 1), broken}};
}

// Collects the lines of the whole order: the inner wall first, then walls and floors, then old and
// new furniture. OnExitDoorInteraction decides from the same list whether everything is done, so a
// new kind of task added here also counts for leaving.
std::vector<DesignerJobManager::DesignerTaskLine> DesignerJobManager::GetTasksTexts() const {
    const RoomSetting* setting = currentDesigningOrder ? currentDesigningOrder->RoomSetting : nullptr;
    const DesignerJobRoomType type = setting ? setting->RoomType : DesignerJobRoomType::Bedroom;
    std::vector<DesignerTaskLine> lines = GetDestructibleWallTask(type);
    lines.push_back(GetPaintWallsTask(type));
    lines.push_back(GetChangeFloorsTask(type));
    // Each part is a copy, because elements of an initializer list are const; only from the copy
    // can the lines be moved on.
    for (std::vector<DesignerTaskLine> part : {GetRemoveFurnitureTasks(type), GetAddNewFurnitureTasks(type)}) {
        for (DesignerTaskLine& line : part) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

DesignerJobManager::TaskCount DesignerJobManager::GetRemoveFurnitureTaskStatus() const {
    TaskCount count;
    for (const auto& handle : furnitureToRemove) {
        if (const DesignerJobFurniture* piece = handle.Get()) {
            ++count.total;
            count.done += piece->Removed ? 1 : 0;
        }
    }
    return count;
}

DesignerJobManager::TaskCount DesignerJobManager::GetAddNewFurnitureTaskStatus() const {
    TaskCount count;
    for (const AddNewFurnitureTask& task : GetCurrentAddNewFurnitureTasks()) {
        // Capped per product, so that extra pieces of one cannot stand in for missing pieces of
        // another. With 2 chairs and 1 lamp required and 3 chairs placed, the status is 2 of 3 and
        // not 3 of 3.
        count.done += std::min(task.Placed, task.Required);
        count.total += task.Required;
    }
    return count;
}

// The first value says whether the room has a wall to break at all, the second whether it is
// broken. The second means nothing while the first is false.
std::pair<bool, bool> DesignerJobManager::GetDestructibleWallTaskStatus() const {
    const DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    if (!room || !room->HasWallToDestruct()) {
        return {false, false};
    }
    return {true, room->IsWallDestroyed()};
}

DesignerJobManager::PaintWallsTaskData DesignerJobManager::GetCurrentPaintWallsTaskData() const {
    const TaskCount status = GetWallsStatus();
    return {currentDesigningOrder ? currentDesigningOrder->SelectedWallColorData : nullptr, status.done, status.total};
}

DesignerJobManager::ChangeFloorsTaskData DesignerJobManager::GetCurrentChangeFloorsTaskData() const {
    const TaskCount status = GetFloorsStatus();
    return {currentDesigningOrder ? currentDesigningOrder->SelectedFloorTextureData : nullptr, status.done, status.total};
}

DesignerJobManager::RemoveFurnitureTaskData DesignerJobManager::GetCurrentRemoveFurnitureTaskData() const {
    int removed = 0;
    for (const auto& handle : furnitureToRemove) {
        const DesignerJobFurniture* piece = handle.Get();
        removed += piece && piece->Removed ? 1 : 0;
    }
    return {furnitureToRemove, removed, static_cast<int>(furnitureToRemove.size())};
}

// Worked out from the two furniture lists on each call, so there is no stored counter that could
// drift from the placed pieces.
std::vector<DesignerJobManager::AddNewFurnitureTask> DesignerJobManager::GetCurrentAddNewFurnitureTasks() const {
    std::vector<AddNewFurnitureTask> tasks;
    for (const auto& [product, required] : GroupByProduct(furnitureToPlace)) {
        tasks.push_back({product, CountPlaced(placedFurniture, product), required});
    }
    return tasks;
}

// ---- Progress during the visit ---------------------------------------------------------------------------

void DesignerJobManager::DesignerJobRoomWallOnPlayerChangedColor(DesignerJobRoomWall* roomWall) {
    if (roomWall && roomWall->ColorData) {
        RegisterWallPaint(*roomWall->ColorData);
    }
    WallsStatusChanged.Raise();
    OrderStatusChanged.Raise();
    // The last wall painted by hand leaves the offer with nothing to do, so it is checked after
    // each wall.
    TryHideAutomaticallyPaintWallsOrChangeFloors();
}

void DesignerJobManager::DesignerJobRoomFloorOnPlayerChangedTexture(DesignerJobRoomFloor* roomFloor) {
    if (roomFloor && roomFloor->TextureData) {
        RegisterFloorChange(*roomFloor->TextureData);
    }
    FloorsStatusChanged.Raise();
    OrderStatusChanged.Raise();
    TryHideAutomaticallyPaintWallsOrChangeFloors();
}

// Picking a paint costs nothing yet; the cost is booked wall by wall when the colour is used.
void DesignerJobManager::OnPaintEntryClick(DesignerColorData* colorData) {
    SetWallPaintingColor(colorData);
    HideShopScreen();
}

void DesignerJobManager::OnFloorTextureEntryClick(DesignerTextureData* textureData) {
    SetFloorChangeTexture(textureData);
    HideShopScreen();
}

void DesignerJobManager::OnDesignFurnitureEntryUIOnOnClickEvent(FurnitureData* furnitureData) {
    AcceptOrRejectGenericDialog* dialog = ScreenOf(&MainUIManager::AcceptOrRejectDialog);
    if (!furnitureData || !dialog) {
        engine::Log::Error("DesignerJobManager: no furniture or no dialog for the purchase");
        return;
    }
    const std::string name = LocalizationManager::GetLocalizedString(furnitureData->GetName());
    AcceptOrRejectGenericDialog::Context context;
    context.Message = LocalizationManager::GetLocalizedStringParams(
        "UI_BUY_DESIGN_FURNITURE_MESSAGE",
        {"<color=#AB806BFF>" + name + "</color>", "<color=#00B000FF>" + Money::FormatUpToCents(furnitureData->GetPrice()) + " <sprite=0> </color>"});
    const engine::Handle<AcceptOrRejectGenericDialog> dialogHandle(dialog);
    const engine::Handle<DesignerJobManager> self(this);
    // Copied into the accept callback, which may run much later. Together with the handle to the
    // manager it shows whether the visit that asked is still the one running.
    const int serial = visitSerial_;
    context.OnReject = [dialogHandle] {
        if (dialogHandle) {
            dialogHandle->Hide();
        }
    };
    // The callback holds a plain pointer to the product, so the catalogue entry has to outlive the
    // dialog. The dialog and the manager are held through handles, which turn empty when their
    // object is gone.
    context.OnAccept = [dialogHandle, self, serial, furnitureData] {
        if (dialogHandle) {
            dialogHandle->Hide();
        }
        DesignerJobManager* manager = self.Get();
        // A purchase answered after its visit ended buys nothing.
        if (!manager || !manager->VisitAlive(serial) || !manager->currentDesigningHouse) {
            engine::Log::Warning("DesignerJobManager: a furniture purchase of an ended visit is ignored");
            return;
        }
        // The box is spawned before the cost is booked: if spawning throws, the order is not
        // charged for furniture that never came.
        manager->currentDesigningHouse->SpawnFurnitureCardbox(furnitureData);
        manager->RegisterBuyNewFurniture(*furnitureData);
        HideShopScreen();
    };
    dialog->SetContext(context);
    dialog->Show();
    // The dialog is shared with the rest of the game, so an aborted visit hides it only if this
    // flag says that the visit opened it.
    visitDialogShown_ = true;
}

// The tool buttons are hidden while the player carries something and come back when it is thrown
// away from the hands.
void DesignerJobManager::InstanceOnOnObjectGrabbed(GrabbedObject*) {
    if (DesigningJobScreen* screen = ScreenOf(&MainUIManager::DesigningJobScreen)) {
        screen->HideToolsGroup();
    }
}

void DesignerJobManager::InstanceOnOnGrabbedThrowed(GrabbedObject*) {
    if (DesigningJobScreen* screen = ScreenOf(&MainUIManager::DesigningJobScreen)) {
        screen->ShowToolsGroup();
    }
}

// Floors and walls accept furniture only while a piece is being positioned. This opens them in the
// whole house; packing the piece again or placing it closes them.
void DesignerJobManager::OnGrabbedOpen() {
    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        house->SetAllFloorsForFurniture(true);
        house->SetAllWallsForFurniture(true);
    }
}

void DesignerJobManager::OnGrabbedPack() {
    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        house->SetAllFloorsForFurniture(false);
        house->SetAllWallsForFurniture(false);
    }
}

void DesignerJobManager::OnFurniturePlaced(Furniture* furniture) {
    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        house->SetAllFloorsForFurniture(false);
        house->SetAllWallsForFurniture(false);
    }
    if (!furniture) {
        return;
    }
    // The same piece can be reported as placed more than once. It is added only if it is not in
    // the list yet, or a single chair would count as two towards the task.
    const auto it = std::find_if(placedFurniture.begin(), placedFurniture.end(), [&](const auto& h) { return h.Get() == furniture; });
    if (it == placedFurniture.end()) {
        placedFurniture.emplace_back(furniture);
        FurnitureToPlaceStatusChanged.Raise();
        OrderStatusChanged.Raise();
    }
}

void DesignerJobManager::FurnitureManagerOnOnFurnitureSpawnedForPlace(Furniture* furniture) {
    if (!furniture) {
        return;
    }
    furniture->SetAllowedSpaces({SpecialSpaceTypes::Room});
    // Never saved with the store: it belongs to the client's house.
    furniture->SetPersistent(false);
}

void DesignerJobManager::FurnitureOnOnStartMovingEvent(Furniture* furniture) {
    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        house->SetAllFloorsForFurniture(true);
        house->SetAllWallsForFurniture(true);
    }
    if (!furniture) {
        return;
    }
    if (const DesignerJobRoom* room = currentDesigningTargetRoom.Get()) {
        // Ties the piece to the target room by its id before it is put down, so that a bought
        // piece is not set up in another room of the house.
        furniture->SetRequiredDesignerJobRoom(room->RoomId());
    }
    const auto it = std::find_if(placedFurniture.begin(), placedFurniture.end(), [&](const auto& h) { return h.Get() == furniture; });
    // A piece being moved does not count as placed: it leaves the list here and OnFurniturePlaced
    // adds it again. A piece moved for the first time is not in the list, and then no event is
    // raised.
    if (it != placedFurniture.end()) {
        placedFurniture.erase(it);
        FurnitureToPlaceStatusChanged.Raise();
    }
}

void DesignerJobManager::DesigningOrderOnCostChanged() { DebugCurrentOrder(); }

void DesignerJobManager::DesignerDestructibleWallOnOnWallDestroyEvent() {
    DestructibleWallDestroyChanged.Raise();
    OrderStatusChanged.Raise();
}

void DesignerJobManager::DesignerDestructibleWallOnOnWallCleanUpEvent() { DestructibleWallCleanUpChanged.Raise(); }

void DesignerJobManager::OnDesignFurnitureRemoved(DesignerJobFurniture* furniture) {
    // A second report for the same piece changes nothing and raises no events.
    if (!furniture || furniture->Removed) {
        return;
    }
    // The piece is switched off and not destroyed. The task lines skip handles without an object,
    // so destroying one of three chairs would turn "1/3" into "0/2", and the removed piece would
    // be lost from the count.
    furniture->gameObject()->SetActive(false);
    furniture->Removed = true;
    engine::Log::Info("OnDesignFurnitureRemoved " + furniture->gameObject()->name);
    FurnitureToRemoveStatusChanged.Raise();
    OrderStatusChanged.Raise();
}

// ---- Automatic painting and floor changing -----------------------------------------------------------------

void DesignerJobManager::TryShowAutomaticallyPaintWallsOrChangeFloors() {
    DataSaver* saver = DataSaver::Instance();
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    DesignerTool* tool = player ? player->GetCurrentDesignerTool() : nullptr;
    if (whileDesigningHouse && saver && saver->GetTutorialStep() > kAutomaticWorkTutorialStep && tool) {
        if (dynamic_cast<PaintRollerDesignerTool*>(tool)) {
            ShowAutomaticallyPaintWalls();
            return;
        }
        if (dynamic_cast<ChangeFloorsDesignerTool*>(tool)) {
            ShowAutomaticallyChangeFloors();
            return;
        }
    }
    HideIfVisible(ScreenOf(&MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen));
}

void DesignerJobManager::TryHideAutomaticallyPaintWallsOrChangeFloors() {
    AutomaticallyPaintWallsOrChangeFloorsScreen* screen = ScreenOf(&MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen);
    if (!screen || !screen->IsVisible()) {
        return;
    }
    // The screen serves both kinds of work, so it is asked which one it is showing; finished
    // floors must not hide an offer for the walls.
    const bool done = screen->IsAboutWalls() ? GetCurrentPaintWallsTask().Done : GetCurrentChangeFloorsTask().Done;
    if (done) {
        screen->Hide();
    }
}

void DesignerJobManager::ShowAutomaticallyPaintWalls() { ShowAutomaticWorkOffer(true); }

void DesignerJobManager::ShowAutomaticallyChangeFloors() { ShowAutomaticWorkOffer(false); }

// Fills the shared screen for one kind of work with two ways to get it, premium or a video. Both
// callbacks check the visit again when clicked, because the screen may still be answered after the
// visit has ended.
void DesignerJobManager::ShowAutomaticWorkOffer(bool isWalls) {
    AutomaticallyPaintWallsOrChangeFloorsScreen* screen = ScreenOf(&MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen);
    if (!screen) {
        return;
    }
    if ((isWalls ? GetCurrentPaintWallsTask() : GetCurrentChangeFloorsTask()).Done) {
        // Nothing to offer for the tool in hand; an offer left from the other tool goes too.
        HideIfVisible(screen);
        return;
    }
    const engine::Handle<DesignerJobManager> self(this);
    const engine::Handle<AutomaticallyPaintWallsOrChangeFloorsScreen> screenHandle(screen);
    const int serial = visitSerial_;
    // Read once and copied into the callback, so the price shown is the price taken and also the
    // amount noted for a refund.
    const int price = isWalls ? automaticallyPaintWallsPremiumPrice : automaticallyChangeFloorsPremiumPrice;
    AutomaticallyPaintWallsOrChangeFloorsScreen::Context context;
    context.IsWalls = isWalls;
    context.Text = LocalizationManager::GetLocalizedString(isWalls ? "UI_PAINT_ALL_WALLS_AUTOMATICALLY" : "UI_CHANGE_ALL_FLOORS_AUTOMATICALLY");
    context.PremiumPrice = price;
    context.OnPremiumClick = [self, screenHandle, serial, price, isWalls] {
        DesignerJobManager* manager = self.Get();
        if (!manager || !manager->VisitAlive(serial)) {
            return;
        }
        manager->TryPayPremium(price, [self, screenHandle, price, isWalls] {
            if (DesignerJobManager* m = self.Get()) {
                // Noted before the work is done, so that EndVisitForAbort gives the amount back
                // even if the job breaks down during the work.
                m->visitPremiumSpent_ += price;
                DoAutomaticWork(*m, isWalls);
            }
            if (screenHandle) {
                screenHandle->Hide();
            }
        });
    };
    context.OnAdClick = [self, serial, isWalls] {
        if (DesignerJobManager* manager = self.Get(); manager && manager->VisitAlive(serial)) {
            manager->TryWatchAd(isWalls);
        }
    };
    screen->SetContext(context);
    screen->Show();
}

// Runs onSuccess within this same call, after the premium is taken. If the player has too little,
// or there is no game manager, only the sound for a refused action is played and the callback is
// dropped.
void DesignerJobManager::TryPayPremium(int price, std::function<void()> onSuccess) {
    GameManager* game = GameManager::Instance();
    if (!game || !game->HasEnoughPremium(price)) {
        PlayUI(UIClipType::WRONG);
        return;
    }
    game->DecreasePremium(price);
    PlayUI(UIClipType::NOTIFICATION);
    if (onSuccess) {
        onSuccess();
    }
}

void DesignerJobManager::TryWatchAd(bool isWalls) {
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Warning("DesignerJobManager: no game manager to show a rewarded video");
        return;
    }
    // The video is asked for by type and amount only, so the visit and the kind of work are
    // remembered here. They are set before the call, in case the result comes back at once. A
    // second request replaces the first.
    pendingAdVisit_ = visitSerial_;
    pendingAdIsWalls_ = isWalls;
    game->ShowRewarded(isWalls ? services::RewardedType::AUTOMATICALLY_PAINT_WALLS : services::RewardedType::AUTOMATICALLY_CHANGE_FLOORS, 0);
}

void DesignerJobManager::WatchAdSuccess(bool isWalls) {
    // The video may end long after it was asked for: only the visit that asked, still running, gets the work.
    if (!VisitAlive(pendingAdVisit_) || pendingAdIsWalls_ != isWalls) {
        engine::Log::Warning(std::string("DesignerJobManager: a rewarded video to ") + (isWalls ? "paint the walls" : "change the floors") +
                             " ended with no visit waiting for it; nothing is done");
        return;
    }
    // Cleared before the work, so one request gives the work once and a repeated success report
    // finds no visit waiting.
    pendingAdVisit_ = 0;
    DoAutomaticWork(*this, isWalls);
    HideIfVisible(ScreenOf(&MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen));
}

// Paints the walls that do not have the order's colour yet and books only those: in a room of 10
// walls with 4 done, the cost of 6 is booked in one call. The colour comes from the order and not
// from the paint picked in the shop, so the task is finished by it.
void DesignerJobManager::AutomaticallyPaintAllWallsInTargetRoom() {
    DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    DesignerColorData* color = currentDesigningOrder ? currentDesigningOrder->SelectedWallColorData : nullptr;
    if (!room || !color) {
        engine::Log::Error("DesignerJobManager: no target room or chosen colour to paint automatically");
        return;
    }
    const std::vector<DesignerJobRoomWall*> walls = room->GetNotDoneWalls(color);
    for (DesignerJobRoomWall* wall : walls) {
        wall->SetColor(color->Color);
        // The visible colour and the data are set together, because the colour data is what a
        // wall's paint is known by afterwards.
        wall->ColorData = color;
    }
    if (!walls.empty()) {
        RegisterWallPaint(*color, static_cast<int>(walls.size()));
    }
    WallsStatusChanged.Raise();
    OrderStatusChanged.Raise();
}

// The counterpart of the automatic painting for the floors: only floors without the order's
// texture are changed and booked, and when all are done nothing is booked.
void DesignerJobManager::AutomaticallyChangeAllFloorsInTargetRoom() {
    DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    DesignerTextureData* texture = currentDesigningOrder ? currentDesigningOrder->SelectedFloorTextureData : nullptr;
    if (!room || !texture) {
        engine::Log::Error("DesignerJobManager: no target room or chosen floor to change automatically");
        return;
    }
    const std::vector<DesignerJobRoomFloor*> floors = room->GetNotDoneFloors(texture);
    for (DesignerJobRoomFloor* floor : floors) {
        // The floor needs both the texture to show and the data object that the texture came from.
        floor->SetTexture(texture->Texture());
        floor->TextureData = texture;
    }
    if (!floors.empty()) {
        RegisterFloorChange(*texture, static_cast<int>(floors.size()));
    }
    FloorsStatusChanged.Raise();
    OrderStatusChanged.Raise();
}

// ---- Ending the visit ------------------------------------------------------------------------------------

void DesignerJobManager::OnExitDoorInteraction() {
    if (!whileDesigningHouse) {
        engine::Log::Warning("DesignerJobManager: the exit door was used with no visit running");
        return;
    }
    // An order with no lines would count as finished. One open line is enough to make it
    // unfinished, but that only changes the question in the dialog; the player may leave either
    // way.
    bool allDone = true;
    for (const DesignerTaskLine& line : GetTasksTexts()) {
        allDone = allDone && line.Done;
    }
    ShowExitDialog(allDone);
}

void DesignerJobManager::ShowAllTasksCompletedInfoPopup() {
    // Set before the dialog is opened and cleared at the start of a visit and on abort, so it can
    // be used to show the message once per visit.
    AllTasksCompletedInfoShown = true;
    ShowExitDialog(true);
}

void DesignerJobManager::ShowExitDialog(bool allDone) {
    AcceptOrRejectGenericDialog* dialog = ScreenOf(&MainUIManager::AcceptOrRejectDialog);
    if (!dialog) {
        engine::Log::Error("DesignerJobManager: no dialog to ask about leaving the house");
        return;
    }
    const engine::Handle<AcceptOrRejectGenericDialog> dialogHandle(dialog);
    const engine::Handle<DesignerJobManager> self(this);
    const int serial = visitSerial_;
    AcceptOrRejectGenericDialog::Context context;
    // The argument only picks the wording. The buttons do the same in both cases: accept starts
    // the leaving, reject closes the dialog and the visit goes on.
    context.Message = LocalizationManager::GetLocalizedString(allDone ? "UI_ORDER_COMPLETE_ALL_TASKS_INFO" : "UI_ORDER_NOT_ALL_COMPLETED_INFO");
    context.ChangeRejectButtonText = true;
    context.RejectButtonText = LocalizationManager::GetLocalizedString("UI_STAY_HERE");
    context.OnAccept = [dialogHandle, self, serial] {
        if (dialogHandle) {
            dialogHandle->Hide();
        }
        if (DesignerJobManager* manager = self.Get()) {
            // The serial from the time the dialog was opened is passed on, and
            // StartLeavingFromDialog decides whether that visit may still be left.
            manager->StartLeavingFromDialog(serial);
        }
    };
    context.OnReject = [dialogHandle] {
        if (dialogHandle) {
            dialogHandle->Hide();
        }
    };
    dialog->SetContext(context);
    dialog->Show();
    visitDialogShown_ = true;
}

void DesignerJobManager::StartLeavingFromDialog(int serial) {
    // One leaving per visit, and none for a visit already gone.
    if (!VisitAlive(serial) || visitExitStarted_) {
        engine::Log::Warning("DesignerJobManager: leaving asked for a visit that is not running; ignored");
        return;
    }
    // Set before the routine starts, so a second accept, or one given while the leaving is under
    // way, is turned away by the check above.
    visitExitStarted_ = true;
    visitDialogShown_ = false;
    StartCoroutine(ExitDesigningHouseSequence());
}

// Cleans up a visit that ends without the normal leaving. It works from whatever state was
// reached: the flags tell whether the visit ran, whether events were added and whether the player
// was moved. A second call finds them cleared and returns early.
void DesignerJobManager::EndVisitForAbort() {
    // Read before the removal below, which clears visitEventsAdded_. Any one of the three is
    // enough, since a start that threw halfway may have moved the player without getting as far as
    // the events.
    const bool visitRan = whileDesigningHouse || visitEventsAdded_ || visitMovedPlayer_;
    RemoveWhileDesigningJobInHouseRequiredEvents();
    if (!visitRan) {
        return;
    }
    HideIfVisible(ScreenOf(&MainUIManager::DesigningJobScreen));
    HideIfVisible(ScreenOf(&MainUIManager::DesigningOrderCurrentTaskView));
    HideIfVisible(ScreenOf(&MainUIManager::DesigningOrderStatusScreen));
    HideIfVisible(ScreenOf(&MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen));
    if (visitDialogShown_) {
        HideIfVisible(ScreenOf(&MainUIManager::AcceptOrRejectDialog));
    }
    visitDialogShown_ = false;
    HideShopScreen();

    PlayerObject* player = PlayerManager::ScenePlayerObject();
    // Done while the player object is at hand and the visit still counts as running; the flag is
    // cleared just after.
    if (player) {
        player->ShowDefaultDesignerTool();
    }
    whileDesigningHouse = false;
    AllTasksCompletedInfoShown = false;
    pendingAdVisit_ = 0;
    PointArrowAt(nullptr);

    // The bought pieces belong to the client's house, not to the store.
    for (const auto& handle : placedFurniture) {
        // A placed piece may already be gone, and its handle is then empty. The list is cleared
        // only after the loop, because it is the only way used here to reach the pieces.
        if (Furniture* piece = handle.Get()) {
            engine::Destroy(piece->gameObject());
        }
    }
    placedFurniture.clear();

    // Premium spent on work that will never be paid for comes back, unless the leaving already
    // made its result (the job was settled).
    if (visitPremiumSpent_ > 0 && lastDesigningOrderResult.get() == visitResultAtStart_) {
        if (GameManager* game = GameManager::Instance()) {
            game->IncreasePremium(visitPremiumSpent_);
            engine::Log::Info("DesignerJobManager: " + std::to_string(visitPremiumSpent_) + " premium for automatic work refunded");
        }
    }
    // Zeroed whether or not a refund was made, so a later abort cannot pay the same amount back
    // again.
    visitPremiumSpent_ = 0;

    if (visitMovedPlayer_) {
        PlayerManager* players = PlayerManager::Instance();
        engine::Transform* spawn = players ? players->GetPlayerSpawnPos() : nullptr;
        if (player && spawn) {
            player->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
        } else {
            engine::Log::Error("DesignerJobManager: no player spawn point to bring the player back to the store");
        }
        // Cleared even when no spawn point was found, so a later abort does not move a player who
        // has long been back at work in the store.
        visitMovedPlayer_ = false;
    }
    // Comes last, when the visit flag, the tool and the lists are already reset, so the shop
    // entries refresh against the state after the visit.
    RefreshShopUI();
}

} // namespace shopfloor
