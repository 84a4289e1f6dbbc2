// Weapons on real physics: the first collider on the line takes the shot, ammunition and reloads, switching,
// grenades that blow up after their fuse, and the grenade purchase against the saved cash.
#include <gtest/gtest.h>

#include "platform/engine/events/gameplay_events.h"
#include "platform/engine/store/prefs.h"
#include "platform/kit/kit_grenade.h"
#include "platform/kit/kit_impact_effects.h"
#include "tests/platform/kit/kit_rig.h"

namespace {

using kittest::box;
using kittest::Rig;
using kittest::Target;

// Adds to the shared rig a rifle with repeatable shots, boxes that record the hits they take, and
// a trigger pull made through the scripted input. A test sets up its weapons and targets, puts a
// weapon in hand, then either calls fire itself or pulls the trigger for some frames, and reads
// the targets' hits.
class Weapons : public Rig {
 protected:
  // Spread and recoil are zero so that a shot follows the aim exactly and leaves the aim of the
  // next one alone. The exact hit points and the 20 damage checked below depend on these values.
  // The rifle takes slot 0, so equip(0) selects it.
  kit::KitWeapon& rifle() {
    kit::KitWeapon& w = addWeapon(0);
    w.spread = 0.0f;
    w.zoomSpread = 0.0f;
    w.damage = 20.0f;
    w.recoilUp = 0.0f;
    w.recoilSide = 0.0f;
    return w;
  }
  Target& targetBox(const std::string& name, const glm::vec3& centre, float mass = 0.0f) {
    return box(world, name, centre, {1, 1, 0.3f}, mass).addComponent<Target>();
  }
  // Holds the trigger for n frames and then runs one frame with it up, so that the next pull
  // begins as a fresh press. A long hold may fire more than one round, as the fire rate allows.
  void pull(int n = 1) {
    input->script.fire = true;
    frames(n);
    input->script.fire = false;
    frames(1);
  }
};

TEST_F(Weapons, AHitscanShotHitsOnlyTheFirstColliderOnItsLine) {
  kit::KitWeapon& w = rifle();
  Target& near = targetBox("Near", {0, 1.72f, 4});
  Target& far = targetBox("Far", {0, 1.72f, 8});
  // A trigger volume in front of both is not a wall to bullets.
  engine::GameObject& zone = world.createObject("Zone");
  zone.transform().setPosition({0, 1.72f, 2});
  zone.addComponent<engine::BoxCollider>(glm::vec3(3, 3, 0.5f)).setTrigger(true);
  equip(0);
  const int before = w.bulletsLeft;
  // Called directly instead of through the trigger, so the shot happens at the current world time
  // and shotStartTime can be compared with it below.
  ASSERT_TRUE(w.fire());
  EXPECT_EQ(w.bulletsLeft, before - 1);
  EXPECT_FLOAT_EQ(w.shotStartTime, world.time().time());
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(far.hits.empty());
  EXPECT_FLOAT_EQ(near.hits[0].amount, 20.0f);
  EXPECT_TRUE(near.hits[0].attackerIsPlayer);
  EXPECT_EQ(near.hits[0].attacker, body);
  // The box is 0.3 m deep around z = 4, so its near face lies at 4 - 0.15 = 3.85.
  EXPECT_NEAR(near.hits[0].point.z, 3.85f, 1e-3f);
  EXPECT_FALSE(near.hits[0].explosion);

  // With the near one gone, the far one is first.
  world.destroy(near.gameObject());
  seconds(0.2);  // past the rifle's next round
  pull();
  EXPECT_EQ(far.hits.size(), 1u);
}

TEST_F(Weapons, TheNearestColliderWinsWhicheverWasMadeFirst) {
  rifle();
  Target& far = targetBox("Far", {0, 1.72f, 9});  // made first: the broadphase may list it first
  Target& near = targetBox("Near", {0, 1.72f, 3});
  equip(0);
  pull();
  EXPECT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(far.hits.empty());
}

// The arm has the collider but no receiver, and the parent has the receiver but no collider. The
// hit is recorded only if the search climbs from the object that was struck.
TEST_F(Weapons, FindsTheReceiverOnAParentOfTheColliderHit) {
  rifle();
  engine::GameObject& npc = world.createObject("Npc");
  auto& receiver = npc.addComponent<Target>();
  engine::GameObject& limb = world.createObject("Arm", &npc);
  limb.transform().setPosition({0, 1.72f, 5});
  limb.addComponent<engine::BoxCollider>(glm::vec3(0.5f));
  equip(0);
  pull();
  EXPECT_EQ(receiver.hits.size(), 1u);
}

TEST_F(Weapons, PushesASimulatedBodyItHits) {
  kit::KitWeapon& w = rifle();
  w.hitForce = 20.0f;
  engine::GameObject& crate = box(world, "Crate", {0, 1.72f, 5}, {0.5f, 0.5f, 0.5f}, 2.0f);
  // Rests the crate on the floor: its side is 0.5 m, so the centre sits at half of that, 0.25.
  crate.transform().setPosition({0, 0.25f, 5});
  equip(0);
  // From a height of 1.72, 17 degrees down drops 4.75 x tan 17 = 1.45 m by the crate's near face
  // at z = 4.75. The line meets it at a height of about 0.27, close to the centre.
  look->pitch = -17.0f;  // down at the crate's face
  seconds(0.5);
  // Read after the half second of settling, so that the movement measured below comes from the
  // shot and not from the crate coming to rest.
  const float z0 = crate.transform().position().z;
  pull();
  seconds(0.5);
  EXPECT_GT(crate.transform().position().z, z0 + 0.2f);
}

TEST_F(Weapons, EachShotIsPostedOnTheGameplayChannelWithItsSilentFlag) {
  auto& channel = world.addSystem<engine::GameplayEvents>();
  std::vector<engine::GameplayEvent> heard;
  channel.listen(*player, [&](const engine::GameplayEvent& e) { heard.push_back(e); });
  kit::KitWeapon& w = rifle();
  kit::KitWeapon& quiet = addWeapon(1);
  quiet.silentShots = true;
  equip(0);
  pull();
  // selectWeapon yields a routine, which does nothing useful until the holder runs it. The wait
  // that follows outlasts the quiet weapon's ready time, without which its shot would be refused.
  holder->startRoutine(holder->selectWeapon(1, true, true), "selectWeapon");
  seconds(quiet.readyTime + 0.1);
  pull();
  ASSERT_EQ(heard.size(), 2u);
  for (const auto& e : heard) {
    EXPECT_EQ(e.kind, engine::GameplayEventKind::ShotFired);
    EXPECT_TRUE(e.byPlayer);
    EXPECT_EQ(e.source.get(), body);
    EXPECT_LT(glm::distance(e.position, weapons->transform().position()), 0.5f);
  }
  // The rifle fired only once, so its shotStartTime still belongs to the first event even though
  // another weapon has fired since.
  EXPECT_FLOAT_EQ(heard[0].time, w.shotStartTime);
  EXPECT_FALSE(heard[0].silent);
  EXPECT_TRUE(heard[1].silent);
}

TEST_F(Weapons, WaitsForItsReadyTimeAfterASwitchAndForItsFireRate) {
  kit::KitWeapon& w = rifle();
  w.readyTime = 0.5f;
  w.fireRate = 4.0f;
  frames(1);
  // The switch is started by hand so that the test controls how much time passes between the
  // selection and the first shot. One frame later the 0.5 s ready time has barely begun and fire
  // must refuse; after another 0.6 s it has run out.
  holder->startRoutine(holder->selectWeapon(0, true, true), "selectWeapon");
  frames(1);
  EXPECT_FALSE(w.fire());
  seconds(0.6);
  EXPECT_TRUE(w.fire());
  EXPECT_FALSE(w.fire());  // same frame: the next round is 0.25 s away
  seconds(0.3);
  EXPECT_TRUE(w.fire());
}

TEST_F(Weapons, HoldingTheTriggerEmptiesTheClipThenReloadsFromTheReserve) {
  kit::KitWeapon& w = rifle();
  w.bulletsPerClip = 5;
  w.bulletsLeft = 5;
  w.ammo = 7;
  w.fireRate = 20.0f;
  w.reloadTime = 1.0f;
  equip(0);
  input->script.fire = true;
  // At 20 rounds a second the five rounds need four gaps of 0.05 s, so the clip is empty after
  // about 0.2 s. The reload that follows takes 1 s and is therefore still running at this check,
  // but is over after the further second below.
  seconds(0.5);
  EXPECT_EQ(w.bulletsLeft, 0);
  EXPECT_TRUE(w.reloading);
  input->script.fire = false;
  seconds(1.0);
  EXPECT_FALSE(w.reloading);
  EXPECT_EQ(w.bulletsLeft, 5);
  // The full clip of 5 came out of the reserve: 7 - 5 = 2.
  EXPECT_EQ(w.ammo, 2);
  EXPECT_GT(w.lastTriggerRelease, 0.0f);
  // The reload key with a part-empty clip takes only what is left in the reserve.
  ASSERT_TRUE(w.fire());
  frames(1);
  input->script.reload = true;
  frames(1);
  input->script.reload = false;
  seconds(1.2);
  // One round was fired, so the clip stood at 4 and the reload moved a single round: 5 in the
  // clip, and 2 - 1 = 1 in reserve.
  EXPECT_EQ(w.bulletsLeft, 5);
  EXPECT_EQ(w.ammo, 1);
}

TEST_F(Weapons, SwitchingPutsTheOldWeaponAwayAndRefusesOnesNotCarried) {
  kit::KitWeapon& a = rifle();
  kit::KitWeapon& b = addWeapon(1);
  kit::KitWeapon& c = addWeapon(2);
  c.haveWeapon = false;
  equip(0);
  EXPECT_TRUE(a.gameObject().activeSelf());
  EXPECT_FALSE(b.gameObject().activeSelf());
  holder->selectWeaponByIndex(1);
  frames(1);
  EXPECT_TRUE(holder->switching);
  // The index and the active objects change only once the old weapon has been lowered, so the test
  // waits out lowerTime before looking at them.
  seconds(holder->lowerTime + 0.05);
  EXPECT_EQ(holder->currentWeapon, 1);
  EXPECT_EQ(holder->currentWeaponComponent(), &b);
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_NEAR(holder->switchTime, world.time().time(), holder->lowerTime + 0.1);
  // Emptied here so that the two refusals below are the only entries counted. Slot 2 has a weapon
  // that is not carried and slot 9 was given none; each request logs one entry and leaves slot 1
  // selected.
  engine::LogSink::clear();
  holder->selectWeaponByIndex(2);
  holder->selectWeaponByIndex(9);
  seconds(0.5);
  EXPECT_EQ(holder->currentWeapon, 1);
  EXPECT_EQ(engine::LogSink::entries().size(), 2u);
}

// Adds an initially empty grenade slot with a known fuse and blast. A test then either gives it
// ammunition and throws, or gives the wallet cash and lets the holder buy.
class Grenades : public Weapons {
 protected:
  // The base build must come first, since it creates the body and player used here. The rifle is
  // there to be held while a grenade is thrown with the other hand, and the player's effects are
  // replaced by ones whose explosions the tests can count.
  void build() override {
    Weapons::build();
    effects = &body->addComponent<kit::KitImpactEffects>();
    player->effects = effects;
    rifle();
    grenade = &addWeapon(kit::kGrenadePosition, kit::WeaponKind::Thrown);
    grenade->ammo = 0;
    grenade->fuseTime = 1.5f;
    grenade->blastRadius = 6.0f;
    grenade->blastDamage = 100.0f;
  }
  void holdGrenade(bool down) { input->script.grenade = down; }
  // The game's cash, found by the holder as the first active CashAccount.
  int& cash() {
    // The wallet is made on the first call, not in build, so that a test can first run with no
    // cash account in the world. The reference returned lets a test both set and read the balance.
    if (wallet == nullptr) wallet = &world.createObject("Wallet").addComponent<kittest::WalletStandIn>();
    return wallet->balance;
  }
  kittest::WalletStandIn* wallet = nullptr;
  kit::KitImpactEffects* effects = nullptr;
  kit::KitWeapon* grenade = nullptr;
};

TEST_F(Grenades, AThrownGrenadeExplodesAfterItsFuseAndHurtsOnlyWhatItCanSee) {
  grenade->ammo = 2;
  grenade->throwSpeed = 0.0f;  // drops at the player's feet... almost: 0.6 m in front
  Target& open = targetBox("Open", {3, 0.5f, 0.6f});
  // At 4 m from where the grenade drops, this box is well inside the 6 m blast radius. Only the
  // wall at x = -2, which stands between them, can account for its taking no hit.
  Target& hidden = targetBox("Hidden", {-4, 0.5f, 0.6f});
  box(world, "Wall", {-2, 1.5f, 0.6f}, {0.3f, 3, 4});
  // The grenade goes off near the player's feet, and the test has to go on after the blast.
  player->invulnerable = true;
  equip(0);
  holdGrenade(true);
  frames(1);
  holdGrenade(false);
  EXPECT_TRUE(holder->offhandThrowActive);
  seconds(grenade->pullTime + 0.05);
  EXPECT_EQ(grenade->ammo, 1);
  ASSERT_NE(world.find("Grenade"), nullptr);
  // The grenade left the hand about when pullTime ended, so this check falls some 0.15 s before
  // the fuse runs out and the next one some 0.25 s after it.
  seconds(grenade->fuseTime - 0.2);
  EXPECT_TRUE(open.hits.empty());
  seconds(0.4);
  EXPECT_EQ(world.find("Grenade"), nullptr);
  ASSERT_EQ(open.hits.size(), 1u);
  EXPECT_TRUE(open.hits[0].explosion);
  EXPECT_GT(open.hits[0].amount, 1.0f);
  // The box is away from the centre of the blast, so it takes part of the 100 damage, not all of
  // it.
  EXPECT_LT(open.hits[0].amount, 100.0f);
  EXPECT_TRUE(hidden.hits.empty());
  EXPECT_EQ(effects->explosionCount, 1);
  EXPECT_FALSE(holder->offhandThrowActive);
}

TEST_F(Grenades, TheThrowAndTheBlastArePostedOnTheGameplayChannel) {
  auto& channel = world.addSystem<engine::GameplayEvents>();
  std::vector<engine::GameplayEvent> heard;
  channel.listen(*player, [&](const engine::GameplayEvent& e) { heard.push_back(e); });
  grenade->ammo = 1;
  grenade->throwSpeed = 0.0f;
  player->invulnerable = true;
  equip(0);
  holdGrenade(true);
  frames(1);
  holdGrenade(false);
  seconds(grenade->pullTime + grenade->fuseTime + 0.3);
  // A throw is posted as ShotFired and the blast as a second event after it, which carries the
  // blastRadius of 6 set in build.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].kind, engine::GameplayEventKind::ShotFired);
  EXPECT_EQ(heard[1].kind, engine::GameplayEventKind::Explosion);
  EXPECT_FLOAT_EQ(heard[1].radius, 6.0f);
  EXPECT_TRUE(heard[1].byPlayer);
  EXPECT_LT(glm::distance(heard[1].position, bodyPosition()), 2.5f);
}

TEST_F(Grenades, HoldingTheButtonWithNoGrenadesChargesOnceAndRefillsASecondLater) {
  cash() = 250;
  equip(0);
  holdGrenade(true);
  frames(1);
  // The price is taken in the frame of the press, 250 - 100 = 150, while the grenades come about a
  // second later. In between buyGrenade is false, which blocks another purchase until the refill
  // has arrived.
  EXPECT_EQ(cash(), 150);
  EXPECT_FALSE(holder->buyGrenade);
  seconds(0.9);
  EXPECT_EQ(grenade->ammo, 0);
  EXPECT_EQ(cash(), 150);
  seconds(0.2);
  EXPECT_EQ(grenade->ammo, kit::kGrenadeRefill);
  EXPECT_TRUE(holder->buyGrenade);
  seconds(2.0);  // still held: no second charge, and no throw without a new press
  EXPECT_EQ(cash(), 150);
  EXPECT_EQ(holder->grenadePurchases, 1);
  EXPECT_EQ(grenade->ammo, kit::kGrenadeRefill);
}

TEST_F(Grenades, NoPurchaseBelowOneHundredCashOrWhileAGrenadeIsLeft) {
  // A game that carries no cash hook sells nothing.
  equip(0);
  holdGrenade(true);
  seconds(1.5);
  holdGrenade(false);
  EXPECT_TRUE(holder->buyGrenade);
  EXPECT_EQ(grenade->ammo, 0);
  struct Case {
    int cash;
    int grenades;
    int cashAfter;
  };
  // The cases stand around the price: 99 is one short, 100 is exactly enough and leaves 0, and 500
  // with a grenade in hand leads to a throw instead of a sale.
  for (const Case c : {Case{99, 0, 99}, Case{100, 0, 0}, Case{500, 1, 500}}) {
    cash() = c.cash;
    grenade->ammo = c.grenades;
    holder->buyGrenade = true;
    // Drops any refill still waiting from the case before, which could otherwise add grenades to
    // this one.
    holder->cancelInvoke();
    equip(0);
    holdGrenade(true);
    seconds(0.2);
    holdGrenade(false);
    seconds(1.5);  // let a throw (when there was a grenade) finish
    EXPECT_EQ(cash(), c.cashAfter) << c.cash << " cash, " << c.grenades << " grenades";
  }
}

// The shop's labels and the camera's orbit flag, as the game implements them.
class Shop : public engine::Component, public kit::ShopHook {
  QV_COMPONENT(Shop)
 public:
  engine::Ref<engine::GameObject> label, button;
  engine::GameObject* shopCashSpentLabel() override { return label.get(); }
  engine::GameObject* shopReloadButton() override { return button.get(); }
};
// The class has no methods to call by name, so its table only passes lookups on to the component
// base. The static local is built once, on first use.
const engine::MethodTable& Shop::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST_F(Grenades, APurchaseShowsTheShopsCashLabelAndHidesItsReloadButton) {
  auto& shop = world.createObject("BulletShop").addComponent<Shop>();
  shop.label = &world.createObject("CashAni");
  // Starts hidden while the reload button starts shown, so both checks below need the purchase to
  // have changed something.
  shop.label->setActive(false);
  shop.button = &world.createObject("Reload");
  cash() = 300;
  equip(0);
  holdGrenade(true);
  frames(1);
  EXPECT_TRUE(shop.label->activeSelf());
  EXPECT_FALSE(shop.button->activeSelf());
}

TEST_F(Grenades, NoPurchaseWhileTheThirdPersonOrbitIsHeld) {
  auto& cam = world.createObject("Main Camera").addComponent<kittest::CameraStandIn>();
  kit::hooks::setPlayerCamera(&cam);
  cam.rotating = true;
  cash() = 300;
  equip(0);
  EXPECT_GE(cam.angleResets, 1);  // the switch reset the camera's animated angles
  holdGrenade(true);
  seconds(0.5);
  EXPECT_EQ(cash(), 300);
  cam.rotating = false;
  // The grenade button has been down all along, so the purchase follows from the hold once the
  // orbit ends, with no new press: 300 - 100 = 200.
  frames(1);
  EXPECT_EQ(cash(), 200);
}

// In third person the view is the orbit camera, here 6.5 m behind the body with a wall between them. Shots,
// swings and throws leave the body's eye toward what the camera's centre line rests on.
class ThirdPerson : public Grenades {
 protected:
  // The wall stands at z = -2, between the camera at z = -6.5 and the body. Anything that started
  // from the camera would strike it first, so an untouched wall shows that the attack began at the
  // body.
  void build() override {
    Grenades::build();
    cam = &world.createObject("Main Camera").addComponent<kittest::CameraStandIn>();
    kit::hooks::setPlayerCamera(cam);
    cam->thirdPerson = true;
    look->thirdPerson = true;
    wall = &box(world, "WallBehind", {0, 2.0f, -2.0f}, {4, 4, 0.3f}).addComponent<Target>();
  }
  // The camera behind and a little above the body, looking along +z like the body.
  void placeCamera() { pivot->transform().setPosition({0.3f, 2.0f, -6.5f}); }
  glm::vec3 eye() const { return bodyPosition() + glm::vec3(0, motor->midPos, 0); }
  kittest::CameraStandIn* cam = nullptr;
  Target* wall = nullptr;
};

TEST_F(ThirdPerson, AShotLeavesTheEyeAndHitsWhatTheCameraAimsAt) {
  Target& ahead = targetBox("Ahead", {0, 1.72f, 4});
  equip(0);
  placeCamera();
  pull();
  ASSERT_EQ(ahead.hits.size(), 1u);
  EXPECT_TRUE(wall->hits.empty());
  EXPECT_NEAR(ahead.hits[0].point.z, 3.85f, 1e-3f);
  // Toward the camera line's hit, from the eye: about the camera's height there, and the same side.
  EXPECT_NEAR(ahead.hits[0].point.y, 2.0f, 0.05f);
  EXPECT_NEAR(ahead.hits[0].point.x, 0.3f, 0.05f);
  // Both vectors have unit length, so their dot product is 1 only when the recorded direction runs
  // along the line from the eye to the hit. A direction taken from the camera's own line would
  // differ.
  const glm::vec3 along = glm::normalize(ahead.hits[0].point - eye());
  EXPECT_NEAR(glm::dot(along, ahead.hits[0].direction), 1.0f, 1e-4f);
}

TEST_F(ThirdPerson, AMeleeSwingReachesACrateJustAheadOfTheBody) {
  // The near face is at z = 1.4 - 0.2 = 1.2, just ahead of the body but 7.7 m ahead of the camera
  // and beyond the wall.
  Target& crate = box(world, "Crate", {0, 1.2f, 1.4f}, {0.8f, 2.4f, 0.4f}).addComponent<Target>();
  equip(0);
  placeCamera();
  input->script.melee = true;
  frames(1);
  input->script.melee = false;
  seconds(0.5);
  EXPECT_FLOAT_EQ(crate.total(), 50.0f);
  EXPECT_TRUE(wall->hits.empty());
}

TEST_F(ThirdPerson, AGrenadeLeavesFromTheEyeNotFromBehindTheCamera) {
  grenade->ammo = 1;
  equip(0);
  placeCamera();
  holdGrenade(true);
  frames(1);
  holdGrenade(false);
  engine::GameObject* thrown = nullptr;
  // Looks after every frame so that the grenade is measured as soon as it appears, before flight
  // carries it away. The limit of 40 frames ends the wait if no throw happens, and the assertion
  // then reports it.
  for (int i = 0; i < 40 && thrown == nullptr; ++i) {
    frames(1);
    thrown = world.find("Grenade");
  }
  ASSERT_NE(thrown, nullptr);
  // 0.6 m out along the aim, then at most one frame of flight.
  EXPECT_LT(glm::distance(thrown->transform().position(), eye()), 1.0f);
  EXPECT_GT(thrown->transform().position().z, bodyPosition().z);
  EXPECT_GT(thrown->getComponent<engine::Rigidbody>()->velocity().z, 10.0f);
}

}  // namespace
