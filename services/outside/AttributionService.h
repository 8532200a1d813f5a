#pragma once
#include <string>
#include <utility>
#include <vector>

namespace shopfloor::services {

// One connection of the attribution service for an API key, as this build has it: it keeps what
// the game told it for tests and runs to read.
class AttributionInstance {
public:
    // The last opt-in (true) or opt-out (false); opted out until told.
    bool optedIn = false;
    std::vector<std::string> optedOutParams;
    std::string appStoreType;
    int connects = 0;
    // Every postback conversion value sent, with its coarse label.
    std::vector<std::pair<int, std::string>> conversionValues;

    void OptIn() { optedIn = true; }
    void OptOut() { optedIn = false; }
    void OptOutParams(const std::vector<std::string>& params) { optedOutParams = params; }
    void SetAppStoreType(std::string type) { appStoreType = std::move(type); }
    void Connect();
    void UpdatePostbackConversionValue(int value, const std::string& coarseLabel) {
        conversionValues.emplace_back(value, coarseLabel);
    }
};

// The attribution service: one instance per API key, made on first request.
class AttributionService {
public:
    static AttributionInstance* GetInstance(const std::string& apiKey);
    // The instance of a key, or null when none was requested.
    static AttributionInstance* Find(const std::string& apiKey);
    // Back to a fresh start of the application.
    static void Reset();
};

} // namespace shopfloor::services
