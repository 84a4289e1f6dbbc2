// Recast's pipeline: rasterise, filter, mark obstacle footprints, erode, regions, polygons, detail, Detour tile.
#include "platform/engine/nav/nav_baker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/nav/nav_mesh.h"

namespace engine::nav {
namespace {

// Recast reports its own failures through the context; keep the last message for our error text.
class BakeContext : public rcContext {
 public:
  // Passing true turns logging on; with it off, rcContext::log returns early and doLog would not
  // be called.
  BakeContext() : rcContext(true) {}
  std::string lastMessage;

 protected:
  // A negative length is raised to 0 before the cast, as it would otherwise become a huge size_t.
  // Warnings and progress messages are dropped, and a later error replaces an earlier one.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastMessage.assign(msg, static_cast<size_t>(std::max(len, 0)));
  }
};

// Objects from Recast's rcAlloc functions must go back through the matching rcFree function, not
// delete. Holding them in unique_ptr with these deleters lets bakeTile return early from any stage
// without leaking.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Both ends are inclusive; NaN and infinities fail.
bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Convex outline of points seen from above (x, z), counter-clockwise; y of every output point is `y`.
std::vector<float> footprint(const glm::vec3* points, int count, float y) {
  std::vector<glm::vec3> p(points, points + count);
  // Builds the hull as a monotone chain, which only works on points ordered by x, then z. Needs at
  // least one point.
  std::sort(p.begin(), p.end(),
            [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  // Twice the signed area of triangle o, a, b in the x, z plane. The loops below pop while it is
  // <= 0, so collinear and duplicate points drop out along with the concave ones: the 8 corners of
  // an upright box end as 4 outline points.
  auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<glm::vec3> hull(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f) --k;
    hull[k++] = p[i];
  }
  // Second chain, walking back from the right end. t keeps the pops from eating into the finished
  // first chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0.0f) --k;
    hull[k++] = p[i - 1];
  }
  // The second chain ends on the starting point again, so the last entry is a repeat and is cut
  // off.
  hull.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  out.reserve(hull.size() * 3);
  for (const glm::vec3& v : hull) out.insert(out.end(), {v.x, y, v.z});
  return out;
}

}  // namespace

std::string validateBakeDef(const BakeDef& d) {
  if (!inRange(d.cellSize, 0.05f, 2.0f)) return "cellSize must lie in [0.05, 2] m";
  if (!inRange(d.cellHeight, 0.05f, 2.0f)) return "cellHeight must lie in [0.05, 2] m";
  if (!inRange(d.agentRadius, 0.0f, 10.0f)) return "agentRadius must lie in [0, 10] m";
  if (!inRange(d.agentHeight, 0.01f, 20.0f)) return "agentHeight must lie in (0, 20] m";
  // The upper limit is another setting, so this must stay after the agentHeight check.
  if (!inRange(d.agentMaxClimb, 0.0f, d.agentHeight)) return "agentMaxClimb must lie in [0, agentHeight] m";
  if (!inRange(d.agentMaxSlope, 0.0f, 89.0f)) return "agentMaxSlope must lie in [0, 89] degrees";
  if (!inRange(d.regionMinSize, 0.0f, 150.0f)) return "regionMinSize must lie in [0, 150] cells";
  if (!inRange(d.regionMergeSize, 0.0f, 150.0f)) return "regionMergeSize must lie in [0, 150] cells";
  if (!inRange(d.edgeMaxLength, 0.0f, 1000.0f)) return "edgeMaxLength must lie in [0, 1000] m";
  if (!inRange(d.edgeMaxError, 0.1f, 3.0f)) return "edgeMaxError must lie in [0.1, 3] cells";
  if (d.maxVertsPerPoly < 3 || d.maxVertsPerPoly > DT_VERTS_PER_POLYGON) return "maxVertsPerPoly must lie in [3, 6]";
  if (!inRange(d.detailSampleDistance, 0.0f, 100.0f) ||
      (d.detailSampleDistance > 0.0f && d.detailSampleDistance < 1.0f))
    return "detailSampleDistance must be 0 or lie in [1, 100] cells";
  if (!inRange(d.detailSampleMaxError, 0.0f, 100.0f)) return "detailSampleMaxError must lie in [0, 100] cell heights";
  if (d.maxGridCells < 1 || d.maxGridCells > 16384) return "maxGridCells must lie in [1, 16384]";
  return {};
}

// Each stage feeds the next: triangles become a height field, then a compact one, regions,
// contours, polygons and finally a Detour tile. Every failure returns an empty tile with `error`
// set; on success `error` is left empty by the validation at the top.
BakedTile bakeTile(const NavGeometry& geometry, const BakeDef& def, std::string& error) {
  error = validateBakeDef(def);
  if (!error.empty()) {
    error = "bad bake settings: " + error;
    return {};
  }
  if (geometry.empty()) {
    error = "nothing to bake: the geometry has no triangles";
    return {};
  }
  // A single NaN or infinity would spoil the bounds, and with them the grid size computed from
  // them.
  for (const glm::vec3& v : geometry.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "bad geometry: a vertex is not finite";
      return {};
    }
  }

  // Triangles (with their areas) and obstacle boxes go into one list for rasterising.
  std::vector<float> verts;
  // A box adds 8 corners of 3 floats (24) here and 12 triangles of 3 indices (36) to the index
  // list below.
  verts.reserve(geometry.vertices.size() * 3 + geometry.obstacles.size() * 24);
  for (const glm::vec3& v : geometry.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(geometry.indices.size() + geometry.obstacles.size() * 36);
  // The slope test compares cosines: with a 45 degree limit the threshold is about 0.707, so a
  // triangle whose unit normal has |y| = 0.8 (about 37 degrees) is walkable.
  const float cosSlope = std::cos(glm::radians(def.agentMaxSlope));
  for (size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
    const uint32_t a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
    if (a >= geometry.vertices.size() || b >= geometry.vertices.size() || c >= geometry.vertices.size()) {
      error = "bad geometry: triangle " + std::to_string(i / 3) + " has an index out of range";
      return {};
    }
    const glm::vec3 n =
        glm::cross(geometry.vertices[b] - geometry.vertices[a], geometry.vertices[c] - geometry.vertices[a]);
    const float len = glm::length(n);
    // The length is twice the triangle's area; skipping slivers keeps the slope test from dividing
    // by zero.
    if (len <= 1e-12f) continue;  // degenerate
    tris.insert(tris.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
    // Either winding: colliders and hand-built floors do not agree on one.
    areas.push_back(std::abs(n.y) / len > cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
  // Two triangles per face, indexing the corner order of boxCorners. They get the null area, so a
  // box takes up space in the height field without offering its top as ground.
  static constexpr int kBoxTris[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                          {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (const BoxObstacle& box : geometry.obstacles) {
    glm::vec3 c[8];
    boxCorners(box, c);
    const int base = static_cast<int>(verts.size() / 3);
    for (const glm::vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
    for (const auto& t : kBoxTris) {
      tris.insert(tris.end(), {base + t[0], base + t[1], base + t[2]});
      areas.push_back(RC_NULL_AREA);
    }
  }
  const int totalVerts = static_cast<int>(verts.size() / 3);
  const int triCount = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = def.cellSize;
  cfg.ch = def.cellHeight;
  cfg.walkableSlopeAngle = def.agentMaxSlope;
  // Sizes become whole cells, each rounded against the agent: height 1.8 at ch 0.25 is 7.2, so 8
  // cells; climb 0.4 is 1.6, so 1 cell; radius 0.5 at cs 0.3 is 1.67, so 2 cells. Rounding the
  // other way would admit places the agent does not fit or steps it cannot climb.
  cfg.walkableHeight = static_cast<int>(std::ceil(def.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(def.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(def.agentRadius / cfg.cs));
  // Metres to cells: 12 m at cs 0.25 gives 48. A result of 0 turns off the splitting of long
  // edges.
  cfg.maxEdgeLen = static_cast<int>(def.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = def.edgeMaxError;
  // The setting is the side of a square, while Recast wants an area: 8 gives 64 cells.
  cfg.minRegionArea = static_cast<int>(def.regionMinSize * def.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(def.regionMergeSize * def.regionMergeSize);
  cfg.maxVertsPerPoly = def.maxVertsPerPoly;
  // Validation leaves only 0 or values from 1 up, so the 0.9 threshold merely separates "off" from
  // a real distance, which is turned from cells into metres.
  cfg.detailSampleDist = def.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * def.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * def.detailSampleMaxError;
  rcCalcBounds(verts.data(), totalVerts, cfg.bmin, cfg.bmax);
  // Recast rounds a surface's top up to the next cell boundary above it; starting the grid just under one cell
  // below the lowest point puts floors at that height, or a whole number of cells above it, back on themselves
  // instead of a cell higher.
  cfg.bmin[1] -= cfg.ch * 0.99f;
  // Room above the highest surface, so an agent standing on it has its clearance.
  cfg.bmax[1] += def.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Checked before the height field is allocated, so an oversized level costs an error message and
  // not the memory.
  if (cfg.width > def.maxGridCells || cfg.height > def.maxGridCells) {
    error = "level too large: " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
            " cells exceed the limit of " + std::to_string(def.maxGridCells) + " per side";
    return {};
  }
  // Very narrow geometry can round to zero cells along a side.
  cfg.width = std::max(cfg.width, 1);
  cfg.height = std::max(cfg.height, 1);

  BakeContext ctx;
  auto fail = [&](const char* step) {
    error = std::string("bake failed at ") + step + (ctx.lastMessage.empty() ? "" : ": " + ctx.lastMessage);
    return BakedTile{};
  };

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("the height field");
  if (!rcRasterizeTriangles(&ctx, verts.data(), totalVerts, tris.data(), areas.data(), triCount, *solid,
                            cfg.walkableClimb))
    return fail("rasterising");
  // The order matters: this filter makes low steps above walkable ground walkable again, while the
  // next two take away ledges and spots with too little headroom. Run last, it could bring back
  // what they removed. It can also turn the top of a low obstacle box walkable, which the marking
  // further down undoes.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("the compact height field");
  solid.reset();

  // Recast sees a closed box as hollow: the floor inside it would stay walkable. Clear every surface from just
  // below the box to its top; doing it before erosion also keeps agents a radius away from the box.
  for (const BoxObstacle& box : geometry.obstacles) {
    glm::vec3 c[8];
    boxCorners(box, c);
    // A rotated box can have its lowest and highest points at any corner, so all eight are
    // compared.
    float lo = c[0].y, hi = c[0].y;
    for (const glm::vec3& v : c) {
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    std::vector<float> outline = footprint(c, 8, lo);
    // Fewer than three points (9 floats): the box has no area seen from above, so there is nothing
    // to mark.
    if (outline.size() < 9) continue;
    // The lower margin catches a floor slightly beneath the box, the upper one a top that was
    // rounded up to the next cell. A box from 0 to 2 m with climb 0.4 and ch 0.2 clears -0.4 to
    // 2.2.
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), lo - def.agentMaxClimb,
                         hi + cfg.ch, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("eroding");
  // rcBuildRegions grows its regions from this field, so it has to come first, and after erosion
  // has settled which cells are walkable. The border size passed there is 0, as the level is one
  // tile.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return fail("contours");
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygons");
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("the detail mesh");
  // The detail mesh was the last stage to sample heights from the compact field, so it can go only
  // now.
  chf.reset();
  cset.reset();

  if (pmesh->npolys == 0) {
    error = "nothing walkable: no surface is flat, wide and free enough for the agent";
    return {};
  }
  // Detour's polygons hold 16-bit vertex indices and dtCreateNavMeshData refuses this many;
  // testing here gives a message that says why.
  if (pmesh->nverts >= 0xffff) {
    error = "level too detailed: " + std::to_string(pmesh->nverts) + " polygon vertices exceed one tile's 65535";
    return {};
  }
  // Recast leaves flags at 0, which the default query filter rejects.
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) {
      pmesh->areas[i] = kAreaGround;
      pmesh->flags[i] = kPolyFlagWalk;
    } else {
      pmesh->flags[i] = 0;
    }
  }

  // The params only borrow the arrays of pmesh and dmesh, so both must stay alive until
  // dtCreateNavMeshData has copied them into the tile.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, unlike the cell counts of the same names in cfg.
  params.walkableHeight = def.agentHeight;
  params.walkableRadius = def.agentRadius;
  params.walkableClimb = def.agentMaxClimb;
  // Polygon vertices are stored as cell offsets from this minimum, so it must be the one the
  // polygon mesh was built with.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  BakedTile tile;
  if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
    error = "bake failed at the Detour tile";
    return {};
  }
  return tile;
}

}  // namespace engine::nav
