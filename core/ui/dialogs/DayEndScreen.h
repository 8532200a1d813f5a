#pragma once
#include "core/ui/BaseUIScreen.h"

namespace shopfloor {

// The end-of-day screen: a plain screen with its own type, shown as the overlapping screen.
class DayEndScreen : public BaseUIScreen {};

} // namespace shopfloor
