#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// A marker the washing station's price label carries; it has no behaviour of its own.
class WashingStationPriceLabel : public engine::Behaviour {};

} // namespace shopfloor
