#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// Kept so that scenes binding it still load; numbers in right-to-left text need nothing more.
class RtlChangePreserveNumbers : public engine::Behaviour {
public:
    void SetPreserveNumbersInChildren(bool value);
};

} // namespace shopfloor
