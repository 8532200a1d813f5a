#pragma once
#include "engine/content/Color.h"
#include "engine/core/Component.h"

namespace engine {

// The highlight drawn around a renderer's object while the component is enabled. Headless, its
// settings are the state tests read.
class Outline : public Behaviour {
public:
    enum class Mode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };

    Mode outlineMode = Mode::OutlineAll;
    Color outlineColor{1.0f, 1.0f, 1.0f, 1.0f};
    float outlineWidth = 2.0f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
