// A gun as data: the figures of one weapon of the holder's order, the function that builds it, and the reader of
// the guns file (content/guns.json) that holds them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/kit_weapon.h"

namespace engine {
class Scene;
}  // namespace engine

namespace kit {

class KitWeaponHolder;

// Units: hit points, rounds, shots per second, metres, degrees, seconds.
struct GunDef {
  std::string name;  // the weapon object's name under the holder
  WeaponKind kind = WeaponKind::Hitscan;
  int slot = 1;               // place in the holder's weapon order, 0..kGrenadePosition
  int shopIndex = -1;         // the menu's gun number it is (0..), -1 when the menu does not sell it
  bool carried = false;       // always in the player's hands (the knife)
  int magazine = 30;          // rounds a full clip holds, >= 1
  int reserve = 90;           // reserve rounds at the start, >= 0
  float damage = 25.0f;       // per bullet (per pellet), > 0
  float meleeDamage = 50.0f;  // per blow, >= 0
  float blastDamage = 0.0f;   // at a thrown grenade's centre, >= 0
  int pellets = 1;            // per shot, >= 1
  float fireRate = 8.0f;      // > 0
  bool automatic = false;     // fires while held
  float spread = 0.5f;        // >= 0
  float range = 200.0f;       // > 0
  float reloadTime = 1.8f;    // >= 0
  std::string sound;          // the shot: a sound of the sounds file (content/sounds.json); empty for none
  std::string reloadSound;    // played as a reload starts; empty for none
  // The look in the player's hands (art::gunModel: "knife", "pistol", "smg", "shotgun", "rifle", "sniper",
  // "grenade"); "none" builds no model.
  std::string model = "none";
};

// Creates the weapon's object (switched off: only the weapon in hand is active) under the holder, puts it at
// `def.slot` of the holder's order and returns its weapon. A gun with a model gets a child "Model" with the
// model's renderer, a KitViewModel and a "MuzzleFlash" at the barrel's end.
KitWeapon& buildGun(engine::Scene& scene, KitWeaponHolder& holder, const GunDef& def);

struct GunsResult {
  std::vector<GunDef> guns;         // in file order
  std::vector<std::string> errors;  // "file: records[2].fireRate: must be above 0, got 0 (line 9)"
  explicit operator bool() const { return errors.empty(); }
};

// Reads a guns file. Slots and shop numbers are unique; shop numbers run 0..N-1 without a gap.
GunsResult parseGuns(std::string_view text, std::string_view source);
GunsResult loadGuns(const std::filesystem::path& file);

}  // namespace kit
