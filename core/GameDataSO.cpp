/*
 * Registers the working-day asset and its two float fields with the engine, and holds its validity
 * check.
 */
#include "core/GameDataSO.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterDataAsset<GameDataSO>("GameDataSO")
                              .Field("_dayStartTime", &GameDataSO::_dayStartTime)
                              .Field("_dayEndTime", &GameDataSO::_dayEndTime);
} // namespace

// Equal times count as invalid.
bool GameDataSO::IsValid() const { return _dayEndTime > _dayStartTime; }

} // namespace shopfloor
