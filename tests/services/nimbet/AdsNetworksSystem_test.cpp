/*
 * Checks how the mediation chooses an ad network for each request and how reported outcomes change
 * the next choice. The fixture answers metadata lookups from a map, where "show_type" selects one
 * of four behaviours: a weighted random draw, a round robin, a stack with counts, or a stack that
 * stays on one network until it fails. Tests fill that map before they build a system, then
 * alternate NextAdNetworkForType with success or fail reports, mostly through Serve. A request
 * that finds nothing gives id -1 and an empty name and leaves a log line, so many tests count
 * those lines too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "services/nimbet/AdsNetworksSystem.h"
#include "services/nimbet/AdsShowBehaviour.h"
#include "services/nimbet/RandomWeightedPicker.h"

namespace nimbet {
namespace {

using Config::AdsNetworkInfo;

constexpr const char* Interstitial = "interstitial";
constexpr const char* Video = "video";

// The defaults put an entry into the interstitial group with type id 1. Type id and type name have
// to be changed together, as the video entries do with 2.
AdsNetworkInfo Entry(int id, const char* network, double weight, int typeId = 1, const char* type = Interstitial) {
    return AdsNetworkInfo{id, typeId, network, type, weight};
}

// The remote metadata of one configuration, as the mediation reads it.
class MediationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing key gives nullopt, which is different from a key with an empty value. The
        // lambda holds this, so TearDown has to remove it before the fixture is gone.
        AdsMetadata::Source = [this](const std::string& key) -> std::optional<std::string> {
            const auto it = metadata.find(key);
            return it == metadata.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        // A fixed seed makes the random draws the same in every run, so the statistical test
        // cannot fail by chance now and then.
        engine::Random::InitState(20260601);
    }
    void TearDown() override { AdsMetadata::Source = nullptr; }

    // None means that no report is made at all, which the stack behaviours can treat differently
    // from a success.
    enum class Outcome { None, Success, Fail };

    // Serves requests one after the other, reporting each outcome as the ads front would.
    std::vector<std::string> Serve(AdsNetworksSystem& system, int requests,
                                   const std::function<Outcome(int, const std::string&)>& outcome = {}) {
        std::vector<std::string> served;
        for (int i = 0; i < requests; ++i) {
            const auto [id, name] = system.NextAdNetworkForType(Interstitial);
            served.push_back(name);
            // An empty function is tested for first because calling it would throw. A test that
            // passes no callback therefore reports nothing.
            const Outcome o = outcome ? outcome(i, name) : Outcome::None;
            if (o == Outcome::Success) {
                system.ReportAdNetworkSuccess(Interstitial, name);
            } else if (o == Outcome::Fail) {
                system.ReportAdNetworkFail(Interstitial, name);
            }
        }
        return served;
    }

    std::map<std::string, std::string> metadata;
    // Each test gets a fixture of its own, so counts start at 0 per test and add up over all the
    // systems that the test builds.
    engine::LogCapture log;
};

using Names = std::vector<std::string>;

TEST_F(MediationTest, GroupsAndListsFollowTheConfigurationOrder) {
    const AdsNetworksSystem system({
        Entry(7, "unity_ads", 3, 2, Video),
        Entry(7, "unity_ads", 1, 1, Interstitial),
        Entry(9, "applovin_maxsdk", 1, 1, Interstitial),
        Entry(9, "applovin_maxsdk_again", 2, 1, Interstitial),
    });
    // Types are listed in the order they first appear, not by id: the video entry comes first, so
    // type 2 precedes type 1. The size is asserted because the lines below index into the list.
    ASSERT_EQ(system.SupportedAdsTypes().size(), 2u);
    EXPECT_EQ(system.SupportedAdsTypes()[0].TypeId, 2);
    EXPECT_EQ(system.SupportedAdsTypes()[0].TypeName, Video);
    EXPECT_EQ(system.SupportedAdsTypes()[1].TypeName, Interstitial);
    // One per network id, named by its first entry.
    ASSERT_EQ(system.SupportedAdsNetworks().size(), 2u);
    EXPECT_EQ(system.SupportedAdsNetworks()[0].NetworkId, 7);
    EXPECT_EQ(system.SupportedAdsNetworks()[1].NetworkId, 9);
    EXPECT_EQ(system.SupportedAdsNetworks()[1].NetworkName, "applovin_maxsdk");

    // Each group lists its own entries, duplicate ids kept.
    const auto interstitials = system.GetSupportedAdsNetworksForType(Interstitial);
    ASSERT_TRUE(interstitials);
    // All three interstitial entries are kept, although two share network id 9 and the list of
    // networks above merged them into one.
    ASSERT_EQ(interstitials->size(), 3u);
    EXPECT_EQ((*interstitials)[0].NetworkName, "unity_ads");
    EXPECT_EQ((*interstitials)[2].NetworkId, 9);
    EXPECT_EQ((*interstitials)[2].NetworkName, "applovin_maxsdk_again");
    const auto videos = system.GetSupportedAdsNetworksForType(Video);
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->size(), 1u);

    EXPECT_FALSE(system.GetSupportedAdsNetworksForType("Interstitial")) << "names are case-sensitive";
    EXPECT_EQ(log.Count("couldn't find ad type by name: Interstitial"), 1);
}

TEST_F(MediationTest, UnknownTypesAndAnEmptyConfigurationAnswerNone) {
    AdsNetworksSystem empty({});
    EXPECT_TRUE(empty.SupportedAdsTypes().empty());
    EXPECT_TRUE(empty.SupportedAdsNetworks().empty());
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(empty.NextAdNetworkForType(Interstitial), (std::pair<int, std::string>{-1, ""}));
    EXPECT_EQ(log.Count("couldn't find ad type by name: interstitial"), 1);
    // The overload that takes a type id logs a different line from the one that takes a name, so
    // the two are counted separately.
    EXPECT_EQ(empty.NextAdNetworkForType(1), (std::pair<int, std::string>{-1, ""}));
    EXPECT_EQ(log.Count("couldn't find ad type by id."), 1);
    empty.ReportAdNetworkSuccess(Video, "unity_ads");
    empty.ReportAdNetworkFail(Video, "unity_ads");
    // Each of the two reports for the unknown type logs once and changes nothing else.
    EXPECT_EQ(log.Count("couldn't find ad type by name: video"), 2);

    AdsNetworksSystem system({Entry(7, "unity_ads", 1)});
    EXPECT_EQ(system.NextAdNetworkForType(1), (std::pair<int, std::string>{7, "unity_ads"}));
    EXPECT_EQ(system.NextAdNetworkForType(2), (std::pair<int, std::string>{-1, ""}));
    EXPECT_EQ(log.Count("couldn't find ad type by id."), 2);
}

TEST_F(MediationTest, ShowTypePicksTheBehaviourOfEachGroup) {
    struct Case {
        std::optional<std::string> showType;
        int expected; // 0 random, 1 round robin, 2 counted stack, 3 forced stack
    };
    // Only the exact numbers 1, 2 and 3 leave the random behaviour. Out of range, negative, empty
    // and non-numeric values fall back to it, and "2.5" is not cut down to 2.
    const std::vector<Case> cases = {
        {std::nullopt, 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3},
        {"7", 0},          {"-1", 0}, {"x", 0}, {"", 0},  {"2.5", 0},
    };
    for (const Case& c : cases) {
        metadata.clear();
        if (c.showType) {
            metadata["show_type"] = *c.showType;
        }
        const auto behaviour = AdsShowBehaviourFactory::Create();
        // Stays at -1 if the factory returns null or some other behaviour, which no row expects.
        int kind = -1;
        if (dynamic_cast<AdsShowBehaviourRandom*>(behaviour.get())) {
            kind = 0;
        } else if (dynamic_cast<AdsShowBehaviourWeightIsPriority*>(behaviour.get())) {
            kind = 1;
        } else if (dynamic_cast<AdsShowBehaviourWeightIsPriorityAndSpecified*>(behaviour.get())) {
            kind = 2;
        } else if (dynamic_cast<AdsShowBehaviourWeightIsPriorityAndForce*>(behaviour.get())) {
            kind = 3;
        }
        EXPECT_EQ(kind, c.expected) << "show_type " << c.showType.value_or("(absent)");
    }
    // Read through the library itself, which has no configuration here: no "show_type".
    AdsMetadata::Source = nullptr;
    EXPECT_NE(dynamic_cast<AdsShowBehaviourRandom*>(AdsShowBehaviourFactory::Create().get()), nullptr);
}

TEST_F(MediationTest, GroupsHaveBehavioursOfTheirOwn) {
    metadata["show_type"] = "1";
    AdsNetworksSystem system({
        Entry(7, "unity_ads", 3, 1, Interstitial),
        Entry(9, "applovin_maxsdk", 1, 1, Interstitial),
        Entry(7, "unity_ads", 3, 2, Video),
        Entry(9, "applovin_maxsdk", 1, 2, Video),
    });
    EXPECT_EQ(system.NextAdNetworkForType(Interstitial).second, "unity_ads");
    EXPECT_EQ(system.NextAdNetworkForType(Interstitial).second, "applovin_maxsdk");
    // The video round has not moved with the interstitial one.
    EXPECT_EQ(system.NextAdNetworkForType(Video).second, "unity_ads");
}

TEST_F(MediationTest, RandomDrawsFollowTheWeights) {
    metadata["show_type"] = "0";
    AdsNetworksSystem system({Entry(7, "unity_ads", 3), Entry(9, "applovin_maxsdk", 1)});
    // With weights 3 and 1, unity_ads should get three quarters of the draws. The variance is 4000
    // * 0.75 * 0.25 = 750, and its root is the deviation of about 27 used for the tolerance.
    constexpr int draws = 4000;
    int unity = 0;
    for (const std::string& name : Serve(system, draws, [](int i, const std::string&) {
             return i % 2 ? Outcome::Fail : Outcome::Success; // outcomes change nothing
         })) {
        ASSERT_TRUE(name == "unity_ads" || name == "applovin_maxsdk") << name;
        unity += name == "unity_ads" ? 1 : 0;
    }
    // 3000 expected; four standard deviations (about 27 each) either side.
    EXPECT_NEAR(unity, 3000, 110);
    EXPECT_FALSE(log.Contains("couldn't find"));
}

TEST_F(MediationTest, RandomWithAllWeightsZeroFailsEveryPick) {
    // No "show_type" is set, so this is the random behaviour. A total weight of 0 leaves nothing
    // to draw.
    AdsNetworksSystem system({Entry(7, "unity_ads", 0), Entry(9, "applovin_maxsdk", 0)});
    EXPECT_EQ(Serve(system, 5), Names(5, ""));
    // The type was found by name, yet the failed pick logs the by-id line, once per request. A
    // count of that line therefore covers empty picks as well as unknown ids.
    EXPECT_EQ(log.Count("couldn't find ad type by id."), 5);
}

TEST_F(MediationTest, PickerAlwaysLandsOnAWeightedItem) {
    struct Item {
        const char* name;
        double Weight;
    };
    using Picker = RandomWeightedPicker<Item>;
    // Next answers null when there are no items, when the weights add up to 0 and when the total
    // is negative.
    EXPECT_EQ(Picker().Next(), nullptr);
    EXPECT_EQ(Picker(std::vector<Item>{{"a", 0}, {"b", 0}}).Next(), nullptr);
    EXPECT_EQ(Picker(std::vector<Item>{{"a", -1}}).Next(), nullptr);
    EXPECT_DOUBLE_EQ(Picker(std::vector<Item>{{"a", 1.5}, {"b", 2}}).TotalWeight(), 3.5);

    struct Case {
        std::vector<Item> items;
        std::vector<std::string> allowed;
    };
    // Zero weights stand first and last because a draw at either end of the range could land on
    // them by mistake. 0.1 and 0.2 do not add up exactly in binary, so rounding must not push a
    // draw past the last weighted item. Even a weight of 1e-300 counts as positive.
    const std::vector<Case> cases = {
        {{{"a", 1}, {"zero", 0}}, {"a"}},
        {{{"zero", 0}, {"b", 1}}, {"b"}},
        {{{"a", 0.1}, {"b", 0.2}, {"zero", 0}}, {"a", "b"}},
        {{{"tiny", 1e-300}}, {"tiny"}},
    };
    for (const Case& c : cases) {
        const Picker picker(c.items);
        // Reseeding before each pick makes a failure repeatable from the seed in the message.
        for (uint64_t seed = 0; seed < 300; ++seed) {
            engine::Random::InitState(seed);
            const Item* item = picker.Next();
            ASSERT_NE(item, nullptr) << "seed " << seed;
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), item->name), c.allowed.end()) << item->name;
        }
    }
}

TEST_F(MediationTest, RoundRobinGoesFromTheHighestWeightWhateverTheOutcomes) {
    metadata["show_type"] = "1";
    // Configured lightest first, so the expected start with unity_ads shows that the weights
    // decide the order and not the configuration.
    AdsNetworksSystem system({Entry(9, "applovin_maxsdk", 1), Entry(7, "unity_ads", 3)});
    const Names expected = {"unity_ads", "applovin_maxsdk", "unity_ads", "applovin_maxsdk", "unity_ads"};
    EXPECT_EQ(Serve(system, 5, [](int i, const std::string&) { return i % 3 ? Outcome::Fail : Outcome::Success; }),
              expected);

    // Equal weights keep the configuration order; a weight that is no number comes last.
    AdsNetworksSystem equal({Entry(4, "nan", std::nan("")), Entry(1, "first", 2), Entry(2, "second", 2),
                             Entry(3, "third", 5)});
    EXPECT_EQ(Serve(equal, 5), (Names{"third", "first", "second", "nan", "third"}));
}

TEST_F(MediationTest, CountedStackServesEachNetworkItsCount) {
    // The counts are keyed by network name. The lowest weight is served first, so one round is B
    // three times and then A twice; eleven requests are two full rounds and the first B of the
    // third.
    metadata = {{"show_type", "2"}, {"A", "2"}, {"B", "3"}};
    AdsNetworksSystem system({Entry(1, "A", 10), Entry(2, "B", 5)});
    EXPECT_EQ(Serve(system, 11), (Names{"B", "B", "B", "A", "A", "B", "B", "B", "A", "A", "B"}));

    // B failing on its first request hands the next one to A.
    AdsNetworksSystem failing({Entry(1, "A", 10), Entry(2, "B", 5)});
    // The failure takes away B's two remaining turns in this round. A then uses its count of 2,
    // and the stack refills with B on top.
    EXPECT_EQ(Serve(failing, 4,
                    [](int i, const std::string&) { return i == 0 ? Outcome::Fail : Outcome::Success; }),
              (Names{"B", "A", "A", "B"}));
}

TEST_F(MediationTest, CountedStackCountsOfZeroAndMissingCounts) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> counts;
        Names expected;
    };
    // The weights 3, 2 and 1 give the order C, B, A. A missing count means one turn, while zero,
    // negative and unreadable counts mean none. In the last row only B has turns, so its two are
    // used up and refilled.
    const std::vector<Case> cases = {
        {"no counts: one each", {}, {"C", "B", "A", "C", "B"}},
        {"a count of 0 skips it", {{"B", "0"}}, {"C", "A", "C", "A"}},
        {"a count that is no number skips it", {{"C", "many"}}, {"B", "A", "B", "A"}},
        {"only the middle one counts", {{"A", "0"}, {"C", "-2"}, {"B", "2"}}, {"B", "B", "B", "B"}},
    };
    for (const Case& c : cases) {
        metadata = c.counts;
        metadata["show_type"] = "2";
        AdsNetworksSystem system({Entry(1, "A", 3), Entry(2, "B", 2), Entry(3, "C", 1)});
        EXPECT_EQ(Serve(system, static_cast<int>(c.expected.size())), c.expected) << c.name;
    }
    // Skipping a network without turns is silent; only a request that gets no network at all is
    // logged.
    EXPECT_FALSE(log.Contains("couldn't find"));
}

TEST_F(MediationTest, CountedStackWithNothingToServeAnswersNone) {
    metadata = {{"show_type", "2"}, {"A", "0"}, {"B", "0"}};
    AdsNetworksSystem system({Entry(1, "A", 10), Entry(2, "B", 5)});
    // Refilling gives an empty stack again, so each request has to give up instead of refilling
    // for ever. The fail reports carry the empty name here, match no entry and add no log lines.
    EXPECT_EQ(Serve(system, 3, [](int, const std::string&) { return Outcome::Fail; }), Names(3, ""));
    EXPECT_EQ(log.Count("couldn't find ad type by id."), 3);

    // A single network, failing every time, keeps coming back rather than emptying the group.
    metadata = {{"show_type", "2"}};
    AdsNetworksSystem single({Entry(1, "A", 10)});
    // Without a count A has one turn per round. Each failure leaves the stack empty, and the next
    // request refills it.
    EXPECT_EQ(Serve(single, 3, [](int, const std::string&) { return Outcome::Fail; }), Names(3, "A"));
}

TEST_F(MediationTest, CountedStackFailDropsTheReportedNetworkOnly) {
    metadata = {{"show_type", "2"}, {"A", "2"}, {"B", "3"}};
    AdsNetworksSystem system({Entry(1, "A", 10), Entry(2, "B", 5)});
    EXPECT_EQ(system.NextAdNetworkForType(Interstitial).second, "B");
    // A report for A, below B in the stack: B keeps its turn and its count, A leaves this round.
    system.ReportAdNetworkFail(Interstitial, "A");
    // B was served once before, so two turns are left. A's two turns are gone for this round, so
    // the stack refills at once and B is served three more times.
    EXPECT_EQ(Serve(system, 5), (Names{"B", "B", "B", "B", "B"}));
    // Names the group does not list change nothing.
    system.ReportAdNetworkFail(Interstitial, "");
    system.ReportAdNetworkFail(Interstitial, "ironsource");
    // A is back after the refill and takes its two turns, as B's three were used up above. Then
    // the next round begins with B.
    EXPECT_EQ(Serve(system, 4), (Names{"A", "A", "B", "B"}));
}

TEST_F(MediationTest, ForcedStackServesTheLowestWeightUntilItFails) {
    metadata = {{"show_type", "3"}};
    struct Step {
        Outcome outcome;
        const char* expected;
    };
    // After each request the outcome is reported; the table reads: served, then reported.
    const std::vector<Step> steps = {
        {Outcome::None, "applovin_maxsdk"},    {Outcome::Success, "applovin_maxsdk"},
        {Outcome::Fail, "applovin_maxsdk"},    {Outcome::None, "unity_ads"},
        {Outcome::Success, "unity_ads"},       {Outcome::None, "applovin_maxsdk"},
        {Outcome::Fail, "applovin_maxsdk"},    {Outcome::Fail, "unity_ads"},
        {Outcome::None, "applovin_maxsdk"},
    };
    AdsNetworksSystem system({Entry(7, "unity_ads", 3), Entry(9, "applovin_maxsdk", 1)});
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string served = system.NextAdNetworkForType(Interstitial).second;
        EXPECT_EQ(served, steps[i].expected) << "request " << i;
        if (steps[i].outcome == Outcome::Success) {
            system.ReportAdNetworkSuccess(Interstitial, served);
        } else if (steps[i].outcome == Outcome::Fail) {
            system.ReportAdNetworkFail(Interstitial, served);
        }
    }

    // A failure of the network below the top leaves the top serving.
    AdsNetworksSystem other({Entry(7, "unity_ads", 3), Entry(9, "applovin_maxsdk", 1)});
    // Reported before any request was made. The entry below the top drops out, and a name the
    // group does not list has no effect.
    other.ReportAdNetworkFail(Interstitial, "unity_ads");
    other.ReportAdNetworkFail(Interstitial, "ironsource");
    EXPECT_EQ(other.NextAdNetworkForType(Interstitial).second, "applovin_maxsdk");
    // The other entry is already gone, so this failure empties the stack.
    other.ReportAdNetworkFail(Interstitial, "applovin_maxsdk");
    EXPECT_EQ(other.NextAdNetworkForType(Interstitial).second, "applovin_maxsdk") << "an emptied stack refills";
}

} // namespace
} // namespace nimbet
