/*
 * Keeps a Bullet world in step with the engine's colliders and rigidbodies, steps it, and turns
 * its contact manifolds into enter, stay and exit callbacks. A registered collider becomes either
 * part of a body's shape or a collision object of its own: PlaceNow chooses, and RebuildBody
 * remakes the body from its members. Simulate keeps a fixed order: Sync pulls component and
 * transform changes in, Bullet steps, WriteBack pushes poses out, GatherEvents compares the
 * manifolds with pairs_, and Dispatch runs the callbacks last. User pointers tie the two sides
 * together, from a collision object to its PhysObject and from a shape to its ColliderEntry.
 */
#include "engine/physics/detail/SceneImpl.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"

namespace engine::physics_detail {
namespace {

constexpr int AllGroups =
    GroupStatic | GroupDynamic | GroupKinematic | GroupStaticTrigger | GroupMovingTrigger | GroupCharacter;
// Sleeping and activation thresholds of dynamic bodies (m/s, rad/s).
constexpr float SleepLinear = 0.4f;
constexpr float SleepAngular = 0.5f;

// The pointer is set in PlaceNow for standalone objects and in RebuildBody for bodies; callers
// check it for null before use.
PhysObject* ObjectOf(const btCollisionObject* co) { return static_cast<PhysObject*>(co->getUserPointer()); }

// Child shapes of a body carry their collider, so the layer matrix and the ignored pairs apply
// per collider pair.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderEntry*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderEntry*>(s1->getUserPointer());
    if (!a || !b) {
        return true;
    }
    if (a->scene->AnyIgnored() && a->scene->Ignores(*a, *b)) {
        return false;
    }
    if (!a->body) {
        return true;
    }
    return a->body->object.scene->LayersCollide(a->layer, b->layer);
}

// Bullet builds algorithms inside the dispatcher's own memory, so the destructor is called by hand
// before the block is given back. The destructor also releases the contact manifold, and the null
// pointer lets the next near callback make a fresh algorithm.
void FreeAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
}

// Decides whether two overlapping boxes become a pair at all. Each side's mask must accept the
// other's group: a kinematic body and a static collider are turned away, as neither mask holds the
// other's group.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
            return false;
        }
        const PhysObject* o0 = ObjectOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysObject* o1 = ObjectOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        // A body's own triggers never meet the body.
        return !(o0 && o1 && o0->body && o0->body == o1->body);
    }
};

// The layer matrix is read live, so changing it or a layer takes effect at the next step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* c0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* c1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!c0->isActive() && !c1->isActive()) {
        return; // resting objects: Bullet would skip the pair too
    }
    const PhysObject* o0 = ObjectOf(c0);
    const PhysObject* o1 = ObjectOf(c1);
    if (o0 && o1) {
        // A layer of -1 marks a body that has no single layer to answer for it, so the matrix is
        // not asked for the object as a whole.
        const int l0 = o0->layer;
        const int l1 = o1->layer;
        if ((l0 >= 0 && l1 >= 0 && !o0->scene->LayersCollide(l0, l1)) ||
            (o0->scene->AnyIgnored() && o0->scene->IgnoresObjects(*o0, *o1))) {
            // Skipping the pair alone would leave the manifold from earlier steps in the
            // dispatcher, and GatherEvents would go on counting its points.
            FreeAlgorithm(pair, dispatcher);
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

float ShapeVolume(const ShapeDesc& d) {
    switch (d.kind) {
    case Collider::Kind::Box:
        return 8.0f * d.halfExtents.x * d.halfExtents.y * d.halfExtents.z;
    case Collider::Kind::Sphere:
    case Collider::Kind::Capsule:
    case Collider::Kind::Character:
        return 4.18879f * d.radius * d.radius * d.radius + 6.28319f * d.radius * d.radius * d.halfSegment;
    case Collider::Kind::Mesh:
        if (d.mesh && !d.mesh->vertices.empty()) {
            // A mesh is weighed by its bounding box, which overstates any shape that does not fill
            // it.
            const Bounds b = ShapeBounds(d, Pose{});
            return 8.0f * b.extents.x * b.extents.y * b.extents.z;
        }
        return 0.0f;
    }
    return 0.0f;
}

BodySettings ReadSettings(const Rigidbody& rb) {
    BodySettings s;
    // Bullet takes a mass of 0 for an immovable body, so a dynamic one must keep at least a tiny
    // mass.
    s.mass = std::max(rb.mass, 1e-6f);
    s.drag = std::max(rb.drag, 0.0f);
    s.angularDrag = std::max(rb.angularDrag, 0.0f);
    s.useGravity = rb.useGravity;
    s.isKinematic = rb.isKinematic;
    s.ccd = rb.collisionDetectionMode;
    s.constraints = rb.constraints;
    // The step length belongs to the settings because ApplyMotion works the damping out from it.
    s.dt = Time::fixedDeltaTime;
    return s;
}

// The tolerance absorbs the rounding of poses taken through an inverse; an exact test would let
// SyncCollider rebuild a body that merely moved with its colliders. The dot product is taken
// without its sign because q and -q are the same rotation.
bool NearlySame(const Pose& a, const Pose& b) {
    return glm::all(glm::lessThan(glm::abs(a.position - b.position), glm::vec3(1e-5f))) &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

} // namespace

// Bullet reports a compound's child as part -1 with the child's index. This relies on RebuildBody
// adding the children in the order of solids; any other hit on a body falls back to its first
// solid.
ColliderEntry* PhysObject::ColliderFor(int partId, int index) const {
    if (single) {
        return single;
    }
    if (!body || body->solids.empty()) {
        return nullptr;
    }
    if (body->compound && partId == -1 && index >= 0 && static_cast<size_t>(index) < body->solids.size()) {
        return body->solids[static_cast<size_t>(index)];
    }
    return body->solids[0];
}

// Null means that no one collider can answer for the object. That includes a body whose only
// collider is turned, since it is wrapped in a compound too.
const ColliderEntry* PhysObject::SoleCollider() const {
    if (single) {
        return single;
    }
    if (body && !body->compound && body->solids.size() == 1) {
        return body->solids[0];
    }
    return nullptr;
}

// Undoes the shift made in RebuildBody: Bullet's origin is the centre of mass, the engine's is the
// object's pivot. With com (0, 1, 0), no rotation and the body at (0, 3, 0), the object stands at
// (0, 2, 0).
Pose BodyEntry::ObjectPoseFromBody() const {
    const btTransform& t = bt->getWorldTransform();
    const glm::quat q = ToGlm(t.getRotation());
    return {ToGlm(t.getOrigin()) - q * com, q};
}

// The world keeps plain pointers to the dispatcher, broadphase, solver and configuration, so these
// must be made before it and outlive it.
SceneImpl::SceneImpl()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      filter_(std::make_unique<PairFilter>()) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Static objects never move on their own: their boxes are refreshed when they are moved.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_->setNearCallback(&NearCallback);
    // These two hooks are globals of Bullet, shared by every world in the process, so
    // ChildShapesCollide finds its scene through the entries and not through state kept here.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
}

// Components may outlive the scene. Clearing their entry_ makes a later Unregister return at once
// instead of following a dead pointer.
SceneImpl::~SceneImpl() {
    for (auto& b : bodies_) {
        if (b->inWorld) {
            world_->removeRigidBody(b->bt.get());
        }
        b->rb->entry_ = nullptr;
    }
    for (auto& e : colliders_) {
        if (e->standalone) {
            world_->removeCollisionObject(&e->ownCo);
        }
        e->collider->entry_ = nullptr;
    }
}

// The nearest registered body wins, starting at the collider's own object. A Rigidbody without an
// entry is passed over, which Unregister uses to hand colliders on to a body further up.
BodyEntry* SceneImpl::FindOwner(const Collider& c) const {
    for (Transform* t = c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) {
            if (rb->entry_) {
                return rb->entry_;
            }
        }
    }
    return nullptr;
}

// On failure the shape stays null, and PlaceNow then keeps the collider out of the world.
bool SceneImpl::BuildShape(ColliderEntry& e) {
    e.shape.reset();
    e.mesh.reset();
    const ShapeDesc& d = e.desc;
    switch (d.kind) {
    case Collider::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
        const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
        // The margin lies inside the box, so it must stay well below the thinnest half extent:
        // with 0.02 it is capped at 0.005.
        box->setMargin(std::min(box->getMargin(), 0.25f * smallest));
        e.shape = std::move(box);
        break;
    }
    case Collider::Kind::Sphere:
        e.shape = std::make_unique<btSphereShape>(d.radius);
        break;
    case Collider::Kind::Capsule:
    case Collider::Kind::Character:
        // Bullet wants the full distance between the cap centres, without the caps: radius 0.5 and
        // halfSegment 0.5 pass a height of 1 for a capsule 2 long.
        e.shape = std::make_unique<btCapsuleShape>(d.radius, 2.0f * d.halfSegment);
        break;
    case Collider::Kind::Mesh: {
        if (!d.mesh) {
            return false; // not given one yet
        }
        if (d.mesh->triangleCount() == 0 || !d.mesh->IsValid()) {
            Log::Warning("MeshCollider on '" + e.collider->gameObject()->name + "' has no usable mesh");
            return false;
        }
        if (d.convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : d.mesh->vertices) {
                // Passing false puts off the bounds update for each point, so recalcLocalAabb must
                // follow the loop.
                hull->addPoint(ToBt(v * d.meshScale), false);
            }
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            e.shape = std::move(hull);
        } else {
            // The vertex array and the BVH shape point into these vectors without copying them.
            // The data is therefore filled first, never resized afterwards, and kept in e.mesh for
            // as long as the shape lives; moving the unique_ptr does not move the buffers.
            auto data = std::make_unique<MeshData>();
            for (const glm::vec3& v : d.mesh->vertices) {
                const glm::vec3 s = v * d.meshScale;
                data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
            }
            data->indices.assign(d.mesh->indices.begin(), d.mesh->indices.end());
            data->array = std::make_unique<btTriangleIndexVertexArray>(
                d.mesh->triangleCount(), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(d.mesh->vertices.size()), data->vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            e.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
            e.mesh = std::move(data);
        }
        break;
    }
    }
    // Entries live on the heap behind unique_ptr, so this address holds even when colliders_ is
    // reordered.
    e.shape->setUserPointer(&e);
    return true;
}

// Flags and activation are set before the object is added, and the group and mask are handed over
// with it because the broadphase proxy stores them then. A change of kind therefore means removing
// and adding again.
void SceneImpl::AddObject(btCollisionObject& co, ObjectKind kind) {
    int group = 0;
    int mask = 0;
    switch (kind) {
    case ObjectKind::Static:
        co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        co.forceActivationState(ISLAND_SLEEPING);
        group = GroupStatic;
        mask = GroupDynamic | GroupMovingTrigger;
        break;
    case ObjectKind::StaticTrigger:
        co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Asleep for good, so NearCallback skips this trigger against anything that rests too.
        co.forceActivationState(ISLAND_SLEEPING);
        group = GroupStaticTrigger;
        mask = GroupDynamic | GroupKinematic | GroupMovingTrigger | GroupCharacter;
        break;
    case ObjectKind::MovingTrigger:
        co.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Must not fall asleep: the world refreshes the boxes of active objects only, and
        // NearCallback skips pairs with no active side.
        co.forceActivationState(DISABLE_DEACTIVATION);
        group = GroupMovingTrigger;
        mask = AllGroups;
        break;
    case ObjectKind::Character:
        co.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        co.forceActivationState(DISABLE_DEACTIVATION);
        group = GroupCharacter;
        mask = GroupDynamic | GroupStaticTrigger | GroupMovingTrigger;
        break;
    // Bodies enter the world through addRigidBody in RebuildBody, not here.
    case ObjectKind::Body:
        break;
    }
    world_->addCollisionObject(&co, group, mask);
}

void SceneImpl::PlaceStandalone(ColliderEntry& e) {
    e.ownCo.setWorldTransform(ToBt(ShapeWorldPose(*e.collider, e.desc)));
    // Static objects sleep and the world does not refresh their boxes, so without this the
    // broadphase would keep the old place.
    world_->updateSingleAabb(&e.ownCo);
}

// Pairs hold raw collision object pointers, which PlaceNow may have made stale, so they are
// renewed straight after it.
void SceneImpl::Place(ColliderEntry& e) {
    PlaceNow(e);
    RefreshPairs(e);
}

// A pair key carries the two collider ids in its upper and lower 32 bits. A collider that is in no
// object leaves null here, so GatherEvents no longer takes the pair for resting and ends it unless
// it is seen again.
void SceneImpl::RefreshPairs(const ColliderEntry& e) {
    const btCollisionObject* co = e.object ? e.object->co : nullptr;
    for (auto& [key, pair] : pairs_) {
        if (static_cast<uint32_t>(key >> 32) == e.id || static_cast<uint32_t>(key) == e.id) {
            pair.objects[pair.a.Get() == e.collider ? 0 : 1] = co;
        }
    }
}

// Detaches the entry, then gives it one of two homes: a non-trigger below a body joins the body's
// solids, anything else gets a collision object of its own. A trigger below a body is both
// standalone and tied to the body, so WriteBack can carry it and PairFilter can keep the two
// apart. Characters take no owner.
void SceneImpl::PlaceNow(ColliderEntry& e) {
    Detach(e);
    if (!e.shape) {
        return;
    }
    const bool character = e.desc.kind == Collider::Kind::Character;
    BodyEntry* owner = character ? nullptr : FindOwner(*e.collider);
    e.body = owner;
    if (owner && !e.collider->isTrigger()) {
        owner->solids.push_back(&e);
        // The rebuild sets e.object, or leaves it null when the collider is one the body cannot
        // carry.
        RebuildBody(*owner);
        return;
    }
    const ObjectKind kind = character              ? ObjectKind::Character
                            : !e.collider->isTrigger() ? ObjectKind::Static
                            : owner                  ? ObjectKind::MovingTrigger
                                                     : ObjectKind::StaticTrigger;
    e.own = PhysObject{};
    e.own.kind = kind;
    e.own.scene = this;
    e.own.single = &e;
    e.own.body = owner;
    e.own.layer = e.layer;
    e.own.co = &e.ownCo;
    e.ownCo.setUserPointer(&e.own);
    e.ownCo.setCollisionShape(e.shape.get());
    e.standalone = true;
    e.object = &e.own;
    e.localToObject = btTransform::getIdentity();
    e.ownCo.setWorldTransform(ToBt(ShapeWorldPose(*e.collider, e.desc)));
    AddObject(e.ownCo, kind);
    // Adds 1 for a character and 0 otherwise; Detach takes the same amount off, reading the kind
    // from e.own before it is overwritten.
    characters_ += kind == ObjectKind::Character;
    if (owner) {
        owner->triggers.push_back(&e);
    }
}

void SceneImpl::Detach(ColliderEntry& e) {
    if (BodyEntry* b = e.body) {
        e.body = nullptr;
        std::erase(b->triggers, &e);
        // Triggers are not part of the body's shape, so losing one needs no rebuild. Losing a
        // solid does, and the rebuild also drops the compound's pointer to the leaving shape.
        const size_t before = b->solids.size() + b->excluded.size();
        std::erase(b->solids, &e);
        std::erase(b->excluded, &e);
        if (b->solids.size() + b->excluded.size() != before) {
            RebuildBody(*b);
        }
    }
    if (e.standalone) {
        world_->removeCollisionObject(&e.ownCo);
        characters_ -= e.own.kind == ObjectKind::Character;
        e.standalone = false;
    }
    e.object = nullptr;
}

void SceneImpl::Register(Collider& c) {
    if (c.entry_) {
        return;
    }
    // Objects are mostly made where their template stands and then moved into place: the ones made
    // since the last sync go where they were put first, so that thousands made in a row (products
    // restored onto shelves) never pile up in the broadphase, each new one meeting all the others.
    SyncFresh();
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.transform = c.transform();
    e.gameObject = c.gameObject();
    e.scene = this;
    // Ids count upwards instead of being reused, unlike addresses, so a pair key left from a
    // removed collider does not match a new one.
    e.id = nextId_++;
    e.slot = colliders_.size();
    e.params = ReadParams(c);
    e.desc = Describe(c);
    e.CacheSizes();
    e.layer = e.gameObject->layer();
    e.version = e.transform->WorldVersion();
    c.entry_ = &e;
    colliders_.push_back(std::move(owned));
    Watch(e.transform, &e, nullptr);
    // Characters are checked at every Sync as well, whether or not their transform was reported as
    // moved.
    if (c.kind() == Collider::Kind::Character) {
        polled_.push_back(&e);
    }
    // The result can be ignored: Place looks at the shape itself and leaves an entry without one
    // out of the world.
    BuildShape(e);
    Place(e);
    fresh_.emplace_back(&c);
}

void SceneImpl::Unregister(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) {
        return;
    }
    // Detach clears e->body, but the exit events still need the body's object, so it is noted
    // first.
    GameObject* body = e->body ? e->body->rb->gameObject() : nullptr;
    Detach(*e);
    Unwatch(e->transform, e, nullptr);
    if (e->queued) {
        std::erase(queued_, e);
    }
    if (c.kind() == Collider::Kind::Character) {
        std::erase(polled_, e);
    }
    // The entry is freed below, either by the move into its slot or by pop_back; the id must be
    // copied before that.
    const uint32_t id = e->id;
    c.entry_ = nullptr;
    const size_t slot = e->slot;
    if (slot + 1 != colliders_.size()) {
        colliders_[slot] = std::move(colliders_.back());
        colliders_[slot]->slot = slot;
    }
    colliders_.pop_back();
    // A collider that is merely taken out keeps its ignored pairs for when it returns.
    if (c.IsDestroying()) {
        ForgetIgnoredPairs(c);
    }
    // The collider is out of every query before anyone hears of it leaving.
    RaisePairExits(id, c, body);
}

void SceneImpl::Register(Rigidbody& rb) {
    if (rb.entry_) {
        return;
    }
    auto owned = std::make_unique<BodyEntry>();
    BodyEntry& b = *owned;
    b.rb = &rb;
    b.transform = rb.transform();
    b.slot = bodies_.size();
    b.object.kind = ObjectKind::Body;
    b.object.scene = this;
    b.object.body = &b;
    // Set before the colliders below are looked at, because FindOwner recognises a body by its
    // entry.
    rb.entry_ = &b;
    bodies_.push_back(std::move(owned));
    Watch(b.transform, nullptr, &b);
    // Forced, so that the Bullet body exists even when no collider ever joins.
    ApplySettings(b, true);
    // Colliders below that had no nearer body now move with this one.
    for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>()) {
        if (c->entry_ && c->entry_->body != FindOwner(*c)) {
            Place(*c->entry_);
        }
    }
}

// Takes the body out and places its former members anew, under a body further up or on their own.
// The order matters: the entry is cleared first so that FindOwner no longer finds this body, and
// the member lists are copied and emptied so that Detach does not rebuild a body on its way out.
void SceneImpl::Unregister(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) {
        return;
    }
    if (b->inWorld) {
        world_->removeRigidBody(b->bt.get());
        b->inWorld = false;
    }
    rb.entry_ = nullptr;
    Unwatch(b->transform, nullptr, b);
    std::vector<ColliderEntry*> members = b->solids;
    members.insert(members.end(), b->excluded.begin(), b->excluded.end());
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    b->solids.clear();
    b->excluded.clear();
    b->triggers.clear();
    for (ColliderEntry* e : members) {
        // Triggers keep their pointer to this body for now; Detach clears it when they are placed
        // again.
        if (!e->standalone) {
            e->body = nullptr;
            e->object = nullptr;
        }
    }
    const size_t slot = b->slot;
    // Keeps the entry alive until the function ends, because Detach still follows the triggers'
    // body pointer in the last loop.
    std::unique_ptr<BodyEntry> dying = std::move(bodies_[slot]);
    if (slot + 1 != bodies_.size()) {
        bodies_[slot] = std::move(bodies_.back());
        bodies_[slot]->slot = slot;
    }
    bodies_.pop_back();
    for (ColliderEntry* e : members) {
        Place(*e);
    }
}

// Remakes the body's shape, centre of mass, flags and mass from its members and puts it back into
// the world. The btRigidBody itself is kept once made, so pointers to it in pairs_ stay valid, and
// a dynamic body keeps its velocity.
void SceneImpl::RebuildBody(BodyEntry& b) {
    btVector3 linear(0, 0, 0);
    btVector3 angular(0, 0, 0);
    if (b.bt) {
        linear = b.bt->getLinearVelocity();
        angular = b.bt->getAngularVelocity();
    }
    if (b.inWorld) {
        // Group and mask are fixed when a body is added, so it must leave the world before they
        // can change.
        world_->removeRigidBody(b.bt.get());
        b.inWorld = false;
    }
    const bool dynamic = !b.applied.isKinematic;
    // Members left out before are tried again, which brings concave meshes back when the body
    // turns kinematic.
    std::vector<ColliderEntry*> all = b.solids;
    all.insert(all.end(), b.excluded.begin(), b.excluded.end());
    const std::vector<ColliderEntry*> wasExcluded = std::move(b.excluded);
    b.solids.clear();
    b.excluded.clear();
    for (ColliderEntry* e : all) {
        if (dynamic && e->IsMesh() && !e->desc.convex) {
            // Warns once, when the mesh is first left out, and not at each later rebuild.
            if (std::find(wasExcluded.begin(), wasExcluded.end(), e) == wasExcluded.end()) {
                Log::Warning("MeshCollider on '" + e->collider->gameObject()->name +
                             "' is not convex and cannot move with a dynamic body; it is left out");
            }
            b.excluded.push_back(e);
            e->object = nullptr;
            RefreshPairs(*e);
        } else {
            b.solids.push_back(e);
        }
    }

    const Pose objectPose = ObjectPose(*b.transform);
    const Pose toObject = objectPose.Inverse();
    glm::vec3 weighted(0.0f);
    float volume = 0.0f;
    for (ColliderEntry* e : b.solids) {
        e->bodyLocal = toObject * ShapeWorldPose(*e->collider, e->desc);
        // The lower bound keeps the total above zero, so flat or empty shapes still give a centre
        // to divide out.
        const float v = std::max(ShapeVolume(e->desc), 1e-9f);
        weighted += e->bodyLocal.position * v;
        volume += v;
    }
    // A volume-weighted mean: volumes 1 and 3 at x = 0 and x = 4 give (0 + 12) / 4 = 3.
    b.com = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);

    btCollisionShape* shape = &b.empty;
    // An existing body still points at the old compound until setCollisionShape below, so nothing
    // in between may read its shape.
    b.compound.reset();
    // A rotation w near 1 or -1 means no turn. A turned collider needs the compound even when
    // alone, as a bare shape can only share the body's rotation.
    if (b.solids.size() == 1 && std::abs(b.solids[0]->bodyLocal.rotation.w) > 1.0f - 1e-7f) {
        // One collider without a turn of its own: its shape is the body's, centred on the mass.
        b.com = b.solids[0]->bodyLocal.position;
        b.solids[0]->localToObject = btTransform::getIdentity();
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        // Above 8 children the compound gets a bounding tree of its own; below that the children
        // are tested one by one.
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderEntry* e : b.solids) {
            // Children are placed relative to the centre of mass: with it at x = 3, children at 0
            // and 4 sit at -3 and 1.
            e->localToObject = btTransform(ToBt(e->bodyLocal.rotation), ToBt(e->bodyLocal.position - b.com));
            b.compound->addChildShape(e->localToObject, e->shape.get());
        }
        shape = b.compound.get();
    }
    for (ColliderEntry* e : b.solids) {
        e->object = &b.object;
    }
    b.object.layer = !b.compound && b.solids.size() == 1 ? b.solids[0]->layer : -1;

    if (!b.bt) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        b.bt = std::make_unique<btRigidBody>(info);
        b.bt->setUserPointer(&b.object);
        b.bt->setSleepingThresholds(SleepLinear, SleepAngular);
        b.object.co = b.bt.get();
    } else {
        b.bt->setCollisionShape(shape);
    }
    int flags = b.bt->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!dynamic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b.bt->setCollisionFlags(flags);
    b.bt->forceActivationState(dynamic ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    b.bt->setDeactivationTime(0.0f);

    const btTransform pose(ToBt(objectPose.rotation), ToBt(objectPose.Apply(b.com)));
    b.bt->setWorldTransform(pose);
    // The interpolation pose moves along with the world pose, so that Bullet does not read the
    // jump as motion.
    b.bt->setInterpolationWorldTransform(pose);
    b.bt->setCenterOfMassTransform(pose);
    // Must come before addRigidBody, which gives the world's gravity to a dynamic body unless
    // ApplyMotion has set the flag against it.
    ApplyMotion(b);

    int group = dynamic ? GroupDynamic : GroupKinematic;
    int mask = dynamic ? AllGroups : GroupDynamic | GroupStaticTrigger | GroupMovingTrigger;
    if (b.solids.empty()) {
        mask = 0; // nothing to touch with
    }
    world_->addRigidBody(b.bt.get(), group, mask);
    // A kinematic body's velocity is left to Bullet, which derives it from how far the body is
    // moved.
    if (dynamic) {
        b.bt->setLinearVelocity(linear);
        b.bt->setAngularVelocity(angular);
    }
    b.inWorld = true;
    // Counts as active so that WriteBack writes the pose at least once, even if the body falls
    // asleep in the next step.
    b.wasActive = true;
    b.version = b.transform->WorldVersion();
}

// Applies what can change without taking the body out of the world. RebuildBody calls it for each
// new shape, as inertia and the sweep radius depend on the shape.
void SceneImpl::ApplyMotion(BodyEntry& b) {
    btRigidBody& body = *b.bt;
    const BodySettings& s = b.applied;
    if (s.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty()) {
            // Without colliders there is no shape to take inertia from, and Bullet reads 0 as
            // unable to turn, so a small value in proportion to the mass is used.
            inertia.setValue(0.1f * s.mass, 0.1f * s.mass, 0.1f * s.mass);
        } else {
            body.getCollisionShape()->calculateLocalInertia(s.mass, inertia);
        }
        body.setMassProps(s.mass, inertia);
    }
    body.updateInertiaTensor();

    if (s.useGravity && !s.isKinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet stores gravity as a force, so this has to follow setMassProps.
        body.setGravity(world_->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Per-second drag as the engine defines it, turned into Bullet's per-step damping.
    auto damping = [&](float drag) {
        if (drag <= 0.0f || s.dt <= 0.0f) {
            return 0.0f;
        }
        // Bullet multiplies velocity by (1 - damping)^dt per step, which with this value comes to
        // 1 / (1 + dt * drag). For dt 0.02 and drag 5 the damping is 1 - 1.1^-50, about 0.9915,
        // and a step keeps about 0.909 of the velocity.
        return std::clamp(1.0f - std::pow(1.0f + s.dt * drag, -1.0f / s.dt), 0.0f, 1.0f);
    };
    body.setDamping(damping(s.drag), damping(s.angularDrag));
    const uint32_t c = s.constraints;
    // A factor of 0 cancels what forces and impulses would do along that axis.
    body.setLinearFactor(btVector3((c & FreezePositionX) ? 0.0f : 1.0f, (c & FreezePositionY) ? 0.0f : 1.0f,
                                   (c & FreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0.0f : 1.0f, (c & FreezeRotationY) ? 0.0f : 1.0f,
                                    (c & FreezeRotationZ) ? 0.0f : 1.0f));
    if (s.ccd == CollisionDetectionMode::Continuous && !b.solids.empty()) {
        btVector3 lo;
        btVector3 hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // A smallest half extent of 0.1 gives a threshold of 0.05 and a swept radius of 0.08: the
        // sweep starts once a step covers more than half of the thinnest half extent, with a
        // sphere that fits inside it.
        const float smallest = std::max(0.001f, std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body.setCcdMotionThreshold(0.0f);
        body.setCcdSweptSphereRadius(0.0f);
    }
}

void SceneImpl::ApplySettings(BodyEntry& b, bool force) {
    const BodySettings s = ReadSettings(*b.rb);
    if (!force && s == b.applied) {
        return;
    }
    // A kinematic switch changes flags, group, mask and which meshes can take part, so it needs
    // the full rebuild. Other fields are applied in place.
    const bool rebuild = force || !b.bt || s.isKinematic != b.applied.isKinematic;
    b.applied = s;
    if (rebuild) {
        RebuildBody(b);
    } else {
        ApplyMotion(b);
        if (!s.isKinematic) {
            // A sleeping body would otherwise not react to its new settings, such as gravity being
            // switched on.
            b.bt->activate(true);
        }
    }
}

// Applies pending field changes first, so that a force added right after a change of mass meets
// the new mass. Null means that the body is not registered.
btRigidBody* SceneImpl::Body(const Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) {
        return nullptr;
    }
    ApplySettings(*b, false);
    return b->bt.get();
}

void SceneImpl::OnBodyMoved(BodyEntry& b) {
    const Pose p = ObjectPose(*b.transform);
    const btTransform t(ToBt(p.rotation), ToBt(p.Apply(b.com)));
    b.bt->setWorldTransform(t);
    // For a kinematic body the interpolation pose is left behind on purpose: Bullet takes the
    // difference to the world pose as its velocity. A dynamic one is moved without gaining speed.
    if (b.dynamic()) {
        b.bt->setInterpolationWorldTransform(t);
        b.bt->activate(true);
    }
    if (b.inWorld) {
        world_->updateSingleAabb(b.bt.get());
    }
    b.version = b.transform->WorldVersion();
}

void SceneImpl::Watch(Transform* t, ColliderEntry* e, BodyEntry* b) {
    OnTransform& on = watched_[t];
    if (e) {
        on.colliders.push_back(e);
    }
    if (b) {
        on.bodies.push_back(b);
    }
    // Called once per registration, even for a transform already in the map; Unwatch makes the
    // matching call.
    t->Watch();
}

void SceneImpl::Unwatch(Transform* t, ColliderEntry* e, BodyEntry* b) {
    auto it = watched_.find(t);
    if (it == watched_.end()) {
        return;
    }
    // The caller passes null for the side it does not mean. Null is never stored, so that erase
    // finds nothing.
    std::erase(it->second.colliders, e);
    std::erase(it->second.bodies, b);
    if (it->second.colliders.empty() && it->second.bodies.empty()) {
        watched_.erase(it);
    }
    t->Unwatch();
}

// Compares the collider with what was last applied and does the least that covers the difference:
// nothing, a move, a body rebuild or a new placement.
void SceneImpl::SyncCollider(ColliderEntry& e) {
    if (const int layer = e.gameObject->layer(); layer != e.layer) {
        e.layer = layer;
        if (e.standalone) {
            e.own.layer = layer;
        } else if (e.body && !e.body->compound && e.body->solids.size() == 1) {
            e.body->object.layer = layer;
        }
    }
    const ColliderParams params = ReadParams(*e.collider);
    const uint64_t version = e.transform->WorldVersion();
    if (params == e.params && version == e.version) {
        return;
    }
    const bool triggerChanged = params.isTrigger != e.params.isTrigger;
    e.params = params;
    e.version = version;
    ShapeDesc desc = Describe(*e.collider);
    const bool shapeChanged = !desc.SameShape(e.desc);
    e.desc = std::move(desc);
    e.CacheSizes();
    BodyEntry* owner = e.desc.kind == Collider::Kind::Character ? nullptr : FindOwner(*e.collider);
    // Old shapes stay alive until whatever used them has let go.
    std::unique_ptr<btCollisionShape> oldShape;
    std::unique_ptr<MeshData> oldMesh;
    if (shapeChanged) {
        oldShape = std::move(e.shape);
        oldMesh = std::move(e.mesh);
        BuildShape(e);
    }
    // These cases change which object the collider belongs to, or what that object is. A null
    // object means it was not in the world, for lack of a shape or because the body left it out.
    if (shapeChanged || triggerChanged || owner != e.body || !e.object) {
        Place(e);
        return;
    }
    if (e.standalone) {
        PlaceStandalone(e);
    } else if (e.body) {
        // When a body moves, its colliders get new versions but keep their local pose. The rebuild
        // is for a collider that shifted relative to its body.
        const Pose local = ObjectPose(*e.body->transform).Inverse() * ShapeWorldPose(*e.collider, e.desc);
        if (!NearlySame(local, e.bodyLocal)) {
            RebuildBody(*e.body);
        }
    }
}

void SceneImpl::SyncFresh() {
    std::vector<Handle<Collider>> fresh;
    // Swapped out first, so the list is empty for new entries; the handles come up empty for
    // colliders destroyed since.
    fresh.swap(fresh_);
    for (const Handle<Collider>& h : fresh) {
        if (Collider* c = h.Get(); c && c->entry_) {
            SyncCollider(*c->entry_);
        }
    }
}

void SceneImpl::Sync() {
    // Colliders moved since they were made also come through the watched transforms below, so they
    // need no pass here.
    fresh_.clear();
    // Every body's fields are looked at (a few hundred), each fetched a few ahead.
    const size_t bodyCount = bodies_.size();
    for (size_t i = 0; i < bodyCount; ++i) {
        if (i + 4 < bodyCount) {
            const BodyEntry& ahead = *bodies_[i + 4];
            __builtin_prefetch(&ahead.rb->mass);
            __builtin_prefetch(&ahead.rb->constraints);
        }
        BodyEntry& b = *bodies_[i];
        if (!(ReadSettings(*b.rb) == b.applied)) {
            ApplySettings(b, false);
        }
    }
    // Then only what moved: the bodies first, as they move their colliders.
    if (host_) {
        host_->TakeWatchedChanges(moved_);
    }
    for (Transform* t : moved_) {
        auto it = watched_.find(t);
        if (it == watched_.end()) {
            continue;
        }
        for (BodyEntry* b : it->second.bodies) {
            // Poses written by WriteBack store their version, so the scene's own writes are not
            // taken for moves from outside.
            if (b->transform->WorldVersion() != b->version) {
                OnBodyMoved(*b);
            }
        }
        for (ColliderEntry* e : it->second.colliders) {
            Queue(*e);
        }
    }
    moved_.clear();
    // syncing_ is empty here, so queued_ ends up empty. The flags are cleared before the first
    // collider is handled, so that one queued meanwhile goes to the next round.
    syncing_.swap(queued_);
    for (ColliderEntry* e : syncing_) {
        e->queued = false;
    }
    for (ColliderEntry* e : syncing_) {
        SyncCollider(*e);
    }
    syncing_.clear();
    for (ColliderEntry* e : polled_) {
        SyncCollider(*e);
    }
}

void SceneImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " are not both in 0..31");
        return;
    }
    if (ignore) {
        // Both directions are stored: for layers 3 and 5, bit 5 of ignore_[3] and bit 3 of
        // ignore_[5]. One lookup then answers for either order.
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

// A positive time starts the ignoring or replaces the time left, without adding to it. Zero or
// less ends it, and does nothing more if the pair was not ignored.
void SceneImpl::IgnorePair(Collider& a, Collider& b, double seconds) {
    const ColliderPair key = PairOf(a, b);
    if (seconds > 0.0) {
        IgnoredPair& pair = ignored_[key];
        // The key is made of addresses, so the handles are renewed in case an entry was left by
        // colliders that are gone.
        pair.a = &a;
        pair.b = &b;
        pair.secondsLeft = seconds;
    } else if (ignored_.erase(key) == 0) {
        return;
    }
    ResetContacts(a, b, true);
}

bool SceneImpl::Ignores(const Collider& a, const Collider& b) const {
    if (ignored_.empty()) {
        return false;
    }
    auto it = ignored_.find(PairOf(a, b));
    // A side destroyed meanwhile may have left its address to a new collider.
    return it != ignored_.end() && it->second.a && it->second.b;
}

bool SceneImpl::IgnoresObjects(const PhysObject& a, const PhysObject& b) const {
    // An object of several colliders gives null here, so one ignored pair does not switch off the
    // whole body.
    const ColliderEntry* ca = a.SoleCollider();
    const ColliderEntry* cb = b.SoleCollider();
    return ca && cb && Ignores(*ca, *cb);
}

void SceneImpl::ForgetIgnoredPairs(const Collider& c) {
    std::erase_if(ignored_, [&c](const auto& item) { return item.first.first == &c || item.first.second == &c; });
}

// Does nothing when either side is out of the world or both belong to the same body. Otherwise the
// two are woken, as NearCallback passes over a pair at rest.
void SceneImpl::ResetContacts(const Collider& a, const Collider& b, bool dropContacts) {
    const ColliderEntry* ea = a.entry_;
    const ColliderEntry* eb = b.entry_;
    btCollisionObject* oa = ea && ea->object ? ea->object->co : nullptr;
    btCollisionObject* ob = eb && eb->object ? eb->object->co : nullptr;
    if (!oa || !ob || oa == ob) {
        return;
    }
    // A body's compound keeps the contacts of each child shape; dropping the pair's algorithm drops
    // them all, and the next step rebuilds what still collides.
    if (dropContacts && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
        if (btBroadphasePair* pair = world_->getPairCache()->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle())) {
            FreeAlgorithm(*pair, *dispatcher_);
        }
    }
    // Without the force argument this leaves static and kinematic objects as they are.
    oa->activate();
    ob->activate();
}

void SceneImpl::AgeIgnoredPairs(float dt) {
    // A thousandth of a step absorbs the rounding of the summed steps.
    const double tolerance = 1e-3 * static_cast<double>(dt);
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        IgnoredPair& pair = it->second;
        if (!pair.a || !pair.b) {
            it = ignored_.erase(it);
            continue;
        }
        pair.secondsLeft -= static_cast<double>(dt);
        // With 0.06 s and float steps of 0.02, the third step leaves about 1e-9 s. That is below
        // the tolerance of 0.00002, so the pair ends there and not a step later.
        if (pair.secondsLeft > tolerance) {
            ++it;
            continue;
        }
        // Fetched before the erase, which destroys the entry that pair refers to.
        Collider* a = pair.a.Get();
        Collider* b = pair.b.Get();
        it = ignored_.erase(it);
        // The step's contacts are yet to be read: only wake the two.
        ResetContacts(*a, *b, false);
    }
}

void SceneImpl::SetGravity(const glm::vec3& g) {
    world_->setGravity(ToBt(g));
    // Bullet hands new gravity to active bodies only; this loop reaches the sleeping ones, without
    // waking them.
    for (auto& b : bodies_) {
        if (b->bt && b->applied.useGravity && !b->applied.isKinematic) {
            b->bt->setGravity(ToBt(g));
        }
    }
}

bool SceneImpl::Simulate(float dt) {
    if (stepping_) {
        Log::Error("Physics step asked for while a step is running");
        return false;
    }
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return false;
    }
    Sync();
    for (auto& b : bodies_) {
        if (b->bt && b->dynamic()) {
            // The step's collision response changes the velocity, so the speed of impact must be
            // saved beforehand for the enter events.
            b->preStepVelocity = ToGlm(b->bt->getLinearVelocity());
        }
    }
    stepping_ = true;
    // With 0 substeps Bullet advances once by exactly dt and does not interpolate, so the world
    // transforms read by WriteBack are the final ones.
    world_->stepSimulation(dt, 0, dt);
    stepping_ = false;
    // Ignoring ends after the step that used up its time; a pair ignored from a callback below
    // counts from the next step.
    if (!ignored_.empty()) {
        AgeIgnoredPairs(dt);
    }
    // With every body asleep and nothing else moving, no pair can begin or end.
    if (WriteBack() || characters_ > 0) {
        std::vector<PendingEvent> events = GatherEvents();
        Dispatch(events);
    }
    return true;
}

// Copies the simulated poses to the transforms. The result also counts kinematic bodies, which
// never sleep, so one of them is enough to have events gathered.
bool SceneImpl::WriteBack() {
    bool anyActive = false;
    for (auto& owned : bodies_) {
        BodyEntry& b = *owned;
        if (!b.inWorld) {
            continue;
        }
        const bool active = b.bt->isActive();
        anyActive |= active;
        if (!b.dynamic()) {
            continue;
        }
        // The extra write in the step where a body falls asleep stores its final resting pose.
        if (active || b.wasActive) {
            const Pose p = b.ObjectPoseFromBody();
            b.transform->SetPositionAndRotation(p.position, p.rotation);
            b.version = b.transform->WorldVersion();
            for (ColliderEntry* e : b.solids) {
                e->version = e->transform->WorldVersion();
            }
            // Left-out meshes have no object, so with an old version SyncCollider would place
            // them, and rebuild the body, after every step.
            for (ColliderEntry* e : b.excluded) {
                e->version = e->transform->WorldVersion();
            }
            for (ColliderEntry* e : b.triggers) {
                // Triggers are objects of their own that Bullet does not move with the body.
                PlaceStandalone(*e);
                e->version = e->transform->WorldVersion();
            }
        }
        b.wasActive = active;
    }
    return anyActive;
}

// Turns the manifolds into events. Pairs touched now get the current stamp_: a new one raises an
// enter, a known trigger pair a stay, and one left with an old stamp an exit. Collisions have no
// stay. Callbacks wait until the lists are complete, since they may change pairs_.
std::vector<SceneImpl::PendingEvent> SceneImpl::GatherEvents() {
    ++stamp_;
    std::vector<PendingEvent> events;
    auto velocityOf = [](const ColliderEntry& e) {
        if (!e.body || !e.body->bt) {
            return glm::vec3(0.0f);
        }
        return e.body->dynamic() ? e.body->preStepVelocity : ToGlm(e.body->bt->getLinearVelocity());
    };
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0 || (!m->getBody0()->isActive() && !m->getBody1()->isActive())) {
            continue;
        }
        const PhysObject* A = ObjectOf(m->getBody0());
        const PhysObject* B = ObjectOf(m->getBody1());
        if (!A || !B) {
            continue;
        }
        const bool trigger = A->kind == ObjectKind::StaticTrigger || A->kind == ObjectKind::MovingTrigger ||
                             B->kind == ObjectKind::StaticTrigger || B->kind == ObjectKind::MovingTrigger;
        // Characters raise events with triggers only.
        if (!trigger && (A->kind == ObjectKind::Character || B->kind == ObjectKind::Character)) {
            continue;
        }
        // Points of one manifold mostly belong to the same pair of colliders: look it up once.
        const ColliderEntry* lastA = nullptr;
        const ColliderEntry* lastB = nullptr;
        PairState* pair = nullptr;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (trigger && pt.getDistance() >= 0.0f) {
                continue; // triggers count overlaps, not near misses
            }
            ColliderEntry* ca = A->ColliderFor(pt.m_partId0, pt.m_index0);
            ColliderEntry* cb = B->ColliderFor(pt.m_partId1, pt.m_index1);
            if (ca != lastA || cb != lastB) {
                lastA = ca;
                lastB = cb;
                pair = nullptr;
                // A refused pair leaves pair null while lastA and lastB are set, so later points
                // of the same two colliders skip the lookup.
                if (!ca || !cb || ca == cb || ca->collider->IsDestroying() || cb->collider->IsDestroying() ||
                    (!ignored_.empty() && Ignores(*ca, *cb))) {
                    continue;
                }
                const uint64_t key = Key(ca->id, cb->id);
                auto [it, inserted] = pairs_.try_emplace(key);
                pair = &it->second;
                if (inserted) {
                    pair->a = ca->collider;
                    pair->b = cb->collider;
                    pair->objects[0] = ca->object->co;
                    pair->objects[1] = cb->object->co;
                    pair->trigger = trigger;
                    pair->born = stamp_;
                    // An index, because a pointer into events would break when the vector grows.
                    pair->enterEvent = events.size();
                    PendingEvent ev =
                        MakeEvent(trigger ? EventType::TriggerEnter : EventType::CollisionEnter, key, *pair);
                    ev.relativeVelocity = velocityOf(*ca) - velocityOf(*cb);
                    events.push_back(std::move(ev));
                } else if (trigger && pair->stamp != stamp_ && pair->born != stamp_) {
                    events.push_back(MakeEvent(EventType::TriggerStay, key, *pair));
                }
                pair->stamp = stamp_;
            }
            if (pair && !trigger && pair->born == stamp_) {
                // Contacts of a collision that began this step, seen from the event's first collider.
                PendingEvent& ev = events[pair->enterEvent];
                // Bullet's normal points from the manifold's second object towards its first.
                // Another manifold of the pair may hold the two in reverse, and its normals are
                // then flipped to match the event.
                const float sign = ev.a.Get() == ca->collider ? 1.0f : -1.0f;
                ev.contacts.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                                       ToGlm(pt.m_normalWorldOnB) * sign, pt.getDistance()});
            }
        }
    }
    // Pairs seen this step were stamped; the rest have come apart, except those whose sides all
    // sleep or stand still: their contacts were not looked at (a sleeping body in a trigger hears
    // no stay until it wakes).
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        PairState& pair = it->second;
        const bool resting = pair.objects[0] && pair.objects[1] && !pair.objects[0]->isActive() &&
                             !pair.objects[1]->isActive();
        if (pair.stamp != stamp_ && !resting) {
            events.push_back(MakeEvent(pair.trigger ? EventType::TriggerExit : EventType::CollisionExit, it->first, pair));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    return events;
}

SceneImpl::PendingEvent SceneImpl::MakeEvent(EventType type, uint64_t key, const PairState& pair) const {
    PendingEvent ev{type, key, pair.a, pair.b};
    const Collider* sides[2] = {pair.a.Get(), pair.b.Get()};
    for (int i = 0; i < 2; ++i) {
        // Copied because an exit is delivered after its pair is erased.
        ev.told[i] = pair.told[i];
        if (sides[i] && sides[i]->entry_ && sides[i]->entry_->body) {
            GameObject* body = sides[i]->entry_->body->rb->gameObject();
            // Left empty when the body sits on the collider's own object.
            if (body != sides[i]->gameObject()) {
                ev.bodyOf[i] = body;
            }
        }
    }
    return ev;
}

// Ends the pairs of a collider that is leaving. By now its entry_ is null, so MakeEvent cannot
// find its body and the caller passes it in. Pairs are erased before the callbacks run, as these
// may change pairs_.
void SceneImpl::RaisePairExits(uint32_t id, const Collider& leaving, GameObject* leavingBody) {
    std::vector<PendingEvent> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (static_cast<uint32_t>(it->first >> 32) == id || static_cast<uint32_t>(it->first) == id) {
            const PairState& pair = it->second;
            PendingEvent ev = MakeEvent(pair.trigger ? EventType::TriggerExit : EventType::CollisionExit, it->first, pair);
            const int side = pair.a.Get() == &leaving ? 0 : 1;
            if (leavingBody && leavingBody != leaving.gameObject()) {
                ev.bodyOf[side] = leavingBody;
            }
            events.push_back(std::move(ev));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    Dispatch(events);
}

void SceneImpl::Dispatch(std::vector<PendingEvent>& events) {
    for (const PendingEvent& ev : events) {
        Deliver(ev);
    }
}

namespace {

// The behaviours that hear about a collider: those on its object and on its body's object.
std::vector<Handle<Behaviour>> Receivers(const Collider& c, GameObject* bodyObject) {
    // Handles, as one callback may destroy a behaviour further down the list.
    std::vector<Handle<Behaviour>> out;
    for (Behaviour* b : c.gameObject()->GetComponents<Behaviour>()) {
        out.emplace_back(b);
    }
    if (bodyObject && bodyObject != c.gameObject()) {
        for (Behaviour* b : bodyObject->GetComponents<Behaviour>()) {
            out.emplace_back(b);
        }
    }
    return out;
}

} // namespace

// Tells both sides of an event, a first. What a callback does is checked again before the next
// one: a destroyed collider or an ended pair stops the rest.
void SceneImpl::Deliver(const PendingEvent& ev) {
    const bool ongoing = ev.type == EventType::TriggerEnter || ev.type == EventType::TriggerStay ||
                         ev.type == EventType::CollisionEnter;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? ev.a.Get() : ev.b.Get();
        Collider* other = side == 0 ? ev.b.Get() : ev.a.Get();
        if (!self || !other) {
            return;
        }
        if (ongoing) {
            // An earlier callback may have ended the pair or destroyed one side.
            auto it = pairs_.find(ev.key);
            if (it == pairs_.end() || self->IsDestroying() || other->IsDestroying()) {
                return;
            }
            // Kept per side, because an enter may be cut short after the first. The side that
            // missed it then gets neither stays nor the exit.
            bool& told = it->second.told[side];
            if (ev.type == EventType::TriggerStay && !told) {
                continue;
            }
            told = true;
        } else if (!ev.told[side]) {
            continue; // a side never told of the enter hears no exit
        }
        Collision collision;
        if (ev.type == EventType::CollisionEnter || ev.type == EventType::CollisionExit) {
            collision.collider = other;
            collision.rigidbody = other->attachedRigidbody();
            // Each side sees the velocity and the normals from its own end, so both are negated
            // for the second.
            collision.relativeVelocity = side == 0 ? ev.relativeVelocity : -ev.relativeVelocity;
            collision.contacts = ev.contacts;
            if (side == 1) {
                for (ContactPoint& cp : collision.contacts) {
                    cp.normal = -cp.normal;
                }
            }
        }
        for (const Handle<Behaviour>& h : Receivers(*self, ev.bodyOf[side].Get())) {
            Behaviour* b = h.Get();
            if (!b || b->IsDestroying() || !b->isActiveAndEnabled()) {
                continue;
            }
            switch (ev.type) {
            case EventType::TriggerEnter:
                b->OnTriggerEnter(*other);
                break;
            case EventType::TriggerStay:
                b->OnTriggerStay(*other);
                break;
            case EventType::TriggerExit:
                b->OnTriggerExit(*other);
                break;
            case EventType::CollisionEnter:
                b->OnCollisionEnter(collision);
                break;
            case EventType::CollisionExit:
                b->OnCollisionExit(collision);
                break;
            }
            // An exit goes on while the colliders still exist, even if one is being destroyed,
            // since that may be the very reason for it.
            if (!ev.a.Get() || !ev.b.Get() || (ongoing && (self->IsDestroying() || other->IsDestroying()))) {
                return;
            }
        }
    }
}

// The order is that of the slots, which changes when a removal moves the last entry into the gap.
std::vector<Collider*> SceneImpl::Colliders() const {
    std::vector<Collider*> out;
    out.reserve(colliders_.size());
    for (const auto& e : colliders_) {
        out.push_back(e->collider);
    }
    return out;
}

} // namespace engine::physics_detail
