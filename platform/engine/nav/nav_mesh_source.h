// Scene data the navigation mesh is made from: static geometry to bake, or a mesh baked ahead of time.
#pragma once

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/nav/nav_geometry.h"

namespace engine {

// Put one or more on the objects of a scene while building it. When the scene has been built (before any of
// its objects wake), the navigation system merges the geometry of every source on an active object, each
// placed by its object's transform, and bakes one mesh; or it loads `bakedFile` of the first source that
// names one. Sources are read only then: changing them later does not re-bake.
class NavMeshSource : public Component {
  QV_COMPONENT(NavMeshSource)
 public:
  nav::NavGeometry geometry;  // in this object's local space
  nav::BakeDef bake;          // the first source's settings are used for the whole scene
  // A file written by nav::NavMesh::save (path as given; content code resolves it). When it fails to load,
  // the error is logged and the scene's geometry is baked instead, if it has any.
  std::string bakedFile;
};

}  // namespace engine
