// The player's weapons: switching, the off-hand grenade and the grenade purchase against the saved cash.
#include "platform/kit/kit_weapon_holder.h"

#include <string>

#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_weapon.h"

namespace kit {

// Manages which weapon is in hand and runs off-hand grenade throws and purchases. Switching is a
// routine: it lowers the old weapon, swaps the active objects, then records currentWeapon and
// switchTime, which KitWeapon reads to decide whether it may act. A throw is a second routine,
// with its own flags to block overlapping throws. update() starts throws from input and then tries
// a purchase, whose grenades arrive later through a call to grenadeRefill by name.
const engine::MethodTable& KitWeaponHolder::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("selectWeaponByIndex", &KitWeaponHolder::selectWeaponByIndex)
                                           .method("selectNextWeapon", &KitWeaponHolder::selectNextWeapon)
                                           .method("selectPreviousWeapon", &KitWeaponHolder::selectPreviousWeapon)
                                           .method("offhandThrow", &KitWeaponHolder::offhandThrowByName)
                                           .method("grenadeRefill", &KitWeaponHolder::grenadeRefill)
                                           .routine("offhandThrowRoutine", &KitWeaponHolder::offhandThrowRoutine);
  return t;
}

// Null covers a position outside the list, an empty slot and an object without a KitWeapon, so
// callers need a single check.
KitWeapon* KitWeaponHolder::weaponAt(int position) const {
  if (position < 0 || position >= weaponCount()) return nullptr;
  engine::GameObject* go = weaponOrder[static_cast<size_t>(position)].get();
  return go != nullptr ? go->getComponent<KitWeapon>() : nullptr;
}

KitWeapon* KitWeaponHolder::currentWeaponComponent() const { return weaponAt(currentWeapon); }

// Searches again while no player is known, so one that appears after start() is still picked up.
KitPlayer* KitWeaponHolder::findPlayer() {
  if (!player) player = world().findObjectOfType<KitPlayer>();
  return player.get();
}

// Brings the objects in line with currentWeapon; at -1, all listed weapons are switched off.
void KitWeaponHolder::start() {
  findPlayer();
  for (int i = 0; i < weaponCount(); ++i) {
    engine::GameObject* go = weaponOrder[static_cast<size_t>(i)].get();
    if (go == nullptr) continue;
    // Links the weapon directly, which spares it the search in KitWeapon::holder().
    if (KitWeapon* w = go->getComponent<KitWeapon>()) w->holder_ = this;
    if (go->activeSelf() != (i == currentWeapon)) go->setActive(i == currentWeapon);
  }
}

engine::Routine KitWeaponHolder::selectWeapon(int position, bool force, bool quick) {
  KitWeapon* next = weaponAt(position);
  if (next == nullptr) {
    engine::logError("KitWeaponHolder: no weapon at position " + std::to_string(position) + " of " +
                     std::to_string(weaponCount()));
    co_return;
  }
  if (!next->haveWeapon) {
    engine::logError("KitWeaponHolder: the player does not carry the weapon at position " + std::to_string(position));
    co_return;
  }
  if (position == currentWeapon && !force) co_return;
  // While this is set, weapons are not ready, and melee swings and off-hand throws are refused.
  switching = true;
  // There is nothing to lower when no weapon is in hand or the same one is being raised again, so
  // the wait is skipped.
  if (!quick && currentWeapon >= 0 && currentWeapon != position) {
    co_await engine::waitSeconds(lowerTime);
    next = weaponAt(position);  // the list may have changed while the old weapon went down
    if (next == nullptr) {
      switching = false;
      co_return;
    }
  }
  // The others go off before the new one comes on, so two are not active together. Going inactive
  // also abandons a reload through KitWeapon::onDisable().
  for (int i = 0; i < weaponCount(); ++i) {
    engine::GameObject* go = weaponOrder[static_cast<size_t>(i)].get();
    if (go != nullptr && i != position && go->activeSelf()) go->setActive(false);
  }
  next->holder_ = this;
  engine::GameObject& nextObject = next->gameObject();
  if (!nextObject.activeSelf()) nextObject.setActive(true);
  currentWeapon = position;
  // readyTime counts from here, after the lowering: a switch begun at 5.0 s with lowerTime 0.25
  // and readyTime 0.6 lets the weapon fire after 5.85 s.
  switchTime = world().time().time();
  switching = false;
  if (PlayerCameraLink* cam = hooks::playerCamera()) cam->resetCameraAnglesAnim();
}

void KitWeaponHolder::selectWeaponByIndex(int position) {
  startRoutine(selectWeapon(position, false, false), "selectWeapon");
}

void KitWeaponHolder::selectNextWeapon() {
  const int n = weaponCount();
  for (int step = 1; step < n; ++step) {
    // Wraps past the end of the list. With 12 positions and 9 in hand, the first step gives 10,
    // the grenade, which is skipped, and the next gives 11. With nothing in hand the first step
    // gives 0.
    const int i = ((currentWeapon < 0 ? -1 : currentWeapon) + step + n) % n;
    const KitWeapon* w = weaponAt(i);
    if (i != kGrenadePosition && w != nullptr && w->haveWeapon) {
      startRoutine(selectWeapon(i, false, false), "selectWeapon");
      return;
    }
  }
}

void KitWeaponHolder::selectPreviousWeapon() {
  const int n = weaponCount();
  for (int step = 1; step < n; ++step) {
    // Adding n keeps the value from going negative before the remainder: from 0 in a list of 12,
    // the first step gives 11.
    const int i = ((currentWeapon < 0 ? 0 : currentWeapon) - step + n) % n;
    const KitWeapon* w = weaponAt(i);
    if (i != kGrenadePosition && w != nullptr && w->haveWeapon) {
      startRoutine(selectWeapon(i, false, false), "selectWeapon");
      return;
    }
  }
}

void KitWeaponHolder::offhandThrowByName() { offhandThrow(); }

// Only checks the reserve; the grenade is taken from it in throwGrenade(), once the pull is over.
bool KitWeaponHolder::offhandThrow() {
  KitWeapon* g = grenadeWeapon();
  if (g == nullptr || g->ammo <= 0 || offhandThrowActive || pullingGrenade || switching) return false;
  startRoutine(offhandThrowRoutine(), "offhandThrowRoutine");
  return true;
}

engine::Routine KitWeaponHolder::offhandThrowRoutine() {
  KitWeapon* g = grenadeWeapon();
  if (g == nullptr) co_return;
  offhandThrowActive = true;
  pullingGrenade = true;
  // Copied before the wait because the weapon may be gone afterwards, which is also why it is
  // looked up again for the throw. With pullTime 0.35 the grenade leaves at 0.35 s and the next
  // throw can start at about 0.7 s.
  const float recover = g->pullTime;
  co_await engine::waitSeconds(g->pullTime);
  pullingGrenade = false;
  if (KitWeapon* again = grenadeWeapon()) again->throwGrenade();
  co_await engine::waitSeconds(recover);
  offhandThrowActive = false;
}

// Sets the reserve to the fixed amount, adding nothing to what is there, and arms the next
// purchase.
void KitWeaponHolder::grenadeRefill() {
  if (KitWeapon* g = grenadeWeapon()) g->ammo = kGrenadeRefill;
  buyGrenade = true;
}

void KitWeaponHolder::updateGrenadePurchase() {
  KitWeapon* g = grenadeWeapon();
  KitPlayer* p = player.get();
  if (g == nullptr || p == nullptr) return;
  KitInput* in = p->input();
  if (in == nullptr) return;
  in->refresh();
  const bool inHand = currentWeapon == kGrenadePosition;
  const bool displayed = g->gameObject().activeInHierarchy();
  const PlayerCameraLink* cam = hooks::playerCamera();
  const bool orbiting = cam != nullptr && cam->isRotating();
  // A purchase needs an empty reserve, the grenade input held and the grenade neither in hand nor
  // shown, with no pull under way and the camera not rotating.
  if (inHand || g->ammo != 0 || displayed || !in->grenadeHold || pullingGrenade || orbiting || !buyGrenade) return;
  CashAccount* cash = hooks::cashAccount();
  // Tested last because a successful spendCash takes the money; the free checks must all have
  // passed by then.
  if (cash == nullptr || !cash->spendCash(kGrenadePrice)) return;
  if (ShopHook* shop = hooks::shop()) {
    if (engine::GameObject* label = shop->shopCashSpentLabel()) label->setActive(true);
    if (engine::GameObject* button = shop->shopReloadButton()) button->setActive(false);
  }
  // The reserve stays at 0 until the refill arrives, so without this a held button would buy again
  // on the next frame.
  buyGrenade = false;
  ++grenadePurchases;
  invoke("grenadeRefill", 1.0f);
}

void KitWeaponHolder::update() {
  if (world().time().deltaTime() <= 0.0f) return;
  KitPlayer* p = findPlayer();
  if (p == nullptr || p->dead) return;
  if (KitInput* in = p->input()) {
    in->refresh();
    // With the grenade weapon in hand, throwing is left to its own fire input in
    // KitWeapon::update().
    if (in->grenadePress && currentWeapon != kGrenadePosition) offhandThrow();
  }
  updateGrenadePurchase();
}

}  // namespace kit
