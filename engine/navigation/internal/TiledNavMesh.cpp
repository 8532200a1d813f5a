/*
 * Builds a navigation mesh from triangles in two stages and answers point and path queries on it.
 * Build voxelises the geometry tile by tile into eroded layers and stores them in columns_;
 * BuildLayerTiles then carves copies of those layers and turns them into Detour tiles. Because the
 * stored layers stay uncarved, RebuildAreas and RebuildAll can apply a new set of cuts without the
 * geometry. Worker threads prepare the data, while the Detour mesh is changed on the calling
 * thread alone. Queries need a successful Build first.
 */
#include "engine/navigation/internal/TiledNavMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/navigation/internal/ParallelFor.h"
#include "engine/navigation/internal/PathAccess.h"

namespace engine::nav {

namespace {

constexpr unsigned short kWalkFlag = 0x01;
constexpr unsigned char kGroundArea = 0;
// Measured in cells: how far a simplified outline may stray from the stepped cell edges.
constexpr float kMaxSimplificationError = 1.3f;
constexpr int kMaxPathPolygons = 4096;
// Limits how many nodes one search can open. A search that runs out of them yields a partial path.
constexpr int kQueryNodes = 8192;

// Atomic, so meshes built on different threads still get different ids.
std::atomic<uint64_t> nextMeshId{1};

// Layers are kept uncompressed: the store's layers are small and copying is the fastest codec.
struct CopyCodec final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) {
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        }
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        // The size is checked before the copy, so a layer larger than the target buffer fails
        // instead of writing past its end.
        if (compressedSize > maxBufferSize) {
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        }
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

CopyCodec codec;      // stateless, shared by all workers
dtTileCacheAlloc heap; // plain heap allocation, safe on any thread

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
// The Detour structures below go back to the same allocator that BuildLayerTiles passes when
// creating them.
struct CacheLayerDeleter {
    void operator()(dtTileCacheLayer* p) const { dtFreeTileCacheLayer(&heap, p); }
};
struct ContourDeleter {
    void operator()(dtTileCacheContourSet* p) const { dtFreeTileCacheContourSet(&heap, p); }
};
struct PolyMeshDeleter {
    void operator()(dtTileCachePolyMesh* p) const { dtFreeTileCachePolyMesh(&heap, p); }
};

// Voxel sizes derived from the agent.
struct VoxelAgent {
    int height;
    int climb;
    int radius;
    int border;
};

// Rounds against the agent, so voxel ground is never more generous than its real size: height and
// radius go up, climb goes down. With cells of 0.25, a height of 1.8 gives 8, a climb of 0.4 gives
// 1 and a radius of 0.6 gives 3, so the border is 6. The border must exceed the radius because
// erosion also eats inwards from the grid's outer edge.
VoxelAgent ToVoxels(const BuildSettings& s) {
    VoxelAgent v;
    v.height = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    v.climb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    v.radius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    v.border = v.radius + 3;
    return v;
}

// Rounds up to a power of two: 5 gives 8, while 0 and 1 give 1.
unsigned int NextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

unsigned int Log2(unsigned int v) {
    unsigned int r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

// Boxes that merely touch count as overlapping, so a cut ending exactly on a layer's bound is
// still considered.
bool Overlaps(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin, const glm::vec3& bmax) {
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

// Cuts one volume out of a decompressed layer. The volume grows by the agent's radius, since
// the layer is already eroded by it, and downwards by the agent's height: no agent may stand
// where its body would reach into the volume.
void Carve(dtTileCacheLayer& layer, const CarveShape& c, const BuildSettings& s) {
    const float* orig = layer.header->bmin;
    // With a centre at y = 1, half height 1, agent height 2 and cell height 0.25, the cut spans -2
    // to 2.25. Ground at -1.5 goes too, as an agent there would reach up to 0.5. The extra cell on
    // top covers ground whose height was rounded up to a whole cell.
    const float bottom = c.center.y - c.halfExtents.y - s.agentHeight;
    const float top = c.center.y + c.halfExtents.y + s.cellHeight;
    if (c.cylinder) {
        // The cylinder marker wants the centre of the base and a full height, unlike the turned
        // box below, which takes its middle and half sizes.
        const float pos[3] = {c.center.x, bottom, c.center.z};
        dtMarkCylinderArea(layer, orig, s.cellSize, s.cellHeight, pos, c.halfExtents.x + s.agentRadius, top - bottom,
                           DT_TILECACHE_NULL_AREA);
        return;
    }
    const float half[3] = {c.halfExtents.x + s.agentRadius, 0.5f * (top - bottom), c.halfExtents.z + s.agentRadius};
    const float centre[3] = {c.center.x, 0.5f * (top + bottom), c.center.z};
    // The sine is also near zero at half a turn, where a box covers the same ground as unturned,
    // so both cases take the plain axis-aligned marker.
    if (std::abs(std::sin(c.yaw)) < 1e-4f) {
        const float bmin[3] = {centre[0] - half[0], centre[1] - half[1], centre[2] - half[2]};
        const float bmax[3] = {centre[0] + half[0], centre[1] + half[1], centre[2] + half[2]};
        dtMarkBoxArea(layer, orig, s.cellSize, s.cellHeight, bmin, bmax, DT_TILECACHE_NULL_AREA);
        return;
    }
    // The marker's rotation terms: -sin(yaw)/2 and cos(yaw)/2.
    const float rot[2] = {-0.5f * std::sin(c.yaw), 0.5f * std::cos(c.yaw)};
    dtMarkBoxArea(layer, orig, s.cellSize, s.cellHeight, centre, half, rot, DT_TILECACHE_NULL_AREA);
}

// Walkable ground reaching exactly one cell into a tile across its low x or z edge makes a
// one-cell sliver that Detour never links to the tile below it: an island that nearest-point
// queries would land on. The sliver goes; the ground it leaves is one cell narrower there.
void DropEdgeSlivers(const rcHeightfieldLayer& layer) {
    constexpr int kToPlusX = 1 << 2;
    constexpr int kToPlusZ = 1 << 1;
    auto drop = [&](int x, int z, int inward) {
        const int i = x + z * layer.width;
        // The low four bits are links inside the layer, the high four are portals to other layers,
        // one bit per direction. On the low x edge, 0x1A means links along z and a portal towards
        // -x; neither half has the +x bit 4, so the cell is dropped.
        const int cons = layer.cons[i];
        if (layer.areas[i] != RC_NULL_AREA && !(cons & inward) && !((cons >> 4) & inward)) {
            layer.areas[i] = RC_NULL_AREA;
        }
    };
    for (int x = 0; x < layer.width; ++x) {
        drop(x, 0, kToPlusZ);
    }
    for (int z = 0; z < layer.height; ++z) {
        drop(0, z, kToPlusX);
    }
}

} // namespace

// The cells stay as voxelised, without any carving, so a cut that moves away can be undone by
// building the tile again from here.
struct TiledNavMesh::Layer {
    std::vector<unsigned char> data; // tile cache layer: header and cells
    dtTileRef ref = 0;               // its tile in the Detour mesh, 0 when it has no polygons

    const dtTileCacheLayerHeader& header() const {
        return *reinterpret_cast<const dtTileCacheLayerHeader*>(data.data());
    }
};

struct TiledNavMesh::Column {
    std::vector<Layer> layers;
};

// One layer to turn into Detour tile data.
struct TiledNavMesh::LayerJob {
    Layer* layer = nullptr;
    unsigned char* tileData = nullptr;
    int tileSize = 0;
};

TiledNavMesh::TiledNavMesh() = default;

TiledNavMesh::~TiledNavMesh() { Clear(); }

// The query refers to the mesh and is freed first. Tile references and anything else still holding
// the old mesh are invalid after this.
void TiledNavMesh::Clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    columns_.clear();
}

glm::vec3 TiledNavMesh::SnapExtents() const {
    // Thin agents still get half a unit of sideways reach: a radius of 0.1 gives 0.5, one of 0.5
    // gives 1.
    const float h = std::max(settings_.agentRadius * 2.0f, 0.5f);
    return {h, settings_.agentHeight, h};
}

// Replaces the whole mesh. The old one is dropped before the input is checked, so a failed call
// leaves no mesh and a reason in error. The stages run in a fixed order: check, lay out the tile
// grid, sort triangles into tiles, voxelise, size the Detour mesh by the number of layers, then
// build and add the tiles.
bool TiledNavMesh::Build(const TriangleSoup& geometry, const BuildSettings& settings,
                         const std::vector<CarveShape>& carves, std::string& error) {
    Clear();
    settings_ = settings;
    if (settings.cellSize <= 0.0f || settings.cellHeight <= 0.0f || settings.agentHeight <= 0.0f ||
        settings.agentRadius < 0.0f || settings.agentClimb < 0.0f) {
        error = "cell sizes and the agent's height must be positive";
        return false;
    }
    const VoxelAgent voxel = ToVoxels(settings);
    // Layer headers hold their cell counts in bytes, and the limit applies to the grid including
    // both borders, so the casts further down cannot wrap. A border of 6 allows tiles of up to 243
    // cells.
    if (settings.tileSize < 8 || settings.tileSize + 2 * voxel.border > 255) {
        error = "tile size must be between 8 cells and " + std::to_string(255 - 2 * voxel.border) + " cells";
        return false;
    }
    const size_t triCount = geometry.indices.size() / 3;
    if (triCount == 0) {
        error = "no static geometry";
        return false;
    }
    // Checked once up front, because the loops below and Recast's rasteriser index the vertices
    // without checking.
    for (uint32_t index : geometry.indices) {
        if (index >= geometry.vertices.size()) {
            error = "a triangle refers to a missing vertex";
            return false;
        }
    }

    // Bounds come from the vertices in use, so stray unused ones don't enlarge the grid.
    glm::vec3 bmin = geometry.vertices[geometry.indices[0]];
    glm::vec3 bmax = bmin;
    for (uint32_t index : geometry.indices) {
        bmin = glm::min(bmin, geometry.vertices[index]);
        bmax = glm::max(bmax, geometry.vertices[index]);
    }
    // Cell edges half a cell off the geometry's: authored edges on round numbers then fall inside
    // cells, where neighbouring tiles cannot round them differently and leave a gap between them.
    bmin -= glm::vec3(0.5f * settings.cellSize, settings.cellHeight, 0.5f * settings.cellSize);
    bmax.y += settings.agentHeight;
    origin_ = bmin;
    tileWorld_ = static_cast<float>(settings.tileSize) * settings.cellSize;
    // A started tile counts as whole. With 64 cells of 0.25 a tile is 16 wide, so geometry 100
    // wide, plus the half cell, needs 100.125 / 16 = 6.26, thus 7 tiles.
    tilesX_ = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld_)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld_)));
    const int columnCount = tilesX_ * tilesZ_;
    columns_.assign(static_cast<size_t>(columnCount), Column{});

    // Which triangles each tile (with its border) sees, and which of them one can walk on. The
    // winding is not trusted: a face is walkable when either side is flat enough.
    const float borderWorld = static_cast<float>(voxel.border) * settings.cellSize;
    const float walkableCos = std::cos(glm::radians(settings.agentSlope));
    std::vector<std::vector<int>> bins(static_cast<size_t>(columnCount));
    std::vector<unsigned char> triAreas(triCount);
    for (size_t t = 0; t < triCount; ++t) {
        const glm::vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const glm::vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const glm::vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // For a limit of 45 degrees the cosine is 0.707; a face tilted by 30 degrees has 0.866 and
        // passes. Zero-area triangles are caught before the division. Faces that are too steep
        // stay in the bins, since they still block the ground around them.
        triAreas[t] = len > 0.0f && std::abs(n.y) / len > walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA;
        const glm::vec3 tmin = glm::min(a, glm::min(b, c));
        const glm::vec3 tmax = glm::max(a, glm::max(b, c));
        // A triangle goes to each tile whose padded square its bounds touch. With tiles of 16 and
        // a border of 1.5, one spanning x = 14 to 15 from the origin gets floor(12.5 / 16) = 0 and
        // floor(16.5 / 16) = 1, so both tiles see it and erode alike along their shared edge.
        const int x0 = std::max(0, static_cast<int>(std::floor((tmin.x - borderWorld - origin_.x) / tileWorld_)));
        const int x1 = std::min(tilesX_ - 1, static_cast<int>(std::floor((tmax.x + borderWorld - origin_.x) / tileWorld_)));
        const int z0 = std::max(0, static_cast<int>(std::floor((tmin.z - borderWorld - origin_.z) / tileWorld_)));
        const int z1 = std::min(tilesZ_ - 1, static_cast<int>(std::floor((tmax.z + borderWorld - origin_.z) / tileWorld_)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                bins[static_cast<size_t>(z * tilesX_ + x)].push_back(static_cast<int>(t));
            }
        }
    }

    // Voxelise every tile into layers of walkable cells.
    const int workers = WorkerCount(settings.threads, columnCount);
    const float* verts = &geometry.vertices[0].x;
    const int vertCount = static_cast<int>(geometry.vertices.size());
    const int gridSize = settings.tileSize + 2 * voxel.border;
    // Each call writes to its own column only and columns_ keeps its size, so no lock is needed. A
    // tile whose Recast step fails stays empty instead of failing the build.
    ParallelFor(columnCount, workers, [&](int column, int) {
        const std::vector<int>& bin = bins[static_cast<size_t>(column)];
        if (bin.empty()) {
            return;
        }
        const int tx = column % tilesX_;
        const int tz = column / tilesX_;
        rcContext ctx(false);
        std::vector<int> tris(bin.size() * 3);
        std::vector<unsigned char> areas(bin.size());
        for (size_t i = 0; i < bin.size(); ++i) {
            const size_t t = static_cast<size_t>(bin[i]);
            for (int k = 0; k < 3; ++k) {
                tris[i * 3 + static_cast<size_t>(k)] = static_cast<int>(geometry.indices[t * 3 + static_cast<size_t>(k)]);
            }
            areas[i] = triAreas[t];
        }
        // The grid starts one border outside the tile. Its floor is the same for all tiles, so
        // heights fall on the same steps and neighbours can meet at their edges.
        float hmin[3] = {origin_.x + static_cast<float>(tx) * tileWorld_ - borderWorld, origin_.y,
                         origin_.z + static_cast<float>(tz) * tileWorld_ - borderWorld};
        float hmax[3] = {hmin[0] + tileWorld_ + 2.0f * borderWorld, bmax.y, hmin[2] + tileWorld_ + 2.0f * borderWorld};
        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, gridSize, gridSize, hmin, hmax, settings.cellSize,
                                           settings.cellHeight)) {
            return;
        }
        if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), areas.data(), static_cast<int>(bin.size()),
                                  *solid, voxel.climb)) {
            return;
        }
        // The order matters: the first filter makes low steps walkable and would override what the
        // ledge filter has cleared if it ran after it.
        rcFilterLowHangingWalkableObstacles(&ctx, voxel.climb, *solid);
        rcFilterLedgeSpans(&ctx, voxel.height, voxel.climb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, voxel.height, *solid);
        std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
        if (!compact || !rcBuildCompactHeightfield(&ctx, voxel.height, voxel.climb, *solid, *compact)) {
            return;
        }
        // Not needed once the compact form exists; releasing it here lowers the peak memory, as
        // each worker holds a grid of its own.
        solid.reset();
        // Pulls the ground back from walls and drops by the agent's radius, so that its centre may
        // go right up to the edge of the mesh.
        if (!rcErodeWalkableArea(&ctx, voxel.radius, *compact)) {
            return;
        }
        std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> set(rcAllocHeightfieldLayerSet());
        // Floors lying above one another end up in separate layers, and the border is cropped away
        // again.
        if (!set || !rcBuildHeightfieldLayers(&ctx, *compact, voxel.border, voxel.height, *set)) {
            return;
        }
        Column& out = columns_[static_cast<size_t>(column)];
        for (int i = 0; i < set->nlayers; ++i) {
            const rcHeightfieldLayer& src = set->layers[i];
            // Done before the layer is stored, so later rebuilds don't bring the slivers back.
            DropEdgeSlivers(src);
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            // Detour's tile grid calls its second axis y; here it carries the z index.
            header.ty = tz;
            header.tlayer = i;
            dtVcopy(header.bmin, src.bmin);
            dtVcopy(header.bmax, src.bmax);
            header.width = static_cast<unsigned char>(src.width);
            header.height = static_cast<unsigned char>(src.height);
            header.minx = static_cast<unsigned char>(src.minx);
            header.maxx = static_cast<unsigned char>(src.maxx);
            header.miny = static_cast<unsigned char>(src.miny);
            header.maxy = static_cast<unsigned char>(src.maxy);
            header.hmin = static_cast<unsigned short>(src.hmin);
            header.hmax = static_cast<unsigned short>(src.hmax);
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&codec, &header, src.heights, src.areas, src.cons, &data, &size))) {
                continue;
            }
            Layer layer;
            layer.data.assign(data, data + size);
            dtFree(data);
            out.layers.push_back(std::move(layer));
        }
    });

    std::vector<LayerJob> jobs;
    for (Column& column : columns_) {
        // The parallel stage is over and the layer lists no longer change, so these pointers stay
        // valid.
        for (Layer& layer : column.layers) {
            jobs.push_back(LayerJob{&layer});
        }
    }
    if (jobs.empty()) {
        error = "nothing is walkable";
        Clear();
        return false;
    }
    // Tile and polygon ids share the polygon reference with a salt of at least 10 bits.
    const unsigned int tileBits = Log2(NextPow2(static_cast<unsigned int>(jobs.size())));
    if (tileBits > 12) {
        error = "too many tiles (" + std::to_string(jobs.size()) + "); use larger tiles";
        Clear();
        return false;
    }
    dtNavMeshParams params{};
    dtVcopy(params.orig, &origin_.x);
    params.tileWidth = tileWorld_;
    params.tileHeight = tileWorld_;
    params.maxTiles = static_cast<int>(1u << tileBits);
    params.maxPolys = static_cast<int>(1u << (22 - tileBits));
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    if (!mesh_ || !query_ || dtStatusFailed(mesh_->init(&params)) ||
        dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        error = "out of memory";
        Clear();
        return false;
    }
    filter_ = dtQueryFilter();
    // Queries then pass over polygons whose flags are 0. Crowd copies these flags, so its agents
    // accept the same ground.
    filter_.setIncludeFlags(kWalkFlag);

    BuildLayerTiles(jobs, carves, WorkerCount(settings.threads, static_cast<int>(jobs.size())));
    for (LayerJob& job : jobs) {
        // Tiles are added one at a time, since adding links a tile to the neighbours already
        // present. On success the mesh owns the data; on failure it is still ours to free, and the
        // layer's reference stays 0.
        if (job.tileData && dtStatusFailed(mesh_->addTile(job.tileData, job.tileSize, DT_TILE_FREE_DATA, 0,
                                                          &job.layer->ref))) {
            dtFree(job.tileData);
        }
    }
    // Each successful build gets a new id, which FindPath stamps on its paths. Rebuilding tiles
    // keeps the id.
    id_ = nextMeshId.fetch_add(1);
    return true;
}

// Fills tileData for each job and leaves the mesh alone, which lets the jobs run in parallel. A
// job that fails or whose ground is carved away entirely keeps a null tileData, and the callers
// then add no tile for it.
void TiledNavMesh::BuildLayerTiles(std::vector<LayerJob>& jobs, const std::vector<CarveShape>& carves,
                                   int workers) const {
    const VoxelAgent voxel = ToVoxels(settings_);
    ParallelFor(static_cast<int>(jobs.size()), workers, [&](int index, int) {
        LayerJob& job = jobs[static_cast<size_t>(index)];
        dtTileCacheLayer* raw = nullptr;
        // Decompressing makes a private copy, so carving never reaches the stored layer.
        if (dtStatusFailed(dtDecompressTileCacheLayer(&heap, &codec, job.layer->data.data(),
                                                      static_cast<int>(job.layer->data.size()), &raw))) {
            return;
        }
        std::unique_ptr<dtTileCacheLayer, CacheLayerDeleter> layer(raw);
        const dtTileCacheLayerHeader& header = *layer->header;
        const glm::vec3 lmin(header.bmin[0], header.bmin[1], header.bmin[2]);
        const glm::vec3 lmax(header.bmax[0], header.bmax[1], header.bmax[2]);
        const glm::vec3 grow(settings_.agentRadius, settings_.agentHeight, settings_.agentRadius);
        for (const CarveShape& carve : carves) {
            glm::vec3 cmin;
            glm::vec3 cmax;
            carve.Bounds(cmin, cmax);
            // The margins match how far Carve grows the volume: the radius sideways, the agent's
            // height below and one cell above. Smaller ones would skip layers that a cut does
            // reach.
            if (Overlaps(cmin - grow, cmax + glm::vec3(grow.x, settings_.cellHeight, grow.z), lmin, lmax)) {
                Carve(*layer, carve, settings_);
            }
        }
        if (dtStatusFailed(dtBuildTileCacheRegions(&heap, *layer, voxel.climb))) {
            return;
        }
        std::unique_ptr<dtTileCacheContourSet, ContourDeleter> contours(dtAllocTileCacheContourSet(&heap));
        if (!contours || dtStatusFailed(dtBuildTileCacheContours(&heap, *layer, voxel.climb, kMaxSimplificationError,
                                                                 *contours))) {
            return;
        }
        std::unique_ptr<dtTileCachePolyMesh, PolyMeshDeleter> polys(dtAllocTileCachePolyMesh(&heap));
        // Having no polygons is a normal outcome when cuts cover the whole layer.
        if (!polys || dtStatusFailed(dtBuildTileCachePolyMesh(&heap, *contours, *polys)) || polys->npolys == 0) {
            return;
        }
        for (int i = 0; i < polys->npolys; ++i) {
            // Read before the next line overwrites the area. The flag, not the area, decides
            // whether queries may use the polygon.
            const bool walkable = polys->areas[i] == DT_TILECACHE_WALKABLE_AREA;
            polys->areas[i] = kGroundArea;
            polys->flags[i] = walkable ? kWalkFlag : 0;
        }
        dtNavMeshCreateParams params{};
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = DT_VERTS_PER_POLYGON;
        // These are world units, unlike the voxel counts used for the regions and contours.
        params.walkableHeight = settings_.agentHeight;
        params.walkableRadius = settings_.agentRadius;
        params.walkableClimb = settings_.agentClimb;
        params.tileX = header.tx;
        params.tileY = header.ty;
        params.tileLayer = header.tlayer;
        params.cs = settings_.cellSize;
        params.ch = settings_.cellHeight;
        params.buildBvTree = true;
        dtVcopy(params.bmin, header.bmin);
        dtVcopy(params.bmax, header.bmax);
        // A failure resets the job, so the callers can go by tileData alone.
        if (!dtCreateNavMeshData(&params, &job.tileData, &job.tileSize)) {
            job.tileData = nullptr;
            job.tileSize = 0;
        }
    });
}

// Rebuilds the tiles near the given boxes from their stored layers and returns how many layers
// were redone, including those left without a tile. carves must be the full set of cuts, not just
// the changed ones, since each layer starts again uncarved.
int TiledNavMesh::RebuildAreas(const std::vector<std::pair<glm::vec3, glm::vec3>>& areas,
                               const std::vector<CarveShape>& carves) {
    if (!mesh_ || areas.empty()) {
        return 0;
    }
    const float grow = settings_.agentRadius + settings_.cellSize;
    // A set, so overlapping areas name a column once.
    std::set<int> touched;
    for (const auto& [amin, amax] : areas) {
        // With tiles of 16 and grow at 0.75, an area from x = 15.5 to 17 gives floor(14.75 / 16) =
        // 0 and floor(17.75 / 16) = 1. An area beyond the grid leaves the first index above the
        // last, and the loops do nothing.
        const int x0 = std::max(0, static_cast<int>(std::floor((amin.x - grow - origin_.x) / tileWorld_)));
        const int x1 = std::min(tilesX_ - 1, static_cast<int>(std::floor((amax.x + grow - origin_.x) / tileWorld_)));
        const int z0 = std::max(0, static_cast<int>(std::floor((amin.z - grow - origin_.z) / tileWorld_)));
        const int z1 = std::min(tilesZ_ - 1, static_cast<int>(std::floor((amax.z + grow - origin_.z) / tileWorld_)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                touched.insert(z * tilesX_ + x);
            }
        }
    }
    // Only the layers at the heights the areas reach.
    std::vector<LayerJob> jobs;
    const glm::vec3 reach(grow, settings_.agentHeight, grow);
    for (int column : touched) {
        for (Layer& layer : columns_[static_cast<size_t>(column)].layers) {
            const dtTileCacheLayerHeader& h = layer.header();
            const glm::vec3 lmin(h.bmin[0], h.bmin[1], h.bmin[2]);
            const glm::vec3 lmax(h.bmax[0], h.bmax[1], h.bmax[2]);
            for (const auto& [amin, amax] : areas) {
                if (Overlaps(amin - reach, amax + glm::vec3(grow, settings_.cellHeight, grow), lmin, lmax)) {
                    jobs.push_back(LayerJob{&layer});
                    // One job per layer, however many areas touch it; a second would build the
                    // same tile twice.
                    break;
                }
            }
        }
    }
    // A thread per few layers: for one moving obstacle the calling thread alone is quickest.
    const int jobCount = static_cast<int>(jobs.size());
    // Three layers give 3 / 4 = 0, which WorkerCount raises to 1, the calling thread; twelve allow
    // up to three threads.
    BuildLayerTiles(jobs, carves, WorkerCount(settings_.threads, jobCount / 4));
    for (LayerJob& job : jobs) {
        // The old tile goes first, because Detour refuses a second one at the same grid place and
        // layer. Polygon references into it become invalid. With no new data the layer simply
        // stays without a tile.
        if (job.layer->ref) {
            mesh_->removeTile(job.layer->ref, nullptr, nullptr);
            job.layer->ref = 0;
        }
        if (job.tileData && dtStatusFailed(mesh_->addTile(job.tileData, job.tileSize, DT_TILE_FREE_DATA, 0,
                                                          &job.layer->ref))) {
            dtFree(job.tileData);
        }
    }
    return jobCount;
}

int TiledNavMesh::RebuildAll(const std::vector<CarveShape>& carves) {
    // Covers the full grid and heights from -1e6 to 1e6, so each stored layer qualifies.
    const glm::vec3 extent(static_cast<float>(tilesX_) * tileWorld_, 2e6f, static_cast<float>(tilesZ_) * tileWorld_);
    const glm::vec3 from(origin_.x, -1e6f, origin_.z);
    return RebuildAreas({{from, from + extent}}, carves);
}

int TiledNavMesh::tileCount() const {
    int count = 0;
    for (const Column& column : columns_) {
        for (const Layer& layer : column.layers) {
            count += layer.ref != 0 ? 1 : 0;
        }
    }
    return count;
}

int TiledNavMesh::polygonCount() const {
    if (!mesh_) {
        return 0;
    }
    // The const pointer selects Detour's public getTile; the overload for a non-const mesh is
    // private.
    const dtNavMesh* mesh = mesh_;
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // Free tile slots have no header.
        if (tile && tile->header) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

// The outputs count only when this returns true: the reach check at the end can still reject a
// polygon that has already been written to them.
bool TiledNavMesh::FindNearest(const glm::vec3& point, const glm::vec3& halfExtents, dtPolyRef& ref,
                               glm::vec3& nearest) const {
    ref = 0;
    if (!query_) {
        return false;
    }
    float found[3];
    // Detour also reports success when nothing lies in the box, leaving the reference at 0.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &halfExtents.x, &filter_, &ref, found)) || ref == 0) {
        return false;
    }
    nearest = glm::vec3(found[0], found[1], found[2]);
    // Detour clamps the search box to each tile, so a point far above a tile still finds it.
    const glm::vec3 off = glm::abs(nearest - point);
    // One cell of tolerance for the rounding of heights: with a reach of 2 and cells of 0.25, an
    // offset of 2.2 passes and 2.5 fails.
    const float slack = settings_.cellHeight;
    return off.x <= halfExtents.x + slack && off.y <= halfExtents.y + slack && off.z <= halfExtents.z + slack;
}

// startRef must be a polygon of the current mesh, while the target is snapped here. The path is
// cleared first, so an invalid result leaves it empty. The search uses buffers kept in the object,
// so calls on one mesh must not overlap.
NavMeshPathStatus TiledNavMesh::FindPath(dtPolyRef startRef, const glm::vec3& start, const glm::vec3& target,
                                         NavMeshPath& path) {
    path.Clear();
    dtPolyRef endRef = 0;
    glm::vec3 end;
    if (!query_ || !startRef || !FindNearest(target, SnapExtents(), endRef, end)) {
        return NavMeshPathStatus::PathInvalid;
    }
    pathPolys_.resize(kMaxPathPolygons);
    int count = 0;
    const dtStatus found =
        query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, pathPolys_.data(), &count, kMaxPathPolygons);
    if (dtStatusFailed(found) || count == 0) {
        return NavMeshPathStatus::PathInvalid;
    }
    // A path cut short at kMaxPathPolygons need not carry the partial bit, so its last polygon is
    // compared with the goal's as well.
    const dtPolyRef last = pathPolys_[static_cast<size_t>(count - 1)];
    // A partial path's straight path ends on its last polygon, at the point nearest the goal.
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || last != endRef;
    // A straight path has its start, its end and at most one corner per crossing between polygons.
    // Five polygons have 4 crossings, so at most 6 points, and the buffer holds 7.
    const int maxCorners = count + 2;
    straight_.resize(static_cast<size_t>(maxCorners) * 3);
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, pathPolys_.data(), count, straight_.data(), nullptr,
                                                nullptr, &corners, maxCorners, 0)) ||
        corners == 0) {
        return NavMeshPathStatus::PathInvalid;
    }
    const NavMeshPathStatus status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    PathAccess::Fill(path, status, straight_.data(), corners, pathPolys_.data(), count, id_);
    return status;
}

} // namespace engine::nav
