#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

class ProgressBar;

// The long-press bar: its own object is shown only while a long press runs.
class HoldControl : public engine::Behaviour {
public:
    engine::Handle<ProgressBar> progress;

    // Shows the bar, empty.
    void StartHold();
    // The press progress, 0 to 1.
    void UpdateVal(float value);
    void EndHold();
    // True while the control's object is active in the hierarchy.
    bool IsVisible() const;
};

} // namespace shopfloor
