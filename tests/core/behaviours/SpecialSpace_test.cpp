/*
 * Checks how zones are found by type and how their highlight tips pulse. A zone joins the shared
 * lookup when it starts and leaves it when destroyed, so tests step the world before looking one
 * up. Switching a zone's tip on animates the alpha of its material, and switching it off returns
 * that alpha to the default at once. SpecialSpaceTips sits on top: it lights the first zone of
 * each requested type and remembers which ones it must put out again.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/placement/SpecialSpace.h"
#include "core/behaviours/placement/SpecialSpaceRenderTip.h"

namespace shopfloor::testing {
namespace {

// Zones with a highlight child each, as the store's zones are authored.
class SpecialSpaceTest : public BehaviourTest {
public:
    // The pointers refer to components the world owns and are good only while the zone exists. The
    // material is held by shared pointer, so its alpha can still be read after that.
    struct Zone {
        SpecialSpace* space = nullptr;
        SpecialSpaceRenderTip* tip = nullptr;
        std::shared_ptr<engine::Material> material;
        float Alpha() const { return material->color().a; }
    };
    // With linkTip the zone gets its tip by reference; without it the zone has to find the tip
    // among its children.
    Zone MakeZone(const std::string& name, SpecialSpaceTypes type, bool linkTip = false) {
        Zone z;
        engine::GameObject* go = Make(name);
        z.space = go->AddComponent<SpecialSpace>();
        z.space->SpaceType = type;
        engine::GameObject* child = Make(name + " tip", go->transform());
        auto* r = child->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(std::make_shared<engine::Material>("Zone"));
        z.tip = child->AddComponent<SpecialSpaceRenderTip>();
        z.tip->renderer = r;
        z.tip->defaultAlpha = 0.1f;
        z.tip->maxAlpha = 0.8f;
        z.tip->duration = 0.5f;
        // Taken after the shared material is set and then kept, so that Alpha reads the material
        // the tip animates.
        z.material = r->material();
        engine::Color c = z.material->color();
        // Equal to defaultAlpha, so a zone that was never lit also reads 0.1.
        c.a = 0.1f;
        z.material->SetColor(c);
        if (linkTip) {
            z.space->specialSpaceRenderTip = z.tip;
        }
        return z;
    }
};

TEST_F(SpecialSpaceTest, LookupFindsTheOldestZoneOfATypeAndForgetsDestroyedOnes) {
    Zone firstRoom = MakeZone("Room A", SpecialSpaceTypes::Room);
    // Starts Room A before the others exist, which makes it the oldest room in the lookup.
    world.Step(kStep);
    Zone reception = MakeZone("Reception", SpecialSpaceTypes::Reception);
    Zone secondRoom = MakeZone("Room B", SpecialSpaceTypes::Room);
    // Not started yet: a zone joins when it starts.
    EXPECT_EQ(SpecialSpace::FindSpecialSpace(SpecialSpaceTypes::Reception), nullptr);
    world.Step(kStep);

    struct Case {
        SpecialSpaceTypes type;
        SpecialSpace* expected;
    };
    // No zone was made with type None, so that lookup has to give null.
    for (const Case& c : {Case{SpecialSpaceTypes::Room, firstRoom.space}, Case{SpecialSpaceTypes::Reception, reception.space},
                          Case{SpecialSpaceTypes::None, nullptr}}) {
        EXPECT_EQ(SpecialSpace::FindSpecialSpace(c.type), c.expected) << static_cast<int>(c.type);
    }
    engine::Destroy(firstRoom.space->gameObject());
    // Leaves the lookup at once, before the end of the frame.
    EXPECT_EQ(SpecialSpace::FindSpecialSpace(SpecialSpaceTypes::Room), secondRoom.space);
    world.Step(kStep);
    EXPECT_EQ(SpecialSpace::FindSpecialSpace(SpecialSpaceTypes::Room), secondRoom.space);
    // The list keeps the order of starting, with the destroyed room taken out and the rest closed
    // up.
    EXPECT_EQ(SpecialSpace::Registered(), (std::vector<SpecialSpace*>{reception.space, secondRoom.space}));
}

TEST_F(SpecialSpaceTest, TheTipPulsesBetweenItsAlphasAndStopsAtTheDefault) {
    for (bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "authored tip" : "tip found below the zone");
        Zone z = MakeZone("Zone", SpecialSpaceTypes::Room, linked);
        world.Step(kStep);
        z.space->SetRenderTipActive(true);
        // One half of the pulse: 0.1 rises to 0.8 in 0.5 s and needs the same time to fall back.
        Seconds(0.5);
        EXPECT_NEAR(z.Alpha(), 0.8f, 0.03f);
        Seconds(0.5);
        EXPECT_NEAR(z.Alpha(), 0.1f, 0.03f);
        // Halfway up again, so that the stop below has to jump back to the default and can't
        // merely happen at a low point.
        Seconds(0.25);
        z.space->SetRenderTipActive(false);
        EXPECT_FLOAT_EQ(z.Alpha(), 0.1f);
        // Enough time for a tween that was still running to move the alpha away from 0.1.
        Seconds(0.3);
        EXPECT_FLOAT_EQ(z.Alpha(), 0.1f);
        engine::Destroy(z.space->gameObject());
        world.Step(kStep);
    }
}

// A piece allowed in two kinds of zone lights the first zone of each; setting it down must put
// out both, not only the last one found.
TEST_F(SpecialSpaceTest, EveryTipSwitchedOnIsSwitchedOff) {
    Zone reception = MakeZone("Reception", SpecialSpaceTypes::Reception);
    Zone room = MakeZone("Room", SpecialSpaceTypes::Room);
    Zone laterRoom = MakeZone("Room 2", SpecialSpaceTypes::Room);
    world.Step(kStep);

    SpecialSpaceTips tips;
    // Three types give two lit tips, since no zone has type None. Of the two rooms only the older
    // one is lit, so laterRoom keeps its default alpha.
    tips.SwitchOn({SpecialSpaceTypes::Reception, SpecialSpaceTypes::Room, SpecialSpaceTypes::None});
    ASSERT_EQ(tips.SwitchedOn().size(), 2u);
    Seconds(0.3);
    EXPECT_GT(reception.Alpha(), 0.3f);
    EXPECT_GT(room.Alpha(), 0.3f);
    EXPECT_FLOAT_EQ(laterRoom.Alpha(), 0.1f);
    // Moved again while still lit: no zone is listed twice.
    tips.SwitchOn({SpecialSpaceTypes::Room});
    // Switching on adds to the list and does not replace it: Reception stays although only Room
    // was asked for, and Room is not added again.
    EXPECT_EQ(tips.SwitchedOn().size(), 2u);

    tips.SwitchOff();
    EXPECT_TRUE(tips.SwitchedOn().empty());
    // Longer than one 0.5 s half, so a tip left pulsing would show in its alpha or still report
    // that it is animating.
    Seconds(0.6);
    for (const Zone* z : {&reception, &room, &laterRoom}) {
        EXPECT_FLOAT_EQ(z->Alpha(), 0.1f) << z->space->name();
        EXPECT_FALSE(z->tip->IsAnimating()) << z->space->name();
    }
}

TEST_F(SpecialSpaceTest, ADestroyedZoneSwitchesItsTipOff) {
    Zone room = MakeZone("Room", SpecialSpaceTypes::Room, true);
    // The tip lives elsewhere, so it survives the zone.
    room.tip->transform()->SetParent(nullptr);
    world.Step(kStep);
    SpecialSpaceTips tips;
    tips.SwitchOn({SpecialSpaceTypes::Room});
    Seconds(0.3);
    engine::Destroy(room.space->gameObject());
    // No one has called SwitchOff yet, so it is the zone's own destruction that resets the alpha
    // and stops the pulse.
    world.Step(kStep);
    EXPECT_FLOAT_EQ(room.Alpha(), 0.1f);
    EXPECT_FALSE(room.tip->IsAnimating());
    // The zone it lit is already gone; the call still has to get through.
    tips.SwitchOff();
}

TEST_F(SpecialSpaceTest, ZonesAndTipsAreAuthoredInAScene) {
    ASSERT_TRUE(LoadScene("Zones", R"(
        { "name": "Reception", "components": [ { "type": "SpecialSpace", "SpaceType": "Reception",
                                                 "specialSpaceRenderTip": "#tip" } ],
          "children": [ { "name": "Tip", "components": [
              { "type": "MeshRenderer", "id": "rend", "sharedMaterials": [ { "name": "Zone", "color": [1, 1, 1, 0.2] } ] },
              { "type": "SpecialSpaceRenderTip", "id": "tip", "renderer": "#rend", "defaultAlpha": 0.2,
                "maxAlpha": 0.6, "duration": 0.25 } ] } ] })"));
    world.Step(kStep);
    SpecialSpace* zone = SpecialSpace::FindSpecialSpace(SpecialSpaceTypes::Reception);
    ASSERT_NE(zone, nullptr);
    // The zone refers to "#tip", an id declared further down in its child, so references are
    // resolved across the whole scene text.
    ASSERT_NE(zone->specialSpaceRenderTip.Get(), nullptr);
    EXPECT_FLOAT_EQ(zone->specialSpaceRenderTip->maxAlpha, 0.6f);
    EXPECT_FLOAT_EQ(zone->specialSpaceRenderTip->duration, 0.25f);
    // Checked with no step in between: the tip reports that it is animating as soon as it is
    // switched on.
    zone->SetRenderTipActive(true);
    EXPECT_TRUE(zone->specialSpaceRenderTip->IsAnimating());
    zone->SetRenderTipActive(false);
}

} // namespace
} // namespace shopfloor::testing
