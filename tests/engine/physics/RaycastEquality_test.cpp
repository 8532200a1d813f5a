// Our ray casts against Bullet's own rayTest on the same random scene: same colliders hit at the
// same distances.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "PhysicsFixtures.h"

using namespace engine;

namespace {

TEST(RaycastEqualityTest, HitsMatchBulletsOwnRayTest) {
    World world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld raw(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Collider*> colliders;

    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto range = [&](float a, float b) { return a + (b - a) * unit(rng); };
    // One draw per statement: the order in which a call's arguments are evaluated is left to the
    // compiler (GCC and clang differ), and the scene and rays must not depend on it.
    auto vec = [&](glm::vec2 x, glm::vec2 y, glm::vec2 z) {
        glm::vec3 v;
        v.x = range(x[0], x[1]);
        v.y = range(y[0], y[1]);
        v.z = range(z[0], z[1]);
        return v;
    };
    auto turn = [&] {
        glm::quat q;
        q.w = range(-1, 1);
        q.x = range(-1, 1);
        q.y = range(-1, 1);
        q.z = range(-1, 1);
        return glm::normalize(q);
    };
    for (int i = 0; i < 600; ++i) {
        const glm::vec3 pos = vec({-10, 10}, {0, 3}, {-10, 10});
        const glm::quat rot = turn();
        GameObject* go = world.CreateGameObject("C" + std::to_string(i));
        go->transform()->SetPositionAndRotation(pos, rot);
        std::unique_ptr<btCollisionShape> shape;
        const int kind = i % 6;
        if (kind < 4) {
            const glm::vec3 size = vec({0.3f, 2}, {0.3f, 2}, {0.3f, 2});
            go->AddComponent<BoxCollider>()->SetSize(size);
            shape = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
        } else if (kind == 4) {
            const float r = range(0.2f, 1);
            go->AddComponent<SphereCollider>()->SetRadius(r);
            shape = std::make_unique<btSphereShape>(r);
        } else {
            const float r = range(0.2f, 0.6f);
            const float h = range(2 * r, 3);
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(r);
            c->SetHeight(h);
            shape = std::make_unique<btCapsuleShape>(r, h - 2 * r);
        }
        colliders.push_back(go->GetComponent<Collider>());
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(btTransform(btQuaternion(rot.x, rot.y, rot.z, rot.w), btVector3(pos.x, pos.y, pos.z)));
        object->setUserIndex(i);
        raw.addCollisionObject(object.get());
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(object));
    }

    // Bullet rounds box edges by its collision margin and its convex cast is approximate to about
    // that margin; our tests are exact. Hits must agree up to that.
    const float margin = 0.04f;
    auto inEdgeZone = [&](const RaycastHit& h) {
        if (h.collider->kind() != Collider::Kind::Box) {
            return false;
        }
        const glm::vec3 half = static_cast<BoxCollider*>(h.collider)->size() * 0.5f;
        const glm::vec3 local = h.collider->transform()->InverseTransformPoint(h.point);
        int nearFaces = 0;
        for (int k = 0; k < 3; ++k) {
            nearFaces += std::abs(std::abs(local[k]) - half[k]) < margin + 1e-3f;
        }
        return nearFaces >= 2;
    };
    int compared = 0;
    int hits = 0;
    int edgeCases = 0;
    for (int i = 0; i < 3000; ++i) {
        const glm::vec3 from = vec({-11, 11}, {-0.5f, 3.5f}, {-11, 11});
        const glm::vec3 dir = glm::normalize(vec({-1, 1}, {-0.5f, 0.5f}, {-1, 1}));
        if (!Physics::OverlapSphere(from, margin).empty()) {
            continue; // rays from inside a collider are left out by design
        }
        const float length = 3.0f;
        const glm::vec3 to = from + dir * length;
        btCollisionWorld::ClosestRayResultCallback cb(btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z));
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; // Bullet's more precise cast
        raw.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        RaycastHit hit;
        const bool ours = Physics::Raycast(from, dir, hit, length, Physics::AllLayers);
        Collider* theirs = cb.hasHit() ? colliders[static_cast<size_t>(cb.m_collisionObject->getUserIndex())] : nullptr;
        const float theirDistance = cb.m_closestHitFraction * length;
        ++compared;
        if (!ours && !theirs) {
            continue;
        }
        const glm::vec3 theirPoint = from + dir * theirDistance;
        auto near = [&](Collider* c, const glm::vec3& p) {
            for (Collider* o : Physics::OverlapSphere(p, margin)) {
                if (o == c) {
                    return true;
                }
            }
            return false;
        };
        if (ours && theirs == hit.collider) {
            ++hits;
            if (std::abs(hit.distance - theirDistance) <= margin) {
                continue;
            }
            // Only by an edge: Bullet's rounded box lies inside ours, so a ray grazing the rounding
            // can run on past the margin before it meets it, and still meets it within the margin
            // of the box.
            EXPECT_TRUE(inEdgeZone(hit)) << "ray " << i << ": " << hit.distance << " vs " << theirDistance;
            EXPECT_GT(theirDistance, hit.distance) << "ray " << i;
            EXPECT_TRUE(near(theirs, theirPoint)) << "ray " << i;
            ++edgeCases;
            continue;
        }
        // Any other answer comes from Bullet's rounding: either we hit a sharp box edge that
        // Bullet's rounded box misses, or Bullet's cast stops within its margin of a collider that
        // the ray passes just by.
        if (ours) {
            EXPECT_TRUE(inEdgeZone(hit) || (theirs && near(hit.collider, theirPoint))) << "ray " << i;
        }
        if (theirs) {
            EXPECT_TRUE(near(theirs, theirPoint)) << "ray " << i;
            EXPECT_TRUE(!ours || hit.distance <= theirDistance + margin) << "ray " << i;
        }
        ++edgeCases;
    }
    EXPECT_LT(edgeCases * 20, hits) << "edge grazes should be rare";
    EXPECT_GT(compared, 1500);
    EXPECT_GT(hits, 300);
    for (auto& o : objects) {
        raw.removeCollisionObject(o.get());
    }
}

} // namespace
