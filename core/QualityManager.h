#pragma once
#include "core/Singleton.h"

namespace shopfloor {

// Switches the engine's rendering quality for the settings' lower-resolution option.
class QualityManager : public Singleton<QualityManager> {
public:
    // The quality level used while the option is off.
    int DefaultQualityIndex = 1;

    // Level 0 when flag, else DefaultQualityIndex.
    void SetLowerResolution(bool flag);
};

} // namespace shopfloor
