/*
 * Simulates particles in Tick: it ages them, removes the expired, then emits new ones, carrying
 * fractions of a particle over in toEmit_. OnEnable joins the world's ticker and renderer registry
 * and may start playing; OnDisable leaves both. Play, Stop and Clear apply a small function
 * through ForEach, to this system alone or to those found in its object's hierarchy.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ComponentTicker.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        f(*system);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        // Playing a system that already plays changes nothing; otherwise its clock restarts, while
        // particles still alive are kept.
        if (!s.playing_) {
            s.playing_ = true;
            s.time_ = 0.0f;
            s.toEmit_ = 0.0f;
        }
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& s) {
        s.playing_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) {
            s.particles_.clear();
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const { return playing_ && emission.enabled && (main.loop || time_ < main.duration); }

glm::vec3 ParticleSystem::SpawnPoint() {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const glm::vec3 r(unit(random_), unit(random_), unit(random_));
    switch (shape.shapeType) {
    case ShapeModule::Shape::MeshRenderer:
        if (const MeshRenderer* renderer = shape.meshRenderer.Get()) {
            const Bounds b = renderer->bounds();
            return b.center + r * b.extents;
        }
        return transform()->position();
    case ShapeModule::Shape::Box:
        // r spans -1 to 1 and is halved, so scale is the full edge length: a scale of 2 reaches
        // from -1 to 1 before the transform applies.
        return transform()->TransformPoint(r * 0.5f * shape.scale);
    case ShapeModule::Shape::Sphere:
        break;
    }
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Points in the cube's corners are pulled onto the sphere's surface: (0.9, 0.9, 0.9) has
    // length 1.56 and becomes about (0.58, 0.58, 0.58).
    const glm::vec3 inside = length > 1.0f ? r / length : r;
    return transform()->position() + inside * shape.radius;
}

void ParticleSystem::Tick(float dt) {
    // Ageing comes before the playing test, so particles of a stopped system still die out, and
    // before emission, so new ones start at age 0.
    for (Particle& p : particles_) {
        p.age += dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= main.startLifetime; });
    if (!playing_) {
        return;
    }
    if (isEmitting()) {
        // A system that does not loop emits just for the part of the step inside its duration: at
        // time 4.9 of 5, a dt of 0.3 counts as 0.1.
        const float emitting = main.loop ? dt : std::max(0.0f, std::min(dt, main.duration - time_));
        toEmit_ += emission.rateOverTime * emitting;
        // A little slack so that rate × time adding up to a whole number in floats gives that many.
        while (toEmit_ >= 1.0f - 1e-4f) {
            // Taken off even when the system is full, so births beyond maxParticles are dropped
            // and do not burst out later.
            toEmit_ -= 1.0f;
            if (static_cast<int>(particles_.size()) < main.maxParticles) {
                particles_.push_back({SpawnPoint(), 0.0f});
            }
        }
    }
    time_ += dt;
    if (!main.loop && time_ >= main.duration && particles_.empty()) {
        playing_ = false;
    }
}

void ParticleSystem::OnEnable() {
    ComponentTicker<ParticleSystem>::Of(*gameObject()->world()).Add(this);
    RendererRegistry::Of(*gameObject()->world()).Add(this);
    if (main.playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    ComponentTicker<ParticleSystem>::Of(*gameObject()->world()).Remove(this);
    if (RendererRegistry* registry = RendererRegistry::Find(*gameObject()->world())) {
        registry->Remove(this);
    }
}

} // namespace engine
