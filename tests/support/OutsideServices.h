#pragma once
#include "services/AnalyticsManager.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "services/outside/AnalyticsService.h"
#include "services/outside/ConsentPlatform.h"

namespace shopfloor::testing {

// The outside-service stand-ins back to a fresh start, as a new run of the executable has them.
inline void ResetOutsideServices() {
    services::ConsentPlatform::Reset();
    services::AnalyticsService::Reset();
    services::AnalyticsManager::ResetPending();
    nimbet::Nimbet::Reset();
    nimbet::NimbetAdsManager::Reset();
}

} // namespace shopfloor::testing
