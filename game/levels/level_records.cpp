// The registry of level record types and the level's space.
#include "game/levels/level_records.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/levels/level_file.h"

namespace game::levels {

void registerAllRecordTypes(RecordRegistry& registry);  // generated from records/*.cpp

namespace {

bool overlaps(float aMin, float aMax, float bMin, float bMax) { return aMin < bMax && bMin < aMax; }

}  // namespace

float RampSlab::length() const { return std::hypot(to.x - from.x, to.z - from.z); }

void RampSlab::locate(float x, float z, float& along, float& across) const {
  const float len = length();
  const float dx = (to.x - from.x) / len, dz = (to.z - from.z) / len;
  const float px = x - from.x, pz = z - from.z;
  along = (px * dx + pz * dz) / len;
  across = std::abs(px * dz - pz * dx);
}

float RampSlab::slopeDegrees() const {
  return static_cast<float>(std::atan2(to.y - from.y, length()) * 180.0 / 3.14159265358979);
}

RampSlab::Box RampSlab::box() const {
  const glm::vec3 d = to - from;
  const float yaw = std::atan2(d.x, d.z);
  const float pitch = std::atan2(d.y, length());
  const glm::quat rotation =
      glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(-pitch, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  return {(from + to) * 0.5f - up * (thickness / 2), {width, thickness, glm::length(d)}, rotation};
}

namespace {

bool inFootprint(const SolidBox& b, float x, float z, float grow) {
  return std::abs(x - b.centre.x) <= b.size.x / 2 + grow && std::abs(z - b.centre.z) <= b.size.z / 2 + grow;
}

float top(const SolidBox& b) { return b.centre.y + b.size.y / 2; }
float bottom(const SolidBox& b) { return b.centre.y - b.size.y / 2; }

// Calls `fn(height)` for every walkable surface over (x, z): the floor, walkable tops, ramps.
template <class F>
void forEachSurface(const LevelSpace& space, float x, float z, F fn) {
  if (std::abs(x) <= space.floorSize.x / 2 && std::abs(z) <= space.floorSize.y / 2) fn(0.0f);
  for (const SolidBox& b : space.solids)
    if (b.walkableTop && inFootprint(b, x, z, 0.0f)) fn(top(b));
  for (const RampSlab& r : space.ramps) {
    float along = 0.0f, across = 0.0f;
    r.locate(x, z, along, across);
    if (along >= 0.0f && along <= 1.0f && across <= r.width / 2) fn(r.heightAt(along));
  }
}

// A solid or a ramp rises more than a step above `h` at (x, z), grown by `grow`, without room to pass under it.
bool blocked(const LevelSpace& space, float x, float z, float h, float grow, bool keepOutBlocks) {
  for (const SolidBox& b : space.solids) {
    if (!inFootprint(b, x, z, grow) || top(b) <= h) continue;
    if (b.walkableTop) {
      // A ledge: walked up when it is a step, passed under when it leaves the clearance.
      if (top(b) > h + LevelSpace::kClimb && bottom(b) < h + LevelSpace::kClearance) return true;
    } else if (bottom(b) - LevelSpace::kClimb <= h || bottom(b) < h + LevelSpace::kClearance) {
      // A plain solid's whole footprint is cut out of the mesh, however low it is; above the surface it blocks
      // while it leaves less than the clearance.
      return true;
    }
  }
  for (const RampSlab& r : space.ramps) {
    float along = 0.0f, across = 0.0f;
    r.locate(x, z, along, across);
    const float margin = grow / std::max(r.length(), 0.01f);
    if (along < -margin || along > 1.0f + margin || across > r.width / 2 + grow) continue;
    // Ramps are solid underneath: what lies under the slab more than a step down is cut out.
    if (r.heightAt(std::clamp(along, 0.0f, 1.0f)) > h + LevelSpace::kClimb) return true;
  }
  if (keepOutBlocks)
    for (const SolidBox& b : space.keepOut)
      if (inFootprint(b, x, z, grow) && top(b) > h && bottom(b) < h + LevelSpace::kClearance) return true;
  return false;
}

constexpr int kRimSamples = 8;
constexpr float kLedgeMargin = 0.5f;  // m: a cell of the bake and its rounding of the radius
constexpr float kRimStep = 0.3f;      // m between the samples walked out to the rim

}  // namespace

bool LevelSpace::insideGeometry(const glm::vec3& feet, float radius, float height) const {
  for (const SolidBox& b : solids) {
    const glm::vec3 lo = b.centre - b.size * 0.5f, hi = b.centre + b.size * 0.5f;
    if (b.walkableTop && hi.y <= feet.y + kClimb) continue;
    if (overlaps(feet.x - radius, feet.x + radius, lo.x, hi.x) &&
        overlaps(feet.z - radius, feet.z + radius, lo.z, hi.z) && overlaps(feet.y, feet.y + height, lo.y, hi.y))
      return true;
  }
  // A body on a ramp cuts into the slab uphill of its feet, and a stair's next step: only a ledge more than a
  // step above the feet is a body inside it. Ramps count as solid underneath.
  for (const RampSlab& r : ramps) {
    float along = 0.0f, across = 0.0f;
    r.locate(feet.x, feet.z, along, across);
    const float margin = radius / std::max(r.length(), 0.01f);
    if (along < -margin || along > 1.0f + margin || across > r.width / 2 + radius) continue;
    const float t = r.heightAt(std::clamp(along, 0.0f, 1.0f));
    if (t > feet.y + kClimb && feet.y < t) return true;
  }
  return false;
}

std::optional<float> LevelSpace::standingHeight(const glm::vec3& feet, float /*radius*/) const {
  std::optional<float> best;
  forEachSurface(*this, feet.x, feet.z, [&](float h) {
    if (std::abs(h - feet.y) <= kStandTolerance && (!best || std::abs(h - feet.y) < std::abs(*best - feet.y))) best = h;
  });
  return best;
}

bool LevelSpace::onNavigation(const glm::vec3& feet, float radius, bool keepOutBlocks) const {
  const std::optional<float> h = standingHeight(feet, radius);
  if (!h) return false;
  if (blocked(*this, feet.x, feet.z, *h, radius, keepOutBlocks)) return false;
  // The bake drops the cells at a drop's edge and then keeps `radius` from them: around the body the surface
  // must go on, a step at a time (stairs and ramps climb on), that far out.
  const float rim = radius + kLedgeMargin;
  for (int i = 0; i < kRimSamples; ++i) {
    const float a = static_cast<float>(i) * 6.2831853f / kRimSamples;
    float at = *h;
    for (float d = kRimStep;; d += kRimStep) {
      const float reach = std::min(d, rim);
      const float x = feet.x + reach * std::cos(a), z = feet.z + reach * std::sin(a);
      std::optional<float> next;
      forEachSurface(*this, x, z, [&](float s) {
        if (std::abs(s - at) <= kClimb && (!next || std::abs(s - at) < std::abs(*next - at))) next = s;
      });
      if (!next) return false;
      at = *next;
      if (reach >= rim) break;
    }
  }
  return true;
}

std::optional<float> LevelSpace::surfaceBelow(const glm::vec3& point, float drop, float /*radius*/) const {
  std::optional<float> best;
  forEachSurface(*this, point.x, point.z, [&](float h) {
    if (h <= point.y + 0.05f && h >= point.y - drop && (!best || h > *best)) best = h;
  });
  return best;
}

void CheckContext::fail(const engine::data::Record& r, std::string_view field, std::string_view message) const {
  problems.add(engine::data::errorAt(file.source, field.empty() ? r.path : r.fieldPath(field),
                                     field.empty() ? r.line : r.lineOf(field), message));
}

const char* kindName(LevelKind kind) { return kind == LevelKind::Survival ? "survival" : "mission"; }

void RecordRegistry::add(LevelRecordType type) {
  const auto countedIn = [&](LevelKind kind) {
    engine::data::RecordDef def = type.def;
    if ((type.kinds & static_cast<uint8_t>(kind)) == 0) {
      def.minCount = 0;
      def.maxCount = -1;
    }
    return def;
  };
  if (!missionSchema_.add(countedIn(LevelKind::Mission))) {
    problems_.push_back("the record type '" + type.def.type + "' is declared twice");
    return;
  }
  survivalSchema_.add(countedIn(LevelKind::Survival));
  types_.push_back(std::move(type));
}

const LevelRecordType* RecordRegistry::find(std::string_view type) const {
  for (const LevelRecordType& t : types_)
    if (t.def.type == type) return &t;
  return nullptr;
}

const RecordRegistry& levelRecords() {
  static const RecordRegistry registry = [] {
    RecordRegistry r;
    registerAllRecordTypes(r);
    return r;
  }();
  return registry;
}

}  // namespace game::levels
