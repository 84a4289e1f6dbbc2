// The survival arena's own record: the vehicle's route and speed, the spawn points, the wave table and the agent
// every spawned enemy copies. The arena's floor, boxes, explosives and kill triggers are the level's other records.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/flow/car.h"
#include "game/flow/survival_mode_manager.h"
#include "game/levels/level_file.h"
#include "game/levels/level_records.h"
#include "game/levels/records/agent_template.h"
#include "game/levels/records/survival_route.h"
#include "platform/art/props.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/prefab.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/mesh_renderer.h"

namespace {

constexpr float kSampleStep = 0.5f;        // m between the route's looks at its surroundings
constexpr float kMaxSamples = 4096.0f;     // a longer route is looked at less closely, so the check stays quick
constexpr size_t kMaxPoints = 1000;        // route and spawn points a file may give
constexpr float kVehicleHalfWidth = 1.3f;  // the body's half width and a little room
constexpr float kRiderHeight = 2.0f;       // the player standing on the deck
constexpr float kAgentRadius = 0.4f;
constexpr float kAgentHeight = 1.8f;

}  // namespace

namespace game::levels {

namespace {

// Points every kSampleStep m along the closed route (further apart on a very long one), with the leg each lies on.
template <class F>
void forEachSample(const std::vector<glm::vec3>& route, F&& visit) {
  if (route.size() < 2 || route.size() > kMaxPoints) return;
  float lap = 0.0f;
  for (size_t i = 0; i < route.size(); ++i) lap += glm::distance(route[i], route[(i + 1) % route.size()]);
  const float step = std::max(kSampleStep, lap / kMaxSamples);
  for (size_t i = 0; i < route.size(); ++i) {
    const glm::vec3& a = route[i];
    const glm::vec3& b = route[(i + 1) % route.size()];
    const float leg = glm::distance(a, b);
    const int steps = std::max(1, static_cast<int>(std::ceil(leg / step)));
    for (int k = 0; k <= steps; ++k)
      if (!visit(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)), i)) return;
  }
}

}  // namespace

bool boxesOverlap(const glm::vec3& centreA, const glm::vec3& sizeA, const glm::vec3& centreB, const glm::vec3& sizeB) {
  const glm::vec3 gap = glm::abs(centreA - centreB);
  const glm::vec3 reach = (sizeA + sizeB) * 0.5f;
  return gap.x < reach.x && gap.y < reach.y && gap.z < reach.z;
}

bool routeTouches(const std::vector<glm::vec3>& route, const glm::vec3& centre, const glm::vec3& size) {
  // Whatever way the vehicle faces: its footprint's half diagonal all round.
  const float reach = glm::length(glm::vec2(kVehicleSize.x, kVehicleSize.z)) * 0.5f;
  const glm::vec3 swept{reach * 2.0f, kVehicleSize.y + kRiderHeight, reach * 2.0f};
  bool touches = false;
  forEachSample(route, [&](const glm::vec3& p, size_t) {
    touches = boxesOverlap(p + glm::vec3(0.0f, swept.y * 0.5f, 0.0f), swept, centre, size);
    return !touches;
  });
  return touches;
}

}  // namespace game::levels

namespace {

using engine::data::Record;
using game::levels::BuildContext;
using game::levels::CheckContext;
namespace f = engine::data::field;

std::string numbered(const char* what, size_t i) { return std::string(what) + "[" + std::to_string(i) + "]"; }

void checkRoute(const Record& r, const CheckContext& ctx) {
  const std::vector<glm::vec3>& route = r.vec3s("route");
  if (route.size() < 2 || route.size() > kMaxPoints) {
    ctx.fail(r, "route",
             (route.size() < 2 ? "needs at least two points, got " : "takes at most 1000 points, got ") +
                 std::to_string(route.size()));
    return;
  }
  float lap = 0.0f;
  for (size_t i = 0; i < route.size(); ++i) lap += glm::distance(route[i], route[(i + 1) % route.size()]);
  if (lap < 1.0f) ctx.fail(r, "route", "its points lie less than 1 m apart in all: the vehicle would not move");
  for (size_t i = 0; i < route.size(); ++i)
    if (std::abs(route[i].y) > 0.5f) ctx.fail(r, "route", numbered("route", i) + " is not on the floor (y 0)");
  const glm::vec2 half = ctx.space.floorSize * 0.5f - glm::vec2(kVehicleHalfWidth);
  size_t reported = route.size();  // one line per leg
  game::levels::forEachSample(route, [&](const glm::vec3& p, size_t leg) {
    if (leg == reported) return true;
    const size_t next = (leg + 1) % route.size();
    if (std::abs(p.x) > half.x || std::abs(p.z) > half.y) {
      ctx.fail(r, "route",
               "from " + numbered("route", leg) + " to " + numbered("route", next) + " the vehicle leaves the floor");
      reported = leg;
    } else if (ctx.space.insideGeometry({p.x, 0.0f, p.z}, kVehicleHalfWidth,
                                        game::levels::kVehicleSize.y + kRiderHeight)) {
      ctx.fail(r, "route",
               "from " + numbered("route", leg) + " to " + numbered("route", next) + " the vehicle runs into a solid");
      reported = leg;
    }
    return true;
  });
}

void checkSurvival(const Record& r, const CheckContext& ctx) {
  checkRoute(r, ctx);
  const std::vector<glm::vec3>& points = r.vec3s("spawnPoints");
  if (points.size() < static_cast<size_t>(game::SurvivalModeManager::kSpawnPointsUsed))
    ctx.fail(r, "spawnPoints", "needs at least six spawn points, got " + std::to_string(points.size()));
  if (points.size() > kMaxPoints)
    ctx.fail(r, "spawnPoints", "takes at most 1000 spawn points, got " + std::to_string(points.size()));
  for (size_t i = 0; i < points.size() && i < kMaxPoints; ++i) {
    const glm::vec3 p = points[i];
    if (ctx.space.insideGeometry(p, kAgentRadius, kAgentHeight))
      ctx.fail(r, "spawnPoints", numbered("spawnPoints", i) + ": an enemy would stand inside geometry");
    else if (!ctx.space.onNavigation(p, kAgentRadius))
      ctx.fail(r, "spawnPoints", numbered("spawnPoints", i) + " is off the navigation mesh");
    else if (game::levels::routeTouches(r.vec3s("route"), p + glm::vec3(0.0f, kAgentHeight * 0.5f, 0.0f),
                                        glm::vec3(kAgentRadius * 2, kAgentHeight, kAgentRadius * 2)))
      ctx.fail(r, "spawnPoints", numbered("spawnPoints", i) + " lies on the vehicle's route");
  }
  const size_t waves = r.integers("waves").size();
  if (waves < static_cast<size_t>(game::SurvivalModeManager::kRepeatedWaves))
    ctx.fail(r, "waves",
             "needs at least three waves (after the last, the last three repeat), got " + std::to_string(waves));
  for (const Record* a : ctx.file.all("agent"))
    if (a->text("name") == r.text("enemy") && a->integer("faction") == 1)
      ctx.fail(r, "enemy", "'" + r.text("enemy") + "' is on the player's side (faction 1); the waves need a foe");
}

// A solid box of the vehicle: it moves every frame, so it has as few as hold the body and the deck.
void vehicleSolid(engine::GameObject& car, const glm::vec3& centre, const glm::vec3& size) {
  car.addComponent<engine::BoxCollider>(size).setCenter(centre);
}

void buildSurvival(const Record& r, BuildContext& ctx) {
  game::SurvivalModeManager* sm = ctx.survival;
  if (sm == nullptr) {
    ctx.problems.add(ctx.file.source + ": " + r.path + ": a survival record built without a survival controller");
    return;
  }
  // The vehicle: the armoured truck's look, and the raised deck the player rides, 3 m up.
  engine::GameObject& car = ctx.scene.createObject("Car", &ctx.root);
  car.addComponent<engine::Rigidbody>(1500.0f, true);
  const glm::vec3 size = game::levels::kVehicleSize;
  engine::GameObject& body = ctx.scene.createObject("Body", &car);
  body.addComponent<engine::MeshRenderer>(art::propMesh("truck"));
  vehicleSolid(car, {0.0f, 1.15f, 0.0f}, {size.x, 1.7f, size.z});        // the chassis and the cab
  vehicleSolid(car, {0.0f, 2.65f, -0.5f}, {size.x - 0.2f, 0.7f, 2.6f});  // the deck the player stands on
  auto& drive = car.addComponent<game::Car>();
  drive.route = r.vec3s("route");
  drive.speed = r.real("speed");
  car.transform().setLocalPosition(drive.route.empty() ? glm::vec3(0.0f) : drive.route.front());
  sm->Car = car;

  const std::vector<glm::vec3>& points = r.vec3s("spawnPoints");
  for (size_t i = 0; i < points.size(); ++i) {
    engine::GameObject& point = ctx.scene.createObject("SpawnPoint" + std::to_string(i), &ctx.root);
    point.transform().setLocalPosition(points[i]);
    sm->GenerationPoints.emplace_back(point.transform());
  }
  sm->WayNumbering = r.integers("waves");

  // The template keeps its own copies of the records: the file is gone by the time a wave spawns.
  const Record* agent = nullptr;
  for (const Record* a : ctx.file.all("agent"))
    if (a->text("name") == r.text("enemy")) agent = a;
  if (agent == nullptr) return;  // the check names a missing agent
  const Record enemy = *agent;
  const Record* w = game::levels::agentWeapon(ctx.file, *agent);
  const std::optional<Record> weapon = w != nullptr ? std::optional<Record>(*w) : std::nullopt;
  sm->EnemyTemplates.push_back({enemy.text("name"), [enemy, weapon](engine::GameObject& go) {
                                  engine::data::Problems problems;
                                  game::levels::fillAgent(go, enemy, weapon ? &*weapon : nullptr, problems);
                                  for (const std::string& p : problems.lines) engine::logError(p);
                                }});
}

}  // namespace

QV_LEVEL_RECORDS(survival_records) {
  registry.add({
      .def = {.type = "survival",
              .doc = "the survival arena: the vehicle the player rides, where and how the waves of enemies come",
              .fields = {f::number("speed", 3).above(0).range(0, 30).in("m/s").about("the vehicle's speed"),
                         f::vec3s("route").about("the vehicle's route on the floor: at least two points, driven in "
                                                 "order and from the last back to the first"),
                         f::vec3s("spawnPoints")
                             .about("where enemies appear, on the floor: at least six; the "
                                    "first six are used"),
                         f::integers("waves").range(1, 1000).about(
                             "enemies in each wave, in order: at least three; after the last, the last "
                             "three repeat for ever"),
                         f::ref("enemy", {"agent"})
                             .need()
                             .about("the agent every spawned enemy copies (it is not placed itself)")},
              .minCount = 1,
              .maxCount = 1},
      .geometry = nullptr,
      .check = checkSurvival,
      .build = buildSurvival,
      .kinds = game::levels::kSurvivalOnly,
  });
}
