/*
 * Gives characters a chosen number of hair and face models and checks which of them are visible
 * once the appearance controller has made its draw. MakeLooks builds a character within one
 * creation batch, and Shown reduces each list to the index of its single visible model. No frame
 * is run between the two, so the draw has to be complete when the batch ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "people/walking/NpcAppearanceController.h"
#include "tests/people/PeopleFixture.h"

namespace shopfloor::testing {
namespace {

class NpcAppearanceTest : public PeopleTest {
public:
    struct Looks {
        NpcAppearanceController* controller = nullptr;
        std::vector<engine::GameObject*> hairs, faces;
    };

    // A character with the given numbers of hair and face models, the controller set up as the
    // template authors it (lists filled before it wakes).
    Looks MakeLooks(int hairCount, int faceCount) {
        Looks looks;
        // Kept open until both lists are filled. Without it the controller could wake inside
        // AddComponent, find empty lists and draw nothing.
        world->BeginCreationBatch();
        engine::GameObject* go = MakeCharacter({0, 0, 0});
        for (int i = 0; i < hairCount; ++i) {
            looks.hairs.push_back(world->CreateGameObject("Hair" + std::to_string(i), go->transform()));
        }
        for (int i = 0; i < faceCount; ++i) {
            looks.faces.push_back(world->CreateGameObject("Face" + std::to_string(i), go->transform()));
        }
        looks.controller = go->AddComponent<NpcAppearanceController>();
        for (engine::GameObject* h : looks.hairs) {
            looks.controller->hairs.emplace_back(h);
        }
        for (engine::GameObject* f : looks.faces) {
            looks.controller->faces.emplace_back(f);
        }
        world->EndCreationBatch();
        return looks;
    }

    // The index of the only one shown, -1 when none or several are.
    static int Shown(const std::vector<engine::GameObject*>& list) {
        int shown = -1;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i]->activeSelf()) {
                // A second visible model makes the answer -1, so a caller asking for at least 0
                // rejects none and several alike: with {hidden, shown, shown}, shown becomes 1 and
                // the third entry returns -1.
                if (shown >= 0) {
                    return -1;
                }
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
};

TEST_F(NpcAppearanceTest, EachCharacterShowsExactlyOneHairAndOneFaceAndEveryOneCanBeDrawn) {
    Build();
    std::set<int> hairsSeen, facesSeen;
    bool drawsDiffer = false;
    // With even draws, the chance that 40 characters all miss one given model out of three is
    // (2/3)^40, below one in ten million, so the coverage checks should not fail by bad luck.
    for (int n = 0; n < 40; ++n) {
        const Looks looks = MakeLooks(3, 3);
        const int hair = Shown(looks.hairs);
        const int face = Shown(looks.faces);
        ASSERT_GE(hair, 0);
        ASSERT_GE(face, 0);
        hairsSeen.insert(hair);
        facesSeen.insert(face);
        // One unequal pair is enough: a face that reused the hair's index would match it all 40
        // times.
        drawsDiffer = drawsDiffer || hair != face;
    }
    EXPECT_EQ(hairsSeen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(facesSeen, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(drawsDiffer); // the face is a draw of its own
}

TEST_F(NpcAppearanceTest, EmptyOrMissingAlternativesLeaveTheCharacterAsAuthored) {
    Build();
    const Looks noHair = MakeLooks(0, 2);
    EXPECT_GE(Shown(noHair.faces), 0);

    const Looks none = MakeLooks(0, 0);
    // With both lists empty there is nothing to choose from, and the controller must not hide the
    // character itself.
    EXPECT_TRUE(none.controller->gameObject()->activeSelf());
}

} // namespace
} // namespace shopfloor::testing
