/*
 * Splits the flat list of configured ad networks into one group per ad type and answers which
 * network to try next. All grouping happens in the constructor; later calls find the group by type
 * id or name and pass the request or outcome on to its show behaviour, which holds the rotation
 * state. Lookups take the first match, and a type that no group has is logged and gets an empty
 * answer.
 */
#include "services/nimbet/AdsNetworksSystem.h"

#include <algorithm>

#include "services/nimbet/AdsShowBehaviour.h"
#include "services/nimbet/Logger.h"

namespace nimbet {

using Config::AdsNetworkInfo;

// Runs after the group's last network is added: the behaviours copy the list in Initialize, so an
// entry pushed to Networks later would not be served. A second run would append the names to
// CachedNetworks again.
void AdsNetworksGroup::FinalizeInitialization() {
    showBehaviour->Initialize(*Networks);
    for (const AdsNetworkInfo& network : *Networks) {
        CachedNetworks->push_back(SupportedAdsNetwork{network.Id, network.NetworkName});
    }
}

const AdsNetworkInfo* AdsNetworksGroup::Next() { return showBehaviour ? showBehaviour->Next() : nullptr; }

namespace {
const AdsNetworkInfo* FindByName(const std::vector<AdsNetworkInfo>& networks, const std::string& networkName) {
    const auto it = std::find_if(networks.begin(), networks.end(),
                                 [&](const AdsNetworkInfo& n) { return n.NetworkName == networkName; });
    // The pointer leads into the vector itself and holds only while that vector is not changed.
    return it == networks.end() ? nullptr : &*it;
}
} // namespace

void AdsNetworksGroup::ReportNetworkSuccess(const std::string& networkName) {
    // A name the group does not list (the empty name of a failed pick, say) changes nothing.
    if (const AdsNetworkInfo* network = FindByName(*Networks, networkName)) {
        // The entry comes from Networks while the behaviour keeps its own copy; this works because
        // the stacks match on NetworkName, not on the address.
        showBehaviour->ReportNetworkSuccess(*network);
    }
}

void AdsNetworksGroup::ReportNetworkFail(const std::string& networkName) {
    if (const AdsNetworkInfo* network = FindByName(*Networks, networkName)) {
        showBehaviour->ReportNetworkFail(*network);
    }
}

AdsNetworksSystem::AdsNetworksSystem(const std::vector<AdsNetworkInfo>& networks) {
    for (const AdsNetworkInfo& network : networks) {
        // Groups keep the order in which their type first appears: types 1, 2, 1 give two groups,
        // the first with two networks. The id decides, so the first network's TypeName names the
        // group.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const AdsNetworksGroup& g) { return g.TypeId == network.TypeId; });
        if (group == groups.end()) {
            AdsNetworksGroup created;
            created.TypeId = network.TypeId;
            created.TypeName = network.TypeName;
            created.Networks = std::make_shared<std::vector<AdsNetworkInfo>>();
            // Each group reads "show_type" again and gets its own behaviour.
            created.showBehaviour = AdsShowBehaviourFactory::Create();
            created.CachedNetworks = std::make_shared<std::vector<SupportedAdsNetwork>>();
            groups.push_back(std::move(created));
            // push_back may have moved the vector's storage, so the iterator is taken anew.
            group = std::prev(groups.end());
        }
        group->Networks->push_back(network);
    }
    // A separate pass, because a group's list is complete only when the whole configuration has
    // been read.
    for (AdsNetworksGroup& group : groups) {
        group.FinalizeInitialization();
    }
    allNetworks = networks;
    for (const AdsNetworksGroup& group : groups) {
        supportedAdsTypes.push_back(SupportedAdsType{group.TypeId, group.TypeName});
    }
    for (const AdsNetworkInfo& network : allNetworks) {
        // A network configured under several types is listed once, with the name of its first
        // entry: ids 5, 7, 5 give 5, 7.
        const bool listed = std::any_of(supportedAdsNetworks.begin(), supportedAdsNetworks.end(),
                                        [&](const SupportedAdsNetwork& s) { return s.NetworkId == network.Id; });
        if (!listed) {
            supportedAdsNetworks.push_back(SupportedAdsNetwork{network.Id, network.NetworkName});
        }
    }
}

std::pair<int, std::string> AdsNetworksSystem::NextAdNetworkForType(int adTypeId) {
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AdsNetworksGroup& g) { return g.TypeId == adTypeId; });
    // An unknown type and a group with nothing to give end in the same log line and answer.
    const AdsNetworkInfo* network = group == groups.end() ? nullptr : group->Next();
    if (!network) {
        Logger::Error("couldn't find ad type by id.");
        return {-1, ""};
    }
    // Copied out, since the behaviour's entry is only valid until its next call.
    return {network->Id, network->NetworkName};
}

std::pair<int, std::string> AdsNetworksSystem::NextAdNetworkForType(const std::string& adTypeName) {
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AdsNetworksGroup& g) { return g.TypeName == adTypeName; });
    if (group == groups.end()) {
        Logger::Error("couldn't find ad type by name: " + adTypeName);
        return {-1, ""};
    }
    // Type ids are unique among the groups, so the search by id comes back to this same group.
    return NextAdNetworkForType(group->TypeId);
}

std::optional<std::vector<SupportedAdsNetwork>> AdsNetworksSystem::GetSupportedAdsNetworksForType(
    const std::string& adTypeName) const {
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AdsNetworksGroup& g) { return g.TypeName == adTypeName; });
    if (group == groups.end()) {
        Logger::Error("couldn't find ad type by name: " + adTypeName);
        return std::nullopt;
    }
    // A copy in configuration order, which may differ from the order in which the behaviour
    // serves.
    return *group->CachedNetworks;
}

void AdsNetworksSystem::ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName) {
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AdsNetworksGroup& g) { return g.TypeName == adTypeName; });
    if (group == groups.end()) {
        Logger::Error("couldn't find ad type by name: " + adTypeName);
        return;
    }
    group->ReportNetworkSuccess(networkName);
}

void AdsNetworksSystem::ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName) {
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AdsNetworksGroup& g) { return g.TypeName == adTypeName; });
    if (group == groups.end()) {
        Logger::Error("couldn't find ad type by name: " + adTypeName);
        return;
    }
    group->ReportNetworkFail(networkName);
}

} // namespace nimbet
