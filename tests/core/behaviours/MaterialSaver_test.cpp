/*
 * Follows a renderer's materials through a placing cycle: Init records them, SetNewMaterial covers
 * every slot, and RestoreOriginal writes the recorded list back. Init has to come first because
 * the restore depends on what it stored. The second test runs the same calls with no renderer and
 * with one that has since been destroyed.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/placement/MaterialSaver.h"

namespace shopfloor::testing {
namespace {

using MaterialSaverTest = BehaviourTest;

TEST_F(MaterialSaverTest, ThePlacingMaterialFillsEverySlotAndTheOwnMaterialsComeBackWithoutTheOutline) {
    // Init leaves "Outline Fill" out of the stored list. The placing material still covers all
    // three slots, but only two come back on restore.
    engine::Renderer* rend = MakeRenderer("Shelf", {"Base", "Outline Fill", "Glass"});
    auto* saver = rend->gameObject()->AddComponent<MaterialSaver>();
    saver->Init(rend);
    EXPECT_EQ(Names(saver->storedMaterial), (std::vector<std::string>{"Base", "Glass"}));

    auto placing = std::make_shared<engine::Material>("Placing OK");
    saver->SetNewMaterial(placing);
    EXPECT_EQ(Names(rend->sharedMaterials()), (std::vector<std::string>{"Placing OK", "Placing OK", "Placing OK"}));
    saver->RestoreOriginal();
    EXPECT_EQ(Names(rend->sharedMaterials()), (std::vector<std::string>{"Base", "Glass"}));
    // The same materials, not copies: other pieces sharing them still match.
    EXPECT_EQ(rend->sharedMaterials().front(), saver->storedMaterial.front());
}

TEST_F(MaterialSaverTest, WithoutARendererNothingChanges) {
    engine::Renderer* other = MakeRenderer("Other", {"Base"});
    auto* saver = Make("Saver")->AddComponent<MaterialSaver>();
    saver->Init(nullptr);
    saver->SetNewMaterial(std::make_shared<engine::Material>("Placing"));
    saver->RestoreOriginal();
    EXPECT_EQ(Names(other->sharedMaterials()), (std::vector<std::string>{"Base"}));

    // A renderer destroyed after Init is left alone too.
    saver->Init(other);
    engine::Destroy(other->gameObject());
    // The step completes the destruction; after it the saver's reference reads as null and both
    // calls have nothing to act on.
    world.Step(kStep);
    saver->SetNewMaterial(std::make_shared<engine::Material>("Placing"));
    saver->RestoreOriginal();
    EXPECT_EQ(saver->rend.Get(), nullptr);
}

} // namespace
} // namespace shopfloor::testing
