#pragma once
#include <memory>
#include <string>

#include "core/save/DataSaver.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningOrder.h"
#include "designer/HandDesignerTool.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/designer/HouseInteractionFixture.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// The job house world (player rig, designer-job manager, the shipped House0 with its living room,
// a hammer of id 3) with the saved game loaded, the tutorial sequencer with a pointing hand, and a
// hand tool of id 0. A job "runs" as the manager keeps it: its order, target room and old pieces
// set and DesigningOrderStarted raised; leaving raises ExitDesignerOrderCompleted.
class DesignerStepTest : public HouseInteractionTest {
public:
    void SetUp() override {
        HouseInteractionTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        saver->useCloudSave = false;
        saver->StartLoad();
        saver->LoadData(false);
        ASSERT_TRUE(saver->IsDataLoaded());

        engine::GameObject* canvas = engine::ui::CreateCanvas("TutorialCanvas");
        engine::GameObject* handObject = engine::ui::CreateUIObject("TutorialHand", canvas->transform());
        handObject->SetActive(false);
        handHome = canvas->transform();
        tutorialManager = world->CreateGameObject("TutorialManager")->AddComponent<tutorial::TutorialManager>();
        tutorialManager->GuiHand = engine::ui::RectTransform::Of(handObject);

        engine::GameObject* handToolObject = world->CreateGameObject("HandTool", camera->transform());
        handTool = handToolObject->AddComponent<HandDesignerTool>();
        handTool->id = 0;
        handTool->localizationKey = "DESIGNER_TOOL_HAND";
        hammer->localizationKey = "DESIGNER_TOOL_HAMMER";
        player->designerTools.insert(player->designerTools.begin(), engine::Handle<DesignerTool>(handTool));
        floorTexture = engine::Resources::Load<DesignerTextureData>("designer/floors/OakParquet.json");
        ASSERT_NE(floorTexture, nullptr);
        // The room in a look of its own, as the house spawn dresses it.
        initialPaint = engine::Resources::Load<DesignerColorData>("designer/paints/Ivory.json");
        initialFloor = engine::Resources::Load<DesignerTextureData>("designer/floors/WornLinoleum.json");
        ASSERT_TRUE(initialPaint && initialFloor);
        room->StartCoroutine(room->InitializeAsync(initialPaint, initialFloor));
        Frames(2);
        ASSERT_GE(room->GetWallsCount(), 3);
    }

    // The order for the living room: BrickRed walls, oak floors, the room's old pieces to remove.
    void StartJob() {
        order = std::make_shared<DesigningOrder>();
        order->SelectedWallColorData = paint;
        order->SelectedFloorTextureData = floorTexture;
        manager->currentDesigningOrder = order;
        manager->currentDesigningHouse = house;
        manager->currentDesigningTargetRoom = room;
        manager->furnitureToRemove = room->furniture;
        manager->whileDesigningHouse = true;
        manager->DesigningOrderStarted.Raise();
    }

    // The player has left the house (the task open or not).
    void LeaveJob() {
        manager->whileDesigningHouse = false;
        manager->ExitDesignerOrderCompleted.Raise();
        manager->currentDesigningTargetRoom = nullptr;
        manager->furnitureToRemove.clear();
    }

    // Paints the first `count` walls of the room with the order's colour, as the roller does.
    void PaintWalls(int count) {
        for (int i = 0; i < count && i < static_cast<int>(room->properWalls.size()); ++i) {
            DesignerJobRoomWall* wall = room->properWalls[static_cast<size_t>(i)].Get();
            wall->ColorData = paint;
            manager->DesignerJobRoomWallOnPlayerChangedColor(wall);
        }
    }

    // The player now holds the tool (the manager's tool change without its animation).
    void HoldTool(DesignerTool* tool) {
        player->currentDesignerTool = tool;
        manager->PlayerChangedTool.Raise();
    }

    bool HandShown() const { return tutorialManager->GuiHand->gameObject()->activeSelf(); }
    engine::Transform* HandParent() const { return tutorialManager->GuiHand->transform()->parent(); }

    DataSaver* saver = nullptr;
    tutorial::TutorialManager* tutorialManager = nullptr;
    engine::Transform* handHome = nullptr;
    HandDesignerTool* handTool = nullptr;
    DesignerTextureData* floorTexture = nullptr;
    DesignerColorData* initialPaint = nullptr;
    DesignerTextureData* initialFloor = nullptr;
    std::shared_ptr<DesigningOrder> order;
};

} // namespace shopfloor::testing
