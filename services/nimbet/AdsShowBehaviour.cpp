#include "services/nimbet/AdsShowBehaviour.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetSettings.h"
#include "services/nimbet/WholeNumber.h"

namespace nimbet {

using Config::AdsNetworkInfo;

bool AdsMetadata::HasKey(const std::string& key) {
    if (Source) {
        return Source(key).has_value();
    }
    return Nimbet::HasMetadataKey(key);
}

int AdsMetadata::GetInt(const std::string& key, int defaultValue) {
    if (!Source) {
        return Nimbet::GetMetadataValue(key, defaultValue);
    }
    const std::optional<std::string> raw = Source(key);
    if (!raw) {
        return defaultValue;
    }
    return ParseWholeNumber<int>(*raw).value_or(defaultValue);
}

namespace {

// Highest weight first; equal weights keep their configuration order. A weight that is no
// number sorts last, so the order stays a strict one.
std::vector<AdsNetworkInfo> SortedByWeight(const std::vector<AdsNetworkInfo>& networks) {
    const auto key = [](const AdsNetworkInfo& n) {
        return std::isnan(n.Weight) ? -std::numeric_limits<double>::infinity() : n.Weight;
    };
    std::vector<AdsNetworkInfo> sorted = networks;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const AdsNetworkInfo& a, const AdsNetworkInfo& b) { return key(a) > key(b); });
    return sorted;
}

// Pushed highest weight first, so the lowest weight ends on top.
std::vector<size_t> FullStack(size_t count) {
    std::vector<size_t> stack(count);
    for (size_t i = 0; i < count; ++i) {
        stack[i] = i;
    }
    return stack;
}

// Drops the topmost stack entry of the reported network; false when the stack has none.
bool RemoveFromStack(std::vector<size_t>& stack, const std::vector<AdsNetworkInfo>& networks,
                     const AdsNetworkInfo& network) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (networks[*it].NetworkName == network.NetworkName) {
            stack.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

} // namespace

// --- 0: weighted random ---

void AdsShowBehaviourRandom::Initialize(const std::vector<AdsNetworkInfo>& list) {
    networks = list;
    randomPicker = RandomWeightedPicker<AdsNetworkInfo>(networks);
}

const AdsNetworkInfo* AdsShowBehaviourRandom::Next() { return randomPicker.Next(); }

// --- 1: round robin ---

void AdsShowBehaviourWeightIsPriority::Initialize(const std::vector<AdsNetworkInfo>& list) {
    networks = SortedByWeight(list);
    currentIndex = 0;
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriority::Next() {
    if (networks.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(networks.size());
    const AdsNetworkInfo* network = &networks[static_cast<size_t>(std::clamp(currentIndex, 0, count - 1))];
    ++currentIndex;
    if (currentIndex >= count) {
        currentIndex = 0;
    }
    return network;
}

// --- 2: counted stack ---

void AdsShowBehaviourWeightIsPriorityAndSpecified::Initialize(const std::vector<AdsNetworkInfo>& list) {
    networks = SortedByWeight(list);
    networksStacks.clear();
    GenerateStackIfNeed();
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::GenerateStackIfNeed() {
    if (networksStacks.empty()) {
        networksStacks = FullStack(networks.size());
        StackUpdated();
    }
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::StackUpdated() {
    if (networksStacks.empty()) {
        return;
    }
    const std::string& name = networks[networksStacks.back()].NetworkName;
    currentNetworkLeft = AdsMetadata::HasKey(name) ? AdsMetadata::GetInt(name, 0) : 1;
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriorityAndSpecified::Next() {
    if (networks.empty()) {
        return nullptr;
    }
    // Networks whose count is spent (or 0) are dropped until one has requests left. Once a
    // freshly filled stack has been gone through without one, no network of the group can be
    // served: the stack is refilled for the next request and this one gets none.
    bool fullPass = networksStacks.empty();
    GenerateStackIfNeed();
    while (currentNetworkLeft < 1) {
        networksStacks.pop_back();
        StackUpdated();
        if (networksStacks.empty()) {
            GenerateStackIfNeed();
            if (fullPass) {
                return nullptr;
            }
            fullPass = true;
        }
    }
    --currentNetworkLeft;
    return &networks[networksStacks.back()];
}

void AdsShowBehaviourWeightIsPriorityAndSpecified::ReportNetworkFail(const AdsNetworkInfo& network) {
    const bool wasTop = !networksStacks.empty() && networks[networksStacks.back()].NetworkName == network.NetworkName;
    if (!RemoveFromStack(networksStacks, networks, network)) {
        return;
    }
    // A network further down leaves the top and its count as they are.
    if (wasTop) {
        StackUpdated();
    }
    GenerateStackIfNeed();
}

// --- 3: forced stack ---

void AdsShowBehaviourWeightIsPriorityAndForce::Initialize(const std::vector<AdsNetworkInfo>& list) {
    networks = SortedByWeight(list);
    networksStacks.clear();
    GenerateStackIfNeed();
}

void AdsShowBehaviourWeightIsPriorityAndForce::GenerateStackIfNeed() {
    if (networksStacks.empty()) {
        networksStacks = FullStack(networks.size());
    }
}

const AdsNetworkInfo* AdsShowBehaviourWeightIsPriorityAndForce::Next() {
    GenerateStackIfNeed();
    if (networksStacks.empty()) {
        return nullptr;
    }
    return &networks[networksStacks.back()];
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkSuccess(const AdsNetworkInfo&) {
    networksStacks = FullStack(networks.size());
}

void AdsShowBehaviourWeightIsPriorityAndForce::ReportNetworkFail(const AdsNetworkInfo& network) {
    RemoveFromStack(networksStacks, networks, network);
    GenerateStackIfNeed();
}

// --- factory ---

std::shared_ptr<IAdsShowBehaviour> AdsShowBehaviourFactory::Create() {
    const int showType = AdsMetadata::HasKey(NimbetSettings::AdsBehaviourKey)
                             ? AdsMetadata::GetInt(NimbetSettings::AdsBehaviourKey, 0)
                             : 0;
    switch (showType) {
    case 1:
        return std::make_shared<AdsShowBehaviourWeightIsPriority>();
    case 2:
        return std::make_shared<AdsShowBehaviourWeightIsPriorityAndSpecified>();
    case 3:
        return std::make_shared<AdsShowBehaviourWeightIsPriorityAndForce>();
    default:
        return std::make_shared<AdsShowBehaviourRandom>();
    }
}

} // namespace nimbet
