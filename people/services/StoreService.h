#pragma once
#include <string>
#include <vector>

#include "core/GameTimeSpan.h"
#include "engine/content/DataAsset.h"

namespace engine {
struct Sprite;
}

namespace shopfloor {

enum class StoreServiceType { Instant = 0, TimeBasedService = 1, Permanent = 2 };

// The currency of a price.
enum class PriceType { Money = 0, Premium = 1 };

class StoreServiceView;

// An extra button of a service's list entry; no service authors one yet.
class StoreServiceContextAction : public engine::DataAsset {
public:
    std::string ActionKey;

    virtual void HandleAction() = 0;
};

// Something the player buys on the computer's services page or from a waiting candidate.
class StoreService : public engine::DataAsset {
public:
    StoreService();
    ~StoreService() override;
    // False once the asset is gone (content unloaded before the world that referenced it).
    static bool IsLive(const StoreService* service);

    std::string ServiceID;
    std::string NameKey;
    std::string DescriptionKey;
    std::string DoneKey;
    engine::Sprite* Icon = nullptr;
    shopfloor::PriceType PriceType = shopfloor::PriceType::Money;
    int Price = 0;
    int RequiredStoreLevel = 0;
    StoreServiceType ServiceType = StoreServiceType::Instant;
    // Also the length of a Permanent service's record.
    GameTimeSpan TimeBasedServiceDuration{7, 0.0f};
    StoreServiceContextAction* ContextAction = nullptr;
    bool VisibleInServicesList = true;
    int DisplayOrder = 0;
    // The list entries showing this service; each adds and removes itself.
    std::vector<StoreServiceView*> Views;

    virtual bool CanRun() = 0;
    virtual void StartService() = 0;
    virtual void StopService() = 0;
    virtual void PlayUnlockSequence() = 0;
    virtual int GetPrice() = 0;
    virtual void Init();
    virtual void Connect();
    virtual void Disconnect();
    // The saved currency covers GetPrice(); false (with a log line) for an unknown price type.
    virtual bool CanAfford();
    // The type this kind of service can run as; a service authored otherwise is refused at start-up.
    virtual bool SupportsServiceType(StoreServiceType type) const;

    void ReportBuy();
    // Takes GetPrice() in the service's currency; without save the change rides with the next save.
    void ConsumePriceCurrency(bool save = true);
    bool HasRequiredStoreLevel() const;
    std::string GetPriceMark() const;
    bool HasKnownPriceType() const;
};

const char* ToString(StoreServiceType type);

} // namespace shopfloor
