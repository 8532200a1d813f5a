#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/nimbet/config/Configuration.h"

namespace nimbet {

class IAdsShowBehaviour;

struct SupportedAdsType {
    int TypeId = 0;
    std::string TypeName;
};

// One ad network of an ad type in the remote configuration.
struct SupportedAdsNetwork {
    int NetworkId = 0;
    std::string NetworkName;
};

// The configuration's networks of one ad type, with the behaviour that orders them.
struct AdsNetworksGroup {
    int TypeId = 0;
    std::string TypeName;
    std::shared_ptr<std::vector<Config::AdsNetworkInfo>> Networks;
    std::shared_ptr<IAdsShowBehaviour> showBehaviour;
    std::shared_ptr<std::vector<SupportedAdsNetwork>> CachedNetworks;

    void FinalizeInitialization();
    // Null when the behaviour has no network to give.
    const Config::AdsNetworkInfo* Next();
    void ReportNetworkSuccess(const std::string& networkName);
    void ReportNetworkFail(const std::string& networkName);
};

// The mediation: which network to try next for an ad type, and how each outcome changes that.
class AdsNetworksSystem {
public:
    explicit AdsNetworksSystem(const std::vector<Config::AdsNetworkInfo>& networks);

    const std::vector<SupportedAdsType>& SupportedAdsTypes() const { return supportedAdsTypes; }
    const std::vector<SupportedAdsNetwork>& SupportedAdsNetworks() const { return supportedAdsNetworks; }

    // (-1, "") when no network can be picked.
    std::pair<int, std::string> NextAdNetworkForType(int adTypeId);
    std::pair<int, std::string> NextAdNetworkForType(const std::string& adTypeName);
    // Absent when no group has that type.
    std::optional<std::vector<SupportedAdsNetwork>> GetSupportedAdsNetworksForType(const std::string& adTypeName) const;
    void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
    void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);

private:
    std::vector<AdsNetworksGroup> groups;
    std::vector<Config::AdsNetworkInfo> allNetworks;
    std::vector<SupportedAdsType> supportedAdsTypes;
    std::vector<SupportedAdsNetwork> supportedAdsNetworks;
};

} // namespace nimbet
