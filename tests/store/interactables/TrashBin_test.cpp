#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "store/interactables/TrashBin.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

// The box store with its trash bins (BoxTest::Bin) and the save's box list.
class TrashBinTest : public BoxTest {
public:
    std::vector<int> SavedBoxIds() {
        environment->SaveCardboxes(true);
        std::vector<int> ids;
        for (const CardboxDatabox& r : saver->LoadCardboxes()) {
            ids.push_back(r.ProductTypeId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(TrashBinTest, OnlyALooseEmptyBoxOnTheInteractionLayerThatFallsInIsTrashedAndLeavesTheSave) {
    BuildBoxStore([&] {
        Bin("BinA", {-2.0f, 0.0f, -3.0f});
        Bin("BinB", {0.0f, 0.0f, -3.0f});
        Bin("BinC", {2.0f, 0.0f, -3.0f});
    });
    // Boxes are saved only once the world is built from the save.
    ASSERT_TRUE(world->StepUntil([&] { return saver->IsWorldBuilt(); }, 300, kFrame));
    CardboxGeneral* full = DropBox(1, 3, {-2.0f, 1.6f, -3.0f}, "FullBox");
    CardboxGeneral* empty = DropBox(3, 0, {0.0f, 1.6f, -3.0f}, "EmptyBox");
    CardboxGeneral* offLayer = DropBox(2, 0, {2.0f, 1.6f, -3.0f}, "OffLayerBox");
    CardboxGeneral* carried = DropBox(4, 0, {4.0f, 0.4f, -3.0f}, "CarriedBox");
    ASSERT_TRUE(full && empty && offLayer && carried);
    offLayer->gameObject()->SetLayer(0);
    ASSERT_EQ(full->GetProductsNumber(), 3);
    // Hold everything still while the carried one is taken into the hands.
    engine::LogCapture log;
    carried->Grab(true);
    EXPECT_EQ(SavedBoxIds(), (std::vector<int>{1, 2, 3, 4})) << "every box is saved before the fall";

    const engine::Handle<engine::GameObject> emptyGo = empty->gameObject();
    Seconds(1.5);
    EXPECT_EQ(log.Count("Has interaction EmptyBox "), 1);
    EXPECT_EQ(log.Count("Has interaction FullBox "), 1) << "the bin logs every box on the layer";
    EXPECT_EQ(log.Count("Has interaction OffLayerBox"), 0) << "off the interaction layer: no line";
    EXPECT_FALSE(emptyGo) << "the empty box shrank and was destroyed";
    ASSERT_FALSE(full->IsBeingTrashed());
    EXPECT_EQ(full->GetProductsNumber(), 3) << "a box with goods stays, goods and all";
    EXPECT_GT(full->transform()->position().y, 0.8f) << "it rests on the bin";
    EXPECT_FALSE(offLayer->IsBeingTrashed());
    EXPECT_EQ(SavedBoxIds(), (std::vector<int>{1, 2, 4})) << "the trashed box leaves the save";

    // The box in the hands touches a bin: physics gives a carried body no contact with a static
    // one, so the bin is told directly, as it would be by a moving hand.
    auto* bin = engine::GameObject::Find("BinB")->GetComponent<TrashBin>();
    engine::Collision touch;
    touch.collider = carried->GetComponent<engine::Collider>();
    ASSERT_NE(touch.collider, nullptr);
    bin->OnCollisionEnter(touch);
    EXPECT_EQ(log.Count("Has interaction CarriedBox "), 1);
    EXPECT_FALSE(carried->IsBeingTrashed()) << "a carried box is never trashed";
    Seconds(0.5);
    EXPECT_EQ(SavedBoxIds(), (std::vector<int>{1, 2, 4}));
}

TEST_F(TrashBinTest, TheBinTakesTheFocusWhileTheHandsAreFullUnlikeOtherObjects) {
    TrashBin* bin = nullptr;
    ProbeInteractable* other = nullptr;
    Cardbox* box = nullptr;
    BuildBoxStore([&] {
        bin = Bin("Bin", {0.0f, kEye - 0.4f, 3.0f});
        other = Target("Other", {3.0f, kEye, 3.0f});
        box = Box(1, {2, 0.3f, 2});
    });
    box->Grab(true);
    Frames(2);
    ASSERT_EQ(interaction->GetGrabbedObject(), box);
    LookAt({0.0f, kEye, 3.0f});
    Frames(2);
    EXPECT_TRUE(bin->ReadyForInteraction) << "the player sees where to throw";
    LookAt({3.0f, kEye, 3.0f});
    Frames(2);
    EXPECT_FALSE(other->ReadyForInteraction) << "an ordinary object waits for empty hands";
    bin->CanInteract = false;
    EXPECT_FALSE(bin->CanBeInteracted(interaction));
}

} // namespace
} // namespace shopfloor::testing
