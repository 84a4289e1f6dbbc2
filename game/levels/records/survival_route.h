// The survival arena's vehicle as the content check sees it: its footprint along the route, for the rules that
// keep the route clear of solids and kill triggers.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace game::levels {

class LevelSpace;

// The vehicle: its body's full extents, standing on its origin (the route's points are on the ground).
inline constexpr glm::vec3 kVehicleSize{2.4f, 3.0f, 4.6f};

// Two axis-aligned boxes, each by centre and full size, overlap.
bool boxesOverlap(const glm::vec3& centreA, const glm::vec3& sizeA, const glm::vec3& centreB, const glm::vec3& sizeB);
// The vehicle, anywhere on the closed `route`, with its rider above it, would touch the box.
bool routeTouches(const std::vector<glm::vec3>& route, const glm::vec3& centre, const glm::vec3& size);

}  // namespace game::levels
