// Ray casts and overlap tests: Bullet's broadphase finds the candidates, exact tests in each
// shape's own frame decide (meshes fall back to Bullet's narrow phase).
#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/detail/SceneImpl.h"

namespace engine::physics_detail {
namespace {

// Rays are cut to this length, so an infinite maxDistance still gives finite end points.
constexpr float MaxRayLength = 1.0e6f;

// The range is checked before the shift, since shifting a 32-bit value by a negative count or by
// 32 and more is undefined. Layer 3 needs bit 0x8 in the mask.
bool LayerIn(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

// Reads the collider as it is at the query, not at the last sync, so one that is being destroyed
// drops out at once.
bool Considered(const ColliderEntry& e, uint32_t mask, bool triggers) {
    const Collider& c = *e.collider;
    return !c.IsDestroying() && (triggers || !c.isTrigger()) && LayerIn(mask, c.gameObject()->layer());
}

// Slab test against a box centred on the origin; no hit when the ray starts inside.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, float maxT, float& t, btVector3& n) {
    // The ray is inside the box from its latest entry to its earliest exit over the three axes.
    // With half extents 1, origin (-3, 0, 0) and direction (1, 0, 0), x gives t1 = 2 and t2 = 4
    // while y and z set no bounds, so t = 2 and the normal is (-1, 0, 0).
    float enter = -std::numeric_limits<float>::infinity();
    float exit = maxT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it misses when it starts outside
        // them and is not limited by this axis when it starts between them. Dividing by d[i] here
        // could give infinities or NaN.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h[i]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv;
        float t2 = (h[i] - o[i]) * inv;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) {
            return false;
        }
    }
    // A negative entry means the ray starts inside the box or has the whole box behind it. axis is
    // still -1 when all three axes were skipped as parallel.
    if (axis < 0 || enter < 0.0f) {
        return false;
    }
    t = enter;
    n.setValue(0, 0, 0);
    // The face entered looks back at the ray, so its normal is opposed to the direction on that
    // axis.
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// Against a sphere centred on c.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxT, float& t,
               btVector3& n) {
    // The direction is of unit length, which leaves t * t + 2 * b * t + cc = 0 to solve. For a
    // sphere of radius 1 whose centre is 5 straight ahead, b = -5, cc = 24 and disc = 1, so the
    // nearer root is 5 - 1 = 4.
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float cc = m.length2() - r * r;
    // The first test is a start inside or on the sphere, the second a start outside it and heading
    // away.
    if (cc <= 0.0f || b > 0.0f) {
        return false;
    }
    const float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    const float hit = -b - std::sqrt(disc);
    if (hit < 0.0f || hit > maxT) {
        return false;
    }
    t = hit;
    n = (m + d * hit) / r;
    return true;
}

// Height of the point on the capsule's inner segment that is nearest to p.
float SegmentParameter(const btVector3& p, float halfSegment) {
    return std::clamp(p.y(), -halfSegment, halfSegment);
}

// Against a capsule around the local Y axis.
bool RayCapsule(const btVector3& o, const btVector3& d, float r, float hs, float maxT, float& t, btVector3& n) {
    // A start inside has to be ruled out for the whole capsule at once: from its middle, a ray
    // along Y would otherwise hit an end sphere from within.
    if ((o - btVector3(0, SegmentParameter(o, hs), 0)).length2() <= r * r) {
        return false;
    }
    bool found = false;
    float best = maxT;
    // The side is a circle test in the XZ plane. The direction is no longer of unit length there,
    // so its squared length a stays in the formula. A ray along Y has a near zero and can enter
    // only through the ends.
    const float a = d.x() * d.x() + d.z() * d.z();
    if (a > 1e-12f) {
        const float b = o.x() * d.x() + o.z() * d.z();
        const float c = o.x() * o.x() + o.z() * o.z() - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float side = (-b - std::sqrt(disc)) / a;
            const float y = o.y() + side * d.y();
            // The test above is against an endless cylinder, so hits beyond the segment are
            // dropped and left to the end spheres. With r = 0.5, hs = 1, origin (-3, 0.5, 0) and
            // direction (1, 0, 0), disc = 9 - 8.75 = 0.25, side = 3 - 0.5 = 2.5 and y = 0.5, which
            // is kept.
            if (side >= 0.0f && side <= best && std::abs(y) <= hs) {
                best = side;
                n = btVector3(o.x() + side * d.x(), 0, o.z() + side * d.z()) / r;
                found = true;
            }
        }
    }
    for (float end : {-hs, hs}) {
        float s;
        btVector3 sn(0, 0, 0);
        // The best distance so far is the limit, so an end sphere replaces the side or the other
        // end only when it is not farther.
        if (RaySphere(o, d, btVector3(0, end, 0), r, best, s, sn)) {
            best = s;
            n = sn;
            found = true;
        }
    }
    t = best;
    return found;
}

// The part [t0, t1] of the ray inside a box, if any.
bool ClipToAabb(const btVector3& o, const btVector3& d, const btVector3& lo, const btVector3& hi, float maxT,
                float& t0, float& t1) {
    // Starting from 0 keeps a ray that begins inside the box, unlike in RayBox: triangles may
    // still lie ahead of it.
    t0 = 0.0f;
    t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return false;
            }
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float b = (hi[i] - o[i]) / d[i];
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

bool RayMesh(const ColliderEntry& e, const btTransform& world, const btVector3& from, const btVector3& dir, float maxT,
             float& t, btVector3& n) {
    btVector3 lo;
    btVector3 hi;
    // The ray is cut down to the mesh's bounds because Bullet returns the hit as a fraction of the
    // segment. A float fraction near 1 is good to about 6e-8, which on a ray of 1e6 units would
    // already be an error of 0.06.
    e.shape->getAabb(world, lo, hi);
    float t0;
    float t1;
    if (!ClipToAabb(from, dir, lo, hi, maxT, t0, t1)) {
        return false;
    }
    // A little room at both ends: a segment starting on a face would not cross it.
    t0 = std::max(0.0f, t0 - 0.01f);
    t1 = std::min(maxT, t1 + 0.01f);
    const btVector3 a = from + dir * t0;
    const btVector3 b = from + dir * t1;
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    // Triangles met from behind do not count, so a ray that starts within a closed mesh with
    // outward faces leaves it without a hit.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), a),
                                    btTransform(btQuaternion::getIdentity(), b), e.object->co, e.shape.get(), world,
                                    cb);
    if (!cb.hasHit()) {
        return false;
    }
    // The fraction runs along the cut segment: with t0 = 10, t1 = 14 and a fraction of 0.25, t is
    // 11.
    t = t0 + cb.m_closestHitFraction * (t1 - t0);
    n = cb.m_hitNormalWorld.normalized();
    return true;
}

// Where the ray enters the collider: distance along the unit direction and world normal.
bool RayCollider(const ColliderEntry& e, const btVector3& from, const btVector3& dir, float maxT, float& t,
                 btVector3& n) {
    btTransform composed;
    // A standalone collider has a pose of its own, while a part of a body is placed by the body's
    // pose and its offset in it. composed is declared outside so that the reference has a lasting
    // object to bind to.
    const btTransform& world =
        e.standalone ? e.ownCo.getWorldTransform() : (composed = e.object->co->getWorldTransform() * e.localToObject);
    switch (e.kind) {
    case Collider::Kind::Box: {
        const btMatrix3x3& basis = world.getBasis();
        btVector3 local(0, 0, 0);
        // A vector times the basis is multiplied by the transposed matrix, which for a rotation is
        // the inverse, so this turns the ray into the box's frame. Lengths do not change, so t
        // holds in the world as it is; only the normal has to be turned back.
        if (!RayBox(world.invXform(from), dir * basis, e.halfExtents, maxT, t, local)) {
            return false;
        }
        n = basis * local;
        return true;
    }
    case Collider::Kind::Sphere:
        // A sphere has no orientation to undo, so the test runs in world space and the normal is
        // ready to use.
        return RaySphere(from, dir, world.getOrigin(), e.radius, maxT, t, n);
    case Collider::Kind::Capsule:
    case Collider::Kind::Character: {
        const btMatrix3x3& basis = world.getBasis();
        btVector3 local(0, 0, 0);
        if (!RayCapsule(world.invXform(from), dir * basis, e.radius, e.halfSegment, maxT, t, local)) {
            return false;
        }
        n = basis * local;
        return true;
    }
    case Collider::Kind::Mesh:
        return RayMesh(e, world, from, dir, maxT, t, n);
    }
    return false;
}

// One ray against the candidates the broadphase walk hands it; the sink keeps the hits.
template <class Sink>
struct RayCallback {
    RayCallback(const btVector3& origin, const btVector3& direction, uint32_t layerMask, bool withTriggers, Sink& out)
        : from(origin), dir(direction), mask(layerMask), triggers(withTriggers), sink(out) {
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge factor in place of a division by zero. In WalkRay,
            // bounds on either side of the start then give a very negative and a very positive
            // distance, which limits nothing, while bounds to one side land out of reach.
            inverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        }
    }

    void Process(const btBroadphaseProxy* proxy) {
        const auto* o = static_cast<const PhysObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!o) {
            return;
        }
        // A broadphase object stands either for one collider or for a body with several solid
        // parts, which are tested one by one; one body can therefore give several hits.
        if (o->single) {
            Test(*o->single);
        } else if (o->body) {
            for (const ColliderEntry* e : o->body->solids) {
                Test(*e);
            }
        }
    }

    // The exact test first: it reads only the entry, while the filters reach into the collider
    // and its object, which most candidates never need.
    void Test(const ColliderEntry& e) {
        float t = 0.0f;
        btVector3 n(0, 0, 0);
        // The limit is read anew for each collider, since the sink may have lowered it after the
        // last hit.
        if (RayCollider(e, from, dir, sink.Limit(), t, n) && Considered(e, mask, triggers)) {
            sink.Add(t, n, e);
        }
    }

    btVector3 from;
    btVector3 dir;
    btVector3 inverse{0, 0, 0};
    uint32_t mask;
    bool triggers;
    Sink& sink;
};

// Nearest-first walk of the broadphase trees: a child box is opened only while it starts nearer
// than the hit found so far, so a closest-hit ray stops looking once it has its answer.
template <class Sink>
void WalkRay(btDbvtBroadphase& broadphase, RayCallback<Sink>& cb, std::vector<std::pair<const btDbvtNode*, float>>& stack) {
    const btVector3& o = cb.from;
    const btVector3& inv = cb.inverse;
    // Gives where the ray enters a node's box, or 0 when it starts inside. A start inside must
    // count as entered, because the leaves below may still lie ahead.
    auto enter = [&](const btDbvtNode* node, float& t) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        float tmin = 0.0f;
        float tmax = cb.sink.Limit();
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - o[i]) * inv[i];
            float b = (hi[i] - o[i]) * inv[i];
            if (a > b) {
                std::swap(a, b);
            }
            tmin = std::max(tmin, a);
            tmax = std::min(tmax, b);
        }
        t = tmin;
        return tmin <= tmax;
    };
    // Bullet keeps its proxies in two trees, so both have to be walked. The limit carries over,
    // and a hit in the first shortens the search in the second.
    for (const btDbvt& tree : broadphase.m_sets) {
        float t;
        if (!tree.m_root || !enter(tree.m_root, t)) {
            continue;
        }
        // The stack is the scene's own and is reused to save allocations, so two rays on one scene
        // must not be walked at the same time.
        stack.clear();
        stack.emplace_back(tree.m_root, t);
        while (!stack.empty()) {
            const auto [node, at] = stack.back();
            stack.pop_back();
            // The limit may have dropped since the node was pushed: a box entered at 8 is skipped
            // once a hit at 5 is known.
            if (at > cb.sink.Limit()) {
                continue;
            }
            if (node->isleaf()) {
                cb.Process(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            float t0;
            float t1;
            const bool hit0 = enter(node->childs[0], t0);
            const bool hit1 = enter(node->childs[1], t1);
            if (hit0 && hit1) {
                // The nearer child goes on top.
                if (t0 <= t1) {
                    stack.emplace_back(node->childs[1], t1);
                    stack.emplace_back(node->childs[0], t0);
                } else {
                    stack.emplace_back(node->childs[0], t0);
                    stack.emplace_back(node->childs[1], t1);
                }
            } else if (hit0) {
                stack.emplace_back(node->childs[0], t0);
            } else if (hit1) {
                stack.emplace_back(node->childs[1], t1);
            }
        }
    }
}

RaycastHit MakeHit(const btVector3& from, const btVector3& dir, float t, const btVector3& n, const ColliderEntry& e) {
    RaycastHit hit;
    hit.point = ToGlm(from + dir * t);
    hit.normal = ToGlm(n);
    hit.distance = t;
    hit.collider = e.collider;
    return hit;
}

struct ClosestSink {
    float best; // the ray's length until something is hit
    btVector3 normal{0, 0, 0};
    const ColliderEntry* entry = nullptr;
    float Limit() const { return best; }
    void Add(float t, const btVector3& n, const ColliderEntry& e) {
        // On equal distances the later hit wins.
        if (t <= best) {
            best = t;
            normal = n;
            entry = &e;
        }
    }
};

struct AllSink {
    const btVector3& from;
    const btVector3& dir;
    float maxT;
    std::vector<RaycastHit>& out;
    // The limit stays at the ray's length, because hits behind the nearest one are wanted too.
    float Limit() const { return maxT; }
    void Add(float t, const btVector3& n, const ColliderEntry& e) { out.push_back(MakeHit(from, dir, t, n, e)); }
};

// Keeps the nearest hits that fit, sorted.
struct NearestSink {
    const btVector3& from;
    const btVector3& dir;
    float maxT;
    std::span<RaycastHit> out;
    size_t count = 0;
    // Once the span is full, its farthest hit becomes the limit. The span must not be empty: count
    // would equal its size at 0 and out[count - 1] would be out of range, which is why
    // RaycastNearest returns early for one.
    float Limit() const { return count == out.size() ? out[count - 1].distance : maxT; }
    void Add(float t, const btVector3& n, const ColliderEntry& e) {
        if (count == out.size() && t >= out[count - 1].distance) {
            return;
        }
        // Takes a free slot, or gives up the farthest hit when there is none, and shifts farther
        // hits back. With 2, 5 and 9 in a span of three, a hit at 4 moves 5 into the last slot in
        // place of 9 and leaves 2, 4, 5.
        size_t at = count < out.size() ? count++ : count - 1;
        while (at > 0 && out[at - 1].distance > t) {
            out[at] = out[at - 1];
            --at;
        }
        out[at] = MakeHit(from, dir, t, n, e);
    }
};

bool PrepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
                btVector3& dir, float& maxT) {
    const float len = glm::length(direction);
    // The comparisons are written negated so that NaN fails them as well. An infinite or NaN
    // component makes the sum of the origin's components not finite, so one test covers all three.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) {
        return false;
    }
    from = ToBt(origin);
    // The direction may come in with another length; from here on t is a distance in world units.
    dir = ToBt(direction / len);
    maxT = std::min(maxDistance, MaxRayLength);
    return true;
}

} // namespace

bool SceneImpl::RaycastClosest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                               bool triggers, RaycastHit& hit) {
    btVector3 from;
    btVector3 dir;
    float maxT;
    if (!PrepareRay(origin, direction, maxDistance, from, dir, maxT)) {
        return false;
    }
    ClosestSink sink{maxT};
    RayCallback<ClosestSink> cb(from, dir, mask, triggers, sink);
    WalkRay(*broadphase_, cb, rayStack_);
    // hit is written only on success, so a miss leaves the caller's value as it was.
    if (!sink.entry) {
        return false;
    }
    hit = MakeHit(from, dir, sink.best, sink.normal, *sink.entry);
    return true;
}

void SceneImpl::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                           bool triggers, std::vector<RaycastHit>& out) {
    btVector3 from;
    btVector3 dir;
    float maxT;
    if (!PrepareRay(origin, direction, maxDistance, from, dir, maxT)) {
        return;
    }
    AllSink sink{from, dir, maxT, out};
    RayCallback<AllSink> cb(from, dir, mask, triggers, sink);
    WalkRay(*broadphase_, cb, rayStack_);
    // Nearest-first order holds only for the boxes within one tree, so the hits themselves still
    // need sorting. Anything already in out is sorted in with them.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

int SceneImpl::RaycastNearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                              bool triggers, std::span<RaycastHit> out) {
    btVector3 from;
    btVector3 dir;
    float maxT;
    if (out.empty() || !PrepareRay(origin, direction, maxDistance, from, dir, maxT)) {
        return 0;
    }
    NearestSink sink{from, dir, maxT, out};
    RayCallback<NearestSink> cb(from, dir, mask, triggers, sink);
    WalkRay(*broadphase_, cb, rayStack_);
    return static_cast<int>(sink.count);
}

namespace {

// Either a box, described by pose and halfExtents, or a sphere, described by the origin of pose
// and radius; the box flag tells which.
struct QueryShape {
    bool box;
    btTransform pose;
    btVector3 halfExtents;
    float radius;
};

bool SphereBox(const btVector3& c, float r, const btTransform& box, const btVector3& h) {
    // Clamping the centre in the box's frame gives the box's nearest point. Touching counts: with
    // half extents 1, a centre at (3, 0, 0) and r = 2, q is (1, 0, 0) and 4 <= 4 holds.
    const btVector3 p = box.invXform(c);
    const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                      std::clamp(p.z(), -h.z(), h.z()));
    return (p - q).length2() <= r * r;
}

float PointSegmentDistance2(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float len2 = ab.length2();
    // A segment of no length is a single point, and s = 0 avoids dividing 0 by 0.
    const float s = len2 > 0.0f ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * s)).length2();
}

// The distance from a segment to a box (zero when they meet): distance to a convex set along a
// line is convex, so a golden-section search finds its least value.
float SegmentBoxDistance(const btVector3& a, const btVector3& b, const btTransform& box, const btVector3& h) {
    const btVector3 la = box.invXform(a);
    const btVector3 lb = box.invXform(b);
    auto dist2 = [&](float s) {
        const btVector3 p = la + (lb - la) * s;
        const btVector3 q(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                          std::clamp(p.z(), -h.z(), h.z()));
        return (p - q).length2();
    };
    constexpr float g = 0.61803398875f;
    float lo = 0.0f;
    float hi = 1.0f;
    float x1 = hi - g * (hi - lo);
    float x2 = lo + g * (hi - lo);
    float f1 = dist2(x1);
    float f2 = dist2(x2);
    // Each round keeps 0.618 of the interval and needs only one new sample, because g * g = 1 - g
    // puts the old inner point where one of the new ones belongs. The first samples are at 0.382
    // and 0.618; after forty rounds the interval is about 4e-9 wide, beyond what a float resolves
    // near 1.
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = dist2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = dist2(x2);
        }
    }
    // The search only comes close to the ends, so they are measured directly for the case where
    // the nearest point is an end.
    return std::sqrt(std::min({f1, f2, dist2(0.0f), dist2(1.0f)}));
}

// Separating axes of two oriented boxes.
bool BoxBox(const btTransform& A, const btVector3& a, const btTransform& B, const btVector3& b) {
    float R[3][3];
    float AbsR[3][3];
    const btMatrix3x3& ba = A.getBasis();
    const btMatrix3x3& bb = B.getBasis();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = ba.getColumn(i).dot(bb.getColumn(j));
            // The small addition is for nearly parallel edges: their cross product is close to
            // zero, both sides of the edge test below shrink with it, and rounding alone could
            // seem to separate the boxes.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    }
    const btVector3 tw = B.getOrigin() - A.getOrigin();
    const float t[3] = {tw.dot(ba.getColumn(0)), tw.dot(ba.getColumn(1)), tw.dot(ba.getColumn(2))};
    // First A's face normals: the centres' distance along each against A's half extent plus B's
    // reach. For two aligned boxes with half extents 1 and centres 2.5 apart on x, 2.5 > 2 and
    // they are apart; one such axis is enough.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(t[i]) > a[i] + b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2]) {
            return false;
        }
    }
    // Then B's face normals. t is expressed along A's axes, so R is used to project it onto B's.
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) {
            return false;
        }
    }
    // Last, the cross products of each edge of A with each edge of B: two boxes can pass edge to
    // edge with a gap that no face normal shows.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may also report points that are close but still apart; those have a positive
        // distance and do not count.
        if (cp.getDistance() <= 0.0f) {
            touching = true;
        }
        return 0;
    }
};

bool QueryTouchesMesh(btCollisionWorld& world, const QueryShape& q, const ColliderEntry& e, const btTransform& pose) {
    btSphereShape sphere(q.radius);
    btBoxShape box(q.halfExtents);
    // Both objects exist only for this test and are not added to the world. The target holds the
    // mesh's shape alone at its own pose, so other parts of the same body cannot answer for it.
    btCollisionObject probe;
    probe.setCollisionShape(q.box ? static_cast<btCollisionShape*>(&box) : &sphere);
    probe.setWorldTransform(q.pose);
    btCollisionObject target;
    target.setCollisionShape(e.shape.get());
    target.setWorldTransform(pose);
    TouchCallback cb;
    world.contactPairTest(&probe, &target, cb);
    return cb.touching;
}

bool Overlaps(btCollisionWorld& world, const QueryShape& q, const ColliderEntry& e) {
    const btTransform pose = e.WorldTransform();
    const btVector3& qc = q.pose.getOrigin();
    switch (e.desc.kind) {
    case Collider::Kind::Box:
        return q.box ? BoxBox(q.pose, q.halfExtents, pose, ToBt(e.desc.halfExtents))
                     : SphereBox(qc, q.radius, pose, ToBt(e.desc.halfExtents));
    case Collider::Kind::Sphere:
        // The same sphere and box test with the roles swapped: here the collider is the sphere and
        // the query the box.
        return q.box ? SphereBox(pose.getOrigin(), e.desc.radius, q.pose, q.halfExtents)
                     : (pose.getOrigin() - qc).length2() <= (q.radius + e.desc.radius) * (q.radius + e.desc.radius);
    case Collider::Kind::Capsule:
    case Collider::Kind::Character: {
        // A capsule is all the points within its radius of the segment from a to b, so the
        // distance to that segment decides.
        const btVector3 a = pose * btVector3(0, -e.desc.halfSegment, 0);
        const btVector3 b = pose * btVector3(0, e.desc.halfSegment, 0);
        if (q.box) {
            return SegmentBoxDistance(a, b, q.pose, q.halfExtents) <= e.desc.radius;
        }
        const float r = q.radius + e.desc.radius;
        return PointSegmentDistance2(qc, a, b) <= r * r;
    }
    case Collider::Kind::Mesh:
        return QueryTouchesMesh(world, q, e, pose);
    }
    return false;
}

struct OverlapCallback : btBroadphaseAabbCallback {
    btCollisionWorld& world;
    const QueryShape& query;
    uint32_t mask;
    bool triggers;
    void* context;
    bool (*visit)(void*, Collider&);
    // Set once the visitor returns false. It is checked before every later test, so that neither
    // the remaining parts of a body nor further proxies reach a visitor whose result span may be
    // full.
    bool stopped = false;

    OverlapCallback(btCollisionWorld& w, const QueryShape& q, uint32_t m, bool t, void* ctx, bool (*v)(void*, Collider&))
        : world(w), query(q), mask(m), triggers(t), context(ctx), visit(v) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const PhysObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (stopped || !o) {
            return !stopped;
        }
        if (o->single) {
            Test(*o->single);
        } else if (o->body) {
            for (const ColliderEntry* e : o->body->solids) {
                Test(*e);
            }
        }
        return !stopped;
    }

    void Test(const ColliderEntry& e) {
        // The filters come first here, unlike in the ray test, since an exact overlap can mean a
        // full contact test against a mesh.
        if (!stopped && Considered(e, mask, triggers) && Overlaps(world, query, e)) {
            stopped = !visit(context, *e.collider);
        }
    }
};

} // namespace

void SceneImpl::OverlapImpl(int shapeKind, const glm::vec3& center, const glm::vec3& halfExtents, float radius,
                            const glm::quat& orientation, uint32_t mask, bool triggers, void* context,
                            OverlapVisitor visit) {
    // shapeKind 1 is a box and any other value a sphere. Negative sizes count by their absolute
    // value, and the orientation is normalized because the tests treat the pose as a pure
    // rotation.
    QueryShape q{shapeKind == 1, btTransform(ToBt(glm::normalize(orientation)), ToBt(center)),
                 ToBt(glm::abs(halfExtents)), std::abs(radius)};
    btVector3 extent(q.radius, q.radius, q.radius);
    if (q.box) {
        const btMatrix3x3 abs = q.pose.getBasis().absolute();
        // The absolute matrix gives the world-aligned box around the turned one: half extents of 1
        // turned 45 degrees about Y reach 0.707 + 0.707 = 1.414 along x.
        extent = abs * q.halfExtents;
    }
    OverlapCallback cb(*world_, q, mask, triggers, context, visit);
    broadphase_->aabbTest(q.pose.getOrigin() - extent, q.pose.getOrigin() + extent, cb);
}

namespace {

// Solid colliders only, never the mover itself, and only layers that collide with it.
bool SolidFor(const btBroadphaseProxy* proxy, const PhysObject* self) {
    const auto* o = static_cast<const PhysObject*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!o || o == self || o->kind == ObjectKind::StaticTrigger || o->kind == ObjectKind::MovingTrigger) {
        return false;
    }
    // A body without solid parts has nothing a mover could run into.
    if (o->kind == ObjectKind::Body && o->body->solids.empty()) {
        return false;
    }
    // AnyIgnored comes first to spare the pair lookup in a scene where no pair is ignored.
    if (self && self->scene->AnyIgnored() && self->scene->IgnoresObjects(*self, *o)) {
        return false;
    }
    const int layer = o->layer;
    // The layer matrix is asked only for a mover that is a single collider. A negative layer on
    // the other object skips the matrix and counts as colliding.
    return !self || !self->single || layer < 0 || self->scene->LayersCollide(self->layer, layer);
}

// The shapes of a body's compound are told apart only once hit: the mover may ignore some of them.
bool IgnoredPart(const PhysObject* self, const btCollisionObject* hit, int part, int index) {
    if (!self || !self->single || !self->scene->AnyIgnored()) {
        return false;
    }
    const auto* o = static_cast<const PhysObject*>(hit->getUserPointer());
    const ColliderEntry* c = o ? o->ColliderFor(part, index) : nullptr;
    // A hit that cannot be traced to a collider counts as not ignored, so it still stops the
    // mover.
    return c && self->scene->Ignores(*self->single, *c);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const PhysObject* mover)
        : ClosestConvexResultCallback(from, to), self(mover), motion(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return SolidFor(proxy, self); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                         : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               result.m_hitNormalLocal;
        // Surfaces being left behind do not stop the move, nor do ignored colliders.
        const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
        if (n.dot(motion) >= 0.0f ||
            IgnoredPart(self, result.m_hitCollisionObject, info ? info->m_shapePart : -1, info ? info->m_triangleIndex : -1)) {
            // Returning without calling the base class leaves the closest hit found so far as it
            // was.
            return 1.0f;
        }
        // n is in world space by now, so the base class is told true and does not turn it a second
        // time.
        result.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    const PhysObject* self;
    btVector3 motion;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    explicit PenetrationCallback(const PhysObject* mover) : self(mover) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return SolidFor(proxy, self); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper* w1, int part1, int index1) override {
        const bool selfFirst = w0->getCollisionObject() == self->co;
        if (selfFirst ? IgnoredPart(self, w1->getCollisionObject(), part1, index1)
                      : IgnoredPart(self, w0->getCollisionObject(), part0, index0)) {
            return 0;
        }
        const float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal points from the second object to the first; the mover may be either.
            normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const PhysObject* self;
    // Starting from zero means only real overlap is recorded, not points that are close but apart.
    // Both values stay zero when nothing is overlapped.
    float deepest = 0.0f;
    btVector3 normal{0, 0, 0};
};

} // namespace

SceneImpl::SweepHit SceneImpl::Sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to,
                                     const PhysObject* self) const {
    SweepHit out;
    // Without a motion there is no direction to compare surface normals with, so this is reported
    // as no hit.
    if (glm::length(to - from) < 1e-7f) {
        return out;
    }
    // The shape is swept without any rotation, in the orientation it was built in.
    const btTransform a(btQuaternion::getIdentity(), ToBt(from));
    const btTransform b(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), self);
    world_->convexSweepTest(&shape, a, b, cb, 0.0f);
    if (cb.hasHit()) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = ToGlm(cb.m_hitNormalWorld.normalized());
        out.point = ToGlm(cb.m_hitPointWorld);
    }
    return out;
}

// Works its way out of solid colliders one contact at a time: each round moves along the normal of
// the deepest overlap and tests again, because leaving one surface can push into another. The
// result may still overlap when the rounds run out. The probe's user pointer must hold its
// PhysObject, which the callback reads unchecked.
glm::vec3 SceneImpl::Depenetrate(btCollisionObject& probe, const glm::vec3& pos, int rounds) const {
    const btTransform saved = probe.getWorldTransform();
    glm::vec3 p = pos;
    const PhysObject* self = static_cast<const PhysObject*>(probe.getUserPointer());
    for (int i = 0; i < rounds; ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
        PenetrationCallback cb(self);
        world_->contactTest(&probe, cb);
        // Overlaps of up to 1e-4 are left alone. A deeper one is resolved with 1e-4 to spare, so
        // an overlap of 0.05 moves the position by 0.0501 and the next round does not find the
        // same contact again.
        if (cb.deepest >= -1e-4f) {
            break;
        }
        p += ToGlm(cb.normal) * (-cb.deepest + 1e-4f);
    }
    // The probe is moved only for the tests. The caller gets the new position back and has to
    // apply it.
    probe.setWorldTransform(saved);
    return p;
}

} // namespace engine::physics_detail
