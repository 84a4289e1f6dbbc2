// The project's own art: textures that tile and are not flat, the named materials, five guns that differ,
// the soldier's poses (walk, aim, hit, the fall of a death) and the figure's parts following them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/art/humanoid.h"
#include "platform/art/materials.h"
#include "platform/art/props.h"
#include "platform/art/textures.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"
#include "platform/engine/render/render_scene.h"

namespace {

using art::Bone;

// Checks the art library through its public lookups and pose function, without opening a window.
// Textures, materials, guns and props are fetched by name and judged by their pixels or mesh
// bounds, with unknown names tried as well. Poses are computed from a PoseInput and compared as
// bone angles in degrees, where a negative x swings a limb forward. The last test joins these
// parts: it builds a figure in a world, feeds its animator and reads the bone transforms after
// each world step.
int value(const art::TexturePixels& t, int x, int y) {
  const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4];
  return p[0] + p[1] + p[2];
}

// Mean difference between columns a and b.
float columnStep(const art::TexturePixels& t, int a, int b) {
  double sum = 0.0;
  // Absolute differences are summed, so a row that gets brighter cannot cancel one that gets
  // darker.
  for (int y = 0; y < t.height; ++y) sum += std::abs(value(t, a, y) - value(t, b, y));
  return static_cast<float>(sum / t.height);
}

TEST(ArtTextures, EveryNamedTextureHasDetailAndTilesAcrossItsEdges) {
  for (const std::string& name : art::textureNames()) {
    const art::TexturePixels* t = art::proceduralTexture(name);
    ASSERT_NE(t, nullptr) << name;
    // Four bytes per texel: value() indexes without a bounds check, so a wrong size has to stop
    // the test here.
    ASSERT_EQ(t->rgba.size(), static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4) << name;
    // The same address on a second lookup shows that the texture is kept and not painted again.
    EXPECT_EQ(art::proceduralTexture(name), t) << name << ": painted once";
    // The range starts inside out (lo at 765, hi at 0), so the first texel sets both ends.
    int lo = 255 * 3;
    int hi = 0;
    for (size_t i = 0; i < t->rgba.size(); i += 4) {
      const int v = t->rgba[i] + t->rgba[i + 1] + t->rgba[i + 2];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_GT(hi - lo, 30) << name << " is one flat colour";
    // Where the texture repeats (last column beside the first) the step is no harsher than the steps
    // inside it: bricks and boards may have a joint there, as they do between themselves.
    float inside = 0.0f;
    for (int x = 0; x + 1 < t->width; ++x) inside = std::max(inside, columnStep(*t, x, x + 1));
    // The limit scales with the texture's own roughness, and the 4 gives smooth textures some
    // slack: a largest inner step of 20 allows 26 at the seam, an inner step of 0 allows 4.
    EXPECT_LE(columnStep(*t, t->width - 1, 0), inside * 1.1f + 4.0f) << name;
  }
  EXPECT_EQ(art::proceduralTexture("no-such-texture"), nullptr);
}

TEST(ArtMaterials, NamedMaterialsSetTheRenderersLookAndUnknownNamesChangeNothing) {
  engine::World world({40});
  auto& r = world.createObject("Wall").addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box);
  ASSERT_TRUE(art::applyMaterial(r, "wall"));
  EXPECT_EQ(r.texture, "brick");
  EXPECT_GT(r.textureScale, 0.0f) << "walls repeat their bricks in metres";
  // A colour set by hand after the first call, so that a failed lookup which still wrote to the
  // renderer would show.
  r.color = {0.1f, 0.2f, 0.3f, 1.0f};
  EXPECT_FALSE(art::applyMaterial(r, "marble"));
  EXPECT_EQ(r.texture, "brick");
  EXPECT_EQ(r.color, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  for (const std::string& m : art::materialNames())
    EXPECT_NE(art::proceduralTexture(art::findMaterial(m)->texture), nullptr) << m << " names a texture we paint";
}

TEST(ArtGuns, TheFiveSoldGunsDifferAndFireFromTheirMuzzles) {
  // Sets drop duplicates, so five entries at the end mean that no two guns share a value.
  std::set<size_t> vertexCounts;
  std::set<int> lengths;
  for (const char* name : {"pistol", "smg", "shotgun", "rifle", "sniper"}) {
    const art::GunModel& g = art::gunModel(name);
    ASSERT_TRUE(g.mesh) << name;
    vertexCounts.insert(g.mesh->positions().size());
    const float length = g.mesh->boundsMax().z - g.mesh->boundsMin().z;
    // Lengths are compared in whole centimetres: 0.874 m becomes 87, and two guns that round to
    // the same centimetre would count as one.
    lengths.insert(static_cast<int>(std::lround(length * 100.0f)));
    EXPECT_NEAR(g.muzzle.z, g.mesh->boundsMax().z, 0.03f) << name << ": the muzzle is the front end";
  }
  EXPECT_EQ(vertexCounts.size(), 5u) << "each gun is its own shape";
  EXPECT_EQ(lengths.size(), 5u) << "and its own length";
  EXPECT_TRUE(art::gunModel("sniper").scope);
  EXPECT_LT(art::gunModel("sniper").zoomFov, art::gunModel("rifle").zoomFov) << "the scope zooms furthest";
  // An unknown gun still yields a model that can be read, but its mesh is empty, so callers have
  // to test the mesh.
  EXPECT_FALSE(art::gunModel("bazooka").mesh);
  for (const std::string& p : art::propNames()) EXPECT_TRUE(art::propMesh(p)) << p;
}

TEST(ArtPoses, WalkingSwingsTheLegsOppositeAndRunningSwingsThemFurther) {
  art::PoseInput in;
  in.speed = 0.0f;
  const art::Pose idle = art::poseFor(in);
  EXPECT_NEAR(idle.angles[static_cast<int>(Bone::ThighL)].x, 0.0f, 1e-4f);

  in.speed = 1.6f;
  // The leg swing depends on distance covered, not on time. A walking stride is 1.3 m, so its
  // quarter is 0.325 m; the running stride below is 2.1 m, with its quarter at 0.525 m.
  in.distance = 1.3f * 0.25f;  // a quarter stride: the swing at its widest
  const art::Pose walk = art::poseFor(in);
  const float l = walk.angles[static_cast<int>(Bone::ThighL)].x;
  const float r = walk.angles[static_cast<int>(Bone::ThighR)].x;
  EXPECT_LT(l, -15.0f) << "the left leg forward";
  EXPECT_GT(r, 15.0f) << "the right leg back";

  in.speed = 5.0f;
  in.distance = 2.1f * 0.25f;
  const art::Pose run = art::poseFor(in);
  // Forward is negative, so running further means at least ten degrees below the walking angle.
  EXPECT_LT(run.angles[static_cast<int>(Bone::ThighL)].x, l - 10.0f);
  EXPECT_GT(run.angles[static_cast<int>(Bone::Spine)].x, 5.0f) << "leaning into the run";
}

// One input is changed at a time and the result compared with an earlier pose, so the sign of each
// change is tested rather than exact angles.
TEST(ArtPoses, AimingRaisesTheRifleAShotKicksAHitFlinchesAndDeathFalls) {
  art::PoseInput in;
  const art::Pose rest = art::poseFor(in);
  in.aim = 1.0f;
  const art::Pose aim = art::poseFor(in);
  EXPECT_LT(aim.angles[static_cast<int>(Bone::UpperArmR)].x, -80.0f) << "the arm points ahead";
  in.fireKick = 1.0f;
  EXPECT_LT(art::poseFor(in).angles[static_cast<int>(Bone::Spine)].x, aim.angles[static_cast<int>(Bone::Spine)].x);
  // The kick is cleared before the flinch is set, because both tip the spine the same way and the
  // kick could otherwise account for the lean.
  in.fireKick = 0.0f;
  in.hitFlinch = 1.0f;
  const art::Pose hit = art::poseFor(in);
  EXPECT_LT(hit.angles[static_cast<int>(Bone::Spine)].x, rest.angles[static_cast<int>(Bone::Spine)].x - 10.0f);
  EXPECT_GT(std::abs(hit.angles[static_cast<int>(Bone::Spine)].y), 5.0f) << "twisted aside";

  in = {};
  in.deathTime = 0.0f;
  EXPECT_FLOAT_EQ(art::poseFor(in).fall, 0.0f);
  in.deathTime = art::kFallSeconds * 0.5f;
  // A fall at constant speed would give exactly 0.5 here, so the upper bound demands a slow start.
  const float half = art::poseFor(in).fall;
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.5f) << "slow at first, as a body tips";
  // Far past the end the fall has to stay at 1 and not run on.
  in.deathTime = art::kFallSeconds * 3.0f;
  EXPECT_FLOAT_EQ(art::poseFor(in).fall, 1.0f);
}

TEST(ArtFigure, ThePartsFollowThePoseAndTheDeadFigureLiesOnTheGround) {
  engine::LogSink::setEcho(false);
  engine::World world({40});
  auto& root = world.createObject("Soldier");
  // Away from the origin in x and z, so a figure posed in world space instead of relative to its
  // root would miss the expected places.
  root.transform().setPosition({2, 0, 5});
  auto& model = world.createObject("Model", &root);
  engine::MeshRenderer& r = art::buildHumanoid(model);
  ASSERT_EQ(r.bones.size(), static_cast<size_t>(art::kBoneCount));
  EXPECT_EQ(r.mesh->boneCount(), art::kBoneCount) << "every part is skinned to its own bone";
  auto* anim = model.getComponent<art::HumanoidAnimator>();
  ASSERT_NE(anim, nullptr);
  engine::RenderRegistry::of(world);  // a world that draws: the figure is posed

  anim->input.aim = 1.0f;
  world.step();
  world.step();
  const engine::Transform* gun = r.bones[static_cast<int>(Bone::Gun)].get();
  ASSERT_NE(gun, nullptr);
  // The gun's barrel runs along the hand's -y: aimed, that points ahead (+z).
  const glm::vec3 barrel = gun->rotation() * glm::vec3(0, -1, 0);
  // The barrel is a unit vector, so z above 0.9 puts it within about 26 degrees of straight ahead.
  EXPECT_GT(barrel.z, 0.9f) << barrel.x << " " << barrel.y << " " << barrel.z;

  // A death time of 0 starts the fall; the loop then adds 60 steps of 1/40 s, 1.5 s in all.
  anim->input.deathTime = 0.0f;
  world.step();
  for (int i = 0; i < 60; ++i) {
    anim->input.deathTime += 1.0f / 40.0f;
    // The root is held 0.9 m up on every step. A figure that simply followed it could not bring
    // its head below the 0.4 m checked afterwards.
    root.transform().setPosition({2, 0.9f, 5});  // whatever the body's root does, the figure falls from its feet
    world.step();
  }
  const glm::vec3 head = r.bones[static_cast<int>(Bone::Head)]->position();
  EXPECT_LT(head.y, 0.4f) << "the head ends near the ground";
  // The root stands at z = 5 and the figure faces +z, so the head must come to rest more than a
  // metre behind it.
  EXPECT_LT(head.z, 5.0f - 1.0f) << "fallen backwards, away from where it faced";
  EXPECT_NEAR(head.x, 2.0f, 0.3f);
}

}  // namespace
