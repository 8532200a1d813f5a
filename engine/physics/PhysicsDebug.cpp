/*
 * Dumps the colliders of a world's physics scene to an OBJ text file. Each collider is
 * triangulated in world space and written as a named group, with face indices running on through
 * the file. The text goes to a temporary file first, which is renamed over the target once the
 * stream reports no error.
 */
#include "engine/physics/PhysicsDebug.h"

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

const char* KindName(Collider::Kind kind) {
    switch (kind) {
    case Collider::Kind::Box:
        return "box";
    case Collider::Kind::Sphere:
        return "sphere";
    case Collider::Kind::Capsule:
        return "capsule";
    case Collider::Kind::Mesh:
        return "mesh";
    case Collider::Kind::Character:
        return "character";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new kind is left out.
    return "collider";
}

const char* Role(const Collider& c) {
    // Tested first, so a trigger on a dynamic body is labelled a trigger.
    if (c.isTrigger()) {
        return "trigger";
    }
    const Rigidbody* rb = c.attachedRigidbody();
    return !rb ? "static" : rb->isKinematic ? "kinematic" : "dynamic";
}

} // namespace

bool PhysicsDebug::WriteObj(World& world, const std::filesystem::path& path) {
    // Kept beside the target, so the rename stays within one directory and an earlier view
    // survives a failed write.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            Log::Error("Cannot write the physics view to '" + path.string() + "'");
            return false;
        }
        out << "# colliders seen by the physics scene\n";
        // OBJ counts vertices from 1 across the whole file: after a first box with 8 vertices, the
        // next group's index 0 is written as 9.
        size_t base = 1;
        for (Collider* c : PhysicsScene::Of(world).Colliders()) {
            TriangleSoup soup;
            c->AppendTriangles(soup);
            std::string name = c->gameObject()->name;
            for (char& ch : name) {
                // Blanks separate group names in OBJ, so one inside a name would split it in two.
                if (ch == ' ' || ch == '\t') {
                    ch = '_';
                }
            }
            out << "g " << name << "_" << KindName(c->kind()) << "_" << Role(*c) << "\n";
            for (const glm::vec3& v : soup.vertices) {
                out << "v " << v.x << ' ' << v.y << ' ' << v.z << "\n";
            }
            for (size_t i = 0; i + 2 < soup.indices.size(); i += 3) {
                out << "f " << base + soup.indices[i] << ' ' << base + soup.indices[i + 1] << ' '
                    << base + soup.indices[i + 2] << "\n";
            }
            base += soup.vertices.size();
        }
        if (!out) {
            Log::Error("Cannot write the physics view to '" + path.string() + "'");
            return false;
        }
    }
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, and an existing file
    // at `path` is replaced.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Error("Cannot write the physics view to '" + path.string() + "': " + ec.message());
        return false;
    }
    return true;
}

} // namespace engine
