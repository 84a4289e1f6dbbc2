// The in-game gun set: gives the player every gun owned in the saved progress, selects the gun chosen in the
// menu, and is the game's access point to the weapon in hand.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {
class KitWeapon;
class KitWeaponHolder;
}  // namespace kit

namespace game {

class WeaponSystemControll : public engine::Component {
  QV_COMPONENT(WeaponSystemControll)

 public:
  static constexpr float kEquipDelay = 1.0f;  // s of game time after start

  // --- set on the scene object ---
  engine::Ref<kit::KitWeaponHolder> WeaponScript;
  // Entry i: position in the holder's weapon order of menu gun i (one entry per menu gun, in menu order).
  std::vector<int32_t> GunsIndexs;

  // The gun set of the current gameplay scene (the newest one created); empty once its scene is gone.
  static engine::Ref<WeaponSystemControll> instance;

  // Marks every owned gun as carried, then carries and selects the gun chosen in the menu.
  void AllGunsOn();
  // Sets the have-weapon flag of the weapon at `position` of the holder's weapon order.
  void ActivayeSpecificGun(int position);

  // The weapon in hand through `instance`, or null (no gun set, no holder, nothing in hand).
  static kit::KitWeapon* weaponInHand();

 protected:
  void awake() override;
  void start() override;

 private:
  // The holder position of menu gun `menuGun`, or -1 (with an error line) when `menuGun` has no entry.
  int positionOf(int menuGun, const char* what) const;
  // "SelectedGun", or an owned gun (with one warning) when the stored index is not one of the menu guns.
  int chosenGun();

  bool warnedSelectedGun_ = false;
};

}  // namespace game
