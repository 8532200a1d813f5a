#pragma once
#include <string>

namespace engine {

class NavMeshSurface;

// Pictures of a surface's mesh for a person to look at.
class NavMeshDebug {
public:
    // The walkable polygons as a Wavefront OBJ mesh (one object per tile layer).
    static bool WriteObj(const NavMeshSurface& surface, const std::string& path);
    // The mesh seen from above as a PNG: walkable polygons shaded by height and outlined,
    // their outer edges dark, the rest white. +X points right, +Z up the picture.
    static bool WritePng(const NavMeshSurface& surface, const std::string& path, float pixelsPerMetre = 20.0f);
};

} // namespace engine
