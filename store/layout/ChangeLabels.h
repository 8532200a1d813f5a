#pragma once
#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The cash view on the counter: the cash received, the change due and the change being given,
// the last in red while it falls short of the change due and in green once the
// counter would take it (more than due is accepted, so it is green too).
class ChangeLabels : public engine::Behaviour {
public:
    static constexpr float Tolerance = 0.001f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> Received;
    engine::Handle<engine::ui::Text> Change;
    engine::Handle<engine::ui::Text> Giving;
    engine::Color wrongColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color okColor{0.0f, 1.0f, 0.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    float requiredChange = 0.0f;

    // ---- Operations -------------------------------------------------------------------------
    void SetReceivedAndChange(float received, float change);
    void UpdateGiving(float value);
};

} // namespace shopfloor
