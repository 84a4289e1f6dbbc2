// The scene's list of NPC agents, the closest-target search with the faction rules, and sending
// followers to a position.
#include "platform/kit/npc/kit_npc_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/engine/base/random.h"
#include "platform/engine/core/world.h"
#include "platform/kit/npc/npc_agent.h"
#include "platform/kit/npc/npc_voice.h"

namespace kit {

// Keeps weak references to the scene's agents and answers which target is closest.
// findClosestTarget asks gatherNear for a short list of indices from a grid over x and z, or walks
// the whole list when that is cheaper, then weighs the best NPC against the player and writes the
// winner into the agent. The grid stores indices into npcs_, so it holds for one frame only and
// adding or removing an agent invalidates it. SendFollowers works on the same list.
const engine::MethodTable& KitNpcRegistry::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods());
  return t;
}

KitNpcRegistry* KitNpcRegistry::find(engine::World& world) {
  engine::GameObject* go = world.find(kObjectName);
  return go != nullptr ? go->getComponent<KitNpcRegistry>() : nullptr;
}

void KitNpcRegistry::addNpc(NpcAgent& npc) {
  if (contains(npc)) return;
  // Drop entries of destroyed agents so the list does not grow across a long survival match.
  std::erase_if(npcs_, [](const engine::Ref<NpcAgent>& r) { return !r; });
  npcs_.emplace_back(npc);
  gridValid_ = false;
}

bool KitNpcRegistry::removeNpc(const NpcAgent& npc) {
  // Checked before erasing, since the pass below also drops entries of destroyed agents and its
  // result would not tell whether this one was listed.
  const bool listed = contains(npc);
  std::erase_if(npcs_, [&](const engine::Ref<NpcAgent>& r) { return !r || r.get() == &npc; });
  gridValid_ = false;
  return listed;
}

bool KitNpcRegistry::contains(const NpcAgent& npc) const {
  return std::any_of(npcs_.begin(), npcs_.end(), [&](const engine::Ref<NpcAgent>& r) { return r.get() == &npc; });
}

// Returns a snapshot, so a caller can loop over it while agents join or leave the registry; the
// pointers themselves are not kept alive by it.
std::vector<NpcAgent*> KitNpcRegistry::npcs() const {
  std::vector<NpcAgent*> out;
  out.reserve(npcs_.size());
  for (const auto& r : npcs_)
    if (NpcAgent* a = r.get()) out.push_back(a);
  return out;
}

namespace {
// Packs x into the upper 32 bits and z into the lower. Going through uint32_t stops a negative z
// from sign-extending over the bits of x.
int64_t cellKey(int x, int z) {
  return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
}
// Floor keeps cells equally wide across zero: with 16 m cells, -1 falls in cell -1 and 1 in cell
// 0, where a plain cast would put both in 0.
int cellOf(float v, float cell) { return static_cast<int>(std::floor(v / cell)); }
}  // namespace

void KitNpcRegistry::buildGrid() {
  // Empties the cells but keeps them in the map, so their storage is reused by the next build.
  for (auto& [key, members] : grid_) members.clear();
  for (uint32_t i = 0; i < npcs_.size(); ++i) {
    const NpcAgent* a = npcs_[i].get();
    if (a == nullptr) continue;
    const glm::vec3 p = a->transform().position();
    grid_[cellKey(cellOf(p.x, kGridCell), cellOf(p.z, kGridCell))].push_back(i);
  }
  gridFrame_ = world().time().frameCount();
  gridValid_ = true;
}

bool KitNpcRegistry::gatherNear(const glm::vec3& position, float range) {
  // The negated comparison also turns away an infinite or NaN range before it reaches the integer
  // conversion.
  if (npcs_.size() < kGridFrom || !(range < 1e6f)) return false;
  const int x0 = cellOf(position.x - range, kGridCell), x1 = cellOf(position.x + range, kGridCell);
  const int z0 = cellOf(position.z - range, kGridCell), z1 = cellOf(position.z + range, kGridCell);
  // Visiting more cells than there are agents would gain nothing. Around the origin, a range of 20
  // covers cells -2 to 1 on both axes, 16 in all; a range of 64 covers 81, too many for 64 agents.
  if (static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(z1 - z0 + 1) > npcs_.size()) return false;
  if (!gridValid_ || gridFrame_ != world().time().frameCount()) buildGrid();
  near_.clear();
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z)
      if (const auto it = grid_.find(cellKey(x, z)); it != grid_.end())
        near_.insert(near_.end(), it->second.begin(), it->second.end());
  // List order, as the plain walk has it, so ties go to the same agent.
  std::sort(near_.begin(), near_.end());
  return true;
}

TargetPick KitNpcRegistry::findClosestTarget(engine::GameObject& caller, NpcAgent& agent, const glm::vec3& position,
                                             float range, int faction) {
  NpcAgent* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  const bool useGrid = gatherNear(position, range);
  const size_t candidates = useGrid ? near_.size() : npcs_.size();
  for (size_t k = 0; k < candidates; ++k) {
    const engine::Ref<NpcAgent>& r = npcs_[useGrid ? near_[k] : k];
    NpcAgent* other = r.get();
    if (other == nullptr || other == &agent || &other->gameObject() == &caller) continue;
    if (!other->isActiveAndEnabled() || !NpcAgent::hostile(faction, other->factionNum)) continue;
    const float d = glm::distance(position, other->transform().position());
    // Strict comparison: at equal distance the agent earlier in the list stays the pick, which is
    // why gatherNear sorts its indices.
    if (d < range && d < bestDistance) {
      best = other;
      bestDistance = d;
    }
  }

  const NpcAgent::PlayerView player = agent.playerView();
  bool playerWins = false;
  if (player.present && faction != 1) {
    // Only the player's range shrinks. With a range of 40 and a sneakRangeMod of 0.5, a crouching
    // player is noticed within 20 m and a prone one within 15 m.
    float playerRange = range;
    if (!agent.heardPlayer) {
      if (player.crouching || player.prone) playerRange *= agent.sneakRangeMod;
      if (player.prone) playerRange *= kProneRangeShare;
    }
    const float d = glm::distance(position, player.position);
    playerWins = d < playerRange && d < bestDistance;
  }

  // aimAtPlayer can refuse, even for a hunter; the search then falls back to the best NPC found.
  if ((playerWins || agent.huntPlayer) && agent.aimAtPlayer()) return TargetPick::Player;
  if (best != nullptr) {
    agent.TargetAIComponent = best;
    agent.targetEyeHeight = best->eyeHeight;
    agent.target = best->transform();
    agent.lastVisibleTargetPosition = best->transform().position() + best->transform().up() * best->eyeHeight;
    return TargetPick::Npc;
  }
  return TargetPick::None;
}

int KitNpcRegistry::SendFollowers(const glm::vec3& position) {
  int sent = 0;
  for (NpcAgent* npc : npcs()) {
    if (npc->factionNum != 1 || !(npc->followPlayer || npc->orderedMove)) continue;
    npc->GoToPosition(position, true);
    npc->followPlayer = false;
    // Only the first agent sent speaks. One of its two clips is picked at random, and if that one
    // is empty the other is tried.
    if (sent == 0) {
      const engine::audio::ClipPtr& clip = engine::random().value() > 0.5f ? npc->moveToFx1 : npc->moveToFx2;
      playVoice(*npc, clip ? clip : (npc->moveToFx1 ? npc->moveToFx1 : npc->moveToFx2), /*spatial=*/false);
    }
    ++sent;
  }
  return sent;
}

}  // namespace kit
