// The in-game gun set: owned guns carried, the chosen gun selected one second after the scene starts.
#include "game/monetisation/weapon_system_controll.h"

#include <string>

#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"

namespace game {

engine::Ref<WeaponSystemControll> WeaponSystemControll::instance;

const engine::MethodTable& WeaponSystemControll::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("AllGunsOn", &WeaponSystemControll::AllGunsOn)
                                           .method("ActivayeSpecificGun", &WeaponSystemControll::ActivayeSpecificGun);
  return t;
}

void WeaponSystemControll::awake() { instance = this; }

void WeaponSystemControll::start() { invoke("AllGunsOn", kEquipDelay); }

kit::KitWeapon* WeaponSystemControll::weaponInHand() {
  WeaponSystemControll* set = instance.get();
  if (set == nullptr) return nullptr;
  kit::KitWeaponHolder* holder = set->WeaponScript.get();
  return holder != nullptr ? holder->currentWeaponComponent() : nullptr;
}

int WeaponSystemControll::positionOf(int menuGun, const char* what) const {
  if (menuGun < 0 || menuGun >= static_cast<int>(GunsIndexs.size())) {
    engine::logError(std::string("WeaponSystemControll: ") + what + " " + std::to_string(menuGun) +
                     " is not one of the " + std::to_string(GunsIndexs.size()) + " menu guns");
    return -1;
  }
  return GunsIndexs[static_cast<size_t>(menuGun)];
}

int WeaponSystemControll::chosenGun() {
  const int stored = engine::Prefs::getInt(keys::kSelectedGun);
  const int guns = static_cast<int>(GunsIndexs.size());
  if (guns == 0 || (stored >= 0 && stored < guns)) return stored;
  // A tampered store: carry an owned gun (the first, else gun 0) rather than leave the player unarmed.
  int fallback = 0;
  for (int i = 0; i < guns; ++i) {
    if (engine::Prefs::getInt(keys::gunKey(i)) == 1) {
      fallback = i;
      break;
    }
  }
  if (!warnedSelectedGun_) {
    engine::logWarning("WeaponSystemControll: SelectedGun " + std::to_string(stored) + " is outside guns 0.." +
                       std::to_string(guns - 1) + "; carrying gun " + std::to_string(fallback));
    warnedSelectedGun_ = true;
  }
  return fallback;
}

void WeaponSystemControll::AllGunsOn() {
  for (int i = 0; i < static_cast<int>(GunsIndexs.size()); ++i)
    if (engine::Prefs::getInt(keys::gunKey(i)) == 1) ActivayeSpecificGun(GunsIndexs[static_cast<size_t>(i)]);
  // The chosen gun is carried even when its "Gun" key says it is not owned.
  const int chosen = positionOf(chosenGun(), "SelectedGun");
  if (chosen < 0) return;
  ActivayeSpecificGun(chosen);
  const int selected = positionOf(chosenGun(), "SelectedGun");
  if (selected < 0 || WeaponScript->weaponAt(selected) == nullptr) return;
  // The routine belongs to the gun set: it switches the player's hands to the chosen gun.
  startRoutine(WeaponScript->selectWeapon(selected, true, false), "selectWeapon");
}

void WeaponSystemControll::ActivayeSpecificGun(int position) {
  kit::KitWeapon* weapon = WeaponScript->weaponAt(position);
  if (weapon == nullptr) {
    engine::logError("WeaponSystemControll: no weapon at position " + std::to_string(position) + " of the " +
                     std::to_string(WeaponScript->weaponCount()) + " in the holder's order");
    return;
  }
  weapon->haveWeapon = true;
}

}  // namespace game
