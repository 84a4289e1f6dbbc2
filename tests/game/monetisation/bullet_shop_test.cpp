// The ammunition shop: the kept singleton, its labels, the reload button, reloads for cash and for a video, and
// the grenade purchase the kit's weapons holder runs against it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/game/monetisation/mission_rig.h"

namespace {

using engine::LogSink;
using engine::Prefs;
using game::BulletShop;
using qvmission::kGunsIndexs;
namespace keys = game::keys;

class ShopTest : public qvmission::MissionRig {
 protected:
  // A match with gun 0 in hand.
  void startMatch() {
    Prefs::setInt(keys::gunKey(0), 1);
    open();
    seconds(1.1);
    ASSERT_EQ(holder->currentWeapon, kGunsIndexs[0]);
  }
  kit::KitWeapon& inHand() { return weapon(kGunsIndexs[0]); }
  kit::KitWeapon& grenade() { return weapon(kit::kGrenadePosition); }
  void emptyTheGun() {
    inHand().ammo = 0;
    inHand().bulletsLeft = 0;
  }
};

TEST_F(ShopTest, TheShopKeepsItsObjectAcrossSceneLoadsAndItsLabelsFollowTheStore) {
  startMatch();
  EXPECT_EQ(shop->gameObject().name, "BulletShop");
  EXPECT_EQ(&shop->gameObject().scene(), &world.scenes().persistent());
  EXPECT_EQ(BulletShop::Instance(), shop);

  Prefs::setInt(keys::kTotalCash, 730);
  world.step();
  EXPECT_EQ(shop->totalCashText->text, "730");
  EXPECT_EQ(shop->gernadeText->text, "3");
  EXPECT_FALSE(shop->gernadeAnim->activeSelf());
  grenade().ammo = 0;
  world.step();
  EXPECT_EQ(shop->gernadeText->text, "BUY");
  EXPECT_TRUE(shop->gernadeAnim->activeSelf());

  // In the menu the gameplay widgets are gone; the shop waits without complaint and takes the next scene's.
  world.scenes().load(1);
  world.runFrames(3);
  EXPECT_EQ(BulletShop::Instance(), shop);
  for (const engine::LogEntry& e : LogSink::entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
  world.scenes().load(2);
  world.runFrames(2);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(shop->totalCashText->text, "730");
  EXPECT_EQ(shop->gernadeText->text, "3");  // the new scene's grenade
}

TEST_F(ShopTest, TheReloadButtonShowsOnceTheWeaponInHandIsCompletelyEmpty) {
  startMatch();
  EXPECT_FALSE(shop->reloadButton->activeSelf());
  inHand().bulletsLeft = 0;
  world.step();
  EXPECT_FALSE(shop->reloadButton->activeSelf());  // reserve rounds left
  inHand().ammo = 0;
  world.step();
  EXPECT_TRUE(shop->reloadButton->activeSelf());
  inHand().bulletsLeft = 5;
  world.step();
  EXPECT_TRUE(shop->reloadButton->activeSelf());  // the per-frame step never hides it
}

struct CashReloadCase {
  int cash;
  bool sold;
};
std::ostream& operator<<(std::ostream& os, const CashReloadCase& c) { return os << "cash " << c.cash; }

class CashReload : public ShopTest, public ::testing::WithParamInterface<CashReloadCase> {};

TEST_P(CashReload, AReloadCostsOneHundredAndAddsSixtyReserveRoundsOrOpensTheVideoOffer) {
  const CashReloadCase& c = GetParam();
  startMatch();
  emptyTheGun();
  inHand().bulletsLeft = 4;
  world.step();
  shop->reloadButton->setActive(true);
  Prefs::setInt(keys::kTotalCash, c.cash);
  ASSERT_TRUE(shop->callMethod("reloadThroughCashFun"));
  EXPECT_TRUE(LogSink::contains("I0000000000nterecting"));
  EXPECT_EQ(inHand().bulletsLeft, 4);  // the clip is never touched
  if (c.sold) {
    EXPECT_EQ(cash(), c.cash - 100);
    EXPECT_EQ(inHand().ammo, 60);
    EXPECT_FALSE(shop->reloadButton->activeSelf());
    EXPECT_TRUE(shop->totalCashTextAni->gameObject().activeSelf());
    EXPECT_FALSE(shop->reloadTheGun->activeSelf());
    EXPECT_FALSE(LogSink::contains("Emty"));
  } else {
    EXPECT_EQ(cash(), c.cash);
    EXPECT_EQ(inHand().ammo, 0);
    EXPECT_TRUE(shop->reloadTheGun->activeSelf());
    EXPECT_FALSE(shop->totalCashTextAni->gameObject().activeSelf());
    EXPECT_TRUE(LogSink::contains("Emty"));
  }
}

INSTANTIATE_TEST_SUITE_P(Shop, CashReload,
                         ::testing::Values(CashReloadCase{100, true}, CashReloadCase{99, false},
                                           CashReloadCase{250, true}, CashReloadCase{0, false}));

TEST_F(ShopTest, AWatchedAmmunitionVideoAddsSixtyRoundsAndOneHundredCashAndClosesTheOffer) {
  withAds(ads::Viewer::Watch);
  startMatch();
  emptyTheGun();
  Prefs::setInt(keys::kTotalCash, 20);
  shop->reloadThroughCashFun();
  ASSERT_TRUE(shop->reloadTheGun->activeSelf());
  ASSERT_TRUE(shop->callMethod("Adbutton"));  // the offer's video button
  ASSERT_EQ(net->showing(), ads::AdKind::RewardedVideo);
  until([&] { return inHand().ammo > 0; }, 10.0);
  EXPECT_EQ(inHand().ammo, 60);
  EXPECT_EQ(inHand().bulletsLeft, 0);
  EXPECT_EQ(cash(), 120);
  EXPECT_FALSE(shop->reloadTheGun->activeSelf());
}

// A full-screen ad covers the game as on a phone: the match timer and the player stand still under the
// video, whatever the player's script says, and go on once it closes.
TEST_F(ShopTest, UnderTheAmmunitionVideoTheMatchStandsStillAndTakesNoInput) {
  withAds(ads::Viewer::Manual);
  startMatch();
  seconds(2.0);
  emptyTheGun();
  Prefs::setInt(keys::kTotalCash, 20);
  shop->reloadThroughCashFun();
  ASSERT_TRUE(shop->callMethod("Adbutton"));
  ASSERT_EQ(net->showing(), ads::AdKind::RewardedVideo);
  const int timer = lm->Timer;
  const glm::vec3 at = player->transform().position();
  input->script.moveY = 1.0f;
  seconds(8.0);
  EXPECT_EQ(lm->Timer, timer);
  EXPECT_NEAR(glm::distance(player->transform().position(), at), 0.0f, 1e-4f);
  EXPECT_EQ(net->countdownRemaining(), 0.0);  // the video's own clock ran on
  net->closeNow();
  world.step();
  EXPECT_EQ(inHand().ammo, 60);
  seconds(2.05);
  EXPECT_EQ(lm->Timer, timer + 2);
  EXPECT_GT(glm::distance(player->transform().position(), at), 1.0f);
}

TEST_F(ShopTest, BackClosesTheOfferAndWithoutAWeaponInHandTheReloadsDoNothing) {
  open();  // nothing in hand for the first second
  Prefs::setInt(keys::kTotalCash, 500);
  shop->reloadTheGun->setActive(true);
  shop->backBtn();
  EXPECT_FALSE(shop->reloadTheGun->activeSelf());
  shop->reloadThroughCashFun();
  shop->reloadBullets();
  EXPECT_EQ(cash(), 500);
  EXPECT_FALSE(shop->reloadTheGun->activeSelf());
}

TEST_F(ShopTest, HoldingTheGrenadeButtonWithNoGrenadesBuysThemOnceThroughTheKitsHolder) {
  startMatch();
  grenade().ammo = 0;
  shop->reloadButton->setActive(true);
  Prefs::setInt(keys::kTotalCash, 250);
  input->script.grenade = true;
  seconds(0.5);
  EXPECT_EQ(cash(), 150);  // charged once while the refill is pending
  EXPECT_TRUE(shop->totalCashTextAni->gameObject().activeSelf());
  EXPECT_FALSE(shop->reloadButton->activeSelf());
  EXPECT_EQ(shop->gernadeText->text, "BUY");
  seconds(0.6);
  EXPECT_EQ(grenade().ammo, 3);
  EXPECT_EQ(shop->gernadeText->text, "3");
  EXPECT_FALSE(shop->gernadeAnim->activeSelf());
  input->script.grenade = false;
  seconds(0.5);
  EXPECT_EQ(cash(), 150);
}

}  // namespace
