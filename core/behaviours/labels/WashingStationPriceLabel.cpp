/*
 * Registers the marker component under its name so that content can attach it.
 */
#include "core/behaviours/labels/WashingStationPriceLabel.h"

#include "engine/content/Registration.h"

namespace shopfloor {
namespace {
const auto reg = engine::RegisterComponent<WashingStationPriceLabel>("WashingStationPriceLabel");
} // namespace
} // namespace shopfloor
