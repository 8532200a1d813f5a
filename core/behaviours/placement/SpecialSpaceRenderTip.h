#pragma once
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {
class MaterialTween;
class Renderer;
} // namespace engine

namespace shopfloor {

// The pulsing highlight of a special-space zone: the renderer's own material fades its alpha
// towards maxAlpha and back for as long as the highlight is on.
class SpecialSpaceRenderTip : public engine::Behaviour {
public:
    engine::Handle<engine::Renderer> renderer;
    float defaultAlpha = 0.0f;
    float maxAlpha = 1.0f;
    float duration = 1.0f;
    std::shared_ptr<engine::MaterialTween> tweener;

    void OnDestroy() override;

    void SetAnim(bool value);
    bool IsAnimating() const;
};

} // namespace shopfloor
