#pragma once
#include <functional>
#include <memory>

#include "engine/render/Material.h"

namespace engine {

// A material's colour or named float moving to a value over a time, advanced every frame after
// the behaviours' Update with the scaled frame time. The material keeps the value reached when a
// tween is killed; onComplete runs when the last loop arrives. With loops above 1 (or -1 for ever)
// it runs again from the start, or back and forth with yoyo.
class MaterialTween {
public:
    using Ease = std::function<float(float)>;
    static float OutQuad(float t) { return t * (2.0f - t); }
    static float Linear(float t) { return t; }

    static std::shared_ptr<MaterialTween> TweenColor(std::shared_ptr<Material> material, const Color& to, float duration,
                                                     int propertyId = Material::BaseColorId(), Ease ease = OutQuad);
    static std::shared_ptr<MaterialTween> TweenFloat(std::shared_ptr<Material> material, int propertyId, float to,
                                                     float duration, Ease ease = OutQuad);
    // Stops every tween running on the material; returns how many.
    static int KillAll(const Material& material);
    static bool IsTweening(const Material& material);

    std::function<void()> onComplete;
    int loops = 1;
    bool yoyo = false;

    void Kill() { active_ = false; }
    bool active() const { return active_; }
    const Material* target() const { return material_.get(); }

    // Moves on by dt; false once done (the frame hook calls this).
    bool Advance(float dt);

private:
    std::shared_ptr<Material> material_;
    int property_ = 0;
    bool isColor_ = false;
    Color fromColor_, toColor_;
    float fromFloat_ = 0.0f, toFloat_ = 0.0f;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    int loopsDone_ = 0;
    Ease ease_;
    bool active_ = true;
};

} // namespace engine
