// Baking, loading, saving and querying one navigation mesh tile.
#include "platform/engine/nav/nav_mesh.h"

#include <DetourCommon.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include <glm/geometric.hpp>

#include "nav_source_salt.h"
#include "platform/engine/base/file_cache.h"
#include "platform/engine/nav/detour_mesh.h"
#include "platform/engine/nav/nav_baker.h"
#include "platform/engine/nav/nav_mesh_file.h"

namespace engine::nav {
namespace {

// Wraps one Detour tile in a mesh and query pair, and answers nearest-point, path and ray queries
// on it. A fresh bake, a cache entry and a loaded file all end in fromTileData, which takes over
// the tile buffer and sets up the mesh, the query and the walk filter. Paths and rays first snap
// their points to polygons with nearestPoint. The query methods are const, yet they share one
// Detour query whose search state they overwrite, so calls on one mesh must not overlap across
// threads.
constexpr int kQueryNodes = 2048;
// Bounds both the polygon corridor and the corner list in findPath. A corridor cut off at 512
// polygons ends short of the target and counts as Partial.
constexpr int kMaxPathPolys = 512;

}  // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl, const BakeDef& def) : m_impl(std::move(impl)), m_def(def) {}
NavMesh::~NavMesh() = default;

// Takes ownership of `data` whatever the outcome, so callers must not free it. The buffer has to
// come from dtAlloc, since it is released with dtFree.
NavMeshResult NavMesh::fromTileData(unsigned char* data, int size, const BakeDef& def, std::string_view sourceName) {
  auto impl = std::make_unique<Impl>();
  impl->mesh = dtAllocNavMesh();
  impl->query = dtAllocNavMeshQuery();
  NavMeshResult result;
  if (!impl->mesh || !impl->query) {
    dtFree(data);
    result.error = std::string(sourceName) + ": out of memory";
    return result;
  }
  if (dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // a mesh that refused the tile does not own it
    result.error = std::string(sourceName) + ": Detour refused the tile";
    return result;
  }
  // The mesh owns the buffer from here on, so this failure path must not free it a second time.
  if (dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes))) {
    result.error = std::string(sourceName) + ": could not set up the mesh query";
    return result;
  }
  impl->filter.setIncludeFlags(kPolyFlagWalk);
  impl->filter.setExcludeFlags(0);
  result.mesh.reset(new NavMesh(std::move(impl), def));
  return result;
}

NavMeshResult NavMesh::bake(const NavGeometry& geometry, const BakeDef& def) {
  std::string error;
  const BakedTile tile = bakeTile(geometry, def, error);
  if (!tile.data) return {nullptr, "navigation mesh bake: " + error};
  return fromTileData(tile.data, tile.size, def, "navigation mesh bake");
}

// Every BakeDef field is hashed. A new setting must be added here too, or a bake with one value
// could be answered with a cached mesh made with another.
uint64_t bakeKey(const NavGeometry& geometry, const BakeDef& def) {
  ContentHash h;
  // The file layout and Detour's tile format have their versions in the key, so a change to either
  // looks up new entries instead of old ones.
  h.value(kNavSourceSalt).value(kNavFileVersion).value(DT_NAVMESH_VERSION);
  h.value(def.cellSize).value(def.cellHeight).value(def.agentRadius).value(def.agentHeight);
  h.value(def.agentMaxClimb).value(def.agentMaxSlope).value(def.regionMinSize).value(def.regionMergeSize);
  h.value(def.edgeMaxLength).value(def.edgeMaxError).value(def.maxVertsPerPoly).value(def.detailSampleDistance);
  h.value(def.detailSampleMaxError).value(def.maxGridCells);
  h.values(std::span<const glm::vec3>(geometry.vertices));
  h.values(std::span<const uint32_t>(geometry.indices));
  h.value(geometry.obstacles.size());
  for (const BoxObstacle& b : geometry.obstacles) h.value(b.center).value(b.halfExtents).value(b.rotation);
  return h.digest();
}

// Cache problems, from a missing entry to a tile Detour refuses, fall through to a normal bake, so
// only the bake's own errors reach the caller.
NavMeshResult NavMesh::bakeCached(const NavGeometry& geometry, const BakeDef& def, const FileCache& cache) {
  constexpr std::string_view kKind = "nav";
  const uint64_t key = bakeKey(geometry, def);
  if (std::optional<std::vector<uint8_t>> bytes = cache.read(kKind, key)) {
    NavFileContents contents;
    std::string error;
    // An entry that passed the cache's checksum but not the mesh file's checks is baked again below.
    if (readNavFile(*bytes, contents, error)) {
      auto* data = static_cast<unsigned char*>(dtAlloc(contents.tile.size(), DT_ALLOC_PERM));
      if (data != nullptr) {
        std::memcpy(data, contents.tile.data(), contents.tile.size());
        // The caller's settings fit because the key already covers them. On refusal fromTileData
        // has freed the copy, so falling through leaks nothing.
        NavMeshResult loaded =
            fromTileData(data, static_cast<int>(contents.tile.size()), def, "cached navigation mesh");
        if (loaded) {
          loaded.origin = MeshOrigin::Cache;
          return loaded;
        }
      }
    }
  }
  NavMeshResult baked = bake(geometry, def);
  if (baked && cache.enabled()) cache.write(kKind, key, baked.mesh->toBytes());
  return baked;
}

NavMeshResult NavMesh::fromBytes(std::span<const uint8_t> bytes, std::string_view sourceName) {
  NavFileContents contents;
  std::string error;
  if (!readNavFile(bytes, contents, error)) return {nullptr, std::string(sourceName) + ": " + error};
  // Detour keeps the tile in place and frees it with dtFree, so it needs its own copy.
  auto* data = static_cast<unsigned char*>(dtAlloc(contents.tile.size(), DT_ALLOC_PERM));
  if (!data) return {nullptr, std::string(sourceName) + ": out of memory"};
  std::memcpy(data, contents.tile.data(), contents.tile.size());
  return fromTileData(data, static_cast<int>(contents.tile.size()), contents.def, sourceName);
}

NavMeshResult NavMesh::load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, path.string() + ": cannot open the navigation mesh file"};
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {nullptr, path.string() + ": read error"};
  return fromBytes(bytes, path.string());
}

std::vector<uint8_t> NavMesh::toBytes() const {
  // The const reference picks Detour's public getTile; the non-const overload is private.
  const dtNavMesh& mesh = *m_impl->mesh;
  const dtMeshTile* tile = mesh.getTile(0);
  if (!tile || !tile->data) return {};
  return writeNavFile(m_def, std::span<const uint8_t>(tile->data, static_cast<size_t>(tile->dataSize)));
}

bool NavMesh::save(const std::filesystem::path& path, std::string& error) const {
  const std::vector<uint8_t> bytes = toBytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = path.string() + ": cannot write the navigation mesh file";
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches a write that fails only
  // then.
  out.close();
  if (!out) {
    error = path.string() + ": write error";
    return false;
  }
  return true;
}

MeshPoint NavMesh::nearestPoint(const glm::vec3& point, const glm::vec3& extents) const {
  MeshPoint r;
  float nearest[3];
  dtPolyRef ref = 0;
  bool over = false;
  const dtStatus st = m_impl->query->findNearestPoly(ptr(point), ptr(extents), &m_impl->filter, &ref, nearest, &over);
  // Detour reports success with reference 0 when the search box holds no matching polygon, so the
  // status alone is not enough.
  if (dtStatusFailed(st) || ref == 0) return r;
  r.found = true;
  r.poly = ref;
  r.position = toVec(nearest);
  r.overPoly = over;
  return r;
}

bool NavMesh::isOnMesh(const glm::vec3& point, float heightTolerance) const {
  const MeshPoint p = nearestPoint(point);
  return p.found && p.overPoly && std::abs(p.position.y - point.y) < heightTolerance;
}

// Works in two stages: a search gives a corridor of polygons, which is then pulled tight into
// corners. The status starts as Failed, so the returns after a failed Detour call need not set it.
PathResult NavMesh::findPath(const glm::vec3& from, const glm::vec3& to) const {
  PathResult r;
  const MeshPoint start = nearestPoint(from);
  if (!start.found) {
    r.status = PathStatus::NoStart;
    return r;
  }
  const MeshPoint end = nearestPoint(to);
  if (!end.found) {
    r.status = PathStatus::NoEnd;
    return r;
  }
  dtNavMeshQuery& q = *m_impl->query;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st = q.findPath(start.poly, end.poly, ptr(start.position), ptr(end.position), &m_impl->filter, polys,
                                 &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return r;
  float endPos[3];
  dtVcopy(endPos, ptr(end.position));
  const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != end.poly;
  // The end point is not on the last polygon reached, so the path aims for the closest point on
  // that polygon.
  if (partial) q.closestPointOnPoly(polys[npolys - 1], ptr(end.position), endPos, nullptr);

  float straight[kMaxPathPolys * 3];
  int ncorners = 0;
  if (dtStatusFailed(q.findStraightPath(ptr(start.position), endPos, polys, npolys, straight, nullptr, nullptr,
                                        &ncorners, kMaxPathPolys)))
    return r;
  r.corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i) {
    r.corners.push_back(toVec(straight + 3 * i));
    if (i > 0) r.length += glm::distance(r.corners[i - 1], r.corners[i]);
  }
  r.status = partial ? PathStatus::Partial : PathStatus::Complete;
  return r;
}

RaycastResult NavMesh::raycast(const glm::vec3& from, const glm::vec3& to) const {
  RaycastResult r;
  const MeshPoint start = nearestPoint(from);
  if (!start.found) return r;
  dtRaycastHit hit{};
  // Detour casts the ray in the xz plane. Giving the end the start's height keeps the reported
  // point at that height.
  const glm::vec3 end(to.x, start.position.y, to.z);
  if (dtStatusFailed(m_impl->query->raycast(start.poly, ptr(start.position), ptr(end), &m_impl->filter, 0, &hit, 0)))
    return r;
  r.valid = true;
  r.hit = hit.t <= 1.0f;  // FLT_MAX when the end was reached
  r.fraction = r.hit ? hit.t : 1.0f;
  // Measured from the snapped start, not from `from`: with start x 0, end x 10 and a fraction of
  // 0.4 the ray stops at x 4.
  r.point = start.position + (end - start.position) * r.fraction;
  r.normal = r.hit ? toVec(hit.hitNormal) : glm::vec3(0.0f);
  return r;
}

int NavMesh::polygonCount() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_impl->mesh)->getTile(0);
  return tile && tile->header ? tile->header->polyCount : 0;
}

size_t NavMesh::dataSize() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_impl->mesh)->getTile(0);
  return tile ? static_cast<size_t>(tile->dataSize) : 0;
}

glm::vec3 NavMesh::boundsMin() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_impl->mesh)->getTile(0);
  return tile && tile->header ? toVec(tile->header->bmin) : glm::vec3(0.0f);
}

glm::vec3 NavMesh::boundsMax() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_impl->mesh)->getTile(0);
  return tile && tile->header ? toVec(tile->header->bmax) : glm::vec3(0.0f);
}

}  // namespace engine::nav
