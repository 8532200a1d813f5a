// The physics components, their authored fields and the methods a scene can bind to.
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Registration.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// A mesh collider's triangles, authored inline:
//   "sharedMesh": { "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 1] }
// Every collider built from the same file shares the one mesh made when the file loads.
class CollisionMeshCodec final : public FieldCodec {
public:
    using Mesh = std::shared_ptr<const CollisionMesh>;

    // Turns the JSON into a prepared value. Bad input is reported through ctx and gives a null
    // result, whereas a JSON null is valid and gives a prepared value holding no mesh.
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Mesh>>(nullptr);
        }
        // With both keys known to be present, a size other than 2 means there is an extra key, so
        // a misspelt or unsupported one is reported rather than silently dropped.
        if (!j.is_object() || !j.contains("vertices") || !j.contains("indices") || j.size() != 2) {
            ctx.Error("a mesh is { \"vertices\": [[x, y, z], ...], \"indices\": [a, b, c, ...] }");
            return nullptr;
        }
        std::vector<glm::vec3> vertices;
        std::vector<uint32_t> indices;
        // Vertices must be read first, because their count bounds the indices. If they fail, ||
        // skips the indices, which would otherwise be checked against a list that can't be relied
        // on.
        if (!ReadVertices(j["vertices"], vertices, ctx) || !ReadIndices(j["indices"], vertices.size(), indices, ctx)) {
            return nullptr;
        }
        // The mesh is built here, once, and the prepared value holds a pointer to it; that is what
        // lets colliders share it.
        return std::make_unique<PreparedConstant<Mesh>>(CollisionMesh::FromLists(std::move(vertices), std::move(indices)));
    }

    // Both pointers must refer to a Mesh, as the casts are unchecked. Only the shared pointer is
    // copied, so the clone uses the same mesh; that works because the mesh is const. The clone map
    // isn't needed, since a mesh refers to no scene objects.
    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Mesh*>(to) = *static_cast<const Mesh*>(from);
    }

private:
    static bool ReadVertices(const Json& j, std::vector<glm::vec3>& out, PrepareContext& ctx) {
        // Held in a local so that it lasts until the function returns; a discarded temporary would
        // end on this very line.
        auto scope = ctx.Field("vertices");
        std::vector<const Json*> items;
        if (!content_detail::ReadArray(j, items, ctx)) {
            return false;
        }
        // Refusing an empty list also keeps the upper bound in ReadIndices from becoming -1.
        if (items.empty()) {
            ctx.Error("a mesh needs vertices");
            return false;
        }
        // Sized up front because the loop writes into the elements in place rather than appending.
        out.resize(items.size());
        bool ok = true;
        for (size_t i = 0; i < items.size(); ++i) {
            auto item = ctx.Item(i);
            // ReadFloats stands left of && so that it still runs after an earlier failure: if
            // vertices 1 and 4 are both bad, both are read and can be reported in one load. The
            // three floats land in x, y and z, which lie next to each other in a vec3.
            ok = content_detail::ReadFloats(*items[i], &out[i].x, 3, ctx) && ok;
        }
        return ok;
    }

    static bool ReadIndices(const Json& j, size_t vertexCount, std::vector<uint32_t>& out, PrepareContext& ctx) {
        auto scope = ctx.Field("indices");
        std::vector<const Json*> items;
        if (!content_detail::ReadArray(j, items, ctx)) {
            return false;
        }
        // Zero is a multiple of three, so emptiness needs its own test: 0 and 4 indices are
        // refused, 3 and 6 pass. Together with the range check below, this gives the mesh what
        // CollisionMesh::IsValid asks for.
        if (items.empty() || items.size() % 3 != 0) {
            ctx.Error("the index count is not a positive multiple of three");
            return false;
        }
        out.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            auto item = ctx.Item(i);
            int64_t v = 0;
            // The last valid index is one less than the count: 3 vertices allow 0 to 2. Unlike the
            // vertices, reading stops at the first bad index.
            if (!content_detail::ReadInteger(*items[i], 0, static_cast<int64_t>(vertexCount) - 1, v, ctx)) {
                return false;
            }
            // The range check has ruled out negative values, so the cast to unsigned can't wrap
            // one round to a huge index.
            out.push_back(static_cast<uint32_t>(v));
        }
        return true;
    }
};

} // namespace

// Declared before the registrations below use it, the only place that names this field type.
template <>
const FieldCodec& CodecOf<std::shared_ptr<const CollisionMesh>>() {
    // A function-local static is built on the first call, so the codec is ready even when a
    // registration below asks for it while the program's globals are still being initialised.
    static const CollisionMeshCodec codec;
    return codec;
}

namespace {

// The lambda runs for its side effect; the bool only gives it a variable to initialise. Globals in
// one source file are initialised from top to bottom, so the enum is registered before the
// Rigidbody entry that has a field of this type.
const bool enums = [] {
    RegisterEnum<CollisionDetectionMode>("CollisionDetectionMode", {{"Discrete", CollisionDetectionMode::Discrete},
                                                                    {"Continuous", CollisionDetectionMode::Continuous}});
    return true;
}();

// Comes before the collider types that name it as their base, and has to stay above them if the
// base must already be registered. The value goes through SetIsTrigger, so setting it on a
// registered collider queues it for the next sync.
const auto collider = RegisterComponent<Collider>("Collider").Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
// Center and size are bound as getter and setter pairs rather than as raw fields, so that a write
// goes through the collider's own setter.
const auto box = RegisterComponent<BoxCollider>("BoxCollider")
                     .Base<Collider>()
                     .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
                     .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
const auto sphere = RegisterComponent<SphereCollider>("SphereCollider")
                        .Base<Collider>()
                        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter)
                        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
// direction: the capsule's local axis, 0 = X, 1 = Y, 2 = Z.
const auto capsule = RegisterComponent<CapsuleCollider>("CapsuleCollider")
                         .Base<Collider>()
                         .Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
                         .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
                         .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
                         .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
// The type of sharedMesh is what leads to the codec above. SetSharedMesh compares pointers, not
// contents: a second mesh with equal triangles still counts as a change, while setting the same
// one again does nothing.
const auto mesh = RegisterComponent<MeshCollider>("MeshCollider")
                      .Base<Collider>()
                      .Property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::SetSharedMesh)
                      .Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
// Plain fields, since the controller has no setters for them. Writing one doesn't call
// FieldsChanged; the simulation reads them at every sync instead.
const auto character = RegisterComponent<CharacterController>("CharacterController")
                           .Base<Collider>()
                           .Field("center", &CharacterController::center)
                           .Field("radius", &CharacterController::radius)
                           .Field("height", &CharacterController::height)
                           .Field("stepOffset", &CharacterController::stepOffset)
                           .Field("slopeLimit", &CharacterController::slopeLimit)
                           .Field("skinWidth", &CharacterController::skinWidth)
                           .Field("minMoveDistance", &CharacterController::minMoveDistance);

// constraints: the sum of the frozen axes, FreezePositionX 2, Y 4, Z 8, FreezeRotationX 16, Y 32,
// Z 64 (FreezeRotation 112, FreezeAll 126).
const auto rigidbody = RegisterComponent<Rigidbody>("Rigidbody")
                           .Field("mass", &Rigidbody::mass)
                           .Field("drag", &Rigidbody::drag)
                           .Field("angularDrag", &Rigidbody::angularDrag)
                           .Field("useGravity", &Rigidbody::useGravity)
                           .Field("isKinematic", &Rigidbody::isKinematic)
                           .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
                           .Field("constraints", &Rigidbody::constraints)
                           .Method("Sleep", &Rigidbody::Sleep)
                           .Method("WakeUp", &Rigidbody::WakeUp);

} // namespace

} // namespace engine
