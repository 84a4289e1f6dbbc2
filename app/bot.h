// The headless bot: a scripted player that plays a mission through the player's inputs and the panels' buttons.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/system.h"

namespace kit {
class KitInput;
class KitNpcDamage;
class KitPlayer;
class KitWeapon;
}  // namespace kit

namespace app {

// Tuning of the bot. Units: degrees, metres, seconds (game time unless noted).
struct BotDef {
  float turnSpeed = 240.0f;          // most the view turns in a second, degrees, > 0
  float fireCone = 2.5f;             // fire while the shot line and the view are this close to the aim point, degrees
  float engageDistance = 14.0f;      // walk closer beyond this even in sight (nearer for a wide-spread gun), m
  float aimJitter = 0.1f;            // random offset of the aim point, drawn for each new target, m (each axis)
  float waypointReach = 0.35f;       // a path corner this close (flat distance) counts as reached, m
  float pickupReach = 2.0f;          // within this of the objective the use key is pressed as well, m
  float stuckSeconds = 1.0f;         // walking without 0.3 m of progress for this long starts a sidestep
  float sidestepSeconds = 0.6f;      // length of a sidestep
  float menuPressInterval = 0.5f;    // unscaled s between presses on the menus
  float reviveGiveUpSeconds = 2.0f;  // unscaled s with no ad up after a video button before the offer is refused
  float settleSeconds = 2.5f;        // unscaled s an end panel stays up before a headless run may stop
  float healBelow = 55.0f;           // hit points under which a reachable health pack is fetched first
  float healReach = 30.0f;           // the most a detour to a health pack may walk, m
  float grenadeMin = 10.0f;          // a grenade's target lies this far at least (the blast reaches 7 m), m
  float grenadeMax = 22.0f;          // and at most this far, m
  float clusterRadius = 5.0f;        // enemies this close to the target share a grenade or a drum's blast, m
  float coverSearch = 7.0f;          // how far cover to reload behind may lie, m
  float retargetSeconds = 0.25f;     // how often the target is chosen again
  float replanSeconds = 0.3f;        // how often a path is planned again toward the same goal
  // The menu's guns (shop numbers) the bot takes in the main menu, best first: the first it owns or can pay for
  // is bought and selected before it plays; with none of them it plays with the gun already selected.
  std::vector<int> gunPreference{3, 1};
};

// Where the bot stands. Completed and Failed are final: the bot lets go of every input and stops.
enum class BotState {
  Waiting,     // no match to play yet (splash, loading, placement), or the match is paused
  Menu,        // pressing its way from the main menu into mission 0 (by the gun shop when it can buy a better gun)
  Hunting,     // an enemy is alive: turning, walking and firing at the nearest one it can see (else the nearest)
  Cover,       // the gun is empty and an enemy sees the player: reloading crouched behind something
  Grenade,     // enemies bunched within throwing range: a grenade is thrown among them
  Healing,     // hurt: fetching a health pack on the way
  Destroying,  // no enemy left: shooting the objective prop to pieces
  Objective,   // no enemy left: walking to the health pack
  Releasing,   // no enemy in the open: walking into a trap's release volume to let the enemies it holds out
  Finishing,   // everything done, waiting for the completed panel
  Reviving,    // the revive offer is up: the video button was pressed, the ad network decides
  Completed,   // the completed panel is up
  Failed,      // the failed panel is up
};

const char* botStateName(BotState state);

// A world system: add it once (`world.addSystem<app::Bot>()`); it survives scene loads. In the physics phase of
// every frame (after the step, before the per-frame calls that read the input) it writes the player's
// KitInput script and presses panel buttons by path; it never touches the match's state itself.
class Bot : public engine::System {
 public:
  explicit Bot(const BotDef& def = {});

  void onPhysics(engine::World& world) override;

  BotState state() const { return state_; }
  // The enemy being hunted (empty when none).
  const engine::Ref<engine::GameObject>& target() const { return target_; }
  int triggerPulls() const { return triggerPulls_; }
  // Shots the weapons in hand fired while the bot drove them (read from the weapons).
  int shots() const { return shots_; }
  int reloadPresses() const { return reloadPresses_; }
  int revivesTried() const { return revivesTried_; }
  int grenadesThrown() const { return grenadesThrown_; }
  int packsTaken() const { return packsTaken_; }
  int coverTaken() const { return coverTaken_; }
  // The match ended (Completed or Failed) at least settleSeconds of unscaled time before `unscaledNow`: the
  // completion's saves, the interstitial and the prompts have had their time, so a headless run can stop.
  bool settled(double unscaledNow) const { return endedAt_ >= 0.0 && unscaledNow - endedAt_ >= def_.settleSeconds; }

 private:
  void setState(BotState s);
  void stepMenu(engine::World& world);
  // In the main menu: buys and selects the gun it wants (true when it pressed a button this frame).
  bool stepGunShop(engine::World& world);
  // The shop number of the gun to buy or select, or -1 to keep the selected one.
  int wantedGun() const;
  void stepRevive(engine::World& world);
  void stepShopOffer(engine::World& world);
  void stepMatch(engine::World& world, kit::KitPlayer& player, kit::KitInput& input);
  // How near the weapon in hand wants to be before it fires: its spread and range, at most engageDistance.
  float fightingDistance(const kit::KitWeapon* weapon) const;
  // Turns toward `point` at the bounded speed; true when the view and the shot line are on it.
  bool aimAt(engine::World& world, kit::KitPlayer& player, const glm::vec3& point);
  // Sets the move axes along the navigation path from the body toward `goal` (straight when there is no mesh).
  void walkTo(engine::World& world, kit::KitPlayer& player, const glm::vec3& goal);
  // The enemy to fight: the nearest one a ray reaches, else the nearest; kept for retargetSeconds.
  kit::KitNpcDamage* chooseTarget(engine::World& world, const glm::vec3& eye);
  // Steps of the match, each true when it took this frame's inputs.
  bool stepHeal(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage* enemy);
  bool stepCover(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy, kit::KitWeapon* weapon);
  bool stepGrenade(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy);
  void stepFight(engine::World& world, kit::KitPlayer& player, kit::KitNpcDamage& enemy, kit::KitWeapon* weapon);
  bool stepDestroy(engine::World& world, kit::KitPlayer& player, kit::KitWeapon* weapon);
  // Fires the hitscan gun in hand at what `aim` points at once the view is on it (a semi-automatic gun is
  // pressed again once it has cycled); presses reload or the shop's button when it is dry.
  void shootOrReload(engine::World& world, kit::KitPlayer& player, kit::KitWeapon* weapon, bool onTarget);
  void crouch(kit::KitPlayer& player, bool wanted);
  void watchProgress(engine::World& world, kit::KitPlayer& player);
  bool press(engine::World& world, const char* path);
  void release();

  BotDef def_;
  BotState state_ = BotState::Waiting;
  engine::Ref<kit::KitInput> input_;  // the input the bot drives, let go of when it stops
  engine::Ref<engine::GameObject> target_;
  glm::vec3 aimOffset_{0.0f};
  bool fireBefore_ = false;  // the fire button as set last frame (semi-automatic weapons need a release)
  bool reloadBefore_ = false;
  bool useBefore_ = false;
  bool wantsToMove_ = false;
  // Progress check for getting unstuck.
  glm::vec3 progressFrom_{0.0f};
  float progressSince_ = 0.0f;
  float sidestepUntil_ = -1.0f;
  float sidestepSide_ = 1.0f;
  // Panels, on unscaled time.
  double lastMenuPress_ = -1e9;
  bool gunChosen_ = false;  // the gun shop is done with for this run
  int shopPresses_ = 0;
  double revivePressedAt_ = -1.0;  // < 0: the revive offer has not been answered yet
  double offerPressedAt_ = -1.0;   // the same for the shop's video offer
  double lastAdSeen_ = -1.0;
  double endedAt_ = -1.0;  // unscaled time the match ended
  double lastFrameTime_ = 0.0;
  engine::Ref<kit::KitWeapon> lastWeapon_;
  int lastShotsFired_ = 0;
  int shots_ = 0;
  int triggerPulls_ = 0;
  int reloadPresses_ = 0;
  int revivesTried_ = 0;
  int grenadesThrown_ = 0;
  int packsTaken_ = 0;
  int coverTaken_ = 0;
  // Target choice, on game time.
  float retargetAt_ = -1.0f;
  // The path being walked, planned again when the goal moves or replanSeconds have passed.
  std::vector<glm::vec3> path_;
  glm::vec3 pathGoal_{1e9f};
  float pathPlannedAt_ = -1e9f;
  // Cover: where the bot reloads, while it is still good.
  bool hasCover_ = false;
  glm::vec3 cover_{0.0f};
  float coverCheckedAt_ = -1e9f;
  bool crouchBefore_ = false;
  bool grenadeBefore_ = false;
  float grenadeAt_ = -1e9f;              // game time of the last throw
  int packsBefore_ = -1;                 // usable packs seen last frame, to count the ones taken
  engine::Ref<engine::GameObject> aid_;  // the health pack being fetched
};

}  // namespace app
