/*
 * Holds what the store services share: their authored fields, the price and level checks, the
 * payment and a record of which service objects still exist. Concrete services supply the price
 * and the start and stop behaviour, and the checks here call back into their GetPrice. A purchase
 * asks CanAfford before ConsumePriceCurrency, since the payment does not look at the balance. The
 * registrations run during static initialization, before any asset can be read by these names.
 */
#include "people/services/StoreService.h"

#include <unordered_set>

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "services/AnalyticsManager.h"

namespace shopfloor {

namespace {
// The strings are the names used in authored content, so renaming one breaks the assets that hold
// it.
const bool serviceTypes = engine::RegisterEnum<StoreServiceType>(
    "StoreServiceType", {{"Instant", StoreServiceType::Instant},
                         {"TimeBasedService", StoreServiceType::TimeBasedService},
                         {"Permanent", StoreServiceType::Permanent}});
const bool priceTypes =
    engine::RegisterEnum<PriceType>("PriceType", {{"Money", PriceType::Money}, {"Premium", PriceType::Premium}});
// A length of game time, authored as {"Day": 7, "DayTime": 0}.
const auto timeSpan = engine::RegisterRecord<GameTimeSpan>("GameTimeSpan")
                          .Field("Day", &GameTimeSpan::Day)
                          .Field("DayTime", &GameTimeSpan::DayTime);
const auto contextAction = engine::RegisterDataAsset<StoreServiceContextAction>("StoreServiceContextAction")
                               .Field("ActionKey", &StoreServiceContextAction::ActionKey);
// Views is left out because it is filled at run time by the list entries.
const auto registration = engine::RegisterDataAsset<StoreService>("StoreService")
                              .Field("ServiceID", &StoreService::ServiceID)
                              .Field("NameKey", &StoreService::NameKey)
                              .Field("DescriptionKey", &StoreService::DescriptionKey)
                              .Field("DoneKey", &StoreService::DoneKey)
                              .Field("Icon", &StoreService::Icon)
                              .Field("PriceType", &StoreService::PriceType)
                              .Field("Price", &StoreService::Price)
                              .Field("RequiredStoreLevel", &StoreService::RequiredStoreLevel)
                              .Field("ServiceType", &StoreService::ServiceType)
                              .Field("TimeBasedServiceDuration", &StoreService::TimeBasedServiceDuration)
                              .Field("ContextAction", &StoreService::ContextAction)
                              .Field("VisibleInServicesList", &StoreService::VisibleInServicesList)
                              .Field("DisplayOrder", &StoreService::DisplayOrder);

void ReportUnknownPriceType(const StoreService& service, const char* what) {
    engine::Log::Error("StoreService " + service.ServiceID + ": unknown price type " +
                       std::to_string(static_cast<int>(service.PriceType)) + "; " + what + " refused");
}
// Never destroyed: assets may outlive static destruction.
std::unordered_set<const StoreService*>& LiveServices() {
    // Built on first use, so a service constructed during another file's static initialization
    // still finds the set ready.
    static auto* live = new std::unordered_set<const StoreService*>();
    return *live;
}
} // namespace

// Each service enters itself here and leaves in the destructor, which is what IsLive relies on.
StoreService::StoreService() { LiveServices().insert(this); }

StoreService::~StoreService() { LiveServices().erase(this); }

// Compares the address only and never reads through the pointer, so it may be asked about a
// service that has been destroyed. Null gives false.
bool StoreService::IsLive(const StoreService* service) { return service && LiveServices().count(service) > 0; }

const char* ToString(StoreServiceType type) {
    switch (type) {
    case StoreServiceType::Instant: return "Instant";
    case StoreServiceType::TimeBasedService: return "TimeBasedService";
    case StoreServiceType::Permanent: return "Permanent";
    }
    // Reached by a number cast to the enum that matches none of its values.
    return "unknown";
}

// Drops view pointers left from earlier use, so list entries have to add themselves after this
// call.
void StoreService::Init() { Views.clear(); }

void StoreService::Connect() {}

void StoreService::Disconnect() {}

// Accepts every type by default; a service that makes sense only as one type overrides it.
bool StoreService::SupportsServiceType(StoreServiceType) const { return true; }

bool StoreService::HasKnownPriceType() const {
    // The namespace is spelled out because the member PriceType hides the enum of the same name
    // inside the class.
    return PriceType == shopfloor::PriceType::Money || PriceType == shopfloor::PriceType::Premium;
}

// Changes nothing, and an exact balance is enough: at a price of 50, 50.0 dollars pass and 49.5 do
// not. Dollars are stored as a float, hence the cast, while premium is compared without one.
bool StoreService::CanAfford() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("StoreService " + ServiceID + ": no DataSaver to read the money");
        return false;
    }
    switch (PriceType) {
    case shopfloor::PriceType::Premium: return saver->GetPremium() >= GetPrice();
    case shopfloor::PriceType::Money: return saver->GetDollars() >= static_cast<float>(GetPrice());
    }
    ReportUnknownPriceType(*this, "the price check");
    return false;
}

// Returns nothing, so a payment refused for a missing GameManager or an unknown price type shows
// only in the log.
void StoreService::ConsumePriceCurrency(bool save) {
    GameManager* game = GameManager::Instance();
    if (!game) {
        engine::Log::Error("StoreService " + ServiceID + ": no GameManager to take the price");
        return;
    }
    switch (PriceType) {
    case shopfloor::PriceType::Premium: game->DecreasePremium(GetPrice(), save); return;
    case shopfloor::PriceType::Money: game->DecreaseDollars(static_cast<float>(GetPrice()), save); return;
    }
    ReportUnknownPriceType(*this, "the payment");
}

// The required level itself counts as reached. Without a saver the service stays locked.
bool StoreService::HasRequiredStoreLevel() const {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("StoreService " + ServiceID + ": no DataSaver to read the store level");
        return false;
    }
    return saver->GetStoreLevel() >= RequiredStoreLevel;
}

// Inline sprite tags for text that supports them; the indices must match the order of the currency
// icons in the text's sprite set.
std::string StoreService::GetPriceMark() const {
    switch (PriceType) {
    case shopfloor::PriceType::Money: return "<sprite=0>";
    case shopfloor::PriceType::Premium: return "<sprite=1>";
    }
    return "";
}

void StoreService::ReportBuy() { services::AnalyticsManager::ReportServiceBuy(ServiceID); }

} // namespace shopfloor
