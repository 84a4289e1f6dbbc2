// A baked navigation mesh and its queries: nearest point, on-mesh test, paths and rays along the surface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/nav/nav_geometry.h"

namespace engine {
class FileCache;
}

namespace engine::nav {

using PolyRef = uint32_t;  // 0 = no polygon

// Polygon flags and areas the baker writes. Queries accept polygons carrying kPolyFlagWalk.
inline constexpr uint16_t kPolyFlagWalk = 0x01;
inline constexpr uint8_t kAreaGround = 0;

// How far from a point the queries look for the mesh (half sizes of a search box, m).
inline constexpr glm::vec3 kDefaultSearchExtents{2.0f, 4.0f, 2.0f};
// Largest vertical gap between a point and the surface below it that still counts as on the mesh, m.
inline constexpr float kDefaultHeightTolerance = 0.5f;

struct MeshPoint {
  bool found = false;  // a walkable polygon lies within the search box
  PolyRef poly = 0;
  glm::vec3 position{0.0f};  // nearest point on that polygon
  bool overPoly = false;     // the query point lies above or below the polygon (not beside it)
};

enum class PathStatus {
  Complete,  // reaches the end point
  Partial,   // the end cannot be reached; the path ends at the nearest reachable point
  NoStart,   // the start is off the mesh
  NoEnd,     // the end is off the mesh
  Failed,    // the query itself failed (out of nodes, bad data)
};

struct PathResult {
  PathStatus status = PathStatus::Failed;
  std::vector<glm::vec3> corners;  // from the start point to the (reached) end, both included
  float length = 0.0f;             // m, along the corners
  bool ok() const { return status == PathStatus::Complete || status == PathStatus::Partial; }
};

struct RaycastResult {
  bool valid = false;      // the start was on the mesh
  bool hit = false;        // a mesh edge was crossed before the end point
  float fraction = 1.0f;   // of the way from start to end where the hit lies (1 when no hit)
  glm::vec3 point{0.0f};   // where the ray stopped, at the start's height along the surface
  glm::vec3 normal{0.0f};  // of the wall that was hit (horizontal)
};

class NavMesh;

// Where a mesh came from.
enum class MeshOrigin { Baked, Cache };

// The outcome of a bake or a load: a mesh, or a message naming what went wrong.
struct NavMeshResult {
  std::unique_ptr<NavMesh> mesh;
  std::string error;
  MeshOrigin origin = MeshOrigin::Baked;
  explicit operator bool() const { return mesh != nullptr; }
};

// What a bake of this input gives depends on nothing else: the geometry, every bake setting and the baker's own
// code (a salt of the module's sources, so a changed baker never reuses an old bake).
uint64_t bakeKey(const NavGeometry& geometry, const BakeDef& def);

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Voxelises the geometry with Recast and builds one Detour tile. Fails on bad settings, empty geometry,
  // a level larger than the grid limit, or when nothing walkable remains.
  static NavMeshResult bake(const NavGeometry& geometry, const BakeDef& def = {});
  // bake(), done once per input: the mesh is kept in `cache` under bakeKey() and read back from there the next
  // time (origin Cache). A missing or damaged entry is baked and written again; a cache that cannot be written
  // only costs the bake. The mesh is the same either way, byte for byte.
  static NavMeshResult bakeCached(const NavGeometry& geometry, const BakeDef& def, const FileCache& cache);

  // The file holds a small header (magic "QVNM", version, bake settings, size, checksum) and the tile.
  static NavMeshResult load(const std::filesystem::path& path);
  static NavMeshResult fromBytes(std::span<const uint8_t> bytes, std::string_view sourceName = "navigation mesh");
  bool save(const std::filesystem::path& path, std::string& error) const;
  std::vector<uint8_t> toBytes() const;

  // Queries. Each looks within `extents` of the point (half sizes, m) and only at walkable polygons.
  MeshPoint nearestPoint(const glm::vec3& point, const glm::vec3& extents = kDefaultSearchExtents) const;
  // A point is on the mesh when it lies over a walkable polygon whose surface is within `heightTolerance`
  // of it vertically. A point inside an obstacle's footprint, beside the mesh or high above it is not.
  bool isOnMesh(const glm::vec3& point, float heightTolerance = kDefaultHeightTolerance) const;
  PathResult findPath(const glm::vec3& from, const glm::vec3& to) const;
  // Walks a straight line along the surface from `from` towards `to` and reports the first wall.
  RaycastResult raycast(const glm::vec3& from, const glm::vec3& to) const;

  const BakeDef& bakeDef() const { return m_def; }
  int polygonCount() const;
  size_t dataSize() const;  // bytes of the baked tile
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  struct Impl;
  Impl& impl() const { return *m_impl; }  // for the crowd, which shares the Detour mesh

 private:
  NavMesh(std::unique_ptr<Impl> impl, const BakeDef& def);
  static NavMeshResult fromTileData(unsigned char* data, int size, const BakeDef& def, std::string_view sourceName);

  std::unique_ptr<Impl> m_impl;
  BakeDef m_def;
};

}  // namespace engine::nav
