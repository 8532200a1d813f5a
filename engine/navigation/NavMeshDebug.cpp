/*
 * Turns a surface's navigation mesh into a text model or a top-down image. Both writers first get
 * the Detour mesh through `MeshOf` and give up with a warning when there is none, then take their
 * triangles from `ForEachTriangle`, so they agree on what counts as walkable. The image is made in
 * passes that must keep their order: one finds the bounds, which fix the size and the pixel
 * mapping, one fills the triangles, and one draws the edges. Fill and edges share a height buffer
 * through `put`, which settles what shows where floors overlap.
 */
#include "engine/navigation/NavMeshDebug.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/internal/TiledNavMesh.h"

// Private to this file, so that another library's copy of the writer cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

// Calls fn(tile, poly, a, b, c) for each triangle of each walkable polygon.
template <class F>
void ForEachTriangle(const dtNavMesh& mesh, F&& fn) {
    // The mesh has a fixed number of tile slots, and one without a header holds no tile.
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh links have no surface to draw, and a polygon without flags passes no Detour
            // query filter, so it cannot be walked.
            if (poly.getType() != DT_POLYTYPE_GROUND || !poly.flags) {
                continue;
            }
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int k = 0; k < detail.triCount; ++k) {
                // Each detail triangle takes four bytes: three vertex indices and one of edge
                // flags, hence the stride of 4.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(k)) * 4];
                glm::vec3 v[3];
                for (int j = 0; j < 3; ++j) {
                    // Indices below `vertCount` name the polygon's own corners; the rest count on
                    // into the tile's detail vertices. With 4 corners and `vertBase` 10, index 2
                    // is the polygon's third corner and index 5 is detail vertex 10 + 5 - 4 = 11,
                    // whose floats start at 33.
                    const float* src = tri[j] < poly.vertCount
                                           ? &tile->verts[poly.verts[tri[j]] * 3]
                                           : &tile->detailVerts[(detail.vertBase + tri[j] - poly.vertCount) * 3];
                    v[j] = glm::vec3(src[0], src[1], src[2]);
                }
                fn(*tile, poly, v[0], v[1], v[2]);
            }
        }
    }
}

const dtNavMesh* MeshOf(const nav::TiledNavMesh* mesh, const std::string& path) {
    if (!mesh || !mesh->mesh()) {
        Log::Warning("Navigation mesh picture '" + path + "' not written: the surface has no mesh");
        return nullptr;
    }
    return mesh->mesh();
}

} // namespace

bool NavMeshDebug::WriteObj(const NavMeshSurface& surface, const std::string& path) {
    const dtNavMesh* mesh = MeshOf(surface.mesh_.get(), path);
    if (!mesh) {
        return false;
    }
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Warning("Navigation mesh picture '" + path + "' cannot be written");
        return false;
    }
    out << "# navigation mesh of '" << surface.name() << "': " << surface.polygonCount() << " polygons\n";
    // OBJ counts vertices from 1 and across the whole file, so the number is not reset at a new
    // object. Triangles share no vertices: the first face is 1 2 3, the second 4 5 6.
    int vertex = 1;
    const dtMeshTile* current = nullptr;
    ForEachTriangle(*mesh, [&](const dtMeshTile& tile, const dtPoly&, const glm::vec3& a, const glm::vec3& b,
                               const glm::vec3& c) {
        // Comparing with the last tile is enough because `ForEachTriangle` finishes one tile
        // before it starts the next.
        if (&tile != current) {
            current = &tile;
            out << "o tile_" << tile.header->x << "_" << tile.header->y << "_" << tile.header->layer << "\n";
        }
        for (const glm::vec3& v : {a, b, c}) {
            out << "v " << v.x << " " << v.y << " " << v.z << "\n";
        }
        out << "f " << vertex << " " << vertex + 1 << " " << vertex + 2 << "\n";
        vertex += 3;
    });
    // Buffered output may fail only when it reaches the disk, so it is flushed before the stream's
    // state is tested.
    out.flush();
    if (!out) {
        Log::Warning("Navigation mesh picture '" + path + "' cannot be written");
        return false;
    }
    return true;
}

bool NavMeshDebug::WritePng(const NavMeshSurface& surface, const std::string& path, float pixelsPerMetre) {
    const dtNavMesh* mesh = MeshOf(surface.mesh_.get(), path);
    if (!mesh) {
        return false;
    }
    // The bounds start inside out, so the first triangle replaces both, and `lo.x > hi.x` still
    // holds afterwards only if there was none.
    glm::vec3 lo(1e30f);
    glm::vec3 hi(-1e30f);
    ForEachTriangle(*mesh, [&](const dtMeshTile&, const dtPoly&, const glm::vec3& a, const glm::vec3& b,
                               const glm::vec3& c) {
        lo = glm::min(lo, glm::min(a, glm::min(b, c)));
        hi = glm::max(hi, glm::max(a, glm::max(b, c)));
    });
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (lo.x > hi.x || !(pixelsPerMetre > 0.0f)) {
        Log::Warning("Navigation mesh picture '" + path + "' not written: nothing to draw");
        return false;
    }
    const float margin = 1.0f;
    // A mesh 10 m wide at 20 pixels per metre gives (10 + 2) * 20 = 240 pixels, the margin being
    // added on both sides.
    const int width = std::min(8192, static_cast<int>(std::ceil((hi.x - lo.x + 2 * margin) * pixelsPerMetre)));
    const int height = std::min(8192, static_cast<int>(std::ceil((hi.z - lo.z + 2 * margin) * pixelsPerMetre)));
    std::vector<unsigned char> image(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 255);
    // Holds the height last drawn at each pixel, starting so low that the first write to a pixel
    // passes.
    std::vector<float> depth(static_cast<size_t>(width) * static_cast<size_t>(height), -1e30f);
    auto toPixel = [&](const glm::vec3& v) {
        // Row 0 is the top of the image, so z is flipped. At 20 pixels per metre and a height of
        // 240, the corner (`lo.x`, `lo.z`) lands at column 20, row 220. The y component stays in
        // metres for the height test.
        return glm::vec3((v.x - lo.x + margin) * pixelsPerMetre, v.y,
                         static_cast<float>(height) - (v.z - lo.z + margin) * pixelsPerMetre);
    };
    auto put = [&](int x, int y, float h, unsigned char r, unsigned char g, unsigned char b) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        // Only a lower point is turned away; at equal height the later one overwrites.
        if (h < depth[i]) {
            return;
        }
        depth[i] = h;
        image[i * 3] = r;
        image[i * 3 + 1] = g;
        image[i * 3 + 2] = b;
    };
    // The lower limit keeps the division for the shade defined on a flat mesh, where every shade
    // comes out near 0.
    const float span = std::max(hi.y - lo.y, 0.01f);
    // Fill: the top surface wins where layers overlap; higher is lighter.
    ForEachTriangle(*mesh, [&](const dtMeshTile&, const dtPoly&, const glm::vec3& a3, const glm::vec3& b3,
                               const glm::vec3& c3) {
        const glm::vec3 a = toPixel(a3);
        const glm::vec3 b = toPixel(b3);
        const glm::vec3 c = toPixel(c3);
        // Twice the signed area in pixels. Its sign follows the winding, and dividing the weights
        // by it makes them positive inside the triangle for either winding. Triangles seen edge-on
        // are left out, as they would divide by almost zero.
        const float area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) {
            return;
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.z, b.z, c.z}))));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.z, b.z, c.z}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Pixels are tested at their centres, and a point is inside when none of its three
                // weights is negative. The same weights, which add up to 1, then blend the corner
                // heights.
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float w0 = ((b.x - px) * (c.z - py) - (b.z - py) * (c.x - px)) / area;
                const float w1 = ((c.x - px) * (a.z - py) - (c.z - py) * (a.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
                    continue;
                }
                const float h = w0 * a.y + w1 * b.y + w2 * c.y;
                // Runs from 0 at the lowest point to 1 at the highest; halfway up, the colour is
                // 110, 190, 220.
                const float shade = (h - lo.y) / span;
                put(x, y, h, static_cast<unsigned char>(60 + 100 * shade), static_cast<unsigned char>(150 + 80 * shade),
                    static_cast<unsigned char>(200 + 40 * shade));
            }
        }
    });
    // Outline: polygon edges thin blue, the mesh's outer edges dark.
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (!tile || !tile->header) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Must match the test in `ForEachTriangle`, or polygons would be outlined without a
            // fill or filled without an outline.
            if (poly.getType() != DT_POLYTYPE_GROUND || !poly.flags) {
                continue;
            }
            for (int e = 0; e < poly.vertCount; ++e) {
                const float* va = &tile->verts[poly.verts[e] * 3];
                const float* vb = &tile->verts[poly.verts[(e + 1) % poly.vertCount] * 3];
                const glm::vec3 a = toPixel(glm::vec3(va[0], va[1], va[2]));
                const glm::vec3 b = toPixel(glm::vec3(vb[0], vb[1], vb[2]));
                // 0 means no neighbour. An edge that can link to the next tile carries a nonzero
                // mark, so it is drawn as an inner edge.
                const bool outer = poly.neis[e] == 0;
                // One step per pixel along the longer axis leaves no gaps: an edge spanning 3.5 by
                // 1 pixels takes 4 steps, thus 5 points. At least one step avoids dividing by
                // zero.
                const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.z - a.z)))));
                for (int s = 0; s <= steps; ++s) {
                    const float f = static_cast<float>(s) / static_cast<float>(steps);
                    const int x = static_cast<int>(a.x + (b.x - a.x) * f);
                    const int y = static_cast<int>(a.z + (b.z - a.z) * f);
                    // Raised by a centimetre so that the line wins over the fill at the same
                    // height, while a floor well above still hides it.
                    const float h = a.y + (b.y - a.y) * f + 0.01f;
                    if (outer) {
                        put(x, y, h, 20, 30, 50);
                    } else {
                        put(x, y, h, 90, 130, 190);
                    }
                }
            }
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, image.data(), width * 3)) {
        Log::Warning("Navigation mesh picture '" + path + "' cannot be written");
        return false;
    }
    return true;
}

} // namespace engine
