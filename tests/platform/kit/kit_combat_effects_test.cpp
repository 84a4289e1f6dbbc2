// The shot's effects in a real physics world: a tracer, sparks and a bullet hole on a wall (none in a
// world that does not draw), the hit marker when a shot hurts, the damage bar on the attacker's side,
// the scope picture while a scoped gun is raised, and an explosion's pieces and scorch mark.
#include "platform/kit/kit_combat_effects.h"
#include "kit_rig.h"
#include "platform/engine/core/math.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/kit/kit_explosion_look.h"
#include "platform/kit/kit_impact_effects.h"
#include "platform/kit/kit_view_model.h"

namespace {

using kittest::Rig;
using kittest::Target;

// Fires guns, hurts the player and sets off blasts in a stepped world, then finds the effects by
// object name, active state and position. Both fixtures extend the rig's build(), calling the
// parent first because they attach components to its body and pivot. CombatEffects looks at what a
// shot leaves in the world and on the screen; ViewModel looks at the motion of the held gun and
// the camera's field of view. Effects follow in later frames, so each action is followed by
// frames() or seconds() before anything is checked.
class CombatEffects : public Rig {
 protected:
  void build() override {
    Rig::build();
    effects = &body->addComponent<kit::KitCombatEffects>();
    marker = &world.createObject("HitMarker");
    indicator = &world.createObject("DamageIndicator");
    indicator->addComponent<engine::UiRect>();
    scope = &world.createObject("Scope");
    effects->hitMarker = marker;
    effects->damageIndicator = indicator;
    effects->scopeOverlay = scope;
    gun = &addWeapon(0);
    // Without spread and recoil each shot goes straight ahead, so the tests can work out where it
    // lands.
    gun->spread = 0.0f;
    gun->zoomSpread = 0.0f;
    gun->recoilUp = gun->recoilSide = 0.0f;
  }
  // Asking for the world's render registry is what makes it count as drawn; until a test calls
  // this, shots leave no tracers, sparks or holes.
  void drawing() { engine::RenderRegistry::of(world); }
  int count(const std::string& name) {
    int n = 0;
    // Objects that are inactive, themselves or through a parent, are not counted.
    world.forEachObject([&](engine::GameObject& go) { n += go.name == name && go.activeInHierarchy() ? 1 : 0; });
    return n;
  }
  kit::KitCombatEffects* effects = nullptr;
  engine::GameObject* marker = nullptr;
  engine::GameObject* indicator = nullptr;
  engine::GameObject* scope = nullptr;
  kit::KitWeapon* gun = nullptr;
};

TEST_F(CombatEffects, AShotAtAWallLeavesATracerSparksAndABulletHoleFacingOutOfIt) {
  drawing();
  kittest::box(world, "Wall", {0, 1.5f, 6}, {6, 3, 0.5f});
  equip(0);
  ASSERT_TRUE(gun->fire());
  frames(1);
  EXPECT_EQ(effects->shotsShown, 1);
  EXPECT_EQ(count("Tracer"), 1);
  EXPECT_EQ(count("Spark"), effects->sparksPerHit);
  ASSERT_EQ(effects->decalCount(), 1);
  EXPECT_FALSE(marker->activeSelf()) << "a wall takes no damage: no hit marker";
  engine::GameObject* hole = world.find("BulletHole");
  ASSERT_NE(hole, nullptr);
  // The wall is centred at z 6 and is 0.5 deep, so its near face lies at 6 - 0.25 = 5.75.
  EXPECT_NEAR(hole->transform().position().z, 5.75f, 0.01f) << "on the wall's near face";
  // The decal's front (-z of the quad) looks back at the shooter, along the wall's normal.
  const glm::vec3 facing = hole->transform().rotation() * glm::vec3(0, 0, -1);
  EXPECT_LT(facing.z, -0.99f);

  seconds(0.5);
  EXPECT_EQ(count("Tracer"), 0) << "tracers and sparks are gone in a moment";
  EXPECT_EQ(count("Spark"), 0);
  EXPECT_EQ(effects->decalCount(), 1) << "the bullet hole stays";
}

TEST_F(CombatEffects, OldBulletHolesMakeWayForNewOnesAndAHeadlessWorldMakesNone) {
  kittest::box(world, "Wall", {0, 1.5f, 6}, {6, 3, 0.5f});
  effects->maxDecals = 3;
  equip(0);
  gun->fire();
  frames(1);
  // The shot is still counted in a world that is not drawn; just its pieces are left out.
  EXPECT_EQ(effects->shotsShown, 1);
  EXPECT_EQ(count("Tracer") + count("Spark") + effects->decalCount(), 0) << "nothing draws this world";

  drawing();
  for (int i = 0; i < 5; ++i) {
    // Leaves time between shots, as each fire() below has to succeed.
    seconds(0.3);
    ASSERT_TRUE(gun->fire());
    frames(1);
  }
  frames(1);
  EXPECT_EQ(effects->decalCount(), 3);
  // decalCount() is the component's own tally and count() looks in the world. Both must say 3
  // after five shots, so the holes that made way are gone from the world as well.
  EXPECT_EQ(count("BulletHole"), 3);
}

TEST_F(CombatEffects, AShotThatHurtsShowsTheHitMarkerBrieflyAndLeavesNoHole) {
  drawing();
  auto& target = kittest::box(world, "Soldier", {0, 1.72f, 5}, {1, 2, 0.5f}).addComponent<Target>();
  equip(0);
  ASSERT_TRUE(gun->fire());
  frames(1);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(effects->hitsMarked, 1);
  EXPECT_EQ(effects->decalCount(), 0);
  EXPECT_GT(count("HitPuff"), 0);
  // The marker's own time plus a small margin, so the check does not fall on the very frame it
  // goes out.
  seconds(effects->hitMarkerTime + 0.05);
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(CombatEffects, TheDamageBarStandsOnTheSideTheAttackerIsOn) {
  struct Case {
    glm::vec3 attacker;
    float angle;  // degrees clockwise from ahead
    const char* where;
  };
  const Case cases[] = {
      {{0, 1, 10}, 0.0f, "ahead"},
      {{10, 1, 0}, 90.0f, "right"},
      {{-10, 1, 0}, -90.0f, "left"},
      {{0, 1, -10}, 180.0f, "behind"},
  };
  frames(2);
  for (const Case& c : cases) {
    auto& enemy = world.createObject(c.where);
    enemy.transform().setPosition(c.attacker);
    player->applyDamage(5.0f, &enemy, false);
    frames(1);
    ASSERT_TRUE(indicator->activeSelf()) << c.where;
    // Compared without sign because 180 and -180 degrees both mean straight behind. The sign is
    // checked separately for the right; for the left, the position below settles it.
    EXPECT_NEAR(std::abs(effects->indicatorAngle), std::abs(c.angle), 1.0f) << c.where;
    if (c.angle == 90.0f) {
      EXPECT_GT(effects->indicatorAngle, 0.0f) << "right is clockwise";
    }
    // The bar sits on a circle around the centre, with y growing downwards: an attacker ahead
    // gives (0, -radius), one on the right (radius, 0), one behind (0, radius).
    const glm::vec2 pos = indicator->getComponent<engine::UiRect>()->layout->position;
    const float a = glm::radians(c.angle);
    EXPECT_NEAR(pos.x, std::sin(a) * effects->indicatorRadius, 2.0f) << c.where;
    EXPECT_NEAR(pos.y, -std::cos(a) * effects->indicatorRadius, 2.0f) << c.where << ": ahead is up";
    // Removes this attacker before the next one is placed.
    world.destroy(enemy);
    frames(1);
  }
  // The last bar has to run out first, otherwise the next check could not tell an old bar from a
  // new one.
  seconds(effects->indicatorTime + 0.1);
  EXPECT_FALSE(indicator->activeSelf());
  player->applyDamage(5.0f);  // a fall, a trap: no side to show
  frames(1);
  EXPECT_FALSE(indicator->activeSelf());
}

TEST_F(CombatEffects, TheScopePictureShowsOnlyWhileAScopedGunIsRaised) {
  engine::GameObject& model = world.createObject("Model", &gun->gameObject());
  auto& view = model.addComponent<kit::KitViewModel>();
  view.scope = true;
  view.zoomFov = 15.0f;
  equip(0);
  EXPECT_FALSE(scope->activeSelf());
  input->script.zoom = true;
  // Raising the gun takes time; half a second is enough for the player's zoom, the view model and
  // the overlay to agree.
  seconds(0.5);
  EXPECT_TRUE(player->zoomed);
  EXPECT_TRUE(view.scopedIn());
  EXPECT_TRUE(scope->activeSelf());
  input->script.zoom = false;
  seconds(0.5);
  EXPECT_FALSE(scope->activeSelf());
}

TEST_F(CombatEffects, AnExplosionShowsItsPiecesAndLeavesAScorchOnTheGround) {
  drawing();
  auto& fx = body->addComponent<kit::KitImpactEffects>();
  // No push from the blast, which leaves the effect's look as the thing under test.
  fx.pushForce = 0.0f;
  frames(1);
  // Set off half a metre above the floor, so a scorch near height 0 shows that the mark was placed
  // on the ground and not at the blast's centre.
  engine::GameObject* boom = fx.explosionEffect({3, 0.5f, 8});
  ASSERT_NE(boom, nullptr);
  frames(2);
  auto* look = boom->getComponent<kit::KitExplosionLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_GT(look->pieceCount(), 5);
  EXPECT_EQ(count("Fireball"), 1);
  engine::GameObject* scorch = world.find("Scorch");
  ASSERT_NE(scorch, nullptr);
  EXPECT_NEAR(scorch->transform().position().y, 0.0f, 0.05f) << "on the floor below the blast";
  seconds(1.0);
  EXPECT_EQ(count("Fireball"), 0) << "the fire has burnt out";
  // Three seconds after the first check the fire is long gone, yet the mark must still be found.
  seconds(2.0);
  EXPECT_NE(world.find("Scorch"), nullptr) << "the mark outlasts the blast";
}

}  // namespace

namespace {

class ViewModel : public kittest::Rig {
 protected:
  void build() override {
    Rig::build();
    camera = &pivot->addComponent<engine::Camera>();
    camera->fieldOfView = 60.0f;
    gun = &addWeapon(0);
    // A reload of exactly one second makes the waits in the test easy to place: 0.5 s is half way,
    // and 0.5 + 0.7 = 1.2 s is past the end.
    gun->reloadTime = 1.0f;
    gun->bulletsPerClip = 5;
    gun->bulletsLeft = 5;
    gun->ammo = 20;
    gun->recoilUp = gun->recoilSide = 0.0f;
    // The model hangs under the gun and the flash under the model.
    engine::GameObject& model = world.createObject("Model", &gun->gameObject());
    view = &model.addComponent<kit::KitViewModel>();
    view->zoomFov = 30.0f;
    flash = &world.createObject("MuzzleFlash", &model);
    view->muzzleFlash = flash;
  }
  // Local position, so movement of the gun or the player above it does not enter the comparison
  // with the rest position.
  glm::vec3 pos() const { return view->transform().localPosition(); }
  engine::Camera* camera = nullptr;
  kit::KitWeapon* gun = nullptr;
  kit::KitViewModel* view = nullptr;
  engine::GameObject* flash = nullptr;
};

TEST_F(ViewModel, AShotKicksTheGunBackWithAFlashAndAReloadTakesItDownAndUpAgain) {
  equip(0);
  frames(1);
  EXPECT_NEAR(pos().z, view->restPosition.z, 1e-4f);
  EXPECT_FALSE(flash->activeSelf());
  ASSERT_TRUE(gun->fire());
  frames(1);
  // The kick goes towards negative z, by more than 0.02.
  EXPECT_LT(pos().z, view->restPosition.z - 0.02f) << "kicked back";
  EXPECT_TRUE(flash->activeSelf());
  seconds(0.4);
  EXPECT_NEAR(pos().z, view->restPosition.z, 0.003f) << "settled again";
  EXPECT_FALSE(flash->activeSelf());

  ASSERT_TRUE(gun->reload());
  seconds(0.5);  // half way through
  EXPECT_LT(pos().y, view->restPosition.y - 0.04f) << "lowered mid-reload";
  seconds(0.7);
  EXPECT_FALSE(gun->reloading);
  EXPECT_NEAR(pos().y, view->restPosition.y, 1e-3f) << "back up once reloaded";
}

TEST_F(ViewModel, AimingNarrowsTheViewAndThirdPersonHidesTheGun) {
  auto& model = view->gameObject();
  // Gives the model something drawable, so that hiding it can be read from the visible flag.
  auto& r = model.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
  equip(0);
  input->script.zoom = true;
  seconds(0.5);
  // 30 is the view model's zoomFov and 60 the camera's own field of view, which must come back
  // when the aim is released.
  EXPECT_NEAR(camera->fieldOfView, 30.0f, 0.5f);
  EXPECT_NEAR(pos().x, view->aimPosition.x, 0.01f) << "the sights on the centre";
  input->script.zoom = false;
  seconds(0.5);
  EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.5f);
  EXPECT_TRUE(r.visible);

  auto& cam = world.createObject("CameraLink").addComponent<kittest::CameraStandIn>();
  kit::hooks::setPlayerCamera(&cam);
  cam.thirdPerson = true;
  frames(1);
  EXPECT_FALSE(r.visible) << "the first-person gun is hidden behind the player";
  cam.thirdPerson = false;
  frames(1);
  EXPECT_TRUE(r.visible);
}

}  // namespace
