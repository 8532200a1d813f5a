#pragma once
// Bullet side of the physics scene. Only the physics folder's own sources include this.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ShapeGeometry.h"

namespace engine::physics_detail {

struct BodyEntry;
struct ColliderEntry;

// What a Bullet object stands for. Static and trigger objects hold one collider; a body's object
// holds the shapes of its solid colliders.
enum class ObjectKind { Static, StaticTrigger, MovingTrigger, Body, Character };

// Broadphase groups: which kinds of object are ever paired.
enum Group : int {
    GroupStatic = 1 << 6,
    GroupDynamic = 1 << 7,
    GroupKinematic = 1 << 8,
    GroupStaticTrigger = 1 << 9,
    GroupMovingTrigger = 1 << 10,
    GroupCharacter = 1 << 11,
};

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

class SceneImpl;

struct PhysObject {
    ObjectKind kind = ObjectKind::Static;
    SceneImpl* scene = nullptr;
    btCollisionObject* co = nullptr;
    ColliderEntry* single = nullptr; // every kind but Body
    BodyEntry* body = nullptr;       // Body, and a moving trigger's body
    // The layer of the object's only collider as of the last sync, or -1 when its colliders may
    // differ (the pair filter reads it for every pair at every step).
    int layer = -1;

    // The collider behind a contact point's shape identifiers.
    ColliderEntry* ColliderFor(int partId, int index) const;
    // The one collider whose shape is the object's own; null when the object holds several (a
    // body's compound), whose shapes then carry their colliders.
    const ColliderEntry* SoleCollider() const;
};

// Copies of a mesh in Bullet's layout, kept alive as long as the shape that reads them.
struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderEntry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    uint64_t version = 0;
    int layer = 0; // as of the last sync: what the simulation filters by
    ColliderParams params;
    // What ray casts read first, together with the collider's own Bullet object: one allocation.
    Collider::Kind kind = Collider::Kind::Box;
    btVector3 halfExtents{0, 0, 0};
    float radius = 0.0f;
    float halfSegment = 0.0f;
    PhysObject* object = nullptr;      // the Bullet object holding its shape
    btCollisionObject ownCo;           // its own object, when not part of a body (standalone)
    PhysObject own;
    bool standalone = false;

    uint32_t id = 0;
    size_t slot = 0;
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape; // null when the collider has nothing to collide with
    std::unique_ptr<MeshData> mesh;
    BodyEntry* body = nullptr;         // the body it moves with
    btTransform localToObject = btTransform::getIdentity();
    Pose bodyLocal; // shape frame relative to the body's object, for noticing moves inside a body
    SceneImpl* scene = nullptr;
    bool queued = false; // in the scene's list of colliders to sync

    bool IsMesh() const { return desc.kind == Collider::Kind::Mesh; }
    btTransform WorldTransform() const {
        return standalone ? ownCo.getWorldTransform() : object->co->getWorldTransform() * localToObject;
    }
    // The shape's sizes as the queries read them.
    void CacheSizes() {
        kind = desc.kind;
        halfExtents = btVector3(desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.z);
        radius = desc.radius;
        halfSegment = desc.halfSegment;
    }
};

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    uint32_t constraints = 0;
    float dt = 0.0f;
    bool operator==(const BodySettings&) const = default;
};

struct BodyEntry {
    // What every sync reads, together at the front.
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    uint64_t version = 0;
    BodySettings applied;
    size_t slot = 0;
    PhysObject object;
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderEntry*> solids;   // in the body's shape, in child order
    std::vector<ColliderEntry*> excluded; // solids that cannot move with it (concave meshes on a dynamic body)
    std::vector<ColliderEntry*> triggers; // their own objects, following the body
    glm::vec3 com{0.0f};                  // centre of mass in the object's unscaled frame
    bool inWorld = false;
    bool wasActive = true;
    glm::vec3 preStepVelocity{0.0f};

    bool dynamic() const { return !applied.isKinematic; }
    Pose ObjectPoseFromBody() const;
};

// A touching pair of colliders, by the colliders' ids.
struct PairState {
    Handle<Collider> a;
    Handle<Collider> b;
    const btCollisionObject* objects[2] = {nullptr, nullptr}; // where each side's shape lives now
    bool trigger = false;
    uint64_t stamp = 0;      // the last step that saw it
    uint64_t born = 0;       // the step that first saw it
    size_t enterEvent = 0;   // its enter event among that step's events
    bool told[2] = {false, false}; // each side has heard the enter: only then it hears stay and exit
};

class SceneImpl {
public:
    SceneImpl();
    ~SceneImpl();

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);

    // Hands what changed since the last sync to the simulation: every body's fields, then the
    // watched transforms that moved (or whose layer changed), the colliders whose fields were set
    // and the character controllers.
    void Sync();
    // The world whose transforms the scene watches.
    void SetHost(World& host) { host_ = &host; }
    // A collider's fields were set: the next sync looks at it.
    void Queue(ColliderEntry& e) {
        if (!e.queued) {
            e.queued = true;
            queued_.push_back(&e);
        }
    }
    // Colliders added since the last sync take their fields now (they are usually set right after
    // AddComponent), so that queries in the same frame find them as set up.
    void SyncFresh();
    bool Simulate(float dt);

    // The Bullet body of a registered rigid body with its fields applied, or null.
    btRigidBody* Body(const Rigidbody& rb);
    BodyEntry* Entry(const Rigidbody& rb) const { return rb.entry_; }
    ColliderEntry* Entry(const Collider& c) const { return c.entry_; }

    bool LayersCollide(int a, int b) const { return (ignore_[a & 31] & (1u << (b & 31))) == 0; }
    void IgnoreLayerCollision(int a, int b, bool ignore);

    // Pairs of colliders that ignore each other: no contacts, no events, and a character
    // controller's moves pass through. Seconds of simulated time, or infinity for as long as it is
    // not undone; zero undoes it. Every check starts with AnyIgnored, so that the steps of a scene
    // that ignores no pair pay nothing more.
    void IgnorePair(Collider& a, Collider& b, double seconds);
    bool AnyIgnored() const { return !ignored_.empty(); }
    bool Ignores(const Collider& a, const Collider& b) const;
    bool Ignores(const ColliderEntry& a, const ColliderEntry& b) const { return Ignores(*a.collider, *b.collider); }
    // Both objects' colliders, where each object stands for one collider.
    bool IgnoresObjects(const PhysObject& a, const PhysObject& b) const;
    // A collider being destroyed takes its pairs along.
    void ForgetIgnoredPairs(const Collider& c);
    bool IncludeTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    void SetGravity(const glm::vec3& g);
    glm::vec3 gravity() const { return ToGlm(world_->getGravity()); }

    // Queries (Queries.cpp).
    bool RaycastClosest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                        bool triggers, RaycastHit& hit);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                    bool triggers, std::vector<RaycastHit>& out);
    int RaycastNearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t mask,
                       bool triggers, std::span<RaycastHit> out);
    // Calls visit(collider) for each collider overlapping the sphere or box while it returns true.
    template <class F>
    void OverlapSphere(const glm::vec3& center, float radius, uint32_t mask, bool triggers, F&& visit);
    template <class F>
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                    uint32_t mask, bool triggers, F&& visit);

    // A shape swept from one world pose to another against solid colliders (the character
    // controller): the fraction of the way that is free and the normal met there.
    struct SweepHit {
        float fraction = 1.0f;
        glm::vec3 normal{0.0f};
        glm::vec3 point{0.0f};
        bool hit = false;
    };
    SweepHit Sweep(const btConvexShape& shape, const glm::vec3& from, const glm::vec3& to,
                   const PhysObject* self) const;
    // The smallest push out of the solid colliders the shape overlaps at pos, over a few rounds.
    glm::vec3 Depenetrate(btCollisionObject& probe, const glm::vec3& pos, int rounds) const;
    void PlaceStandalone(ColliderEntry& e);
    // Hands one collider's moves and edits to the simulation now.
    void SyncOne(ColliderEntry& e) { SyncCollider(e); }

    std::vector<Collider*> Colliders() const;

    bool autoSimulation = true;
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = false;

    btDiscreteDynamicsWorld& world() { return *world_; }

private:
    enum class EventType { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct PendingEvent {
        EventType type;
        uint64_t key;
        Handle<Collider> a;
        Handle<Collider> b;
        Handle<GameObject> bodyOf[2];     // the object of each side's body, when not the collider's own
        bool told[2] = {false, false};    // exits: the sides that heard the enter
        glm::vec3 relativeVelocity{0.0f}; // a's body minus b's
        std::vector<ContactPoint> contacts; // from a's side
    };
    using OverlapVisitor = bool (*)(void*, Collider&);
    void OverlapImpl(int shapeKind, const glm::vec3& center, const glm::vec3& halfExtents, float radius,
                     const glm::quat& orientation, uint32_t mask, bool triggers, void* context, OverlapVisitor visit);

    BodyEntry* FindOwner(const Collider& c) const;
    void Place(ColliderEntry& e);
    void PlaceNow(ColliderEntry& e);
    void RefreshPairs(const ColliderEntry& e);
    void Detach(ColliderEntry& e);
    bool BuildShape(ColliderEntry& e);
    void RebuildBody(BodyEntry& b);
    void ApplySettings(BodyEntry& b, bool force);
    void ApplyMotion(BodyEntry& b);
    void OnBodyMoved(BodyEntry& b);
    // Hands one collider's moves and edits to the simulation, if it has any.
    void SyncCollider(ColliderEntry& e);
    void Watch(Transform* t, ColliderEntry* e, BodyEntry* b);
    void Unwatch(Transform* t, ColliderEntry* e, BodyEntry* b);
    bool WriteBack(); // true while any body is awake
    std::vector<PendingEvent> GatherEvents();
    void RaisePairExits(uint32_t colliderId, const Collider& leaving, GameObject* leavingBody);
    PendingEvent MakeEvent(EventType type, uint64_t key, const PairState& pair) const;
    void Dispatch(std::vector<PendingEvent>& events);
    void Deliver(const PendingEvent& ev);
    void AddObject(btCollisionObject& co, ObjectKind kind);
    static uint64_t Key(uint32_t a, uint32_t b) {
        return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
    }

    // Ignored pairs are keyed by the colliders themselves, so that they outlive a collider being
    // switched off and on (its entry is made anew); the handles tell a destroyed side.
    struct ColliderPair {
        const Collider* first = nullptr;
        const Collider* second = nullptr;
        bool operator==(const ColliderPair&) const = default;
    };
    struct ColliderPairHash {
        size_t operator()(const ColliderPair& p) const {
            const size_t h = std::hash<const void*>()(p.first);
            return h ^ (std::hash<const void*>()(p.second) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        }
    };
    struct IgnoredPair {
        Handle<Collider> a;
        Handle<Collider> b;
        double secondsLeft = 0.0; // infinity: until undone
    };
    static ColliderPair PairOf(const Collider& a, const Collider& b) {
        return std::less<const Collider*>()(&a, &b) ? ColliderPair{&a, &b} : ColliderPair{&b, &a};
    }
    // Wakes the two colliders' objects and, with dropContacts, drops the contacts Bullet keeps for
    // them, so that a change of the pair takes effect at the next step. Not between a step and the
    // reading of its contacts.
    void ResetContacts(const Collider& a, const Collider& b, bool dropContacts);
    // Counts down the timed pairs by one step of dt and drops the finished and the destroyed.
    void AgeIgnoredPairs(float dt);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    // A sync looks only at what changed: the transforms the host world lists as moved, through
    // what is registered on each, and the colliders queued by their setters.
    struct OnTransform {
        std::vector<ColliderEntry*> colliders;
        std::vector<BodyEntry*> bodies;
    };
    World* host_ = nullptr;
    std::unordered_map<const Transform*, OnTransform> watched_;
    std::vector<Transform*> moved_;       // reused by every sync
    std::vector<ColliderEntry*> queued_;
    std::vector<ColliderEntry*> syncing_; // reused by every sync
    std::vector<ColliderEntry*> polled_; // character controllers: their own fields are read at every sync
    uint32_t nextId_ = 1;
    uint32_t ignore_[32] = {};
    std::vector<Handle<Collider>> fresh_;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack_; // reused by every ray cast
    std::unordered_map<uint64_t, PairState> pairs_;
    std::unordered_map<ColliderPair, IgnoredPair, ColliderPairHash> ignored_;
    uint64_t stamp_ = 0;
    bool stepping_ = false;
    int characters_ = 0; // character controllers: always awake
};

template <class F>
void SceneImpl::OverlapSphere(const glm::vec3& center, float radius, uint32_t mask, bool triggers, F&& visit) {
    OverlapImpl(0, center, glm::vec3(0.0f), radius, glm::quat(1, 0, 0, 0), mask, triggers, &visit,
                [](void* ctx, Collider& c) { return (*static_cast<std::remove_reference_t<F>*>(ctx))(c); });
}

template <class F>
void SceneImpl::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                           uint32_t mask, bool triggers, F&& visit) {
    OverlapImpl(1, center, halfExtents, 0.0f, orientation, mask, triggers, &visit,
                [](void* ctx, Collider& c) { return (*static_cast<std::remove_reference_t<F>*>(ctx))(c); });
}

} // namespace engine::physics_detail
