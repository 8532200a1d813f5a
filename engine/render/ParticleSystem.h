#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class MeshRenderer;

// A particle effect, simulated simply: particles are born at the emission rate at random points
// of the emission shape, live startLifetime seconds and do not move. Play and Stop act on the
// child systems too unless told otherwise.
class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f; // particles per second
    };
    struct ShapeModule {
        enum class Shape { Sphere, Box, MeshRenderer };
        Shape shapeType = Shape::Sphere;
        float radius = 1.0f;
        glm::vec3 scale{1.0f};
        Handle<engine::MeshRenderer> meshRenderer; // for Shape::MeshRenderer: inside its bounds
    };
    struct Particle {
        glm::vec3 position{0.0f};
        float age = 0.0f;
    };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    // Playing from Play until Stop, or until a system that does not loop has run its duration
    // and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    glm::vec3 SpawnPoint();

    bool playing_ = false;
    float time_ = 0.0f;
    float toEmit_ = 0.0f;
    std::vector<Particle> particles_;
    std::mt19937 random_{0x5eed};
};

} // namespace engine
