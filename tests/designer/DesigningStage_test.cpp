/*
 * Plays the designing stage from an accepted order to its after-design dialog, then breaks or
 * aborts it at chosen points and checks that what it took is handed back. The fixture builds the
 * managers, interface, sound bank and client, and shares one order between the client, the
 * manager's coroutine and the assertions, so what the stage writes into the order can be read back
 * directly. A run goes StartStage, StepUntilChoiceShown, Pick, and repeats the last two for walls,
 * floor and each furniture swap. Time moves just when a test steps the world, so each wait is a
 * number of frames of kFrame.
 */
#include "tests/services/GameWorldFixture.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/BaseUIScreen.h"
#include "core/ui/MainUIManager.h"
#include "designer/AcceptOrderDialog.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningStageScreen.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/GeneralProductButton.h"
#include "designer/RoomSetting.h"
#include "engine/audio/AudioDevice.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "core/LocalizationManager.h"
#include "core/sound/SoundBank.h"
#include "people/clients/NegotiationsClient.h"

namespace shopfloor::testing {
namespace {

// Converts frame counts to seconds throughout: 30 steps make one second, 20 make about 0.67 s and
// 150 make 5 s.
constexpr float kFrame = 1.0f / 30.0f;

// Records a missing asset with EXPECT, because the fatal ASSERT macros need a function returning
// void. The test therefore carries on with a null pointer, and the path in the message tells which
// asset was absent.
template <class T>
T* Load(const std::string& path) {
    T* asset = engine::Resources::Load<T>(path);
    EXPECT_NE(asset, nullptr) << path;
    return asset;
}

// The managers the stage talks to, the stage screen from its content template, a designer client
// with its designing camera, and an order for the living room of the first content house.
class DesigningStageTest : public GameWorldTest {
public:
    // The order of the steps matters: the interface facade must exist before the views are
    // assigned to it, and the manager's house list must be filled before MakeOrder reads its first
    // entry. A fatal assertion here makes GoogleTest skip the test body, so the tests can use the
    // screen without checking it again.
    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
        world->CreateGameObject("PlayerManager")->AddComponent<PlayerManager>();
        MakeSound();

        // The game manager only carries the interface facade here; its start-up stays off.
        engine::GameObject* gameObject = world->CreateGameObject("GameManager");
        // Switched off before the component is added, so that the component is already disabled
        // when the object becomes active again.
        gameObject->SetActive(false);
        auto* game = gameObject->AddComponent<GameManager>();
        game->checkoutsForLevel = {10, 20};
        game->SetEnabled(false);
        gameObject->SetActive(true);
        ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        game->mainUIManager = ui;
        blackFade = MakeView("BlackFade");
        ui->BlackFade = blackFade;
        controls = MakeView("ControlsView")->GetComponent<BaseUIScreen>();
        controls->Show();
        ui->ControlsView = controls;
        topButton = world->CreateGameObject("TopButton")->AddComponent<engine::ui::Button>();
        ui->topButtons = {topButton};

        engine::GameObject* screenObject = engine::Instantiate(engine::Resources::LoadTemplate("ui/DesigningStageScreen.json"));
        ASSERT_NE(screenObject, nullptr);
        screen = screenObject->GetComponent<DesigningStageScreen>();
        ASSERT_NE(screen, nullptr);
        ui->DesigningStageScreen = screen;
        // Built by hand rather than through MakeView, since this canvas needs an AcceptOrderDialog
        // where MakeView would add a plain BaseUIScreen.
        engine::GameObject* dialog = engine::ui::CreateCanvas("AcceptOrderDialog");
        dialog->SetActive(false);
        dialog->AddComponent<engine::ui::AnimatedView>()->startHidden = true;
        afterDesignDialog = dialog->AddComponent<AcceptOrderDialog>();
        dialog->SetActive(true);
        ui->AcceptOrderDialog = afterDesignDialog;

        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        // A single real house is enough, and it must stay first: MakeOrder and the failure cases
        // both take houses.front() as the good one.
        manager->houses = {Load<DesignerHouseData>("designer/houses/House0Data.json")};
        for (const char* group : {"Couches", "Plants", "Carpets", "Pictures", "Chandeliers", "Fridges", "Shelves"}) {
            manager->furnitureSubstituteGroups.push_back(Load<FurnitureSubstituteGroup>(std::string("designer/substitutes/") + group + ".json"));
        }
        // Equal bounds fix the number of furniture swaps. With {3, 3} an order gets three swaps,
        // which makes five choices together with walls and floor.
        manager->randomFurnitureCountToChangeRange = {3, 3};

        engine::GameObject* clientObject = world->CreateGameObject("DesignerClient");
        // Kept inactive until its camera, sprite and negotiations component are in place, so the
        // client does not become active half wired.
        clientObject->SetActive(false);
        client = clientObject->AddComponent<DesignerClient>();
        engine::GameObject* camera = world->CreateGameObject("WhileDesigningCamera", clientObject->transform());
        camera->AddComponent<engine::Camera>();
        // Starts off because the tests expect this camera to be off both once the first choice is
        // up and after teardown.
        camera->SetActive(false);
        client->whileDesigningCamera = camera;
        client->sprite = &clientSprite;
        client->negotiationsClient = clientObject->AddComponent<NegotiationsClient>();
        clientObject->SetActive(true);

        order = MakeOrder();
        // The client and the fixture hold the same order object, and StartStage passes that object
        // on again. Replacing the order in a test means assigning it to the client as well, as the
        // loops further down do.
        client->DesigningOrder = order;
        manager->designerClient = client;
        world->StepFrames(2, kFrame);
        // Leaves the clock running, the starting state that tests rely on when they expect the
        // stage to pause it and the teardown to put it back.
        clock->SetPause(false);
    }

    // Builds the effects bank under an inactive parent and activates it once the engine knows the
    // bank. Clip i is named "ui" plus i, which lets PlayingClip turn a playing clip back into its
    // index.
    void MakeSound() {
        engine::GameObject* sound = world->CreateGameObject("SoundEngine");
        sound->SetActive(false);
        auto* soundEngine = sound->AddComponent<SoundEngine>();
        engine::GameObject* bankGo = world->CreateGameObject("UI_EFFECT", sound->transform());
        bankGo->AddComponent<engine::AudioSource>();
        uiBank = bankGo->AddComponent<SoundBank>();
        uiBank->type = ClipType::UI_EFFECT;
        // The indices 0 to 5 have to cover the UIClipType values compared in the tests, because
        // the stage's sounds are recognised by their position in this list.
        for (int i = 0; i < 6; ++i) {
            uiBank->clips.push_back(engine::AudioClip::Create("ui" + std::to_string(i), 8000, 1, 8000));
        }
        soundEngine->soundBanks = {uiBank};
        sound->SetActive(true);
    }

    // Gives the index of the sounding clip, or -1 when the bank is silent. The first two
    // characters are dropped, so "ui3" gives 3. A clip in this bank without digits after its
    // second character would make std::stoi throw.
    int PlayingClip() const {
        if (!uiBank->isPlaying()) {
            return -1;
        }
        return std::stoi(uiBank->audSource->clip()->name.substr(2));
    }

    // The short fades keep the frame counts of the tests small: 0.1 s is three frames. The fields
    // are set while the object is inactive, so startHidden already holds when the view is
    // activated.
    engine::ui::AnimatedView* MakeView(const std::string& name) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        go->SetActive(false);
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        go->AddComponent<BaseUIScreen>();
        go->SetActive(true);
        return view;
    }

    // Makes a fresh order with known answers: the wanted wall colour is option 1 and the wanted
    // floor option 2. Tests count on these positions, so Pick(1) is right for the walls and
    // Pick(0) is wrong for the floor. The furniture swaps are left out because the stage draws
    // them itself.
    std::shared_ptr<DesigningOrder> MakeOrder() {
        auto made = std::make_shared<DesigningOrder>();
        made->HouseData = manager->houses.front();
        made->InitialHouseSettingId = 0;
        made->InitialHouseSetting = made->HouseData->GetInitialSetting(0);
        // Points into the house's own list of room settings instead of copying the entry, so that
        // list must not be resized while the order is in use. The call to at(0) throws if the
        // setting has no rooms.
        made->RoomSetting = &made->InitialHouseSetting->RoomsSettings.at(0);
        made->InitialWallColorData = Load<DesignerColorData>("designer/paints/PureWhite.json");
        made->WallColorDataOptions = {Load<DesignerColorData>("designer/paints/SkyBlue.json"), Load<DesignerColorData>("designer/paints/Lavender.json"),
                                      Load<DesignerColorData>("designer/paints/MintGreen.json")};
        made->TargetWallColorData = made->WallColorDataOptions[1];
        made->InitialFloorTextureData = Load<DesignerTextureData>("designer/floors/WornLinoleum.json");
        made->FloorTextureDataOptions = {Load<DesignerTextureData>("designer/floors/OakParquet.json"),
                                         Load<DesignerTextureData>("designer/floors/MarbleTiles.json"),
                                         Load<DesignerTextureData>("designer/floors/GreyTiles.json")};
        made->TargetFloorTextureData = made->FloorTextureDataOptions[2];
        return made;
    }

    // Runs the sequence on the manager, the object whose AbortDesignerJob must later be able to
    // stop it. The opening part runs at once: the main test finds the clock paused and the
    // controls locked before a single frame is stepped.
    void StartStage() { manager->StartCoroutine(manager->MovePlayerToDesigningOrderDesigningStageSequence(order)); }

    // Frames until the option row is up for a new choice (its first button active).
    bool StepUntilChoiceShown() {
        // Gives up after 400 frames, about 13.3 s, and returns false, so callers wrap it in
        // ASSERT_TRUE. It can be called straight after Pick, because the click hides the first
        // button and the old row can no longer satisfy the condition.
        return world->StepUntil(
            [&] {
                GeneralProductButton* first = screen->GetOptionButton(0);
                return first && first->gameObject()->activeInHierarchy() && screen->optionsButtonsGroup->IsVisible();
            },
            400, kFrame);
    }

    // Presses a button as a player would, after checking that it is there and active. A failed
    // ASSERT here leaves just this helper and not the calling test, which then goes on without a
    // choice made.
    void Pick(int index) {
        GeneralProductButton* button = screen->GetOptionButton(index);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        button->button->Press();
    }

    // Collects the text of error lines alone, so a test can demand that there are none and still
    // print the first one when it fails.
    static std::vector<std::string> Errors(const engine::LogCapture& log) {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    // Everything the stage took is given back.
    void ExpectStoreGivenBack(bool clockWasPaused) {
        EXPECT_FALSE(manager->currentDesigningHouse);
        EXPECT_FALSE(manager->currentDesigningTargetRoom);
        EXPECT_EQ(manager->currentDesigningOrder, nullptr);
        EXPECT_FALSE(manager->designerClient);
        EXPECT_TRUE(engine::FindObjectsOfType<DesignerJobHouse>(true).empty()) << "no house is left in the scene";
        EXPECT_TRUE(screen->View()->IsHidden() || screen->View()->IsHiding());
        EXPECT_TRUE(blackFade->IsHidden() || blackFade->IsHiding());
        EXPECT_TRUE(topButton->interactable);
        EXPECT_FALSE(client->whileDesigningCamera->activeSelf());
        EXPECT_TRUE(controls->IsVisible()) << "controls unlocked";
        EXPECT_EQ(clock->pause, clockWasPaused);
    }

    GameTimeManager* clock = nullptr;
    MainUIManager* ui = nullptr;
    engine::ui::AnimatedView* blackFade = nullptr;
    BaseUIScreen* controls = nullptr;
    engine::ui::Button* topButton = nullptr;
    DesigningStageScreen* screen = nullptr;
    AcceptOrderDialog* afterDesignDialog = nullptr;
    DesignerJobManager* manager = nullptr;
    DesignerClient* client = nullptr;
    SoundBank* uiBank = nullptr;
    // The client holds the address of this sprite, and the main test compares that address with
    // the sprite on the screen, so it has to be this one object and not an equal copy.
    engine::Sprite clientSprite{"_Sprites/Clients/Client.png", 64, 64};
    std::shared_ptr<DesigningOrder> order;
};

// The whole road: the house spawned from its content template, the room dressed and photographed,
// the five choices in order with their wanted positions, the sounds, the previews, and the end.
TEST_F(DesigningStageTest, AnAcceptedOrderRunsItsFiveChoicesAndEndsAtTheAfterDesignDialog) {
    // The swaps are drawn at random, so a fixed seed gives the same pieces and options on each
    // run.
    engine::Random::InitState(5);
    std::vector<int> shown;
    // The event carries the position of the wanted option. For this order the list must therefore
    // grow to 1, then 2, then one position for each swap.
    manager->OnDesigningStageChoicesShown.Add([&](int index) { shown.push_back(index); });
    bool houseStoodAtEnd = false;
    // Sampled inside the callback because the house is gone again by the time the test regains
    // control. This flag and the next one together pin the order: end event, house removed, dialog
    // shown.
    manager->EndDesigningStage.Add([&] { houseStoodAtEnd = static_cast<bool>(manager->currentDesigningHouse); });
    bool houseGoneAtDialog = false;
    afterDesignDialog->OnShow.Add([&] { houseGoneAtDialog = !manager->currentDesigningHouse; });
    // Opened before the stage starts, so that the lines logged in the first synchronous part are
    // counted too.
    engine::LogCapture log;

    StartStage();
    EXPECT_TRUE(clock->pause);
    EXPECT_FALSE(controls->IsVisible()) << "controls locked";
    EXPECT_TRUE(blackFade->IsShowing() || blackFade->IsVisible());

    ASSERT_TRUE(StepUntilChoiceShown());
    ASSERT_TRUE(manager->currentDesigningHouse);
    DesignerJobRoom* room = manager->currentDesigningTargetRoom.Get();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->Is(0, DesignerJobRoomType::LivingRoom));
    EXPECT_EQ(log.Count("DesignerJobManager: designing stage in house 0, room LivingRoom 0"), 1);
    ASSERT_NE(order->BeforePicture, nullptr);
    EXPECT_GT(order->BeforePicture->width(), 0);
    EXPECT_GT(order->BeforePicture->height(), 0);
    EXPECT_EQ(log.Count("DesignerJobManager: before-photo " + std::to_string(order->BeforePicture->width()) + "x" +
                        std::to_string(order->BeforePicture->height())),
              1);
    EXPECT_FALSE(topButton->interactable);
    EXPECT_EQ(screen->clientImage->sprite, &clientSprite);
    EXPECT_FALSE(client->whileDesigningCamera->activeSelf()) << "the photo camera is off again";
    // The count follows from the range {3, 3} in SetUp. The swap loop below indexes this list
    // without checks, hence the fatal assertion.
    ASSERT_EQ(order->ChangeFurnitureDatas.size(), 3u) << "three swaps drawn at the first spawn";
    ASSERT_EQ(manager->furnitureToRemove.size(), 3u);
    EXPECT_TRUE(room->GetCamera(DesignerJobRoom::CameraType::Walls)->activeSelf());

    // Walls: the wanted one; the fade hides a second after the camera moved.
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_EQ(screen->header->text, "Choose the wall colour the client wants");
    EXPECT_TRUE(screen->wantedCloud->IsShowing() || screen->wantedCloud->IsVisible());
    EXPECT_EQ(screen->wantedCloudWantedThing->sprite, order->TargetWallColorData->ProductSprite());
    // Forty frames are about 1.33 s, which passes the one-second wait and reaches the start of the
    // fade-out.
    world->StepFrames(40, kFrame);
    EXPECT_TRUE(blackFade->IsHidden() || blackFade->IsHiding());
    Pick(1);
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::NOTIFICATION));
    EXPECT_EQ(order->SelectedWallColorData, order->TargetWallColorData);
    EXPECT_EQ(log.Count("DesignerJobManager: picked " + order->TargetWallColorData->GetName() + " (right)"), 1);
    EXPECT_FALSE(screen->GetOptionButton(0)->gameObject()->activeSelf()) << "the row hides at the click";

    // Floor: a wrong one; the walls show the picked colour, the floor camera replaces the walls camera.
    ASSERT_TRUE(StepUntilChoiceShown());
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(screen->header->text, "Choose the floor the client wants");
    EXPECT_TRUE(room->GetCamera(DesignerJobRoom::CameraType::Floor)->activeSelf());
    EXPECT_FALSE(room->GetCamera(DesignerJobRoom::CameraType::Walls)->activeSelf());
    ASSERT_FALSE(room->properWalls.empty());
    // The colour is read back from the wall's material, which shows that the pick reached the
    // rendered room and not just the order.
    const engine::Color picked = order->SelectedWallColorData->Color;
    const engine::Color shownColor = room->properWalls.front()->GetComponent<engine::Renderer>()->materials().front()->color();
    EXPECT_FLOAT_EQ(shownColor.r, picked.r);
    EXPECT_FLOAT_EQ(shownColor.b, picked.b);
    // Stops the clip of the previous pick. Without this, a sound still playing from the walls
    // could be mistaken for the answer to this click.
    uiBank->audSource->Stop();
    Pick(0);
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::WRONG));
    EXPECT_EQ(order->SelectedFloorTextureData, order->FloorTextureDataOptions[0]);

    // Furniture: each swap's close-up, the old piece hidden and the new one grown in its place.
    for (size_t swapIndex = 0; swapIndex < 3; ++swapIndex) {
        SCOPED_TRACE("swap " + std::to_string(swapIndex));
        ASSERT_TRUE(StepUntilChoiceShown());
        const auto& swap = order->ChangeFurnitureDatas[swapIndex];
        // The options of a swap are drawn by the stage, so the wanted position is looked up here
        // instead of being fixed as it is for walls and floor.
        const int wanted = static_cast<int>(std::find(swap.Options.begin(), swap.Options.end(), swap.TargetOption) - swap.Options.begin());
        // Walls and floor account for two entries and this swap for one more, so swap 0 expects 3
        // entries and swap 2 expects 5.
        ASSERT_EQ(shown.size(), 3 + swapIndex);
        EXPECT_EQ(shown.back(), wanted);
        EXPECT_EQ(screen->header->text, "Choose the furniture the client wants");
        DesignerJobFurniture* piece = room->GetFurnitureWithId(swap.ToRemoveFurnitureId);
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(piece->Camera);
        EXPECT_TRUE(piece->Camera->activeSelf());
        EXPECT_FALSE(room->GetCamera(DesignerJobRoom::CameraType::Floor)->activeSelf());
        // Counted before the click because the new piece is added as the last child. With two
        // children before, it is found at index 2.
        const int childrenBefore = piece->transform()->childCount();
        // Swaps 0 and 2 are answered right and swap 1 wrong, so both outcomes go through the
        // furniture path.
        const bool right = swapIndex % 2 == 0;
        // The wrong answer is the option after the wanted one, wrapping at the end: with three
        // options and the wanted one at 2, (2 + 1) % 3 picks 0.
        const int pick = right ? wanted : (wanted + 1) % static_cast<int>(swap.Options.size());
        uiBank->audSource->Stop();
        Pick(pick);
        EXPECT_EQ(PlayingClip(), static_cast<int>(right ? UIClipType::NOTIFICATION : UIClipType::WRONG));
        EXPECT_EQ(order->ChangeFurnitureDatas[swapIndex].SelectedOption, swap.Options[static_cast<size_t>(pick)]);
        // Twenty frames make about 0.67 s, just beyond the 0.6 s of the two waits.
        world->StepFrames(20, kFrame); // past both 0.3 s waits and into the grow
        for (const auto& renderer : piece->renderers) {
            EXPECT_FALSE(renderer->enabled());
        }
        ASSERT_EQ(piece->transform()->childCount(), childrenBefore + 1) << "the new piece stands in the old one's place";
        engine::Transform* grown = piece->transform()->GetChild(childrenBefore);
        // By another 0.67 s the growth must be over, with the piece at full scale and centred on
        // its parent along x.
        world->StepFrames(20, kFrame);
        EXPECT_NEAR(grown->localScale().x, 1.0f, 1e-4f);
        EXPECT_NEAR(grown->localPosition().x, 0.0f, 1e-5f);
    }

    // The end: the event while the house stands, the dialog once it is gone.
    ASSERT_TRUE(world->StepUntil([&] { return !manager->currentDesigningHouse; }, 200, kFrame));
    EXPECT_TRUE(houseStoodAtEnd);
    EXPECT_TRUE(topButton->interactable);
    // Three swaps give three lines and the repeated last one makes four. A different swap range in
    // SetUp would change this number.
    EXPECT_EQ(log.Count("LAST FURNITURE: "), 4) << "one per swap, and the last again";
    world->StepFrames(30, kFrame);
    EXPECT_TRUE(engine::FindObjectsOfType<DesignerJobHouse>(true).empty());
    EXPECT_TRUE(houseGoneAtDialog);
    EXPECT_TRUE(afterDesignDialog->IsVisible());
    EXPECT_EQ(log.Count("DesignerClient: after-design dialog, rating"), 1);
    EXPECT_TRUE(clock->pause) << "the after-design dialog decides when the day goes on";
    EXPECT_TRUE(blackFade->IsHidden() || blackFade->IsHiding());
    // Calling front() on an empty list is no risk here, because GoogleTest evaluates the streamed
    // message just when the expectation fails.
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
}

// Each point where the stage cannot go on ends in the one teardown, whatever was taken by then.
TEST_F(DesigningStageTest, EveryFailurePointGivesTheStoreBackAndTheClientLeaves) {
    // This house is never added to the manager's list, so the lookup by id fails. The next two are
    // added by their cases, which lets the stage get past the lookup and fail later, at spawning
    // or at the missing component.
    DesignerHouseData missingHouse;
    missingHouse.id = 99;
    DesignerHouseData noTemplate;
    noTemplate.id = 7;
    noTemplate.houseTemplatePath = "designer/houses/NoSuchHouse.json";
    DesignerHouseData notAHouse;
    notAHouse.id = 8;
    // A template that does exist but describes an interface screen, so loading succeeds and the
    // search for a DesignerJobHouse is what fails.
    notAHouse.houseTemplatePath = "ui/LayoffWorkerScreen.json";
    // Borrowed from the real house, so that the path or the template stays the one thing wrong
    // with these two.
    noTemplate.initialSettings = notAHouse.initialSettings = manager->houses.front()->initialSettings;
    RoomSetting strayRoom;

    // Each case breaks one thing in an otherwise good setup, names the log line that proves the
    // intended failure was hit, and says whether the clock was already paused. Without that line,
    // a case could pass by failing somewhere else.
    struct Case {
        const char* what;
        std::function<void(DesigningStageTest&)> arrange;
        const char* line;
        bool clockPausedBefore;
    };
    const Case cases[] = {
        {"no house data", [&](DesigningStageTest& t) { t.order->HouseData = &missingHouse; }, "Not found House Data with id 99", false},
        {"no template",
         [&](DesigningStageTest& t) {
             t.manager->houses.push_back(&noTemplate);
             t.order->HouseData = &noTemplate;
         },
         "the house of the order could not be spawned", false},
        {"no house component",
         [&](DesigningStageTest& t) {
             t.manager->houses.push_back(&notAHouse);
             t.order->HouseData = &notAHouse;
         },
         "has no DesignerJobHouse", false},
        {"no target room",
         [&](DesigningStageTest& t) {
             // A copy is changed instead of the original, because the order's room setting points
             // into the shared house data that later cases use again.
             strayRoom = *t.order->RoomSetting;
             strayRoom.RoomId = 42;
             t.order->RoomSetting = &strayRoom;
         },
         "the house has no target room for the order", false},
        {"a step throws",
         [](DesigningStageTest& t) { t.manager->OnDesigningStageChoicesShown.Add([](int) { throw std::runtime_error("listener broke"); }); },
         "listener broke", false},
        {"no screen", [](DesigningStageTest& t) { t.ui->DesigningStageScreen = {}; }, "no designing stage screen", false},
        {"no wall options", [](DesigningStageTest& t) { t.order->WallColorDataOptions.clear(); }, "the order has no wall colour options", false},
        {"the clock was paused before", [](DesigningStageTest& t) { t.ui->DesigningStageScreen = {}; }, "no designing stage screen", true},
    };
    // All cases share one world, so each pass first undoes the previous one. The order, the client
    // link, the house list, the listeners, the screen and the clock are set anew before arrange
    // spoils one of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order = MakeOrder();
        client->DesigningOrder = order;
        // The teardown clears this link, as ExpectStoreGivenBack demands, so it has to be restored
        // for the next pass.
        manager->designerClient = client;
        // Drops the extra house a previous case appended and keeps the real one. It also ensures
        // that the manager holds no pointer to this test's local house data once the loop has
        // ended.
        manager->houses = {manager->houses.front()};
        manager->OnDesigningStageChoicesShown.Clear();
        ui->DesigningStageScreen = screen;
        controls->Show();
        clock->SetPause(c.clockPausedBefore);
        c.arrange(*this);
        engine::LogCapture log;
        StartStage();
        // Five seconds of frames leave a stage that wrongly continued enough time to show itself
        // in the log counts below.
        world->StepFrames(150, kFrame);
        EXPECT_GE(log.Count(c.line), 1);
        EXPECT_EQ(log.Count("DesignerJobManager: the designer job is dropped: "), 1);
        ExpectStoreGivenBack(c.clockPausedBefore);
        // Converting to std::string compares the characters, where comparing two char pointers
        // would compare addresses. The throwing listener is the one case that gets as far as the
        // walls choice, so it alone expects one such line.
        EXPECT_EQ(log.Count("DesignerJobManager: walls choice shown"), c.line == std::string("listener broke") ? 1 : 0)
            << "the stage goes no further than the failed step";
        EXPECT_EQ(log.Count("DesignerJobManager: floor choice shown"), 0);
    }
}

// An abort from outside while a choice waits stops the stage for good: nothing of it runs later.
TEST_F(DesigningStageTest, AnAbortDuringAChoiceStopsTheStageForGood) {
    engine::LogCapture log;
    StartStage();
    ASSERT_TRUE(StepUntilChoiceShown());
    // Fetched while the row is up and pressed after the abort, to imitate a click that arrives too
    // late. The press must neither log a pick nor wake the stopped sequence.
    GeneralProductButton* first = screen->GetOptionButton(0);
    manager->AbortDesignerJob("the client was called away");
    first->button->Press();
    // About 6.7 s, so that a coroutine that survived the abort would have time to reach the floor
    // choice.
    world->StepFrames(200, kFrame);
    EXPECT_EQ(log.Count("DesignerJobManager: the designer job is dropped: the client was called away"), 1);
    EXPECT_EQ(log.Count("DesignerJobManager: picked "), 0) << "the row went with the job";
    EXPECT_EQ(log.Count("DesignerJobManager: floor choice shown"), 0);
    EXPECT_EQ(log.Count("DesignerClient: after-design dialog"), 0);
    ExpectStoreGivenBack(false);
}

// The row follows the options: a short list leaves the buttons past it hidden; names and the
// header follow the products' kinds.
TEST_F(DesigningStageTest, OptionButtonsFollowTheOptionsCountAndKind) {
    auto* sky = Load<DesignerColorData>("designer/paints/SkyBlue.json");
    auto* lavender = Load<DesignerColorData>("designer/paints/Lavender.json");
    auto* oak = Load<DesignerTextureData>("designer/floors/OakParquet.json");
    FurnitureData* bench = manager->furnitureSubstituteGroups.front()->Furniture.front();
    ASSERT_NE(bench, nullptr);
    struct Case {
        const char* what;
        std::vector<GeneralProduct*> options;
        std::string header;
        std::string firstLabel;
    };
    screen->Show();
    // The sequence of the cases matters. An empty list has no product to take texts from, so the
    // last case expects the header and first label left by the furniture case before it. Colours
    // and floors are expected to show GetName() as it is, while the furniture name goes through
    // the localization lookup.
    const Case cases[] = {
        {"two colours", {sky, lavender}, "Choose the wall colour the client wants", sky->GetName()},
        {"one texture", {oak}, "Choose the floor the client wants", oak->GetName()},
        {"a furniture product", {bench, bench, bench}, "Choose the furniture the client wants",
         LocalizationManager::GetLocalizedString(bench->GetName())},
        {"none", {}, "Choose the furniture the client wants", LocalizationManager::GetLocalizedString(bench->GetName())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GeneralProduct*> clicked;
        // The callback fills a list that lives for one pass, so the buttons have to be pressed
        // before the pass ends.
        screen->ShowOptionsButtons(c.options, [&](GeneralProduct* p) { clicked.push_back(p); });
        world->StepFrames(10, kFrame);
        EXPECT_EQ(screen->header->text, c.header);
        EXPECT_EQ(screen->GetOptionButton(0)->text->text, c.firstLabel);
        for (int i = 0; i < 3; ++i) {
            GeneralProductButton* button = screen->GetOptionButton(i);
            const bool has = static_cast<size_t>(i) < c.options.size();
            EXPECT_EQ(button->gameObject()->activeSelf(), has) << "button " << i;
            if (has) {
                EXPECT_EQ(button->data, c.options[static_cast<size_t>(i)]);
                button->button->Press();
            }
        }
        // Buttons are pressed from left to right, so the clicks must equal the options in order
        // and number. The furniture case passes the same product three times and still expects
        // three clicks.
        EXPECT_EQ(clicked, c.options) << "each button hands back its own option, once";
    }
    // The row has three buttons, 0 to 2, and asking outside that range gives null instead of
    // failing. StepUntilChoiceShown and Pick check for that null.
    EXPECT_EQ(screen->GetOptionButton(3), nullptr);
    EXPECT_EQ(screen->GetOptionButton(-1), nullptr);
    EXPECT_NE(sky->GetName(), "PAINT_SKY_BLUE") << "the colour's name is shown, not its key";
}

// Swaps whose piece has no close-up camera keep the view; an order without swaps keeps the floor camera.
TEST_F(DesigningStageTest, PiecesWithoutCamerasAndOrdersWithoutSwapsKeepTheView) {
    struct Case {
        const char* what;
        int swaps;
        bool dropCameras;
    };
    const Case cases[] = {{"no swaps", 0, false}, {"pieces without cameras", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order = MakeOrder();
        client->DesigningOrder = order;
        manager->designerClient = client;
        // Equal bounds force the exact number of swaps: {0, 0} gives an order without any and {2,
        // 2} one with two.
        manager->randomFurnitureCountToChangeRange = {c.swaps, c.swaps};
        std::vector<int> shown;
        // The listeners capture variables that live for one pass, so those of the previous pass
        // must be removed before the stage runs again.
        manager->OnDesigningStageChoicesShown.Clear();
        manager->OnDesigningStageChoicesShown.Add([&](int index) { shown.push_back(index); });
        bool floorCameraAtEnd = false;
        manager->EndDesigningStage.Clear();
        // The camera is checked inside the event, while the room still stands. After the loop's
        // wait for the house to vanish there would be no room left to ask.
        manager->EndDesigningStage.Add([&] {
            DesignerJobRoom* room = manager->currentDesigningTargetRoom.Get();
            floorCameraAtEnd = room && room->GetCamera(DesignerJobRoom::CameraType::Floor)->activeSelf();
        });
        engine::LogCapture log;
        StartStage();
        ASSERT_TRUE(StepUntilChoiceShown());
        ASSERT_EQ(order->ChangeFurnitureDatas.size(), static_cast<size_t>(c.swaps));
        if (c.dropCameras) {
            // The pieces exist once the house is spawned, so their cameras can be cleared no
            // earlier than the first choice, and this happens before the furniture choices need
            // them.
            for (const auto& piece : manager->furnitureToRemove) {
                piece->Camera = {};
            }
        }
        // Whether walls and floor are answered right does not matter here. The two picks just
        // bring the stage to its furniture part.
        Pick(0);
        ASSERT_TRUE(StepUntilChoiceShown());
        Pick(0);
        for (int i = 0; i < c.swaps; ++i) {
            ASSERT_TRUE(StepUntilChoiceShown());
            EXPECT_TRUE(manager->currentDesigningTargetRoom->GetCamera(DesignerJobRoom::CameraType::Floor)->activeSelf());
            Pick(1);
        }
        ASSERT_TRUE(world->StepUntil([&] { return !manager->currentDesigningHouse; }, 300, kFrame));
        // Walls and floor plus the swaps: 2 choices in the first case and 4 in the second.
        EXPECT_EQ(shown.size(), static_cast<size_t>(2 + c.swaps));
        EXPECT_TRUE(floorCameraAtEnd);
        for (const auto& swap : order->ChangeFurnitureDatas) {
            EXPECT_NE(swap.SelectedOption, nullptr) << "the swap is still chosen";
        }
        EXPECT_EQ(log.Count("the designer job is dropped"), 0);
        // A completed job leaves the clock paused for the dialog, so a second is allowed for the
        // dialog to come up and the clock is then released for the next pass.
        world->StepFrames(30, kFrame);
        clock->SetPause(false);
    }
}

// The house visit comes later: the accepted job ends without a lock and the client goes.
} // namespace
} // namespace shopfloor::testing
