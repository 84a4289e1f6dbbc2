// The player's weapons: the ordered weapon list, the weapon in hand, switching, the off-hand grenade and buying it.
#pragma once

#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}

namespace kit {

class KitPlayer;
class KitWeapon;

inline constexpr int kGrenadePosition = 10;  // the frag grenade's place in weaponOrder
inline constexpr int kGrenadePrice = 100;    // cash spent through the game's CashAccount hook
inline constexpr int kGrenadeRefill = 3;     // grenades given one second after a purchase

// On the weapon object (a child of the view, next to KitWeaponSway). weaponOrder lists weapon objects, each with a
// KitWeapon; position 10 holds the frag grenade. Only the current weapon's object is active.
class KitWeaponHolder : public engine::Component {
  QV_COMPONENT(KitWeaponHolder)

 public:
  // --- set on the scene object ---
  std::vector<engine::Ref<engine::GameObject>> weaponOrder;
  engine::Ref<KitPlayer> player;  // found in the world at start when left empty
  float lowerTime = 0.25f;        // s to put a weapon away during a switch

  // --- state ---
  int currentWeapon = -1;           // position in weaponOrder of the weapon in hand; -1 for none
  float switchTime = -10.0f;        // game time of the last weapon switch, s
  bool switching = false;           // a select-weapon routine is running
  bool offhandThrowActive = false;  // an off-hand grenade is being pulled or thrown
  bool pullingGrenade = false;      // the pin is out; the throw follows
  bool buyGrenade = true;           // the grenade purchase is armed
  int grenadePurchases = 0;

  // The weapon in hand (null when none, or its object has no KitWeapon).
  KitWeapon* currentWeaponComponent() const;
  KitWeapon* weaponAt(int position) const;
  KitWeapon* grenadeWeapon() const { return weaponAt(kGrenadePosition); }
  int weaponCount() const { return static_cast<int>(weaponOrder.size()); }

  // The select-weapon routine: puts the current weapon away and raises the one at `position`.
  // `force` selects it even when it is already in hand (re-raising it) and gives it the have-weapon flag if it
  // lacks it; `quick` skips the put-away delay. A position outside the list, or a weapon the player does not
  // carry (without `force`), logs and changes nothing.
  engine::Routine selectWeapon(int position, bool force, bool quick);
  // By name from content: selectWeapon(position, false, false) started on this holder.
  void selectWeaponByIndex(int position);
  // The next or previous carried weapon (the grenade is never selected this way).
  void selectNextWeapon();
  void selectPreviousWeapon();
  // Starts an off-hand grenade throw if the grenade reserve has one; true when it started.
  bool offhandThrow();
  engine::Routine offhandThrowRoutine();
  // Scheduled by name one second after a purchase: grenade reserve := 3, purchase re-armed.
  void grenadeRefill();

 protected:
  void start() override;
  void update() override;

 private:
  void offhandThrowByName();
  void updateGrenadePurchase();
  KitPlayer* findPlayer();
};

}  // namespace kit
