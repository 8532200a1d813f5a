/*
 * Builds a small playable scene around one house-design order and gives visit tests short helpers
 * to drive and observe it. SetUp creates the managers, sounds, tools and screens inside the layout
 * callback, then the two products, and last the order, which is built from both the loaded house
 * and the products. Enter then runs the manager's coroutine until the player stands in the target
 * room, and the room, piece and sound helpers work on the state it leaves. Views share one
 * construction path with short fades, so a visit needs few simulated frames. Subscriptions can be
 * summed before and after a visit to see whether it released what it took.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/FurnitureManager.h"
#include "core/GameTimeManager.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/BaseUIScreen.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintEntryUI.h"
#include "designer/PaintRollerDesignerTool.h"
#include "designer/RoomSetting.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/furniture/Furniture.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {

// The store of the layout tests with what a visit talks to: the clock, the sound, the designer
// manager holding the shipped House0, the player's four tools, the arrow, the job HUD and the
// generic dialog. The order is for House0's living room (breakable wall, pieces 0 couch, 1 plant,
// 2 chandelier) and swaps the couch and the plant for two pieces of one product.
class DesignerVisitTest : public LayoutTest {
public:
    // A missing asset is reported with its path, but the check is not fatal: the caller still gets
    // the null pointer and carries on with it.
    template <class T>
    static T* Load(const std::string& path) {
        T* asset = engine::Resources::Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }

    // The order of steps matters. Fields filled in the callback are used right after it, the
    // screens start hidden so the controls have to be shown by hand, and two frames pass before
    // the clock is released from pause. MakeOrder comes last because it reads the manager's house
    // list and both products.
    void SetUp() override {
        LayoutTest::SetUp();
        BuildLayout([&] {
            clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
            BuildSound();
            manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            // MakeOrder takes the front of this list, so the house must be in place before any
            // order is made.
            manager->houses = {Load<DesignerHouseData>("designer/houses/House0Data.json")};
            arrow = world->CreateGameObject("FollowingArrow")->AddComponent<FollowingArrow>();
            BuildTools();
            blackFade = MakeView<BaseUIScreen>("BlackFade")->View();
            ui->BlackFade = blackFade;
            controls = MakeView<BaseUIScreen>("ControlsView");
            ui->ControlsView = controls;
            jobScreen = MakeView<DesigningJobScreen>("DesigningJobScreen");
            ui->DesigningJobScreen = jobScreen;
            taskView = MakeView<DesigningOrderCurrentTaskView>("DesigningOrderCurrentTaskView");
            ui->DesigningOrderCurrentTaskView = taskView;
            offer = MakeView<AutomaticallyPaintWallsOrChangeFloorsScreen>("AutomaticallyPaintWallsOrChangeFloorsScreen");
            ui->AutomaticallyPaintWallsOrChangeFloorsScreen = offer;
            BuildDialog();
        });
        controls->Show();
        // The player is put exactly on the moved spawn point, so both start from one known place.
        spawn->SetPosition({-12.0f, 0.0f, -12.0f});
        player->transform()->SetPosition(spawn->position());
        boxItem = FurnitureBoxTemplate();
        armchair = Item(501, boxItem);
        // The two products have different prices, 12.5 and 4, so a booked total tells which of
        // them was bought.
        armchair->unitPrice = 12.5f;
        lamp = Item(502, boxItem);
        lamp->unitPrice = 4.0f;
        Frames(2);
        clock->SetPause(false);
        order = MakeOrder(0);
    }

    void BuildSound() {
        engine::GameObject* root = world->CreateGameObject("SoundEngine");
        auto* sound = root->AddComponent<SoundEngine>();
        // One child object per clip type holds its own source and bank. The bank goes into the
        // engine's list after its type and clips are set.
        for (ClipType type : {ClipType::UI_EFFECT, ClipType::GAMEPLAY, ClipType::DESIGNING}) {
            engine::GameObject* go = world->CreateGameObject(ClipTypeName(type), root->transform());
            go->AddComponent<engine::AudioSource>();
            auto* bank = go->AddComponent<SoundBank>();
            bank->type = type;
            for (int i = 0; i < 6; ++i) {
                // The name is the type name followed by the index, the same form UiClip builds. A
                // test can therefore recognise a played clip by its text, for example index 2 of a
                // bank ends in "2".
                bank->clips.push_back(engine::AudioClip::Create(std::string(ClipTypeName(type)) + std::to_string(i), 8000, 1, 8000));
            }
            sound->soundBanks.emplace_back(bank);
        }
    }

    // Makes a tool under the camera, with its own object as container, and appends it to the
    // player's list. The pose points are children of that object, so they move along with it.
    template <class T>
    T* Tool(const char* name, int id) {
        engine::GameObject* go = world->CreateGameObject(name, camera->transform());
        T* tool = go->AddComponent<T>();
        tool->id = id;
        tool->container = go;
        // Decided at compile time, because a tool that does not derive from AnimatedDesignerTool
        // need not have these members. The inner branch does the same for the wall breaker, which
        // has two move points where the other animated tools have one maximum point.
        if constexpr (std::is_base_of_v<AnimatedDesignerTool, T>) {
            auto point = [&](const char* pointName) { return world->CreateGameObject(pointName, go->transform())->transform(); };
            tool->pivot = point("Pivot");
            tool->showPoint = point("Show");
            tool->defaultPoint = point("Default");
            if constexpr (std::is_same_v<T, DestroyWallsDesignerTool>) {
                tool->movePoint1 = point("Raise");
                tool->movePoint2 = point("Strike");
            } else {
                tool->maxMovePoint = point("Max");
            }
        }
        player->designerTools.emplace_back(tool);
        return tool;
    }

    // The tools are appended in the order of these calls, which is also the order of their ids 0
    // to 3. Keep the two in step when adding a tool.
    void BuildTools() {
        hand = Tool<HandDesignerTool>("Hand", 0);
        roller = Tool<PaintRollerDesignerTool>("Roller", 1);
        trowel = Tool<ChangeFloorsDesignerTool>("Trowel", 2);
        hammer = Tool<DestroyWallsDesignerTool>("Hammer", 3);
    }

    // The object is switched off while its components are added, so durations and the hidden start
    // are already set when it becomes active. Switching it on earlier would let the view start
    // with its default settings.
    template <class T>
    T* MakeView(const std::string& name) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        go->SetActive(false);
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        T* screen = go->AddComponent<T>();
        go->SetActive(true);
        return screen;
    }

    // The dialog gets its label and both buttons before it is handed to the UI. Each button's
    // caption is a Text on a child object, not on the button itself.
    void BuildDialog() {
        dialog = MakeView<AcceptOrRejectGenericDialog>("AcceptOrRejectDialog");
        engine::Transform* root = dialog->transform();
        dialog->messageLabel = engine::ui::CreateUIObject("Message", root)->AddComponent<engine::ui::Text>();
        auto button = [&](const char* name, const char* text) {
            engine::GameObject* go = engine::ui::CreateUIObject(name, root);
            auto* b = go->AddComponent<engine::ui::Button>();
            engine::ui::CreateUIObject(std::string(name) + "Text", go->transform())->AddComponent<engine::ui::Text>()->text = text;
            return b;
        };
        dialog->acceptButton = button("Accept", "OK");
        dialog->rejectButton = button("Reject", "No");
        ui->AcceptOrRejectDialog = dialog;
    }

    // roomIndex into House0's first setting: 0 living room (breakable wall), 1 bedroom (none).
    std::shared_ptr<DesigningOrder> MakeOrder(size_t roomIndex) {
        // Filled by hand instead of drawn at random, so that each test knows the room, paints,
        // floors and swaps in advance.
        auto made = std::make_shared<DesigningOrder>();
        made->HouseData = manager->houses.front();
        made->InitialHouseSettingId = 0;
        made->InitialHouseSetting = made->HouseData->GetInitialSetting(0);
        // Points into the setting's own room vector, so that vector must not be resized while the
        // order is in use. An index past the end throws instead of giving a bad pointer.
        made->RoomSetting = &made->InitialHouseSetting->RoomsSettings.at(roomIndex);
        // The initial and selected looks are different assets for both walls and floor, so
        // painting or relaying a surface is a visible change.
        made->InitialWallColorData = Load<DesignerColorData>("designer/paints/PureWhite.json");
        made->SelectedWallColorData = Load<DesignerColorData>("designer/paints/SkyBlue.json");
        made->InitialFloorTextureData = Load<DesignerTextureData>("designer/floors/WornLinoleum.json");
        made->SelectedFloorTextureData = Load<DesignerTextureData>("designer/floors/OakParquet.json");
        for (int id : {0, 1}) {
            DesignerJobManager::ChangeFurnitureData swap;
            swap.ToRemoveFurnitureId = id;
            // The target and the selected product are the same, which makes both swaps right
            // picks. The lamp stays as the option not chosen.
            swap.Options = {armchair, lamp};
            swap.TargetOption = armchair;
            swap.SelectedOption = armchair;
            made->ChangeFurnitureDatas.push_back(swap);
        }
        return made;
    }

    // Runs the entry as the accepted after-design dialog does, to its end.
    void Enter(std::shared_ptr<DesigningOrder> which = nullptr) {
        // Without an argument the fixture's own order is used; pass another one to visit a
        // different room.
        manager->StartCoroutine(manager->MovePlayerToDesigningOrderSequence(which ? which : order));
        // Both conditions are needed: the fade starts out hidden, so waiting for it alone would
        // succeed before the visit has begun. On a timeout the assertion leaves just this helper,
        // and the calling test goes on unless it checks for fatal failures.
        ASSERT_TRUE(world->StepUntil([&] { return manager->whileDesigningHouse && blackFade->IsHidden(); }, 200, kFrame));
        Frames(2);
    }

    // Piece goes through Room without a null check, so call it while the manager has a current
    // target room.
    DesignerJobRoom* Room() const { return manager->currentDesigningTargetRoom.Get(); }
    DesignerJobFurniture* Piece(int id) const { return Room()->GetFurnitureWithId(id); }

    void SetTutorialStep(int step) { saver->data.Set(saver->tableName, saver->fieldName, saver->tutorialStepField, int32_t{step}); }
    void SetPremium(int value) {
        // The whole balance is taken away before the new one is added, so the result does not
        // depend on the save. With 30 held, a value of 5 gives 30 - 30 + 5 = 5.
        saver->DecreasePremium(saver->GetPremium(), false);
        saver->IncreasePremium(value);
    }

    // A bought piece as the furniture manager hands it over for placing.
    Furniture* NewPiece(FurnitureData* product) {
        // The position and product are set before the event is raised, because listeners receive
        // the piece at once and may read both.
        engine::GameObject* go = world->CreateGameObject("Piece" + std::to_string(product->ProductId()));
        go->transform()->SetPosition({0.5f, 0.0f, 0.5f});
        auto* piece = go->AddComponent<Furniture>();
        piece->SetFurnitureData(product);
        FurnitureManager::OnFurnitureSpawnedForPlace.Raise(piece);
        return piece;
    }

    // The payment sounds started since the last call.
    std::vector<std::string> UiClips() {
        // Other clips are filtered out of the result, but the whole history is cleared at the end.
        // A test that also wants to check another sound has to read the history before calling
        // this.
        std::vector<std::string> names;
        for (const engine::AudioPlayRecord& r : engine::AudioDevice::Current().History()) {
            if (r.clip == UiClip(UIClipType::NOTIFICATION) || r.clip == UiClip(UIClipType::WRONG)) {
                names.push_back(r.clip);
            }
        }
        engine::AudioDevice::Current().ClearHistory();
        return names;
    }
    // The enumerator's number serves as the clip index. BuildSound makes indices 0 to 5, so a
    // higher value would name a clip that does not exist here.
    static std::string UiClip(UIClipType clip) { return std::string(ClipTypeName(ClipType::UI_EFFECT)) + std::to_string(static_cast<int>(clip)); }

    // A screen in the middle of its fade already counts as shown, or as gone below, so tests need
    // not wait for the animation to finish.
    static bool Shown(BaseUIScreen* screen) { return screen->View()->IsVisible() || screen->View()->IsShowing(); }
    static bool Gone(BaseUIScreen* screen) { return screen->View()->IsHidden() || screen->View()->IsHiding(); }

    // Gives one sum over the events a visit may listen to, to be compared with a value taken
    // outside a visit. It is a total: one lost and one extra subscription would cancel out. An
    // event newly used by the visit has to be added here to be covered.
    int VisitSubscriptions() const {
        return static_cast<int>(DesignerJobRoomWall::PlayerChangedColor.Count() + DesignerJobRoomFloor::PlayerChangedTexture.Count() +
                                PaintEntryUI::OnClickEvent.Count() + FloorTextureEntryUI::OnClickEvent.Count() +
                                DesignFurnitureEntryUI::OnClickEvent.Count() + interaction->OnObjectGrabbed.Count() +
                                interaction->OnGrabbedThrowed.Count() + interaction->OnGrabbedOpen.Count() +
                                interaction->OnGrabbedPack.Count() + Furniture::OnPlace.Count() +
                                FurnitureManager::OnFurnitureSpawnedForPlace.Count() + Furniture::OnStartMovingEvent.Count() +
                                DesigningOrder::CostChanged.Count() + DesignerDestructibleWall::OnWallDestroyEvent.Count() +
                                DesignerDestructibleWall::OnWallCleanUpEvent.Count());
    }

    // Plain pointers filled by SetUp and null before it. The order is shared because Enter passes
    // it on to the manager's sequence.
    GameTimeManager* clock = nullptr;
    DesignerJobManager* manager = nullptr;
    FollowingArrow* arrow = nullptr;
    HandDesignerTool* hand = nullptr;
    PaintRollerDesignerTool* roller = nullptr;
    ChangeFloorsDesignerTool* trowel = nullptr;
    DestroyWallsDesignerTool* hammer = nullptr;
    engine::ui::AnimatedView* blackFade = nullptr;
    BaseUIScreen* controls = nullptr;
    DesigningJobScreen* jobScreen = nullptr;
    DesigningOrderCurrentTaskView* taskView = nullptr;
    AutomaticallyPaintWallsOrChangeFloorsScreen* offer = nullptr;
    AcceptOrRejectGenericDialog* dialog = nullptr;
    engine::Template* boxItem = nullptr;
    FurnitureData* armchair = nullptr;
    FurnitureData* lamp = nullptr;
    std::shared_ptr<DesigningOrder> order;
    // Subscriptions of the shop lists and screens that exist with no visit.
    int baseSubscriptions = 0;
};

} // namespace shopfloor::testing
