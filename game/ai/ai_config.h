// What a level file or an NPC template sets on an enemy agent: its side, role, speeds, ranges, timings and sounds.
//
// The agent never writes these. AI::configure copies the few that the kit's NPC components also read or change at
// run time (faction, roles, waypoint start, eye height, ranges) into the agent's run-time fields, so a spawner, a
// hunter's spawn or a player command can change those without touching the configuration.
#pragma once

#include <vector>

#include "platform/engine/audio/clip.h"

namespace game {

struct AIConfig {
  // --- Side and role ---
  int factionNum = 1;               // 1 the player's side; 2 and 3 hostile factions
  bool huntPlayer = false;          // always targets and pursues the player (a hunter)
  bool standWatch = false;          // holds its position even with a waypoint group (a watcher)
  bool followPlayer = false;        // follows the player (a follower)
  bool followOnUse = false;         // the player may command it with the use key
  bool ignoreFriendlyFire = false;  // the player's hits do not turn it against the player
  float randomSpawnChance = 1.0f;   // chance, [0, 1], that a placed NPC stays in the scene when it starts

  // --- Patrol ---
  int firstWaypoint = 1;          // one-based waypoint of the group the patrol starts at
  bool patrolOnce = false;        // stop at the last waypoint instead of walking back
  bool walkOnPatrol = true;       // walk (rather than run) between waypoints
  float pickNextDestDist = 2.5f;  // arrival radius for waypoints, hold positions and following, m, > 0

  // --- Movement and animation ---
  float runSpeed = 6.0f;   // m/s
  float walkSpeed = 1.0f;  // m/s; also the threshold between the walk and run animations
  float idleYaw = 0.0f;    // local yaw of the animated model while standing, degrees
  float movingYaw = 0.0f;  // local yaw of the animated model while moving, degrees
  std::vector<engine::audio::ClipPtr> footSteps;
  float footStepVol = 0.5f;   // [0, 1]
  float walkStepTime = 1.0f;  // s between footsteps while walking
  float runStepTime = 1.0f;   // s between footsteps while running

  // --- Perception and combat ---
  float eyeHeight = 0.4f;        // eye above the NPC's position, m
  float shootRange = 15.0f;      // within this it stops and fires, m
  float attackRange = 30.0f;     // base engagement range, m (hunters use 2048)
  float listenRange = 30.0f;     // shots and fighting NPCs are heard within this, m
  float shotDuration = 0.0f;     // base recovery after a shot, s
  float delayShootTime = 0.35f;  // wind-up before a shot, and part of the recovery after it, s
  float fireAngle = 3.0f;        // largest horizontal angle between facing and target at which it fires, degrees
  float sneakRangeMod = 0.4f;    // detection range factor while the player crouches, [0, 1]

  // --- Voice ---
  float vocalVol = 0.7f;                        // command responses, [0, 1]
  engine::audio::ClipPtr stayFx1, stayFx2;      // told to stay
  engine::audio::ClipPtr followFx1, followFx2;  // told to follow
  engine::audio::ClipPtr jokeFx, jokeFx2;       // after many quick use-presses
  engine::audio::ClipPtr moveToFx1, moveToFx2;  // played by the registry when it sends followers
  int jokeActivate = 33;                        // quick presses that must be exceeded before a joke plays
  std::vector<engine::audio::ClipPtr> tauntSnds;
  float tauntDelay = 2.0f;   // least s between taunts
  float tauntChance = 0.5f;  // chance of a taunt once the delay has passed, [0, 1]
  float tauntVol = 0.7f;
  bool cancelAttackTaunt = false;  // a shot cuts the voice off
  std::vector<engine::audio::ClipPtr> alertSnds;
  float alertVol = 0.7f;

  bool drawDebugGizmos = false;  // draw the agent's debug shapes
};

}  // namespace game
