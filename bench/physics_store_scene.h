#pragma once
// The store scene shared by the physics benchmarks, built once through the engine's components
// and once as plain Bullet objects with the same shapes and poses.
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace physics_bench {

struct Shelf {
    glm::vec3 position;
    float yaw; // radians
    glm::vec3 size;
};

// 2,000 shelves 0.3 to 2 m wide and 1.8 m tall standing on a 40 m x 40 m floor.
inline std::vector<Shelf> StoreShelves(int count = 2000, unsigned seed = 42) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> side(-20.0f, 20.0f);
    std::uniform_real_distribution<float> width(0.3f, 2.0f);
    std::uniform_real_distribution<float> turn(0.0f, 3.14159265f);
    std::vector<Shelf> shelves;
    for (int i = 0; i < count; ++i) {
        const float x = side(rng);
        const float z = side(rng);
        const float w = width(rng);
        const float d = width(rng);
        shelves.push_back({{x, 0.9f, z}, turn(rng), {w, 1.8f, d}});
    }
    return shelves;
}

inline glm::quat Yaw(float radians) { return glm::angleAxis(radians, glm::vec3(0, 1, 0)); }

inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// Plain Bullet: a dynamics world with the store's boxes as static objects.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    void AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(pose);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(object));
    }
    btRigidBody* AddBody(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass) {
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0.4f, 0.5f); // as the engine's bodies
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    ~RawWorld() {
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
        for (auto& s : statics) {
            world.removeCollisionObject(s.get());
        }
    }
};

} // namespace physics_bench
