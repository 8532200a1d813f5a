#pragma once
#include <filesystem>

#include "engine/core/World.h"

namespace engine {

// A look at what the physics sees: every enabled collider of the world as triangles in a
// Wavefront OBJ file, one group per collider named after its object, kind and role.
class PhysicsDebug {
public:
    // False (with one log line) when the file cannot be written.
    static bool WriteObj(World& world, const std::filesystem::path& path);
};

} // namespace engine
