// The designer job's house spawn and its designing stage: the house spawned out of sight, the
// target room dressed, the before-photo, the player's picks of wall colour, floor and furniture
// previewed in the room, and the way out to the after-design dialog. Every step that cannot go
// on ends in AbortDesignerJob, so the store never stays locked behind a broken job.
#include "designer/DesignerJobManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningStageScreen.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/RoomSetting.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/AnimatedView.h"

namespace shopfloor {

namespace {

// Nested routines are made into named locals before they are awaited: a call with non-trivial
// arguments inside the co_await expression has its temporaries destroyed twice by some compilers.
constexpr double kStageStartDelay = 0.5;
// Time between switching to the walls camera and running the callback; in DesigningStageLoop that
// callback lifts the black fade, so the camera change happens behind it.
constexpr double kWallCameraSettle = 1.0;
// Pause between the click and the first visible change, shared by all three choices. A wall or
// floor choice therefore ends 0.3 + 1.0 = 1.3 seconds after its pick.
constexpr double kPreviewDelay = 0.3;
constexpr double kChoiceEndDelay = 1.0;
// Pause between hiding the old piece and creating the new one. One furniture choice takes 0.3 +
// 0.3 + 1.5 = 2.1 seconds after its pick.
constexpr double kNewPieceDelay = 0.3;
constexpr float kNewPieceGrowSeconds = 0.5f;
// Counted from the start of the growth, not from its end: with 0.5 seconds of growing, the piece
// is seen at full size for about 1 second. It has to stay longer than the growth, or the view
// would move on too early.
constexpr double kNewPieceShownSeconds = 1.5;
// Used twice at the end of the stage: once before the house is destroyed and once after it.
constexpr double kEndStepDelay = 0.3;

// Null while there is no game manager; the helpers below check for that, so they can also be
// called from the abort.
MainUIManager* UI() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

engine::ui::AnimatedView* BlackFade() {
    MainUIManager* ui = UI();
    return ui ? ui->BlackFade.Get() : nullptr;
}

DesigningStageScreen* StageScreen() {
    MainUIManager* ui = UI();
    return ui ? ui->DesigningStageScreen.Get() : nullptr;
}

void ShowBlackFade() {
    if (engine::ui::AnimatedView* fade = BlackFade()) {
        fade->Show();
    }
}

void HideBlackFade() {
    engine::ui::AnimatedView* fade = BlackFade();
    // Several paths lift the fade, the abort among them, so a fade that is hidden or already
    // hiding is left alone.
    if (fade && !fade->IsHidden() && !fade->IsHiding()) {
        fade->Hide();
    }
}

void SetTopButtonsInteractable(bool value) {
    if (MainUIManager* ui = UI()) {
        ui->SetTopButtonsInteractable(value);
    }
}

void SetLockControls(bool value) {
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(value);
    }
}

void SetClientCameraActive(DesignerClient* client, bool value) {
    // Null is accepted because the end of the stage and the abort can both come after the client
    // has gone.
    if (client) {
        client->SetActiveWhileDesigningCamera(value);
    }
}

void PlayPickSound(bool right) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(right ? UIClipType::NOTIFICATION : UIClipType::WRONG);
    }
}

// Colours and textures answer with their shown name; other products with a key.
std::string DisplayName(const GeneralProduct* product) {
    // A null product gets a name too, since the log line in PickHandler is written whatever was
    // picked.
    if (!product) {
        return "none";
    }
    if (dynamic_cast<const DesignerColorData*>(product) || dynamic_cast<const DesignerTextureData*>(product)) {
        return product->GetName();
    }
    return LocalizationManager::GetLocalizedString(product->GetName());
}

template <class T>
int IndexOf(const std::vector<T*>& options, const T* wanted) {
    // Compares pointers, not contents. If the wanted option is the third of four the answer is 2;
    // if it is not in the list, the answer is -1.
    const auto it = std::find(options.begin(), options.end(), wanted);
    return it == options.end() ? -1 : static_cast<int>(it - options.begin());
}

template <class T>
std::vector<GeneralProduct*> AsProducts(const std::vector<T*>& options) {
    // A vector of derived pointers does not convert to a vector of base pointers, so they are
    // copied one by one. The order is kept, so an index from IndexOf on the typed list points at
    // the same product here.
    return {options.begin(), options.end()};
}

std::string RoomText(DesignerJobRoomType type, int id) { return DesignerJobRoomTypeName(type) + " " + std::to_string(id); }

// The click handler every choice shares: one pick per choice, the row and the cloud hidden, the
// sound and the line of a right or wrong pick. `select` stores the pick on the order and answers
// whether it is the client's wish.
std::function<void(GeneralProduct*)> PickHandler(bool& clicked, engine::Event<>& clickedEvent, engine::Handle<DesigningStageScreen> screen,
                                                 std::function<bool(GeneralProduct*)> select) {
    // The flag and the event are captured by reference, so they must outlive the handler; the
    // callers pass members of the manager, not locals. The screen is held by handle because it can
    // go before the click.
    return [&clicked, &clickedEvent, screen, select = std::move(select)](GeneralProduct* product) {
        if (clicked) {
            return;
        }
        // Raised before the pick is stored, so a listener that reads the order at this moment
        // still finds the previous selection.
        clickedEvent.Raise();
        if (screen) {
            screen->HideWantedCloud();
            screen->HideOptionsButtons();
        }
        const bool right = select(product);
        PlayPickSound(right);
        engine::Log::Info("DesignerJobManager: picked " + DisplayName(product) + " (" + (right ? "right" : "wrong") + ")");
        // Set last on purpose: the choice loops wait for this flag and then read the selection,
        // which must already be on the order by then.
        clicked = true;
    };
}

} // namespace

// ---- The house ------------------------------------------------------------------------------

engine::Routine DesignerJobManager::SpawnHouseAsync(std::shared_ptr<DesigningOrder> designingOrder, std::function<void()> onCompleted) {
    // Stored before the check, because the overload below reads the room type and the furniture
    // swaps from currentDesigningOrder.
    currentDesigningOrder = designingOrder;
    if (!designingOrder || !designingOrder->HouseData || !designingOrder->RoomSetting) {
        engine::Log::Error("DesignerJobManager: the order names no house or room; no house is spawned");
        co_return;
    }
    engine::Routine spawn = SpawnHouseAsync(designingOrder->HouseData->ID(), designingOrder->InitialHouseSettingId,
                                            designingOrder->RoomSetting->RoomId, std::move(onCompleted));
    co_await spawn;
}

// Finds the house record, creates the house, lets it initialise, then picks the target room and
// the furniture to swap. Nothing is thrown or returned: problems are logged, and the caller learns
// the outcome from currentDesigningHouse and currentDesigningTargetRoom.
engine::Routine DesignerJobManager::SpawnHouseAsync(int id, int initialSettingIndex, int targetRoom, std::function<void()>) {
    std::string failure;
    try {
        DesignerHouseData* houseData = nullptr;
        for (DesignerHouseData* candidate : houses) {
            // The first record with the id wins, and empty entries in the list are passed over.
            if (candidate && candidate->ID() == id) {
                houseData = candidate;
                break;
            }
        }
        if (!houseData) {
            engine::Log::Error("Not found House Data with id " + std::to_string(id));
            co_return;
        }
        // Looked up before the house is created, so an unknown setting leaves no object behind in
        // the scene.
        const DesignerHouseInitialSetting* setting = houseData->GetInitialSetting(initialSettingIndex);
        if (!setting) {
            // Logged by the record; a house without its starting state cannot be dressed.
            co_return;
        }
        const engine::Template* houseTemplate = houseData->GetHouseTemplate();
        engine::GameObject* houseObject = houseTemplate ? engine::Instantiate(houseTemplate) : nullptr;
        if (!houseObject) {
            engine::Log::Error("DesignerJobManager: house " + std::to_string(id) + " could not be created");
            co_return;
        }
        DesignerJobHouse* house = houseObject->GetComponent<DesignerJobHouse>();
        if (!house) {
            // A template without the house component would otherwise stay in the scene for good.
            engine::Log::Error("DesignerJobManager: the template of house " + std::to_string(id) + " has no DesignerJobHouse");
            engine::Destroy(houseObject);
            co_return;
        }
        // Set before the first wait, so that an abort during the initialising finds the house and
        // destroys it.
        currentDesigningHouse = house;

        co_await engine::WaitFrames(3);
        // The house can be destroyed during a wait. The raw pointer `house` may be used only while
        // this handle still holds, which is why the check is repeated after each wait.
        if (!currentDesigningHouse) {
            co_return;
        }
        co_await house->InitializeAsync(setting);
        if (!currentDesigningHouse) {
            co_return;
        }

        // The room is known by id and type together wherever the order can tell the type.
        const RoomSetting* roomSetting = currentDesigningOrder ? currentDesigningOrder->RoomSetting : nullptr;
        DesignerJobRoom* room = roomSetting && roomSetting->RoomId == targetRoom ? house->GetRoom(targetRoom, roomSetting->RoomType)
                                                                                 : house->GetRoom(targetRoom);
        // Can be null when the house has no such room. That is not treated as an error here;
        // PrepareDesigningOrderDesigningStage checks for it.
        currentDesigningTargetRoom = room;

        furnitureToRemove.clear();
        furnitureToPlace.clear();
        DesigningOrder* order = currentDesigningOrder.get();
        if (room && order) {
            // An order that already lists its swaps keeps them. Otherwise pieces are drawn at
            // random and written into the order, so spawning a house for the same order again
            // takes this first branch and asks for the same pieces.
            if (!order->ChangeFurnitureDatas.empty()) {
                std::vector<int> ids;
                for (const ChangeFurnitureData& swap : order->ChangeFurnitureDatas) {
                    ids.push_back(swap.ToRemoveFurnitureId);
                    // Copies the selection as it stands now. A pick made later in
                    // ChooseNewFurnitureLoop changes the order but not this list.
                    furnitureToPlace.push_back(swap.SelectedOption);
                }
                for (DesignerJobFurniture* piece : room->GetFurnitureWithIds(ids)) {
                    furnitureToRemove.emplace_back(piece);
                }
            } else {
                std::vector<DesignerJobFurnitureTypes> types;
                for (const FurnitureSubstituteGroup* group : furnitureSubstituteGroups) {
                    // Each type is listed once even if several groups share it: groups of types A,
                    // A and B give the list A, B.
                    if (group && std::find(types.begin(), types.end(), group->FurnitureType) == types.end()) {
                        types.push_back(group->FurnitureType);
                    }
                }
                // The two ends are sorted first, so a range entered the wrong way round still
                // works. With min 4 and max 2, low is 2 and high is 4, and Range is called with 2
                // and 5, its upper end taken as exclusive, for 2, 3 or 4 pieces.
                const int low = std::min(randomFurnitureCountToChangeRange.min, randomFurnitureCountToChangeRange.max);
                const int high = std::max(randomFurnitureCountToChangeRange.min, randomFurnitureCountToChangeRange.max);
                const int count = engine::Random::Range(low, high + 1);
                for (DesignerJobFurniture* piece : room->GetRandomFurnitureOfTypes(count, types)) {
                    furnitureToRemove.emplace_back(piece);
                    // The substitute group chosen by the piece's type supplies the data for the
                    // new swap, which the furniture choice later offers to the player.
                    order->ChangeFurnitureDatas.emplace_back(piece->Id, GetSubstituteGroupForFurnitureType(piece->FurnitureType));
                }
            }
        }
        placedFurniture.clear();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        engine::Log::Error("DesignerJobManager: spawning the house failed: " + failure);
    }
}

// Dresses the target room in the order's initial wall colour and floor. The designing stage passes
// false for the wall, because DesigningStageLoop switches it on itself just for the before-photo.
engine::Routine DesignerJobManager::PrepareTargetRoom(std::shared_ptr<DesigningOrder> designingOrder, bool activeDestructibleWall) {
    DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    if (!designingOrder || !room) {
        engine::Log::Error("DesignerJobManager: no order or target room to prepare");
        co_return;
    }
    co_await room->InitializeAsync(designingOrder->InitialWallColorData, designingOrder->InitialFloorTextureData);
    // Checked again after the wait: the raw `room` pointer is valid only while the handle still
    // resolves.
    if (activeDestructibleWall && currentDesigningTargetRoom) {
        room->ActiveDestructibleWall(designingOrder->InitialWallColorData);
    }
}

// ---- Designing stage --------------------------------------------------------------------------

engine::Routine DesignerJobManager::MovePlayerToDesigningOrderDesigningStageSequence(std::shared_ptr<DesigningOrder> designingOrder) {
    // Entry to the designing stage: clock paused, controls locked, fade shown, house prepared,
    // choices started. The new run number marks this attempt; each routine keeps its own copy and
    // stops once StageRunAlive no longer accepts it.
    const int run = ++designingStageRun_;
    GameTimeManager* clock = GameTimeManager::Instance();
    // True only if the clock was running before. If something else had already paused it, the flag
    // stays false and AbortDesignerJob leaves the pause in place.
    designingStagePausedClock_ = clock && !clock->pause;
    if (clock) {
        clock->SetPause(true);
    }
    SetLockControls(true);
    ShowBlackFade();

    co_await engine::WaitForSeconds(kStageStartDelay);
    // Returns without any tidying, since the abort that ended the run has already done it.
    if (!StageRunAlive(run)) {
        co_return;
    }
    engine::Routine prepare = PrepareDesigningOrderDesigningStage(std::move(designingOrder));
    co_await prepare;
    // The preparation reports failure by aborting the job, so this one check covers both a failed
    // preparation and an abort from elsewhere.
    if (!StageRunAlive(run)) {
        co_return;
    }
    StartDesigningOrderDesigningStage();
}

// Spawns and dresses the house for the current run and does not open a new one. All failures meet
// at the bottom in a single AbortDesignerJob, while a run that has already ended just returns.
engine::Routine DesignerJobManager::PrepareDesigningOrderDesigningStage(std::shared_ptr<DesigningOrder> designingOrder) {
    const int run = designingStageRun_;
    std::string failure;
    try {
        if (!designingOrder) {
            failure = "no order";
        } else {
            engine::Routine spawn = SpawnHouseAsync(designingOrder, {});
            co_await spawn;
            if (!StageRunAlive(run)) {
                co_return;
            }
            // The spawn gives no result of its own, so success is read from the two handles.
            if (!currentDesigningHouse) {
                failure = "the house of the order could not be spawned";
            } else if (!currentDesigningTargetRoom) {
                failure = "the house has no target room for the order";
            } else {
                engine::Routine dress = PrepareTargetRoom(designingOrder, false);
                co_await dress;
                if (!StageRunAlive(run)) {
                    co_return;
                }
                if (!currentDesigningTargetRoom) {
                    failure = "the target room was lost while it was dressed";
                } else {
                    // Fetched again after the waits, with the handle checked just above.
                    const DesignerJobRoom* room = currentDesigningTargetRoom.Get();
                    engine::Log::Info("DesignerJobManager: designing stage in house " + std::to_string(designingOrder->HouseData->ID()) +
                                      ", room " + RoomText(room->RoomType(), room->RoomId()));
                }
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        AbortDesignerJob(failure);
    }
}

void DesignerJobManager::StartDesigningOrderDesigningStage() {
    // Only one stage loop may run: two would share the same click flag and screen. The stored
    // routine is also what AbortDesignerJob stops.
    if (designingStageRoutine_) {
        StopCoroutine(designingStageRoutine_);
    }
    designingStageRoutine_ = StartCoroutine(DesigningStageLoop());
}

// Takes the before-photo and then runs the choices in a fixed order: walls, floor, furniture, end.
// Each choice receives an action that ends the previous view, run once its own camera is on: the
// walls lift the fade, the floor switches off the walls camera, the furniture switches off the
// floor camera. The run is checked between the choices because any of them may have aborted the
// job.
engine::Routine DesignerJobManager::DesigningStageLoop() {
    const int run = designingStageRun_;
    std::string failure;
    DesignerJobRoom* room = currentDesigningTargetRoom.Get();
    // Held across the choices: the room can go with its house while the stage waits.
    const engine::Handle<DesignerJobRoom> roomHandle(room);
    try {
        MainUIManager* ui = UI();
        DesigningStageScreen* screen = StageScreen();
        if (!screen) {
            failure = "no designing stage screen";
        } else if (!currentDesigningOrder || !room) {
            failure = "no order or target room for the designing stage";
        } else {
            screen->Show();
            // `ui` needs no check of its own: StageScreen goes through the same UI lookup, so a
            // screen that was found means the UI exists.
            ui->SetTopButtonsInteractable(false);

            DesignerClient* client = designerClient.Get();
            if (client) {
                // The client's camera is on only for the photo, and off again before the picture
                // is handed to the screen.
                SetClientCameraActive(client, true);
                client->MakeClientPhoto();
                SetClientCameraActive(client, false);
                screen->SetClientImage(client->Photo());
            }

            DesigningOrder& order = *currentDesigningOrder;
            // The destructible wall stands only while the before-photo is taken. It has to go up
            // before GetRoomPicture and down right after, or the picture would miss it and the
            // choices would be made with it in the room.
            room->ActiveDestructibleWall(order.InitialWallColorData);
            order.BeforePicture = room->GetRoomPicture();
            room->InactiveDestructibleWall();
            // A missing photo is logged and the stage goes on; DoPictureStep replaces a
            // before-picture that is still missing with a placeholder.
            if (order.BeforePicture) {
                engine::Log::Info("DesignerJobManager: before-photo " + std::to_string(order.BeforePicture->width()) + "x" +
                                  std::to_string(order.BeforePicture->height()));
            } else {
                engine::Log::Error("DesignerJobManager: the target room gave no before-photo (no general camera)");
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        AbortDesignerJob(failure);
        co_return;
    }

    engine::Routine walls = ChooseWallsColorDataLoop([] { HideBlackFade(); });
    co_await walls;
    if (!StageRunAlive(run)) {
        co_return;
    }
    // The action captures a handle to the room, which may be gone by the time the floor choice
    // calls it.
    engine::Routine floors = ChooseFloorsTextureDataLoop([roomHandle] {
        if (roomHandle) {
            roomHandle->SetCameraActive(DesignerJobRoom::CameraType::Walls, false);
        }
    });
    co_await floors;
    if (!StageRunAlive(run)) {
        co_return;
    }
    engine::Routine furniture = ChooseNewFurnitureLoop([roomHandle] {
        if (roomHandle) {
            roomHandle->SetCameraActive(DesignerJobRoom::CameraType::Floor, false);
        }
    });
    co_await furniture;
    if (!StageRunAlive(run)) {
        co_return;
    }
    engine::Routine end = EndDesigningStageSequence();
    co_await end;
}

// Shows the wall colours and returns once the pick has been previewed, or earlier if the run ends.
// The pick stays on the order as SelectedWallColorData; the room gets it only as a temporary
// colour.
engine::Routine DesignerJobManager::ChooseWallsColorDataLoop(std::function<void()> afterCameraMoved) {
    const int run = designingStageRun_;
    std::string failure;
    try {
        DesignerJobRoom* room = currentDesigningTargetRoom.Get();
        DesigningStageScreen* screen = StageScreen();
        // A shared copy keeps the order alive through the waits and inside the click handler, even
        // after an abort has reset currentDesigningOrder.
        std::shared_ptr<DesigningOrder> order = currentDesigningOrder;
        if (!room || !screen || !order) {
            failure = "the wall choice lost its room, screen or order";
        } else if (order->WallColorDataOptions.empty()) {
            // Nothing could ever be clicked: waiting would lock the store.
            failure = "the order has no wall colour options";
        } else {
            room->SetCameraActive(DesignerJobRoom::CameraType::Walls, true);
            // Becomes -1 when the wanted colour is not among the options; the choice is still
            // shown, and then no pick counts as right.
            const int index = IndexOf(order->WallColorDataOptions, order->TargetWallColorData);
            // The three choices share this flag. It must be cleared before the row appears, or the
            // click from the previous choice would end this one at once.
            designingStageChoiceClicked_ = false;
            engine::Handle<DesigningStageScreen> screenHandle(screen);
            screen->ShowOptionsButtons(AsProducts(order->WallColorDataOptions),
                                       PickHandler(designingStageChoiceClicked_, OnDesigningStageChoiceClicked, screenHandle,
                                                   [order](GeneralProduct* product) {
                                                       // A product of another type casts to null: it is
                                                       // stored as no selection and counts as wrong, and
                                                       // the preview then leaves the walls unchanged.
                                                       order->SelectedWallColorData = dynamic_cast<DesignerColorData*>(product);
                                                       return order->SelectedWallColorData &&
                                                              order->SelectedWallColorData == order->TargetWallColorData;
                                                   }));
            engine::Log::Info("DesignerJobManager: walls choice shown, wanted option " + std::to_string(index));
            OnDesigningStageChoicesShown.Raise(index);
            screen->ShowWantedCloud(order->TargetWallColorData);

            // The row is already clickable during this wait. A click made now is kept in the flag,
            // so PreviewPick finds it and goes straight on.
            co_await engine::WaitForSeconds(kWallCameraSettle);
            if (!StageRunAlive(run)) {
                co_return;
            }
            if (afterCameraMoved) {
                afterCameraMoved();
            }
            // The selection is read when the preview runs, not here, where nothing has been picked
            // yet.
            engine::Routine pick = PreviewPick(run, [this, order] {
                if (currentDesigningTargetRoom && order->SelectedWallColorData) {
                    currentDesigningTargetRoom->SetAllWallsColorTemp(order->SelectedWallColorData->Color);
                }
            });
            co_await pick;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Aborts only for a run that is still going. One that has ended was tidied up by its own
    // abort, and a second abort could hit a newer run.
    if (!failure.empty() && StageRunAlive(run)) {
        AbortDesignerJob(failure);
    }
}

// The wall and floor choices end alike: the pick, a moment, the pick shown in the room, a longer
// moment to see it. Stops at the step where its run was aborted.
engine::Routine DesignerJobManager::PreviewPick(int run, std::function<void()> preview) {
    // The condition reads the member on each test, so the abort's new run number is noticed only
    // once this wait ends or the routine is stopped.
    co_await engine::WaitUntil([this] { return designingStageChoiceClicked_; });
    if (!StageRunAlive(run)) {
        co_return;
    }
    co_await engine::WaitForSeconds(kPreviewDelay);
    if (!StageRunAlive(run)) {
        co_return;
    }
    preview();
    // No check is needed after this wait: nothing more is done here, and DesigningStageLoop tests
    // the run as soon as the choice returns.
    co_await engine::WaitForSeconds(kChoiceEndDelay);
}

// Works like the wall choice but without the camera settling time, because the fade is already
// gone and the view simply changes.
engine::Routine DesignerJobManager::ChooseFloorsTextureDataLoop(std::function<void()> disablePrevCameraAction) {
    const int run = designingStageRun_;
    std::string failure;
    try {
        DesignerJobRoom* room = currentDesigningTargetRoom.Get();
        DesigningStageScreen* screen = StageScreen();
        std::shared_ptr<DesigningOrder> order = currentDesigningOrder;
        if (!room || !screen || !order) {
            failure = "the floor choice lost its room, screen or order";
        } else if (order->FloorTextureDataOptions.empty()) {
            failure = "the order has no floor texture options";
        } else {
            // The floor camera goes on before the walls camera goes off, so there is no moment
            // with neither of them active.
            room->SetCameraActive(DesignerJobRoom::CameraType::Floor, true);
            if (disablePrevCameraAction) {
                disablePrevCameraAction();
            }
            const int index = IndexOf(order->FloorTextureDataOptions, order->TargetFloorTextureData);
            designingStageChoiceClicked_ = false;
            engine::Handle<DesigningStageScreen> screenHandle(screen);
            screen->ShowOptionsButtons(AsProducts(order->FloorTextureDataOptions),
                                       PickHandler(designingStageChoiceClicked_, OnDesigningStageChoiceClicked, screenHandle,
                                                   [order](GeneralProduct* product) {
                                                       order->SelectedFloorTextureData = dynamic_cast<DesignerTextureData*>(product);
                                                       return order->SelectedFloorTextureData &&
                                                              order->SelectedFloorTextureData == order->TargetFloorTextureData;
                                                   }));
            engine::Log::Info("DesignerJobManager: floor choice shown, wanted option " + std::to_string(index));
            OnDesigningStageChoicesShown.Raise(index);
            screen->ShowWantedCloud(order->TargetFloorTextureData);

            engine::Routine pick = PreviewPick(run, [this, order] {
                if (currentDesigningTargetRoom && order->SelectedFloorTextureData) {
                    currentDesigningTargetRoom->SetAllFloorsTextureTemp(order->SelectedFloorTextureData->Texture());
                }
            });
            co_await pick;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty() && StageRunAlive(run)) {
        AbortDesignerJob(failure);
    }
}

// Runs one choice per swap on the order, one after the other. With no swaps the loop body is
// skipped and the stage moves on without a failure. Unlike walls and floor, a swap without options
// is logged and skipped and does not drop the job.
engine::Routine DesignerJobManager::ChooseNewFurnitureLoop(std::function<void()> disablePrevCameraAction) {
    const int run = designingStageRun_;
    std::string failure;
    try {
        DesignerJobRoom* room = currentDesigningTargetRoom.Get();
        DesigningStageScreen* screen = StageScreen();
        std::shared_ptr<DesigningOrder> order = currentDesigningOrder;
        if (!room || !screen || !order) {
            failure = "the furniture choice lost its room, screen or order";
        } else {
            engine::Handle<DesigningStageScreen> screenHandle(screen);
            engine::Handle<DesignerJobFurniture> lastPiece;
            for (size_t i = 0; i < order->ChangeFurnitureDatas.size(); ++i) {
                // Room and screen are looked up again in each round, since the waits of the
                // previous round give both time to disappear.
                if (!currentDesigningTargetRoom) {
                    failure = "the target room was lost during the furniture choice";
                    break;
                }
                screen = screenHandle.Get();
                if (!screen) {
                    failure = "the designing stage screen was lost during the furniture choice";
                    break;
                }
                // This reference is used only up to the first wait. The click handler and the code
                // after the waits go back through the index, so they still work if the vector has
                // moved its elements meanwhile.
                ChangeFurnitureData& swap = order->ChangeFurnitureDatas[i];
                if (swap.Options.empty()) {
                    engine::Log::Error("DesignerJobManager: the swap of piece " + std::to_string(swap.ToRemoveFurnitureId) +
                                       " has no options; it is skipped");
                    continue;
                }
                // May find nothing. The player still chooses in that case, but no preview is
                // built.
                engine::Handle<DesignerJobFurniture> piece(currentDesigningTargetRoom->GetFurnitureWithId(swap.ToRemoveFurnitureId));
                // A piece without its close-up camera keeps the view as it is; its swap is still chosen.
                engine::Handle<engine::GameObject> pieceCamera;
                if (piece && piece->Camera) {
                    pieceCamera = piece->Camera;
                    pieceCamera->SetActive(true);
                    // Called in each round that has a close-up camera, after that camera is on.
                    // The first call switches off the floor camera; later calls just repeat the
                    // request.
                    if (disablePrevCameraAction) {
                        disablePrevCameraAction();
                    }
                }
                const int index = IndexOf(swap.Options, swap.TargetOption);
                designingStageChoiceClicked_ = false;
                screen->ShowOptionsButtons(AsProducts(swap.Options),
                                           PickHandler(designingStageChoiceClicked_, OnDesigningStageChoiceClicked, screenHandle,
                                                       [order, i](GeneralProduct* product) {
                                                           ChangeFurnitureData& clicked = order->ChangeFurnitureDatas[i];
                                                           clicked.SelectedOption = dynamic_cast<FurnitureData*>(product);
                                                           return clicked.SelectedOption && clicked.SelectedOption == clicked.TargetOption;
                                                       }));
                engine::Log::Info("DesignerJobManager: furniture choice shown, wanted option " + std::to_string(index));
                OnDesigningStageChoicesShown.Raise(index);
                // The cloud gets the sprite of the wanted piece here, where the wall and floor
                // choices pass the product itself. Without a wanted option it gets null.
                screen->ShowWantedCloud(swap.TargetOption ? swap.TargetOption->ProductSprite() : nullptr);

                co_await engine::WaitUntil([this] { return designingStageChoiceClicked_; });
                if (!StageRunAlive(run)) {
                    co_return;
                }
                co_await engine::WaitForSeconds(kPreviewDelay);
                if (!StageRunAlive(run)) {
                    co_return;
                }
                if (piece) {
                    // The old piece is only made invisible, not destroyed, because the new one is
                    // attached to its transform and takes its place from there.
                    piece->DisableRenderer();
                }
                co_await engine::WaitForSeconds(kNewPieceDelay);
                if (!StageRunAlive(run)) {
                    co_return;
                }
                // Null when the product was not furniture. The old piece then stays hidden with
                // nothing in its place, and the choice still counts as made.
                FurnitureData* picked = order->ChangeFurnitureDatas[i].SelectedOption;
                engine::Template* prefab = picked ? picked->ProductPrefab() : nullptr;
                if (piece && prefab) {
                    if (engine::GameObject* preview = engine::Instantiate(prefab, piece->transform())) {
                        engine::Transform* t = preview->transform();
                        // Zero offset and identity rotation put the preview exactly where the old
                        // piece stands. The scale starts at zero and the tween brings it to 1 in
                        // half a second.
                        t->SetLocalPosition(glm::vec3(0.0f));
                        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                        t->SetLocalScale(glm::vec3(0.0f));
                        engine::Tween::Scale(t, 1.0f, kNewPieceGrowSeconds);
                    }
                }
                co_await engine::WaitForSeconds(kNewPieceShownSeconds);
                if (!StageRunAlive(run)) {
                    co_return;
                }
                // Switched off at the end of the round, so two close-up cameras are not on
                // together when the next piece has its turn.
                if (pieceCamera) {
                    pieceCamera->SetActive(false);
                }
                if (piece) {
                    engine::Log::Info("LAST FURNITURE: " + piece->gameObject()->name);
                    lastPiece = piece;
                }
            }
            // The last round has just switched its camera off. The camera of the last piece found,
            // if it has one, is turned on again so the view stays there until the fade closes.
            if (failure.empty() && lastPiece) {
                engine::Log::Info("LAST FURNITURE: " + lastPiece->gameObject()->name);
                if (lastPiece->Camera) {
                    lastPiece->Camera->SetActive(true);
                }
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty() && StageRunAlive(run)) {
        AbortDesignerJob(failure);
    }
}

// Closes the stage behind the fade: screen hidden, house destroyed, then the client's dialog
// started. DesigningStageLoop awaits it as its last step.
engine::Routine DesignerJobManager::EndDesigningStageSequence() {
    const int run = designingStageRun_;
    std::string failure;
    try {
        OnEndDesigningStage();
        SetClientCameraActive(designerClient.Get(), false);
        if (DesigningStageScreen* screen = StageScreen()) {
            screen->Hide();
        }
        ShowBlackFade();
        // Gives the fade time to come up before the house disappears.
        co_await engine::WaitForSeconds(kEndStepDelay);
        if (!StageRunAlive(run)) {
            co_return;
        }

        SetTopButtonsInteractable(true);
        if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
            engine::Destroy(house->gameObject());
        }
        // The handles are emptied at once, so later steps and a possible abort see no house or
        // room.
        currentDesigningHouse = {};
        currentDesigningTargetRoom = {};
        co_await engine::WaitForSeconds(kEndStepDelay);
        if (!StageRunAlive(run)) {
            co_return;
        }

        // This code still runs inside the stage routine. Clearing the handle first means an abort
        // from here on does not try to stop the routine it is called from.
        designingStageRoutine_ = {};
        DesignerClient* client = designerClient.Get();
        if (!client) {
            // Without the client nobody can open the dialog that continues the job, so the whole
            // job is dropped.
            failure = "the client left before the after-design dialog";
        } else {
            client->StartAfterDesigningStageDialog();
            HideBlackFade();
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty() && StageRunAlive(run)) {
        AbortDesignerJob(failure);
    }
}

// The common way out for a failure at any point of the job, including the leaving of the house.
// Each part is checked before it is touched, so it works whether or not a house, screen, client or
// visit exists yet.
void DesignerJobManager::AbortDesignerJob(const std::string& reason) {
    engine::Log::Error("DesignerJobManager: the designer job is dropped: " + reason);
    // Every routine of this run ends at its next step.
    ++designingStageRun_;
    // Stops the stage loop directly as well, since it may be waiting for a click that will not
    // come.
    if (designingStageRoutine_) {
        StopCoroutine(designingStageRoutine_);
        designingStageRoutine_ = {};
    }
    // A visit ends before its house goes: subscriptions, HUD, tool, placed pieces, refund, player.
    EndVisitForAbort();

    if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
        engine::Destroy(house->gameObject());
    }
    currentDesigningHouse = {};
    currentDesigningTargetRoom = {};
    furnitureToRemove.clear();
    furnitureToPlace.clear();
    placedFurniture.clear();

    DesignerClient* client = designerClient.Get();
    // The order is dropped when there is no client, when the client has no order, or when the
    // client's order is this one. If the client already holds a different order,
    // currentDesigningOrder is left as it is.
    if (currentDesigningOrder && (!client || !client->DesigningOrder || client->DesigningOrder == currentDesigningOrder)) {
        currentDesigningOrder.reset();
    }

    if (DesigningStageScreen* screen = StageScreen(); screen && !screen->View()->IsHidden()) {
        // The row goes too, so a click during the hide picks nothing for a job that is gone.
        screen->HideOptionsButtons();
        screen->HideWantedCloud();
        screen->Hide();
    }
    HideBlackFade();
    SetTopButtonsInteractable(true);
    SetClientCameraActive(client, false);
    SetLockControls(false);
    // Resumes the clock only if this job paused it, in the stage or during the visit. A clock that
    // was already stopped beforehand stays stopped.
    if (designingStagePausedClock_ || visitPausedClock_) {
        if (GameTimeManager* clock = GameTimeManager::Instance()) {
            clock->SetPause(false);
        }
        designingStagePausedClock_ = false;
        visitPausedClock_ = false;
    }

    // The field is emptied before the client is told, and the local pointer carries on. Anything
    // that LeaveAfterFailedJob sets off therefore finds a manager with no client and is not
    // mistaken for part of the dropped job.
    designerClient = {};
    if (client) {
        client->LeaveAfterFailedJob();
    }
}

} // namespace shopfloor
