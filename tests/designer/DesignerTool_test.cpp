/*
 * Drives the designer tools in a world stepped frame by frame and checks where each pivot is,
 * which sound plays, and how the hold time and the roller's paint follow. The fixture builds a
 * manager, a sound bank and tools with known points; tests then call ShowTool, StartUse, StopUse
 * and HideTool and compare the pivot with those points after a measured time. Two parameterised
 * suites run one body over the three animated tools, and the last test loads the Start scene and
 * works through PlayerObject instead. The hold time and the hammer's hit event are static, so they
 * belong to no single tool.
 */
#include "tests/services/GameWorldFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintRollerDesignerTool.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tween.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "store/Interactable.h"
#include "store/PlayerObject.h"
#include "tests/support/OutsideServices.h"

namespace shopfloor::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Positions after stepped frames land within a frame of the tween's end.
constexpr float kNear = 0.01f;

// The positions lie at least 0.1 apart (kMaxPos to kPoint2Pos), ten times kNear, so SamePlace can
// match at most one of them. Keep that gap when changing a value, or a check could pass at the
// wrong point.
const glm::vec3 kShowPos{0.0f, -0.5f, 0.0f};
const glm::vec3 kShowEuler{30.0f, 0.0f, 0.0f};
const glm::vec3 kRestPos{0.0f, 0.0f, 0.0f};
const glm::vec3 kRestEuler{0.0f, 10.0f, 0.0f};
const glm::vec3 kMaxPos{0.0f, 0.0f, 0.3f};
const glm::vec3 kMaxEuler{-20.0f, 0.0f, 0.0f};
const glm::vec3 kPoint1Pos{0.0f, 0.3f, 0.0f};
const glm::vec3 kPoint1Euler{-60.0f, 0.0f, 0.0f};
const glm::vec3 kPoint2Pos{0.0f, -0.1f, 0.3f};
const glm::vec3 kPoint2Euler{40.0f, 0.0f, 0.0f};
// The pivot's rotation before the tool is first shown.
const glm::vec3 kStartEuler{0.0f, 0.0f, 45.0f};

bool SamePlace(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < kNear; }
// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the dot is the cosine of half the angle between them, so 0.9999 accepts a difference
// of about 1.6 degrees.
bool SameTurn(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }
glm::quat Turn(const glm::vec3& euler) { return engine::Transform::Euler(euler); }

// Tools built as the player's scene holds them: an inactive object filled in, then activated; a
// manager for the chosen paint and floor, and a sound engine with a bank of designing sounds.
class DesignerToolTest : public GameWorldTest {
protected:
    // The hold time is static and ShowTool changes it, so it is reset before each test. The sound
    // object stays inactive until its bank is filled and listed in soundBanks, so activation finds
    // the bank in place.
    void SetUp() override {
        GameWorldTest::SetUp();
        Interactable::ResetLongClickTime();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        engine::GameObject* sound = world->CreateGameObject("SoundEngine");
        sound->SetActive(false);
        auto* soundEngine = sound->AddComponent<SoundEngine>();
        engine::GameObject* bankGo = world->CreateGameObject("DESIGNING", sound->transform());
        bankGo->AddComponent<engine::AudioSource>();
        bank = bankGo->AddComponent<SoundBank>();
        bank->type = ClipType::DESIGNING;
        // The number in the clip's name is its index in the bank. PlayingSound reads it back, and
        // the tests compare it with DesigningEffect values cast to int.
        for (int i = 0; i < 5; ++i) {
            // Long enough to be still playing whenever a test looks.
            bank->clips.push_back(engine::AudioClip::Create("d" + std::to_string(i), 8000 * 60, 1, 8000));
        }
        soundEngine->soundBanks = {bank};
        sound->SetActive(true);
        world->StepFrames(1, kFrame);
    }

    // Creates an asset that lives as long as the fixture and returns a plain pointer to it. The
    // deleter remembers T, so assets of different types can share one vector of void pointers and
    // still be destroyed as their own type.
    template <class T>
    T* MakeAsset() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        assets.push_back(std::shared_ptr<void>(owned.release(), [](void* p) { delete static_cast<T*>(p); }));
        return raw;
    }

    // The point is a child of the tool's object, as the pivot is, so the local positions of both
    // are in the same space and can be compared directly.
    engine::Transform* Point(engine::GameObject* tool, const char* name, const glm::vec3& pos, const glm::vec3& euler) {
        engine::Transform* t = world->CreateGameObject(name, tool->transform())->transform();
        t->SetLocalPosition(pos);
        t->SetLocalRotation(Turn(euler));
        return t;
    }

    // Builds a tool in a fixed order: inactive object, component, common fields, extra,
    // activation. Since extra runs after the common fields, it can replace container or hang
    // objects on the pivot, and since it runs before activation, the tool wakes with all its
    // fields set.
    template <class T>
    T* MakeTool(const char* name, const std::function<void(T*, engine::GameObject*)>& extra = {}) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetActive(false);
        T* tool = go->AddComponent<T>();
        tool->container = go;
        // Decided at compile time, so a T without the AnimatedDesignerTool base need not have a
        // pivot or points. The pivot starts at kStartEuler, a turn none of the points has, so a
        // test can tell a kept rotation from a copied one.
        if constexpr (std::is_base_of_v<AnimatedDesignerTool, T>) {
            tool->pivot = world->CreateGameObject("Pivot", go->transform())->transform();
            tool->pivot->SetLocalRotation(Turn(kStartEuler));
            tool->showPoint = Point(go, "ShowPoint", kShowPos, kShowEuler);
            tool->defaultPoint = Point(go, "DefaultPoint", kRestPos, kRestEuler);
        }
        // An empty std::function tests false, so a tool that needs nothing more can leave the
        // argument out.
        if (extra) {
            extra(tool, go);
        }
        go->SetActive(true);
        return tool;
    }

    // The cover hangs on the pivot, which MakeTool has already created when the lambda runs. The
    // lambda captures by reference, which holds because MakeTool calls it before returning. Pass
    // rendererOut to get the cover for colour checks.
    PaintRollerDesignerTool* MakeRoller(engine::Renderer** rendererOut = nullptr) {
        return MakeTool<PaintRollerDesignerTool>("Roller", [&](PaintRollerDesignerTool* t, engine::GameObject* go) {
            t->maxMovePoint = Point(go, "MaxMovePoint", kMaxPos, kMaxEuler);
            auto* r = world->CreateGameObject("Cover", t->pivot.Get())->AddComponent<engine::MeshRenderer>();
            r->SetSharedMaterial(sharedPaintMaterial);
            t->renderer = r;
            if (rendererOut) {
                *rendererOut = r;
            }
        });
    }

    ChangeFloorsDesignerTool* MakeTrowel() {
        return MakeTool<ChangeFloorsDesignerTool>("Trowel", [&](ChangeFloorsDesignerTool* t, engine::GameObject* go) {
            t->maxMovePoint = Point(go, "MaxMovePoint", kMaxPos, kMaxEuler);
        });
    }

    DestroyWallsDesignerTool* MakeHammer() {
        return MakeTool<DestroyWallsDesignerTool>("Hammer", [&](DestroyWallsDesignerTool* t, engine::GameObject* go) {
            t->movePoint1 = Point(go, "MovePoint1", kPoint1Pos, kPoint1Euler);
            t->movePoint2 = Point(go, "MovePoint2", kPoint2Pos, kPoint2Euler);
        });
    }

    void Seconds(float s) { world->StepSeconds(s, kFrame); }

    // The designing sound playing now, or -1.
    int PlayingSound() const {
        if (!bank->isPlaying()) {
            return -1;
        }
        // Drops the leading letter and parses the rest, so "d3" gives 3. A clip added to the bank
        // under another naming scheme would break this.
        return std::stoi(bank->audSource->clip()->name.substr(1));
    }

    DesignerJobManager* manager = nullptr;
    SoundBank* bank = nullptr;
    // Shared by the roller's cover and, in the paint test, by a wall, so that a tint written to
    // the material itself would show on both.
    std::shared_ptr<engine::Material> sharedPaintMaterial = std::make_shared<engine::Material>("Shared");
    std::vector<std::shared_ptr<void>> assets;
};

// ---- Showing -------------------------------------------------------------------------------------

struct ShowCase {
    const char* name;
    // Takes the base fixture because the suite's class is defined below and is itself
    // parameterised on this struct. The factories cast down to that class to reach the tool
    // makers.
    std::function<AnimatedDesignerTool*(DesignerToolTest&)> make;
    // The trowel and hammer take showPoint's rotation and keep it; the roller keeps its own.
    bool takesShowRotation;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class DesignerToolShowTest : public DesignerToolTest, public ::testing::WithParamInterface<ShowCase> {
public:
    // Fixture helpers made reachable from the table's factories.
    using DesignerToolTest::MakeHammer;
    using DesignerToolTest::MakeRoller;
    using DesignerToolTest::MakeTrowel;
};

// Follows one showing in time: at the show point straight after the call, between the two points
// after 6 frames (0.1 s), and at rest after 0.4 s in all.
TEST_P(DesignerToolShowTest, ShowingRisesFromTheShowPointToRestAndLeavesTheRotationAsTheToolWants) {
    AnimatedDesignerTool* tool = GetParam().make(*this);
    const glm::quat shownTurn = GetParam().takesShowRotation ? Turn(kShowEuler) : Turn(kStartEuler);

    tool->ShowTool();
    EXPECT_TRUE(SamePlace(tool->pivot->localPosition(), kShowPos));
    EXPECT_TRUE(SameTurn(tool->pivot->localRotation(), shownTurn));
    world->StepFrames(6, kFrame);
    const glm::vec3 midway = tool->pivot->localPosition();
    EXPECT_FALSE(SamePlace(midway, kShowPos));
    EXPECT_FALSE(SamePlace(midway, kRestPos));
    Seconds(0.3f);
    EXPECT_TRUE(SamePlace(tool->pivot->localPosition(), kRestPos));
    // Only the position animates on showing.
    EXPECT_TRUE(SameTurn(tool->pivot->localRotation(), shownTurn));
    // Showing animates the pivot but does not count as a use; that takes StartUse.
    EXPECT_FALSE(tool->InUse());
}

// The downcasts are valid because the test body passes itself, a DesignerToolShowTest, to make.
// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of characters GoogleTest allows.
INSTANTIATE_TEST_SUITE_P(
    Tools, DesignerToolShowTest,
    ::testing::Values(ShowCase{"Roller", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolShowTest&>(t).MakeRoller();
                               }, false},
                      ShowCase{"Trowel", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolShowTest&>(t).MakeTrowel();
                               }, true},
                      ShowCase{"Hammer", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolShowTest&>(t).MakeHammer();
                               }, true}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(DesignerToolTest, HidingDeactivatesWhatShowingActivatedWhereverTheModelIs) {
    struct Case {
        const char* name;
        // 0: the tool's own object, 1: a child of it, 2: none authored.
        int container;
    };
    // With no container authored, the tool's own object is what must go off and on, so model still
    // points at it while the field is null.
    for (const Case& c : {Case{"own object", 0}, Case{"separate child", 1}, Case{"none", 2}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject* model = nullptr;
        HandDesignerTool* hand = MakeTool<HandDesignerTool>("Hand", [&](HandDesignerTool* t, engine::GameObject* go) {
            model = c.container == 1 ? world->CreateGameObject("Model", go->transform()) : go;
            t->container = c.container == 2 ? nullptr : model;
        });
        // Hidden before it was ever shown, straight from the active state MakeTool leaves.
        hand->HideTool();
        EXPECT_FALSE(hand->gameObject()->activeSelf());
        EXPECT_FALSE(model->activeInHierarchy());
        // As the player shows a tool: its object first, then ShowTool.
        hand->gameObject()->SetActive(true);
        hand->ShowTool();
        // For the separate child this needs both the child and its parent active, so it would fail
        // if either were left off.
        EXPECT_TRUE(model->activeInHierarchy());
    }
}

TEST_F(DesignerToolTest, TheHoldTimeFollowsTheShownToolAndComesBackWithoutAnOverride) {
    // Read before any tool is shown, while the value is still the one SetUp reset.
    const float normal = Interactable::longClickTime;
    HandDesignerTool* hand = MakeTool<HandDesignerTool>("Hand");
    DestroyWallsDesignerTool* hammer = MakeHammer();
    hammer->overrideInteractionDuration = true;
    hammer->overrideInteractionDurationValue = 3.0f;
    ChangeFloorsDesignerTool* trowel = MakeTrowel();
    trowel->overrideInteractionDuration = true;
    trowel->overrideInteractionDurationValue = 0.75f;

    struct Step {
        DesignerTool* tool;
        float holdTime;
    };
    // The order covers an override followed by none, none followed by an override, and one
    // override straight after another. Hammer to trowel must give 0.75, not a mix with 3.0, and
    // the hand must bring back the normal time, not that of the tool before it.
    for (const Step& s : {Step{hammer, 3.0f}, Step{hand, normal}, Step{trowel, 0.75f}, Step{hammer, 3.0f},
                          Step{trowel, 0.75f}, Step{hand, normal}}) {
        s.tool->ShowTool();
        EXPECT_FLOAT_EQ(Interactable::longClickTime, s.holdTime) << s.tool->name();
    }
}

// ---- Using ---------------------------------------------------------------------------------------

TEST_F(DesignerToolTest, TheRollerRollsBackAndForthWithItsSoundUntilTheHoldEnds) {
    PaintRollerDesignerTool* roller = MakeRoller();
    roller->ShowTool();
    // Shorter than the showing takes, so the use begins with the pivot still on its way up.
    // StartUse has to put it at rest at once, or the strokes would start from the wrong place.
    Seconds(0.1f);
    roller->StartUse();
    EXPECT_TRUE(SamePlace(roller->pivot->localPosition(), kRestPos));
    EXPECT_EQ(PlayingSound(), static_cast<int>(DesigningEffect::ROLLER));
    // One stroke lasts 0.25 s and the direction alternates: strokes 0 and 2 end at the far point,
    // 1 and 3 back at rest.
    for (int stroke = 0; stroke < 4; ++stroke) {
        Seconds(0.25f);
        EXPECT_TRUE(SamePlace(roller->pivot->localPosition(), stroke % 2 == 0 ? kMaxPos : kRestPos)) << stroke;
    }
    // Goes 0.1 s into the fifth stroke, so the release finds the pivot away from rest and there is
    // a way back to measure.
    Seconds(0.1f);
    roller->StopUse();
    EXPECT_EQ(PlayingSound(), -1);
    // The way back takes a fixed 0.3 s, not the stroke's time.
    Seconds(0.2f);
    EXPECT_FALSE(SamePlace(roller->pivot->localPosition(), kRestPos));
    // 0.32 s after the release, just past the 0.3 s return.
    Seconds(0.12f);
    EXPECT_TRUE(SamePlace(roller->pivot->localPosition(), kRestPos));
    // A further second shows that the stroke loop has ended and does not pick up again after the
    // return.
    Seconds(1.0f);
    EXPECT_TRUE(SamePlace(roller->pivot->localPosition(), kRestPos));

    // Shown again in the middle of a use: the use and its sound end there.
    roller->StartUse();
    Seconds(0.1f);
    roller->ShowTool();
    EXPECT_FALSE(roller->InUse());
    EXPECT_EQ(PlayingSound(), -1);
    // Long enough for the new showing to finish. A stroke loop left running from the cut-off use
    // would pull the pivot away from rest.
    Seconds(0.35f);
    EXPECT_TRUE(SamePlace(roller->pivot->localPosition(), kRestPos));
}

TEST_F(DesignerToolTest, TheTrowelMakesOneStrokeHoweverLongTheHold) {
    ChangeFloorsDesignerTool* trowel = MakeTrowel();
    trowel->ShowTool();
    Seconds(0.4f);
    trowel->StartUse();
    // Showing left the pivot at showPoint's rotation, so StartUse must set the resting one itself
    // before the stroke begins.
    EXPECT_TRUE(SameTurn(trowel->pivot->localRotation(), Turn(kRestEuler)));
    EXPECT_EQ(PlayingSound(), static_cast<int>(DesigningEffect::TROWEL));
    // The stroke has two halves of 0.25 s, out to maxMovePoint and back, and turns the pivot as
    // well as moving it.
    Seconds(0.25f);
    EXPECT_TRUE(SamePlace(trowel->pivot->localPosition(), kMaxPos));
    EXPECT_TRUE(SameTurn(trowel->pivot->localRotation(), Turn(kMaxEuler)));
    Seconds(0.25f);
    EXPECT_TRUE(SamePlace(trowel->pivot->localPosition(), kRestPos));
    EXPECT_TRUE(SameTurn(trowel->pivot->localRotation(), Turn(kRestEuler)));
    // Looks every 0.125 s, half the time of one way. A stroke that repeated would be halfway out
    // at the first look, so it could not slip between the checks.
    for (int i = 0; i < 4; ++i) {
        Seconds(0.125f);
        EXPECT_TRUE(SamePlace(trowel->pivot->localPosition(), kRestPos)) << i;
    }
    EXPECT_FALSE(engine::Tween::IsTweening(trowel->pivot.Get()));
    // The stroke is long over but the use is not; its sound ends with this call.
    trowel->StopUse();
    EXPECT_EQ(PlayingSound(), -1);
}

TEST_F(DesignerToolTest, TheHammerHitsHalfASecondIntoEverySwingOfOnePointZeroFiveSeconds) {
    DestroyWallsDesignerTool* hammer = MakeHammer();
    std::vector<std::pair<int, float>> hits;
    float clock = 0.0f;
    // The handler holds references to hits, clock and hammer. It also checks the pose at the
    // moment of the event: a hit is reported when the pivot is at movePoint2.
    DestroyWallsDesignerTool::OnHit.Add([&](int count) {
        hits.emplace_back(count, clock);
        EXPECT_TRUE(SamePlace(hammer->pivot->localPosition(), kPoint2Pos));
    });
    hammer->ShowTool();
    Seconds(0.4f);
    hammer->StartUse();
    EXPECT_TRUE(SameTurn(hammer->pivot->localRotation(), Turn(kRestEuler)));
    // The clock advances after the frame is stepped, so a hit is stamped with the time at which
    // its frame began.
    for (; clock < 3.0f; clock += kFrame) {
        world->StepFrames(1, kFrame);
    }
    ASSERT_EQ(hits.size(), 3u);
    // First hit at 0.5 s, then one every 1.05 s: 1.55 and 2.6. The next would come at 3.65, after
    // the loop's 3 s, which is why exactly three are expected.
    const float expected[] = {0.5f, 1.55f, 2.6f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].first, static_cast<int>(i) + 1);
        // Allows two and a half frames, about 0.042 s, for the stepping and the late clock. That
        // is far less than the 1.05 s between hits, so a hit cannot be taken for its neighbour.
        EXPECT_NEAR(hits[i].second, expected[i], 2.5f * kFrame) << i;
    }
    EXPECT_EQ(hammer->hits, 3);
    EXPECT_EQ(PlayingSound(), static_cast<int>(DesigningEffect::HAMMER_HIT));

    // Released: the count restarts and the hammer goes back to rest.
    hammer->StopUse();
    EXPECT_EQ(hammer->hits, 0);
    Seconds(0.3f);
    EXPECT_TRUE(SamePlace(hammer->pivot->localPosition(), kRestPos));
    EXPECT_TRUE(SameTurn(hammer->pivot->localRotation(), Turn(kRestEuler)));
    hits.clear();
    hammer->StartUse();
    // Just past the first hit at 0.5 s, so a fresh hold gives one hit, and its count must start at
    // 1 again.
    Seconds(0.6f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].first, 1);

    // Shown again mid-hold: the count restarts and no swing goes on.
    hammer->ShowTool();
    EXPECT_EQ(hammer->hits, 0);
    // The next hit would have been due within this time had the swing gone on, so a list that
    // stays at one entry shows it was cut.
    Seconds(2.0f);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(SamePlace(hammer->pivot->localPosition(), kRestPos));
}

// StopUse is called here while the hammer is still reporting its hit. Whatever the tool does after
// the event must not count on or start another swing once the handler has ended the use.
TEST_F(DesignerToolTest, TheHammerCanBeStoppedFromItsOwnHit) {
    // The wall breaks on a hit and the player lets the hammer go at once.
    DestroyWallsDesignerTool* hammer = MakeHammer();
    hammer->ShowTool();
    Seconds(0.4f);
    int calls = 0;
    DestroyWallsDesignerTool::OnHit.Add([&](int) {
        ++calls;
        hammer->StopUse();
    });
    hammer->StartUse();
    // Without the stop this time would hold three hits, at 0.5, 1.55 and 2.6 s.
    Seconds(3.0f);
    EXPECT_EQ(calls, 1);
    // Letting go restarts the count.
    EXPECT_EQ(hammer->hits, 0);
    EXPECT_FALSE(hammer->InUse());
    EXPECT_TRUE(SamePlace(hammer->pivot->localPosition(), kRestPos));
}

TEST_F(DesignerToolTest, OnlyTheRollerAndTheTrowelNeedAChosenMaterialToWork) {
    HandDesignerTool* hand = MakeTool<HandDesignerTool>("Hand");
    PaintRollerDesignerTool* roller = MakeRoller();
    ChangeFloorsDesignerTool* trowel = MakeTrowel();
    DestroyWallsDesignerTool* hammer = MakeHammer();
    auto* paint = MakeAsset<DesignerColorData>();
    auto* floor = MakeAsset<DesignerTextureData>();
    struct Case {
        DesignerColorData* paint;
        DesignerTextureData* floor;
        bool roller;
        bool trowel;
    };
    // All four combinations of chosen and missing materials. Both choices are set on every pass,
    // so nothing carries over, and a roller that looked at the floor or a trowel that looked at
    // the paint would fail the middle cases. No tool is shown, so CanWork has to answer for a tool
    // not in hand.
    for (const Case& c : {Case{nullptr, nullptr, false, false}, Case{paint, nullptr, true, false},
                          Case{nullptr, floor, false, true}, Case{paint, floor, true, true}}) {
        manager->SetWallPaintingColor(c.paint);
        manager->SetFloorChangeTexture(c.floor);
        EXPECT_TRUE(hand->CanWork());
        EXPECT_TRUE(hammer->CanWork());
        EXPECT_EQ(roller->CanWork(), c.roller);
        EXPECT_EQ(trowel->CanWork(), c.trowel);
    }
}

// ---- The roller's paint -------------------------------------------------------------------------

TEST_F(DesignerToolTest, TheRollerWearsTheChosenPaintWhileShownAndTintsNothingElse) {
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    // Grey differs from white and from both paints, so a shared material that was written to
    // cannot look untouched.
    sharedPaintMaterial->SetColor(grey);
    auto* wall = world->CreateGameObject("Wall")->AddComponent<engine::MeshRenderer>();
    wall->SetSharedMaterial(sharedPaintMaterial);
    engine::Renderer* cover = nullptr;
    PaintRollerDesignerTool* roller = MakeRoller(&cover);
    auto* red = MakeAsset<DesignerColorData>();
    red->Color = {1.0f, 0.0f, 0.0f, 1.0f};
    auto* blue = MakeAsset<DesignerColorData>();
    blue->Color = {0.0f, 0.0f, 1.0f, 1.0f};

    roller->ShowTool();
    // With no paint chosen the cover is white, not the material's grey.
    EXPECT_EQ(cover->BaseColor(), white);
    manager->SetWallPaintingColor(red);
    EXPECT_EQ(cover->BaseColor(), red->Color);
    // The wall uses the same material object as the cover, so this and the next check fail if the
    // tint goes into the material instead of staying with the roller's renderer.
    EXPECT_EQ(wall->BaseColor(), grey);
    EXPECT_EQ(sharedPaintMaterial->GetColor(engine::Material::BaseColorId()), grey);

    // Put away, it no longer follows; shown again it catches up.
    roller->HideTool();
    manager->SetWallPaintingColor(blue);
    EXPECT_EQ(cover->BaseColor(), red->Color);
    // HideTool deactivated the object, so it is activated again before ShowTool, in the player's
    // order.
    roller->gameObject()->SetActive(true);
    roller->ShowTool();
    EXPECT_EQ(cover->BaseColor(), blue->Color);
    // Clearing the choice also reaches a shown roller and takes the cover back to white.
    manager->SetWallPaintingColor(nullptr);
    EXPECT_EQ(cover->BaseColor(), white);
}

TEST_F(DesignerToolTest, TheRollerHoldsOneSubscriptionHoweverOftenShownAndNoneOnceGone) {
    // Counted before the roller exists, so the checks hold whatever else listens to the event.
    const size_t before = manager->OnPaintingColorChanged.Count();
    PaintRollerDesignerTool* roller = MakeRoller();
    roller->ShowTool();
    roller->ShowTool();
    EXPECT_EQ(manager->OnPaintingColorChanged.Count(), before + 1);
    EXPECT_TRUE(roller->SubscribedToPaintChanges());
    roller->HideTool();
    EXPECT_EQ(manager->OnPaintingColorChanged.Count(), before);
    // A second hide has nothing left to remove and must not take off somebody else's handler.
    roller->HideTool();
    EXPECT_EQ(manager->OnPaintingColorChanged.Count(), before);

    roller->gameObject()->SetActive(true);
    roller->ShowTool();
    EXPECT_EQ(manager->OnPaintingColorChanged.Count(), before + 1);
    // Destroyed while shown, without HideTool, so the roller has to unsubscribe as part of its own
    // destruction. The frame after it lets the destruction take effect before the count is read.
    engine::Destroy(roller->gameObject());
    world->StepFrames(1, kFrame);
    EXPECT_EQ(manager->OnPaintingColorChanged.Count(), before);
    // A paint chosen after the roller is gone reaches nothing of it.
    manager->SetWallPaintingColor(MakeAsset<DesignerColorData>());
}

// ---- Ending a use twice ------------------------------------------------------------------------

struct StopCase {
    const char* name;
    std::function<AnimatedDesignerTool*(DesignerToolTest&)> make;
    // Chosen to stop each tool away from rest: the roller 0.1 s into its third stroke, the trowel
    // at 0.2 of its 0.25 s way out, the hammer 0.1 s after its first hit.
    float holdSeconds;
    // How long the way back to rest takes after StopUse. The test waits 0.05 s more, three frames,
    // before it looks.
    float returnSeconds;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class DesignerToolStopTest : public DesignerToolTest, public ::testing::WithParamInterface<StopCase> {
public:
    using DesignerToolTest::MakeHammer;
    using DesignerToolTest::MakeRoller;
    using DesignerToolTest::MakeTrowel;
};

// Waits until the first stop's return has finished, so that anything the second one starts is
// plainly its own doing: a new tween, a moved pivot or a silenced sound.
TEST_P(DesignerToolStopTest, ASecondStopChangesNothing) {
    AnimatedDesignerTool* tool = GetParam().make(*this);
    tool->ShowTool();
    Seconds(0.4f);
    tool->StartUse();
    Seconds(GetParam().holdSeconds);
    // A completed hold: the target ends the use and so does the player's release.
    tool->StopUse();
    EXPECT_FALSE(tool->InUse());
    Seconds(GetParam().returnSeconds + 0.05f);
    EXPECT_TRUE(SamePlace(tool->pivot->localPosition(), kRestPos));
    EXPECT_FALSE(engine::Tween::IsTweening(tool->pivot.Get()));
    // Another designing sound started in between is not cut off.
    SoundEngine::Instance()->PlayDesigningSound(DesigningEffect::WALL_DESTROY);

    // The tool is no longer in use, so this must return without touching the sound engine, where
    // the sound now playing belongs to something else.
    tool->StopUse();
    EXPECT_EQ(PlayingSound(), static_cast<int>(DesigningEffect::WALL_DESTROY));
    EXPECT_FALSE(engine::Tween::IsTweening(tool->pivot.Get()));
    Seconds(1.0f);
    EXPECT_TRUE(SamePlace(tool->pivot->localPosition(), kRestPos));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, DesignerToolStopTest,
    ::testing::Values(StopCase{"Roller", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolStopTest&>(t).MakeRoller();
                               }, 0.6f, 0.3f},
                      StopCase{"Trowel", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolStopTest&>(t).MakeTrowel();
                               }, 0.2f, 0.25f},
                      StopCase{"Hammer", [](DesignerToolTest& t) -> AnimatedDesignerTool* {
                                   return static_cast<DesignerToolStopTest&>(t).MakeHammer();
                               }, 0.6f, 0.25f}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// ---- The player's kinds ------------------------------------------------------------------------

TEST_F(DesignerToolTest, ThePlayerTellsEachToolKindByItsClass) {
    // The tools stand in the same order as the predicates below; the check relies on equal indexes
    // meaning the same kind.
    std::vector<DesignerTool*> tools = {MakeTool<HandDesignerTool>("Hand"), MakeRoller(), MakeTrowel(), MakeHammer()};
    const PlayerObject::DesignerToolKinds& kinds = PlayerObject::ToolKinds();
    const std::function<bool(const DesignerTool*)>* tests[] = {&kinds.hand, &kinds.paintRoller, &kinds.changeFloors,
                                                               &kinds.destroyWalls};
    // Runs every predicate on every tool, sixteen pairs, so a predicate that accepts a second kind
    // fails as surely as one that misses its own.
    for (size_t kind = 0; kind < 4; ++kind) {
        // Calling an empty std::function throws, so an unset predicate stops the test here with a
        // clear message.
        ASSERT_TRUE(*tests[kind]);
        for (size_t tool = 0; tool < tools.size(); ++tool) {
            EXPECT_EQ((*tests[kind])(tools[tool]), kind == tool) << kind << " " << tool;
        }
    }
}

// ---- The shipped player ------------------------------------------------------------------------

TEST(DesignerToolsOfTheStartScene, ThePlayerStartsWithFourHiddenToolsAndShowsOneAtATime) {
    // Builds its world by hand instead of using the fixture, because the tools come from the
    // loaded scene. The content root is set before LoadScene, which is given just a scene name.
    GameFolders folders("tools");
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    ResetOutsideServices();
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    world->StepFrames(3, kFrame);
    ASSERT_TRUE(PlayerManager::Instance());
    PlayerObject* player = PlayerManager::Instance()->PlayerObject();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->designerTools.size(), 4u);
    // Listed by id, so kinds[id] is the tool ShowDesignerTool(id) should bring up. The loop below
    // checks that this order, the player's list and the tools' own ids agree.
    DesignerTool* const kinds[] = {player->HandDesignerTool(), player->PaintRollerDesignerTool(),
                                   player->ChangeFloorsDesignerTool(), player->DestroyWallsDesignerTool()};
    const char* const english[] = {"Hand", "Paint roller", "Floor trowel", "Hammer"};
    for (int id = 0; id < 4; ++id) {
        DesignerTool* tool = player->designerTools[static_cast<size_t>(id)].Get();
        ASSERT_TRUE(tool) << id;
        EXPECT_EQ(tool->Id(), id);
        EXPECT_EQ(kinds[id], tool);
        EXPECT_FALSE(tool->gameObject()->activeSelf()) << id;
        EXPECT_TRUE(tool->Icon()) << id;
        EXPECT_EQ(LocalizationManager::GetLocalizedString(tool->LocalizationKey()), english[id]);
        // The hammer has no extra button; the others open the computer.
        EXPECT_EQ(tool->ExtraButtonIcon() != nullptr, id != 3) << id;
        EXPECT_EQ(tool->ExtraButtonTextKey().empty(), id == 3) << id;
    }
    // The hand is the current tool from the start, even though its object is still inactive.
    EXPECT_EQ(player->GetCurrentDesignerTool(), kinds[0]);
    EXPECT_TRUE(player->IsProperToolForGrab());

    const float normal = Interactable::longClickTime;
    // Visits every tool, the hammer twice, and ends on the hand, so the hold time checked after
    // the loop must be back to normal.
    for (int id : {1, 3, 2, 3, 0}) {
        player->ShowDesignerTool(id);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(kinds[other]->gameObject()->activeInHierarchy(), other == id) << id << " " << other;
        }
        const DesignerTool* shown = kinds[id];
        EXPECT_FLOAT_EQ(Interactable::longClickTime,
                        shown->overrideInteractionDuration ? shown->overrideInteractionDurationValue : normal);
        player->StartDesignerToolUse();
        world->StepFrames(10, kFrame);
        player->StopDesignerToolUse();
        // Releasing twice must do no harm through the player either, as when the target has
        // already ended the use.
        player->StopDesignerToolUse();
        world->StepFrames(30, kFrame);
    }
    EXPECT_FLOAT_EQ(Interactable::longClickTime, normal);

    // The shipped hammer shakes the player's camera on each hit.
    auto* noise = engine::GameObject::Find("PlayerCamera")->GetComponent<engine::CameraNoise>();
    ASSERT_TRUE(noise);
    int hits = 0;
    // Added after the loop above, so hits counts from here. The camera's gain must already be 1
    // when this handler runs, not a frame later.
    DestroyWallsDesignerTool::OnHit.Add([&](int) {
        ++hits;
        EXPECT_EQ(noise->amplitudeGain, 1.0f);
    });
    player->ShowDesignerTool(3);
    world->StepFrames(30, kFrame);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
    player->StartDesignerToolUse();
    ASSERT_TRUE(world->StepUntil([&] { return hits == 1; }, 60, kFrame));
    // 12 frames, 0.2 s after the hit, the shake must be over while the hammer is still in use.
    world->StepFrames(12, kFrame);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
    player->StopDesignerToolUse();
    // The world goes first, so its objects are torn down before the outside services are reset.
    // The player and noise pointers are dead from here on.
    world.reset();
    ResetOutsideServices();
}

} // namespace
} // namespace shopfloor::testing
