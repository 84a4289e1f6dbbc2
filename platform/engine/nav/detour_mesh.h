// Private to the module: the Detour objects behind a NavMesh. Includes Detour headers; never include it publicly.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/engine/nav/nav_mesh.h"

namespace engine::nav {

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

inline const float* ptr(const glm::vec3& v) { return &v.x; }
inline glm::vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine::nav
