/*
 * Checks the shared helpers by their results: the Singleton base, time texts, rounding and angles,
 * layer masks, list helpers and lookups through a game-object hierarchy. Tests that need objects
 * build a local World and step it after destroying something, before they look at what is left.
 * Where a helper refuses its input, the test opens a LogCapture ahead of the call and reads the
 * expected log line from it. The draws in the collection test come from one shared random state,
 * which is seeded first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/MyExtensions.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"

using namespace shopfloor;
using engine::World;

namespace {

// Passing the class itself to Singleton gives this type its own Instance(), apart from that of
// other singleton types.
class Manager : public Singleton<Manager> {
public:
    int marker = 0;
};

TEST(SingletonTest, SecondInstanceDestroysItsOwnObjectAndTheFirstStays) {
    World world;
    auto* first = world.CreateGameObject("first")->AddComponent<Manager>();
    first->marker = 1;
    engine::GameObject* secondObject = world.CreateGameObject("second");
    secondObject->AddComponent<Manager>();
    // The handle turns false once its object is destroyed, which a raw pointer such as
    // secondObject cannot show. It has to be taken before the step that removes the object.
    engine::Handle<engine::GameObject> second(secondObject);
    world.Step(0.02f);
    EXPECT_FALSE(second);
    ASSERT_EQ(Manager::Instance(), first);

    // Once the registered object is destroyed the instance reads as absent and a new one takes over.
    engine::Destroy(first->gameObject());
    world.Step(0.02f);
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto* third = world.CreateGameObject("third")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), third);
}

TEST(UtilsTest, TimeTexts) {
    struct Case {
        float time;
        std::string hour;
    };
    // Seconds are cut off and the clock changes at the hour: 46799 is 12 h 59 min 59 s and stays
    // at 12:59 PM, while 46800 is 13 h and becomes 01:00 PM. Noon keeps its 12, but midnight reads
    // 00, not 12.
    for (const Case& c : std::vector<Case>{{46799, "12:59 PM"}, {46800, "01:00 PM"}, {43199, "11:59 AM"},
                                           {3600, "01:00 AM"}, {0, "00:00 AM"}, {86399, "11:59 PM"}}) {
        EXPECT_EQ(Utils::GetHourTime(c.time), c.hour) << c.time;
    }
    // 65.7 s is 1 min 5.7 s, and the fraction is dropped, not rounded up to 6. Minutes carry no
    // leading zero; seconds have two digits.
    EXPECT_EQ(Utils::FormatTime(65.7f), "1:05");
    EXPECT_EQ(Utils::FormatTime(600.0f), "10:00");
    EXPECT_EQ(Utils::FormatTime(5.0f), "0:05");
    // The format uses backslashes to mark the colons as plain text. 3725.5 s is 1 h 2 min 5.5 s,
    // and the half second has no place in this format.
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(3725.5, "hh\\:mm\\:ss"), "01:02:05");
    // 90061.25 = 86400 + 3600 + 60 + 1.25, so one day is followed by 01:01:01 and a fraction
    // written out to seven digits.
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(90061.25, "c"), "1.01:01:01.2500000");
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(65, "m':'ss"), "1:05");
    engine::LogCapture capture;
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(65, "mm:ss"), ""); // unescaped colon is not a specifier
    EXPECT_TRUE(capture.Contains("bad format"));
}

TEST(UtilsTest, NumericHelpers) {
    // The result lies from -180 up to but not including 180: 270 - 360 = -90, -190 + 360 = 170,
    // and 180 itself turns into -180.
    EXPECT_FLOAT_EQ(Utils::GetEuler360Rotation(270), -90);
    EXPECT_FLOAT_EQ(Utils::GetEuler360Rotation(-190), 170);
    EXPECT_FLOAT_EQ(Utils::GetEuler360Rotation(180), -180);
    EXPECT_FLOAT_EQ(Utils::NormalizeValue(5, 10, 0), 0.5f);
    EXPECT_FLOAT_EQ(Utils::NormalizeValue(5, 3, 3), 0.0f); // no division by zero

    const glm::vec3 r = MyExtensions::RoundToPlaces({1.25f, 1.35f, 2.5f}, 1);
    // 1.25 lies halfway between 1.2 and 1.3 and goes to the even digit 2; 1.35 goes to the even
    // digit 4.
    EXPECT_FLOAT_EQ(r.x, 1.2f);
    EXPECT_FLOAT_EQ(r.y, 1.4f);
    EXPECT_FLOAT_EQ(r.z, 2.5f);
    const glm::vec3 r4 = MyExtensions::RoundToPlaces({0.123456f, -2.00005f, 7.0f}, 4);
    EXPECT_FLOAT_EQ(r4.x, 0.1235f);
    // The nearest float to -2.00005 is about -2.00005007, slightly past the halfway point, so
    // rounding it directly would give -2.0001. Taken to seven digits first it is -2.000050, an
    // exact tie, which goes to -2.0.
    EXPECT_FLOAT_EQ(r4.y, -2.0f); // tie to even
    EXPECT_FLOAT_EQ(r4.z, 7.0f);

    // Height is ignored: the x and z differences 3 and 4 give 5. With the y difference of 7 the
    // distance would be about 8.6.
    EXPECT_FLOAT_EQ(MyExtensions::FlatDistance({0, 5, 0}, {3, -2, 4}), 5.0f);
}

// Exact comparisons: the 7-digit step moves a value by a few float steps only, which a
// tolerant float comparison would hide.
TEST(UtilsTest, RoundToPlacesTakesTheSevenDigitDecimalFirst) {
    struct Case {
        float value;
        int places;
        float expected;
    };
    // The seven digits are significant ones, counted from the first non-zero digit. 123.45678
    // therefore becomes 123.4568 even when seven places are asked for, while 1.0e-8 survives at
    // nine places instead of vanishing.
    for (const Case& c : std::vector<Case>{{123.45678f, 4, 123.4568f},
                                           {123.45678f, 7, 123.4568f},
                                           {-98765.4321f, 2, -98765.43f},
                                           {0.1f, 3, 0.1f},
                                           {1.0e-8f, 9, 1.0e-8f},
                                           {1.25f, 1, 1.2f},
                                           {2.5f, 0, 2.0f}}) {
        EXPECT_EQ(MyExtensions::RoundToPlaces({c.value, 0, 0}, c.places).x, c.expected)
            << c.value << " at " << c.places;
    }
}

TEST(UtilsTest, TimeStringSingleSpecifierForms) {
    struct Case {
        double seconds;
        const char* format;
        const char* expected;
    };
    // 1 day 2:03:04.5060000
    const double span = 86400 + 2 * 3600 + 3 * 60 + 4.506;
    // A percent sign lets a single letter stand as a custom format, and it may also lead a longer
    // one, as in the last case. The fraction .506 gives 5 for both f and F, but F drops zeros, so
    // a whole 4.0 leaves an empty text without being an error.
    for (const Case& c : std::vector<Case>{{span, "%d", "1"},
                                           {span, "%h", "2"},
                                           {span, "%m", "3"},
                                           {span, "%s", "4"},
                                           {span, "%f", "5"},
                                           {span, "%F", "5"},
                                           {4.0, "%F", ""},
                                           {span, "%h\\:mm", "2:03"}}) {
        EXPECT_EQ(Utils::GetTimeStringFromSeconds(c.seconds, c.format), c.expected) << c.format;
    }
    // A percent sign with nothing after it, with an unknown letter, or with a colon is refused:
    // the text is empty as for "%F" above, and the log line tells the two apart.
    for (const char* bad : {"%", "%x", "%:"}) {
        engine::LogCapture capture;
        EXPECT_EQ(Utils::GetTimeStringFromSeconds(span, bad), "") << bad;
        EXPECT_TRUE(capture.Contains("bad format")) << bad;
    }
}

TEST(UtilsTest, TimeStringRefusesSecondsWithoutATimeSpan) {
    // NaN fails every ordered comparison, so a range check that asks only whether the value is too
    // large or too small would let it pass. The last pair lies just outside the range of a signed
    // 64-bit count of ten-millionths of a second, which ends near 922337203685.48 s.
    for (double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 922337203686.0, -922337203686.0}) {
        engine::LogCapture capture;
        EXPECT_EQ(Utils::GetTimeStringFromSeconds(seconds, "c"), "") << seconds;
        EXPECT_TRUE(capture.Contains("is not a time span")) << seconds;
    }
    // Spans near the limit still print.
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(900000000000.0, "c"), "10416666.16:00:00");
    // 900000000000 / 86400 is 10416666 and two thirds days, and two thirds of a day are 16 hours.
    // A negative span puts one minus sign before the whole text.
    EXPECT_EQ(Utils::GetTimeStringFromSeconds(-900000000000.0, "c"), "-10416666.16:00:00");
}

TEST(UtilsTest, LayerMasks) {
    // ToMask turns a layer number into its bit: 256 | 512 = 768. The checks below take a mask as
    // their second argument too, not a layer number.
    const uint32_t mask89 = MyExtensions::ToMask(8) | MyExtensions::ToMask(9);
    EXPECT_TRUE(MyExtensions::ContainsLayer(mask89, MyExtensions::ToMask(9)));
    EXPECT_FALSE(MyExtensions::OnlyLayer(mask89, MyExtensions::ToMask(9)));
    EXPECT_TRUE(MyExtensions::AmongOtherLayers(mask89, MyExtensions::ToMask(9)));
    EXPECT_TRUE(MyExtensions::NoLayer(mask89, MyExtensions::ToMask(3)));
    // Layer numbers wrap at 32, so 33 gives the bit of layer 1. C++ leaves a 32-bit shift by 33
    // undefined, so the wrap cannot be left to the shift itself.
    EXPECT_EQ(MyExtensions::ToMask(33), MyExtensions::ToMask(1));
    // ToLayerMask passes the number through as a ready mask: 6 stays 6 (bits 1 and 2) and does not
    // become 64.
    EXPECT_EQ(MyExtensions::ToLayerMask(6), 6u);
}

TEST(UtilsTest, CollectionsWithRandomness) {
    // A fixed seed makes the draws below the same in each run, so the check that 1, 2 and 3 come
    // out cannot fail by chance.
    engine::Random::InitState(7);
    const std::vector<int> five{0, 1, 2, 3, 4};
    EXPECT_EQ(MyExtensions::IndexAtLooped(five, 7), 2);
    // The index wraps backwards as well: -1 means the last element, although -1 % 5 is -1 in C++.
    EXPECT_EQ(MyExtensions::IndexAtLooped(five, -1), 4);
    EXPECT_TRUE(MyExtensions::InBounds(five, 4));
    EXPECT_FALSE(MyExtensions::InBounds(five, 5));
    // The cast supplies the element type, which a bare nullptr does not carry. A null list counts
    // as having no valid index.
    EXPECT_FALSE(MyExtensions::InBounds(static_cast<const std::vector<int>*>(nullptr), 0));

    engine::LogCapture capture;
    const std::vector<int> empty;
    EXPECT_EQ(MyExtensions::IndexAtLooped(empty, 3), 0);
    EXPECT_EQ(MyExtensions::PickUpRandom(empty), 0);
    // Both calls on the empty list return a default value, and each adds one log line.
    EXPECT_EQ(capture.Lines().size(), 2u);

    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int v = Utils::RandomValue(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u); // both ends come out

    std::vector<int> shuffled = five;
    Utils::ShuffleList(shuffled);
    // This proves that no element was lost or doubled. It does not ask for a changed order, since
    // a shuffle may return the order it was given.
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), five.begin()));
    const std::vector<int> randomized = MyExtensions::Randomized(five);
    EXPECT_TRUE(std::is_permutation(randomized.begin(), randomized.end(), five.begin()));
}

// IMarker is not a component type. Its virtual destructor makes it polymorphic, so an object can
// be asked at run time whether it implements it.
struct IMarker {
    virtual ~IMarker() = default;
};
class Marked : public engine::Behaviour, public IMarker {};
class Plain : public engine::Behaviour {};

TEST(MyExtensionsTest, HierarchyLookups) {
    World world;
    engine::GameObject* root = world.CreateGameObject("root");
    engine::GameObject* a = world.CreateGameObject("a", root->transform());
    engine::GameObject* a1 = world.CreateGameObject("a1", a->transform());
    engine::GameObject* b = world.CreateGameObject("b", root->transform());
    a1->AddComponent<Marked>();
    b->AddComponent<Plain>();
    b->tag = "Shelf";

    const auto all = MyExtensions::GetAllChildren(root->transform());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], a1->transform()); // descendants of a, then a, then b
    EXPECT_EQ(all[1], a->transform());
    EXPECT_EQ(all[2], b->transform());

    // From a1 outward: nothing on a1's ancestors, then a's siblings (b) hold a Plain.
    EXPECT_EQ(MyExtensions::GetComponentInParentChildren<Plain>(a1), b->GetComponent<Plain>());
    EXPECT_EQ(MyExtensions::GetComponentImplementing<IMarker>(root, true), a1->GetComponent<Marked>());
    EXPECT_EQ(MyExtensions::GetComponentImplementing<IMarker>(root, false), nullptr);
    // The order of the types decides, not the order in the hierarchy: a1 with its Marked is listed
    // before b, yet the Plain on b is returned because Plain is named first. The extra parentheses
    // keep the macro from splitting the arguments at the comma.
    EXPECT_EQ((MyExtensions::GetAnyComponentInChildren<Plain, Marked>(root)), b->GetComponent<Plain>());
    EXPECT_EQ(MyExtensions::FindChildrenComponentWithTag<Plain>(root, "Shelf").size(), 1u);

    Utils::CleanChildrens(root->transform());
    // The child count is read only after a step, which lets the destruction of the children take
    // effect.
    world.Step(0.02f);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

} // namespace
