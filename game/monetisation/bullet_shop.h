// The ammunition shop: the cash and grenade labels, the reload button when the weapon in hand is empty, and
// 60 reserve rounds for 100 cash or for a rewarded video. A process-wide singleton that survives scene loads.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/kit/hooks.h"

namespace engine {
class Text;
}

namespace game {

class BulletShop : public engine::Component, public kit::ShopHook, public kit::CashAccount {
  QV_COMPONENT(BulletShop)

 public:
  static constexpr int kReloadPrice = 100;  // cash
  static constexpr int kReloadRounds = 60;  // reserve rounds per reload
  static constexpr int kVideoCash = 100;    // credited with a watched ammunition video

  // --- set on the scene object. The shop outlives the gameplay scene these point into: the gameplay
  // scene's builder points them at its own widgets on every load, and while they are empty (in the menu)
  // the steps that need them are skipped. ---
  engine::Ref<engine::GameObject> reloadButton;
  engine::Ref<engine::Text> totalCashText;
  engine::Ref<engine::Text> totalCashTextAni;
  engine::Ref<engine::Text> gernadeText;
  engine::Ref<engine::GameObject> frageGernade;  // carries the frag grenade's KitWeapon (holder position 10)
  engine::Ref<engine::GameObject> gernadeAnim;
  engine::Ref<engine::GameObject> reloadTheGun;  // the shop panel with the video offer

  // The cached shop; when empty (or destroyed) the first active shop in the loaded scenes, then cached.
  static BulletShop* Instance();

  void reloadThroughCashFun();
  void Adbutton();
  // Called by the ad manager's reward dispatch for "reloadBullets".
  void reloadBullets();
  void backBtn();

  // kit::ShopHook: the grenade purchase switches the cash label on and hides the reload button.
  engine::GameObject* shopCashSpentLabel() override;
  engine::GameObject* shopReloadButton() override;
  // kit::CashAccount: the grenade purchase's price comes off "TotalCash" (a negative balance counts as 0).
  bool spendCash(int amount) override;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  static engine::Ref<BulletShop> cached_;
};

}  // namespace game
