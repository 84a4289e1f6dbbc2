// The ammunition shop: labels every frame, reloads for cash or for a video, the kit's view of the shop.
#include "game/monetisation/bullet_shop.h"

#include <string>

#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/weapon_system_controll.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "platform/engine/ui/text.h"
#include "platform/kit/kit_weapon.h"

namespace game {

using engine::Prefs;

// Refreshes the cash and grenade labels and sells reserve rounds for the weapon in hand, paid in
// cash or with a rewarded video. update polls the state every frame and switches the reload button
// on when the weapon runs dry. reloadThroughCashFun takes the price, or opens the offer panel when
// cash is short; from there Adbutton requests a video, whose reward comes back through
// reloadBullets. The same object is registered with the kit as its shop and cash account, so
// grenade purchases draw on the same balance.
engine::Ref<BulletShop> BulletShop::cached_;

const engine::MethodTable& BulletShop::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("reloadThroughCashFun", &BulletShop::reloadThroughCashFun)
                                           .method("Adbutton", &BulletShop::Adbutton)
                                           .method("reloadBullets", &BulletShop::reloadBullets)
                                           .method("backBtn", &BulletShop::backBtn);
  return t;
}

BulletShop* BulletShop::Instance() { return engine::findCached(cached_); }

void BulletShop::awake() {
  gameObject().name = "BulletShop";
  // The root is kept rather than this object alone, so the whole hierarchy the shop sits in
  // survives the load.
  world().dontDestroyOnLoad(gameObject().transform().root().gameObject());
  kit::hooks::setShop(this);
  kit::hooks::setCashAccount(this);
}

void BulletShop::start() {
  // Leaves the reference alone if Instance has already filled it.
  if (!cached_) cached_ = this;
  if (engine::GameObject* b = reloadButton.get()) b->setActive(false);
}

void BulletShop::update() {
  if (engine::Text* cash = totalCashText.get()) cash->text = cashText();
  if (engine::GameObject* grenadeObject = frageGernade.get()) {
    const kit::KitWeapon* grenade = grenadeObject->getComponent<kit::KitWeapon>();
    // A grenade object without a KitWeapon counts as zero, so the label offers "BUY".
    const int grenades = grenade != nullptr ? grenade->ammo : 0;
    if (grenades >= 1) {
      if (engine::Text* label = gernadeText.get()) label->text = std::to_string(grenades);
      if (engine::GameObject* anim = gernadeAnim.get()) anim->setActive(false);
    } else {
      if (engine::Text* label = gernadeText.get()) label->text = "BUY";
      if (engine::GameObject* anim = gernadeAnim.get()) anim->setActive(true);
    }
  }
  const kit::KitWeapon* weapon = WeaponSystemControll::weaponInHand();
  // Both counts must be zero: with 5 in bulletsLeft and 0 in ammo the button is not switched on.
  // This step never hides the button; reloadThroughCashFun does that after a purchase.
  if (weapon != nullptr && weapon->ammo == 0 && weapon->bulletsLeft == 0)
    if (engine::GameObject* b = reloadButton.get()) b->setActive(true);
}

void BulletShop::reloadThroughCashFun() {
  engine::log("I0000000000nterecting");
  kit::KitWeapon* weapon = WeaponSystemControll::weaponInHand();
  if (weapon == nullptr) return;
  const int cash = cashBalance();
  // A balance of exactly 100 is enough and leaves 0; 99 opens the panel and changes neither cash
  // nor ammo. With 250 the player keeps 150 and gains 60 rounds.
  if (cash < kReloadPrice) {
    if (engine::GameObject* panel = reloadTheGun.get()) panel->setActive(true);
    engine::log("Emty");
    return;
  }
  Prefs::setInt(keys::kTotalCash, cash - kReloadPrice);
  if (engine::Text* ani = totalCashTextAni.get()) ani->gameObject().setActive(true);
  weapon->ammo += kReloadRounds;
  if (engine::GameObject* b = reloadButton.get()) b->setActive(false);
}

bool BulletShop::spendCash(int amount) {
  // The check on non-positive amounts matters because the sign is flipped below: an amount of -50
  // would otherwise credit 50. The balance is tested first, so a refused purchase takes nothing.
  if (amount <= 0 || cashBalance() < amount) return false;
  addCash(-amount);
  return true;
}

void BulletShop::Adbutton() {
  AdMediationManager* ads = AdMediationManager::Instance();
  if (ads == nullptr) return;
  // The tag has to be stored before the video is requested, since it decides where the reward
  // goes.
  ads->GetRewardVerify("reloadBullets");
  ads->ShowRewardedVideoInterstitial();
}

void BulletShop::reloadBullets() {
  kit::KitWeapon* weapon = WeaponSystemControll::weaponInHand();
  if (weapon == nullptr) return;
  weapon->ammo += kReloadRounds;
  // The video pays twice: 60 rounds, plus 100 cash, which is the price of one more cash reload.
  addCash(kVideoCash);
  if (engine::GameObject* panel = reloadTheGun.get()) panel->setActive(false);
}

void BulletShop::backBtn() {
  if (engine::GameObject* panel = reloadTheGun.get()) panel->setActive(false);
}

engine::GameObject* BulletShop::shopCashSpentLabel() {
  engine::Text* label = totalCashTextAni.get();
  // Null while no label is set, as in the menu, so callers have to test the result.
  return label != nullptr ? &label->gameObject() : nullptr;
}

engine::GameObject* BulletShop::shopReloadButton() { return reloadButton.get(); }

}  // namespace game
