/*
 * Turns a triangle soup into a Detour navigation mesh through a tile cache, then carves
 * axis-aligned boxes out of it. Build voxelises the soup tile by tile, hands the layers to the
 * cache, makes the mesh tiles from them and feeds in the boxes in batches. AddObstacle only queues
 * a box and UpdateUntilDone works the queue off, so moving a box takes a removal, an AddObstacle
 * and an UpdateUntilDone. The settings have to be in place before Build, and Build has to run
 * before the cache, mesh or query is used.
 */
#pragma once
// Recast and Detour alone, for the navigation benches to time ours against: Detour's own tile
// cache over the tiles our surface builds, on one thread, with its own box obstacles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/StaticGeometry.h"

namespace raw_nav {

// A world-axis box: its centre and full size.
struct Box {
    glm::vec3 center;
    glm::vec3 size;
};

// The build's voxel and agent sizes; the defaults are the store's.
struct Settings {
    float cell = 0.1f;
    float cellHeight = 0.05f;
    float radius = 0.3f;
    float height = 1.8f;
    float climb = 0.35f;
    float slope = 45.0f;
    // Cells along a tile's side: 48 cells of 0.1 m make 4.8 m. Build stores layer sizes in
    // unsigned chars, so this cannot exceed 255.
    int tile = 48;
};

// Walkable faces as our build marks them: flat enough on either side.
inline std::vector<unsigned char> WalkableAreas(const engine::TriangleSoup& soup, float slope = 45.0f) {
    std::vector<unsigned char> areas(soup.indices.size() / 3);
    const float limit = std::cos(slope * 3.14159265f / 180.0f);
    for (size_t t = 0; t < areas.size(); ++t) {
        const glm::vec3& a = soup.vertices[soup.indices[t * 3]];
        const glm::vec3 n = glm::cross(soup.vertices[soup.indices[t * 3 + 1]] - a, soup.vertices[soup.indices[t * 3 + 2]] - a);
        // Scaling the limit (about 0.707 at 45 degrees) by the normal's length saves normalising,
        // and a triangle without area compares 0 > 0 and is not walkable. abs makes the result
        // independent of the winding.
        areas[t] = std::abs(n.y) > limit * glm::length(n) ? RC_WALKABLE_AREA : RC_NULL_AREA;
    }
    return areas;
}

// Fills the cache's compressor slot with a plain copy, so layers are held at full size and the
// maximum size is exact.
struct CopyCodec final : dtTileCacheCompressor {
    int maxCompressedSize(const int size) override { return size; }
    dtStatus compress(const unsigned char* in, const int size, unsigned char* out, const int, int* outSize) override {
        std::memcpy(out, in, static_cast<size_t>(size));
        *outSize = size;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* in, const int size, unsigned char* out, const int, int* outSize) override {
        std::memcpy(out, in, static_cast<size_t>(size));
        *outSize = size;
        return DT_SUCCESS;
    }
};

// Runs for a mesh tile about to be created. The flag has to be read off the area before the area
// is cleared; the other way round it would be 0 and a filter asking for flag 1 would reject the
// polygon.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* areas, unsigned short* flags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            flags[i] = areas[i] == DT_TILECACHE_WALKABLE_AREA ? 1 : 0;
            areas[i] = 0;
        }
    }
};


// Detour's own tile cache over the same tiles, built on one thread, with its own obstacles (grown
// by the agent's radius, as ours are).
struct RawTileCache {
    Settings s;
    // The cache keeps pointers to the codec, the allocator and the mesh process, so this object
    // has to stay at its address while the cache lives.
    CopyCodec codec;
    dtTileCacheAlloc alloc;
    WalkableFlags process;
    dtTileCache* cache = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Runs parallel to boxes: obstacles[i] is the cache's reference for boxes[i].
    std::vector<dtObstacleRef> obstacles;
    std::vector<Box> boxes;
    int tilesX = 0;
    int tilesZ = 0;

    // Call this once per object, as it allocates without releasing earlier results. tris has to
    // keep the order of soup.indices, because areas are computed from the soup and looked up by
    // the triangle's number in tris.
    void Build(const engine::TriangleSoup& soup, const std::vector<int>& tris, const std::vector<Box>& carving) {
        rcContext ctx(false);
        // Height and radius round up and climb rounds down, so voxels never flatter the agent. The
        // defaults give 36, 7 and 3 cells, and so a border of 6.
        const int height = static_cast<int>(std::ceil(s.height / s.cellHeight));
        const int climb = static_cast<int>(std::floor(s.climb / s.cellHeight));
        const int radius = static_cast<int>(std::ceil(s.radius / s.cell));
        const int border = radius + 3;
        const float* verts = &soup.vertices[0].x;
        const int nv = static_cast<int>(soup.vertices.size());
        const int nt = static_cast<int>(tris.size() / 3);
        float bmin[3];
        float bmax[3];
        rcCalcBounds(verts, nv, bmin, bmax);
        bmin[1] -= s.cellHeight;
        bmax[1] += s.height;
        const float tileWorld = s.tile * s.cell;
        tilesX = static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld));
        tilesZ = static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld));
        const std::vector<unsigned char> areas = WalkableAreas(soup, s.slope);

        dtTileCacheParams tcp{};
        rcVcopy(tcp.orig, bmin);
        tcp.cs = s.cell;
        tcp.ch = s.cellHeight;
        tcp.width = s.tile;
        tcp.height = s.tile;
        tcp.walkableHeight = s.height;
        tcp.walkableRadius = s.radius;
        tcp.walkableClimb = s.climb;
        tcp.maxSimplificationError = 1.3f;
        tcp.maxTiles = tilesX * tilesZ * 8;
        tcp.maxObstacles = 1024;
        cache = dtAllocTileCache();
        cache->init(&tcp, &alloc, &codec, &process);
        dtNavMeshParams nmp{};
        rcVcopy(nmp.orig, bmin);
        nmp.tileWidth = tileWorld;
        nmp.tileHeight = tileWorld;
        // With 32-bit polygon references, 1024 tiles take 10 bits and 4096 polygons 12, leaving
        // the 10 salt bits that init insists on. Raising either makes init fail.
        nmp.maxTiles = 1024;
        nmp.maxPolys = 4096;
        mesh = dtAllocNavMesh();
        mesh->init(&nmp);
        query = dtAllocNavMeshQuery();
        query->init(mesh, 8192);

        const float borderWorld = border * s.cell;
        for (int tz = 0; tz < tilesZ; ++tz) {
            for (int tx = 0; tx < tilesX; ++tx) {
                // The border widens the default grid to 60 x 60 cells, so that erosion near the
                // tile's edge sees the geometry next door. rcBuildHeightfieldLayers cuts it off
                // again.
                float tmin[3] = {bmin[0] + tx * tileWorld - borderWorld, bmin[1], bmin[2] + tz * tileWorld - borderWorld};
                float tmax[3] = {tmin[0] + tileWorld + 2 * borderWorld, bmax[1], tmin[2] + tileWorld + 2 * borderWorld};
                rcHeightfield* solid = rcAllocHeightfield();
                rcCreateHeightfield(&ctx, *solid, s.tile + 2 * border, s.tile + 2 * border, tmin, tmax, s.cell, s.cellHeight);
                // Only the triangles touching the tile, as a chunked mesh would give them.
                std::vector<int> local;
                std::vector<unsigned char> localAreas;
                for (int t = 0; t < nt; ++t) {
                    const float* a = &verts[tris[t * 3] * 3];
                    const float* b = &verts[tris[t * 3 + 1] * 3];
                    const float* c = &verts[tris[t * 3 + 2] * 3];
                    if (std::max({a[0], b[0], c[0]}) < tmin[0] || std::min({a[0], b[0], c[0]}) > tmax[0] ||
                        std::max({a[2], b[2], c[2]}) < tmin[2] || std::min({a[2], b[2], c[2]}) > tmax[2]) {
                        continue;
                    }
                    local.insert(local.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
                    localAreas.push_back(areas[static_cast<size_t>(t)]);
                }
                rcRasterizeTriangles(&ctx, verts, nv, local.data(), localAreas.data(),
                                     static_cast<int>(localAreas.size()), *solid, climb);
                // The order matters: this filter can make spans walkable again, and the next two
                // then take away ledges and spans without headroom.
                rcFilterLowHangingWalkableObstacles(&ctx, climb, *solid);
                rcFilterLedgeSpans(&ctx, height, climb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, height, *solid);
                rcCompactHeightfield* chf = rcAllocCompactHeightfield();
                rcBuildCompactHeightfield(&ctx, height, climb, *solid, *chf);
                rcFreeHeightField(solid);
                rcErodeWalkableArea(&ctx, radius, *chf);
                rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
                rcBuildHeightfieldLayers(&ctx, *chf, border, height, *lset);
                for (int i = 0; i < lset->nlayers; ++i) {
                    const rcHeightfieldLayer& l = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = tz;
                    header.tlayer = i;
                    dtVcopy(header.bmin, l.bmin);
                    dtVcopy(header.bmax, l.bmax);
                    header.width = static_cast<unsigned char>(l.width);
                    header.height = static_cast<unsigned char>(l.height);
                    header.minx = static_cast<unsigned char>(l.minx);
                    header.maxx = static_cast<unsigned char>(l.maxx);
                    header.miny = static_cast<unsigned char>(l.miny);
                    header.maxy = static_cast<unsigned char>(l.maxy);
                    header.hmin = static_cast<unsigned short>(l.hmin);
                    header.hmax = static_cast<unsigned short>(l.hmax);
                    unsigned char* data = nullptr;
                    int size = 0;
                    // The layer is packed into a new buffer, which the cache owns once addTile
                    // takes it with DT_COMPRESSEDTILE_FREE_DATA.
                    dtBuildTileCacheLayer(&codec, &header, l.heights, l.areas, l.cons, &data, &size);
                    cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr);
                }
                rcFreeHeightfieldLayerSet(lset);
                rcFreeCompactHeightfield(chf);
            }
        }
        for (int tz = 0; tz < tilesZ; ++tz) {
            for (int tx = 0; tx < tilesX; ++tx) {
                cache->buildNavMeshTilesAt(tx, tz, mesh);
            }
        }
        // The cache takes 64 obstacle requests at a time.
        boxes = carving;
        // Sized before the loop because AddObstacle hands the cache the address of an element.
        // With 300 boxes, the queue is worked off after 64, 128, 192, 256 and 300.
        obstacles.assign(boxes.size(), 0);
        for (size_t i = 0; i < boxes.size(); ++i) {
            AddObstacle(i);
            if ((i + 1) % 64 == 0 || i + 1 == boxes.size()) {
                UpdateUntilDone();
            }
        }
    }

    void AddObstacle(size_t i) {
        const Box& box = boxes[i];
        // The sides grow by the radius because the tiles were eroded before the box came. The
        // bottom drops by the agent's height, so ground under the box without headroom is carved
        // too. A box 1 m wide from 0 to 1.8 m becomes 1.6 m wide, from -1.8 to 1.85 m.
        const float bmin[3] = {box.center.x - box.size.x * 0.5f - s.radius, box.center.y - box.size.y * 0.5f - s.height,
                               box.center.z - box.size.z * 0.5f - s.radius};
        const float bmax[3] = {box.center.x + box.size.x * 0.5f + s.radius, box.center.y + box.size.y * 0.5f + s.cellHeight,
                               box.center.z + box.size.z * 0.5f + s.radius};
        cache->addBoxObstacle(bmin, bmax, &obstacles[i]);
    }

    // Returns the number of update calls it took.
    int UpdateUntilDone() {
        bool done = false;
        int calls = 0;
        // One call rebuilds at most one affected tile, so the count grows with the tiles touched.
        // An empty queue still takes one call.
        while (!done) {
            cache->update(0.0f, mesh, &done);
            ++calls;
        }
        return calls;
    }

    ~RawTileCache() {
        // The query works on the mesh and goes first. The three calls accept null, so an object
        // that was never built can be destroyed.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        dtFreeTileCache(cache);
    }
};


} // namespace raw_nav
