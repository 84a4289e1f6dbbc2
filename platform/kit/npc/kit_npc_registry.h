// The scene's list of NPC agents, the closest-target search with the faction rules, and sending
// followers to a position.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace kit {

class NpcAgent;

// What the closest-target search chose for its caller.
enum class TargetPick {
  None,    // no candidate: the caller's target fields are left as they were
  Player,  // the player's body
  Npc,     // a hostile NPC
};

class KitNpcRegistry : public engine::Component {
  QV_COMPONENT(KitNpcRegistry)
 public:
  // The scene object the agents look the registry up on.
  static constexpr std::string_view kObjectName = "NPC Manager";
  // Detection range share while the player is prone, on top of the agent's sneakRangeMod.
  static constexpr float kProneRangeShare = 0.75f;

  // The registry on the active object named "NPC Manager", or null.
  static KitNpcRegistry* find(engine::World& world);

  // Agents register when they start; a second add of the same agent is ignored.
  void addNpc(NpcAgent& npc);
  // Dead NPCs leave the list (KitNpcDamage calls this); false when it was not listed.
  bool removeNpc(const NpcAgent& npc);
  bool contains(const NpcAgent& npc) const;
  // Live entries, in the order they registered (destroyed agents are skipped).
  std::vector<NpcAgent*> npcs() const;
  size_t count() const { return npcs().size(); }

  // Picks the caller's closest target within `range` (m) of `position`:
  //   - the NPC candidate is the closest other registered, enabled agent on an active object whose faction
  //     is hostile to `faction` and that lies within `range`;
  //   - the player is a candidate for factions other than 1 when it is closer than the NPC candidate and
  //     within `range`, shortened by the agent's sneakRangeMod while the player crouches and by a further
  //     kProneRangeShare while prone, unless the agent heard the player;
  //   - a hunter always takes the player.
  // Writes the agent's target fields for the winner; with no candidate it leaves them as they were.
  TargetPick findClosestTarget(engine::GameObject& caller, NpcAgent& agent, const glm::vec3& position, float range,
                               int faction);

  // Sends every faction-1 agent that follows the player or has an ordered move to `position` at a run and
  // stops it following; the first one answers with one of its moveToFx clips. Returns how many were sent.
  int SendFollowers(const glm::vec3& position);

 private:
  // Indices into npcs_ of the candidates near `position`, in list order; false when a plain walk through the
  // list is as cheap (few agents, or a range that covers most of the grid).
  bool gatherNear(const glm::vec3& position, float range);
  void buildGrid();

  std::vector<engine::Ref<NpcAgent>> npcs_;
  // With many agents the search looks only at the grid cells its range covers. The grid is built from the
  // agents' positions at the frame's first search (agents move in the navigation step, after the routines).
  static constexpr size_t kGridFrom = 64;    // agents
  static constexpr float kGridCell = 16.0f;  // m
  std::unordered_map<int64_t, std::vector<uint32_t>> grid_;
  uint64_t gridFrame_ = 0;
  bool gridValid_ = false;
  std::vector<uint32_t> near_;
};

}  // namespace kit
