/*
 * Runs material tweens from a service of the current world, which hooks itself into the Update
 * phase when first asked for. TweenColor and TweenFloat take the start value from the material and
 * hand the new tween to that runner. Each frame the runner advances the active tweens, calls
 * onComplete for those that finish, and then drops the inactive ones. KillAll and IsTweening
 * search the same list by the material's address.
 */
#include "engine/render/MaterialTween.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {

class MaterialTweenRunner : public WorldService {
public:
    // The hook's lambda holds a reference to this runner, so the hook must go before the runner
    // does.
    ~MaterialTweenRunner() override {
        if (world_ && hook_ != 0) {
            world_->RemoveHook(hook_);
        }
    }
    static MaterialTweenRunner& Of(World& world) {
        MaterialTweenRunner& runner = world.Service<MaterialTweenRunner>();
        // A null world_ marks a runner not yet hooked; without this test every call would add
        // another hook and tweens would advance several times a frame.
        if (!runner.world_) {
            runner.world_ = &world;
            runner.hook_ = world.AddHook(FramePhase::Update, [&runner] { runner.AdvanceAll(Time::deltaTime); });
        }
        return runner;
    }
    void Add(std::shared_ptr<MaterialTween> tween) { tweens_.push_back(std::move(tween)); }
    std::vector<std::shared_ptr<MaterialTween>>& tweens() { return tweens_; }

private:
    void AdvanceAll(float dt) {
        // Copy: an onComplete may start or kill tweens.
        const std::vector<std::shared_ptr<MaterialTween>> list = tweens_;
        for (const auto& t : list) {
            // An earlier onComplete in this loop may have killed t, so active() is tested at its
            // turn. Tweens started by a callback are not in the copy and first advance on the next
            // frame.
            if (t->active() && !t->Advance(dt) && t->onComplete) {
                t->onComplete();
            }
        }
        // Kill merely clears a flag; the list lets go of killed and finished tweens here.
        std::erase_if(tweens_, [](const auto& t) { return !t->active(); });
    }
    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<std::shared_ptr<MaterialTween>> tweens_;
};

// t is not clamped, so an ease that overshoots 1 carries the colour past b.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

std::shared_ptr<MaterialTween> MaterialTween::TweenColor(std::shared_ptr<Material> material, const Color& to,
                                                         float duration, int propertyId, Ease ease) {
    if (!material) {
        Log::Warning("Material tween: no material");
        return nullptr;
    }
    auto t = std::make_shared<MaterialTween>();
    t->isColor_ = true;
    t->property_ = propertyId;
    // Must be read before material is moved away below. A property the material lacks starts from
    // clear black.
    t->fromColor_ = material->GetColor(propertyId);
    t->toColor_ = to;
    t->material_ = std::move(material);
    t->duration_ = duration;
    // Calling an empty std::function throws, so an empty ease becomes Linear.
    t->ease_ = ease ? std::move(ease) : Ease(Linear);
    MaterialTweenRunner::Of(World::Current()).Add(t);
    return t;
}

std::shared_ptr<MaterialTween> MaterialTween::TweenFloat(std::shared_ptr<Material> material, int propertyId, float to,
                                                         float duration, Ease ease) {
    if (!material) {
        Log::Warning("Material tween: no material");
        return nullptr;
    }
    auto t = std::make_shared<MaterialTween>();
    t->property_ = propertyId;
    t->fromFloat_ = material->GetFloat(propertyId);
    t->toFloat_ = to;
    t->material_ = std::move(material);
    t->duration_ = duration;
    t->ease_ = ease ? std::move(ease) : Ease(Linear);
    MaterialTweenRunner::Of(World::Current()).Add(t);
    return t;
}

int MaterialTween::KillAll(const Material& material) {
    World* world = World::CurrentOrNull();
    if (!world) {
        return 0;
    }
    int count = 0;
    for (const auto& t : MaterialTweenRunner::Of(*world).tweens()) {
        if (t->active() && t->target() == &material) {
            t->Kill();
            ++count;
        }
    }
    return count;
}

bool MaterialTween::IsTweening(const Material& material) {
    World* world = World::CurrentOrNull();
    if (!world) {
        return false;
    }
    const auto& list = MaterialTweenRunner::Of(*world).tweens();
    return std::any_of(list.begin(), list.end(), [&](const auto& t) { return t->active() && t->target() == &material; });
}

bool MaterialTween::Advance(float dt) {
    elapsed_ += dt;
    while (true) {
        const float u = duration_ > 0.0f ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
        // Odd loops of a yoyo run backwards.
        const bool backwards = yoyo && loopsDone_ % 2 == 1;
        // The ease is skipped at the end, so a loop arrives exactly at its end value whatever the
        // ease returns for 1.
        const float e = u >= 1.0f ? 1.0f : ease_(u);
        const float at = backwards ? 1.0f - e : e;
        if (isColor_) {
            material_->MaterialProperties::SetColor(property_, Mix(fromColor_, toColor_, at));
        } else {
            material_->SetFloat(property_, fromFloat_ + (toFloat_ - fromFloat_) * at);
        }
        if (u < 1.0f) {
            return true;
        }
        ++loopsDone_;
        // A negative loops runs until killed. A yoyo with two loops ends back at the start value.
        if (loops >= 0 && loopsDone_ >= loops) {
            active_ = false;
            return false;
        }
        elapsed_ = duration_ > 0.0f ? elapsed_ - duration_ : 0.0f;
        if (duration_ <= 0.0f) {
            return true; // a zero-length loop for ever: one loop a frame
        }
    }
}

} // namespace engine
