#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/nimbet/RandomWeightedPicker.h"
#include "services/nimbet/config/Configuration.h"

namespace nimbet {

// Where the mediation reads the remote metadata ("show_type" and one count per network name):
// the library facade, unless a test has put its own table in Source.
struct AdsMetadata {
    // Test seam: answers a key's raw value (absent: no such key). Empty: the facade answers.
    static inline std::function<std::optional<std::string>(const std::string&)> Source;

    static bool HasKey(const std::string& key);
    // The value as a whole number; defaultValue when it is absent or is no whole number.
    static int GetInt(const std::string& key, int defaultValue);
};

// Decides which of an ad type's networks to try next, and how each outcome changes that.
class IAdsShowBehaviour {
public:
    virtual ~IAdsShowBehaviour() = default;
    virtual void Initialize(const std::vector<Config::AdsNetworkInfo>& networks) = 0;
    virtual void ReportNetworkSuccess(const Config::AdsNetworkInfo& network) = 0;
    virtual void ReportNetworkFail(const Config::AdsNetworkInfo& network) = 0;
    // Null when there is no network to give. The entry stays valid until the next call.
    virtual const Config::AdsNetworkInfo* Next() = 0;
};

// "show_type" 0 and any unknown value: each request draws a network in proportion to its weight.
class AdsShowBehaviourRandom : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<Config::AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const Config::AdsNetworkInfo&) override {}
    void ReportNetworkFail(const Config::AdsNetworkInfo&) override {}
    const Config::AdsNetworkInfo* Next() override;

private:
    std::vector<Config::AdsNetworkInfo> networks;
    RandomWeightedPicker<Config::AdsNetworkInfo> randomPicker;
};

// "show_type" 1: round robin from the highest weight down, whatever the outcomes.
class AdsShowBehaviourWeightIsPriority : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<Config::AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const Config::AdsNetworkInfo&) override {}
    void ReportNetworkFail(const Config::AdsNetworkInfo&) override {}
    const Config::AdsNetworkInfo* Next() override;

private:
    std::vector<Config::AdsNetworkInfo> networks;
    int currentIndex = 0;
};

// "show_type" 2: a stack with the lowest weight on top; the top network is served as many
// requests in a row as its metadata count says (1 without a count), then the next one; a
// failure drops the failed network at once.
class AdsShowBehaviourWeightIsPriorityAndSpecified : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<Config::AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const Config::AdsNetworkInfo&) override {}
    void ReportNetworkFail(const Config::AdsNetworkInfo& network) override;
    const Config::AdsNetworkInfo* Next() override;

private:
    void GenerateStackIfNeed();
    void StackUpdated();

    std::vector<Config::AdsNetworkInfo> networks;
    int currentNetworkLeft = 0;
    // Indices into networks; the back is the top.
    std::vector<size_t> networksStacks;
};

// "show_type" 3: a stack with the lowest weight on top, served until it fails; a success
// starts again from a full stack.
class AdsShowBehaviourWeightIsPriorityAndForce : public IAdsShowBehaviour {
public:
    void Initialize(const std::vector<Config::AdsNetworkInfo>& networks) override;
    void ReportNetworkSuccess(const Config::AdsNetworkInfo& network) override;
    void ReportNetworkFail(const Config::AdsNetworkInfo& network) override;
    const Config::AdsNetworkInfo* Next() override;

private:
    void GenerateStackIfNeed();

    std::vector<Config::AdsNetworkInfo> networks;
    // Indices into networks; the back is the top.
    std::vector<size_t> networksStacks;
};

struct AdsShowBehaviourFactory {
    // The behaviour the metadata's "show_type" names; the random one without it.
    static std::shared_ptr<IAdsShowBehaviour> Create();
};

} // namespace nimbet
