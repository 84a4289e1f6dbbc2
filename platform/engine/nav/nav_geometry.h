// What a navigation mesh is baked from: a triangle soup of static surfaces, solid boxes, and the bake settings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::nav {

// Voxel and agent settings of a bake. The defaults suit a human-sized agent on level geometry in metres.
struct BakeDef {
  float cellSize = 0.3f;              // m, horizontal voxel size; [0.05, 2]. Smaller is finer and slower.
  float cellHeight = 0.2f;            // m, vertical voxel size; [0.05, 2].
  float agentRadius = 0.4f;           // m, [0, 10]; walkable space keeps this far from walls and obstacles.
  float agentHeight = 2.0f;           // m, (0, 20]; lowest ceiling an agent passes under.
  float agentMaxClimb = 0.4f;         // m, [0, agentHeight]; highest step an agent walks up.
  float agentMaxSlope = 45.0f;        // degrees, [0, 89]; steepest walkable surface.
  float regionMinSize = 8.0f;         // cells (side of a square); smaller islands are dropped. [0, 150]
  float regionMergeSize = 20.0f;      // cells (side of a square); smaller regions merge into neighbours. [0, 150]
  float edgeMaxLength = 12.0f;        // m, longest polygon edge along walls; 0 = unlimited.
  float edgeMaxError = 1.3f;          // cells, how far a simplified wall outline may stray; [0.1, 3].
  int maxVertsPerPoly = 6;            // [3, 6].
  float detailSampleDistance = 6.0f;  // cells between height samples of the detail mesh; 0 = none, else >= 1.
  float detailSampleMaxError = 1.0f;  // cell heights a detail surface may stray from the voxels; >= 0.
  int maxGridCells = 4096;            // cells per side at most (4096 × 0.3 m ≈ 1.2 km); a larger level is refused.
};

// A solid box that agents walk around. Its footprint, grown by the agent radius, is not walkable, and neither
// is its top: a walkable platform is given as walkable triangles instead.
struct BoxObstacle {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};                 // m, each > 0
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // footprint = the rotated box's outline seen from above
};

// Triangles of every static surface (floors, ramps, walls; either winding), plus obstacle boxes.
// Triangles steeper than BakeDef::agentMaxSlope are solid but not walkable.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle, into `vertices`
  std::vector<BoxObstacle> obstacles;

  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  // Quad a-b-c-d as two triangles (a, b, c) and (a, c, d).
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  // Horizontal rectangle centred on `center`, `sizeX` by `sizeZ` metres.
  void addGround(const glm::vec3& center, float sizeX, float sizeZ);
  // The six faces of a box as plain triangles (a walkable top, solid sides), for boxes that are level geometry.
  void addBoxSurfaces(const BoxObstacle& box);
  // A mesh given in its own space, placed by `transform`. Indices out of range are skipped.
  void addMesh(std::span<const glm::vec3> meshVertices, std::span<const uint32_t> meshIndices,
               const glm::mat4& transform = glm::mat4(1.0f));
  void addObstacle(const BoxObstacle& box) { obstacles.push_back(box); }
  void append(const NavGeometry& other);

  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.size() < 3; }
};

// The eight corners of a box, for rasterising it and for its footprint.
void boxCorners(const BoxObstacle& box, glm::vec3 out[8]);

}  // namespace engine::nav
