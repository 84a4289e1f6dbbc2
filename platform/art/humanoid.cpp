// The soldier figure: part geometry in each bone's own space, the rest layout, and the poses.
#include "platform/art/humanoid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/art/mesh_builder.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/render/render_registry.h"

namespace art {
namespace {

struct BoneDef {
  Bone bone;
  Bone parent;  // Count: the model itself
  glm::vec3 rest;
  const char* name;
};

constexpr BoneDef kBones[kBoneCount] = {
    {Bone::Hips, Bone::Count, {0.0f, 0.95f, 0.0f}, "Hips"},
    {Bone::Spine, Bone::Hips, {0.0f, 0.08f, 0.0f}, "Spine"},
    {Bone::Head, Bone::Spine, {0.0f, 0.52f, 0.0f}, "Head"},
    {Bone::UpperArmL, Bone::Spine, {-0.26f, 0.46f, 0.0f}, "UpperArmL"},
    {Bone::ForearmL, Bone::UpperArmL, {0.0f, -0.29f, 0.0f}, "ForearmL"},
    {Bone::UpperArmR, Bone::Spine, {0.26f, 0.46f, 0.0f}, "UpperArmR"},
    {Bone::ForearmR, Bone::UpperArmR, {0.0f, -0.29f, 0.0f}, "ForearmR"},
    {Bone::ThighL, Bone::Hips, {-0.1f, -0.06f, 0.0f}, "ThighL"},
    {Bone::ShinL, Bone::ThighL, {0.0f, -0.44f, 0.0f}, "ShinL"},
    {Bone::ThighR, Bone::Hips, {0.1f, -0.06f, 0.0f}, "ThighR"},
    {Bone::ShinR, Bone::ThighR, {0.0f, -0.44f, 0.0f}, "ShinR"},
    {Bone::Gun, Bone::ForearmR, {0.0f, -0.27f, 0.02f}, "Gun"},
};

uint8_t idx(Bone b) { return static_cast<uint8_t>(b); }

float smooth01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

std::shared_ptr<const engine::Mesh> humanoidMesh(const HumanoidLook& look) {
  MeshBuilder m;
  const auto part = [&](Bone b, const glm::vec4& c) {
    m.setBone(idx(b));
    m.setColor(c);
  };
  // Pelvis and belt.
  part(Bone::Hips, look.uniform);
  m.box({0.0f, -0.03f, 0.0f}, {0.34f, 0.2f, 0.21f});
  part(Bone::Hips, look.gear);
  m.box({0.0f, 0.06f, 0.0f}, {0.36f, 0.06f, 0.23f});
  // Torso, vest, a pouch, the neck.
  part(Bone::Spine, look.uniform);
  m.taperedBox({0.0f, 0.25f, 0.0f}, {0.38f, 0.5f, 0.22f}, 1.15f);
  part(Bone::Spine, look.gear);
  m.taperedBox({0.0f, 0.3f, 0.0f}, {0.42f, 0.32f, 0.26f}, 1.08f);
  m.box({0.1f, 0.22f, 0.14f}, {0.1f, 0.1f, 0.05f});
  m.box({-0.1f, 0.22f, 0.14f}, {0.1f, 0.1f, 0.05f});
  part(Bone::Spine, look.skin);
  m.box({0.0f, 0.52f, 0.0f}, {0.1f, 0.06f, 0.1f});
  // Head, face details, helmet.
  part(Bone::Head, look.skin);
  m.box({0.0f, 0.13f, 0.0f}, {0.2f, 0.24f, 0.22f});
  part(Bone::Head, glm::vec4(0.08f, 0.07f, 0.06f, 1.0f));
  m.box({-0.05f, 0.15f, 0.11f}, {0.035f, 0.025f, 0.01f});  // eyes
  m.box({0.05f, 0.15f, 0.11f}, {0.035f, 0.025f, 0.01f});
  if (look.helmet) {
    part(Bone::Head, look.gear);
    m.taperedBox({0.0f, 0.25f, -0.01f}, {0.26f, 0.1f, 0.28f}, 0.8f);
    m.box({0.0f, 0.2f, 0.0f}, {0.27f, 0.03f, 0.29f});
  }
  // Arms: sleeves, gloves.
  for (const auto& [upper, fore] :
       {std::pair{Bone::UpperArmL, Bone::ForearmL}, std::pair{Bone::UpperArmR, Bone::ForearmR}}) {
    part(upper, look.uniform);
    m.taperedBox({0.0f, -0.14f, 0.0f}, {0.12f, 0.3f, 0.12f}, 1.15f);
    part(fore, look.uniform);
    m.taperedBox({0.0f, -0.12f, 0.0f}, {0.1f, 0.25f, 0.1f}, 1.1f);
    part(fore, look.skin);
    m.box({0.0f, -0.28f, 0.0f}, {0.085f, 0.08f, 0.09f});
  }
  // Legs: trousers, knee pads, boots.
  for (const auto& [thigh, shin] : {std::pair{Bone::ThighL, Bone::ShinL}, std::pair{Bone::ThighR, Bone::ShinR}}) {
    part(thigh, look.uniform);
    m.taperedBox({0.0f, -0.22f, 0.0f}, {0.14f, 0.44f, 0.15f}, 1.2f);
    part(shin, look.uniform);
    m.taperedBox({0.0f, -0.19f, 0.0f}, {0.12f, 0.4f, 0.13f}, 1.1f);
    part(shin, look.gear);
    m.box({0.0f, -0.03f, 0.07f}, {0.11f, 0.09f, 0.03f});
    part(shin, look.boots);
    m.box({0.0f, -0.4f, 0.04f}, {0.13f, 0.09f, 0.25f});
  }
  if (look.rifle) {
    // In the hand's space the forearm runs along -y; aimed, -y points ahead and +z up.
    part(Bone::Gun, look.gun);
    m.box({0.0f, -0.08f, 0.07f}, {0.05f, 0.4f, 0.08f});    // receiver
    m.box({0.0f, 0.2f, 0.05f}, {0.045f, 0.22f, 0.1f});     // stock
    m.box({0.0f, -0.1f, -0.02f}, {0.035f, 0.07f, 0.12f});  // magazine
    m.box({0.0f, -0.06f, 0.125f}, {0.02f, 0.05f, 0.03f});  // sight
    m.setPlacement(place({0.0f, -0.28f, 0.075f}, {90.0f, 0.0f, 0.0f}));
    m.cylinderZ({0.0f, 0.0f, 0.0f}, 0.014f, 0.3f, 6);  // barrel
    m.setPlacement(glm::mat4(1.0f));
  }
  return m.build();
}

}  // namespace

const char* boneName(Bone b) { return kBones[idx(b)].name; }

Pose poseFor(const PoseInput& in) {
  Pose p;
  auto& a = p.angles;
  const auto set = [&](Bone b, float pitch, float yaw = 0.0f, float roll = 0.0f) {
    a[idx(b)] += glm::vec3(pitch, yaw, roll);
  };
  const float walk = smooth01(in.speed / kWalkSpeed);
  const float run = smooth01((in.speed - kWalkSpeed) / (kRunSpeed - kWalkSpeed));
  const float aim = std::clamp(in.aim, 0.0f, 1.0f);
  // The stride: a full cycle every 1.3 m walking, 2.1 m running.
  const float stride = 1.3f + 0.8f * run;
  const float phase = in.distance / stride * 2.0f * static_cast<float>(M_PI);
  const float sinP = std::sin(phase);
  const float swing = walk * (24.0f + 20.0f * run);
  const float knee = walk * (30.0f + 40.0f * run);

  // Legs: thighs swing opposite each other; a knee bends as its leg comes forward.
  set(Bone::ThighL, -swing * sinP);
  set(Bone::ThighR, swing * sinP);
  set(Bone::ShinL, 4.0f + knee * std::max(0.0f, std::sin(phase + 1.2f)));
  set(Bone::ShinR, 4.0f + knee * std::max(0.0f, std::sin(phase + 1.2f + static_cast<float>(M_PI))));
  p.hipsLift = -0.02f * walk + (0.025f + 0.035f * run) * walk * std::abs(std::cos(phase));

  // Torso: breathing at rest, leaning into a run, twisting with the stride.
  set(Bone::Spine, 1.5f * std::sin(in.time * 1.6f) * (1.0f - walk) + 12.0f * run * (1.0f - aim), 6.0f * walk * sinP);
  set(Bone::Head, -6.0f * run * (1.0f - aim));

  // Arms: the rifle held low across the body, raised to the shoulder with aim.
  const float armSwing = 8.0f * walk * sinP * (1.0f - aim);
  set(Bone::UpperArmR, glm::mix(-22.0f, -86.0f, aim) + armSwing, glm::mix(0.0f, -8.0f, aim));
  set(Bone::ForearmR, glm::mix(-68.0f, -4.0f, aim));
  set(Bone::UpperArmL, glm::mix(-34.0f, -78.0f, aim) - armSwing, glm::mix(28.0f, 38.0f, aim));
  set(Bone::ForearmL, glm::mix(-56.0f, -28.0f, aim), 0.0f, glm::mix(0.0f, -10.0f, aim));
  set(Bone::Gun, 0.0f);

  // A shot kicks the shoulders back and the muzzle up.
  const float kick = std::clamp(in.fireKick, 0.0f, 1.0f);
  set(Bone::Spine, -5.0f * kick);
  set(Bone::UpperArmR, -7.0f * kick);
  set(Bone::UpperArmL, -5.0f * kick);

  // A hit snaps the torso and head back and twists them aside.
  const float flinch = std::clamp(in.hitFlinch, 0.0f, 1.0f);
  set(Bone::Spine, -14.0f * flinch, 12.0f * flinch * in.hitSide, 6.0f * flinch * in.hitSide);
  set(Bone::Head, -16.0f * flinch, 10.0f * flinch * in.hitSide);
  set(Bone::UpperArmL, 18.0f * flinch);

  if (in.deathTime >= 0.0f) {
    // The fall: knees give, the back arches, the arms fly up, and the whole body topples backwards.
    const float s = smooth01(in.deathTime / kFallSeconds);
    for (glm::vec3& v : a) v *= 1.0f - s;
    set(Bone::ThighL, -30.0f * s);
    set(Bone::ThighR, -18.0f * s);
    set(Bone::ShinL, 55.0f * s);
    set(Bone::ShinR, 35.0f * s);
    set(Bone::Spine, -18.0f * s, 0.0f, 8.0f * s * in.hitSide);
    set(Bone::Head, -25.0f * s, 15.0f * s * in.hitSide);
    set(Bone::UpperArmL, -120.0f * s, 25.0f * s);
    set(Bone::UpperArmR, -95.0f * s, -30.0f * s);
    set(Bone::ForearmL, -30.0f * s);
    set(Bone::ForearmR, -20.0f * s);
    p.hipsLift *= 1.0f - s;
    const float f = std::clamp(in.deathTime / kFallSeconds, 0.0f, 1.0f);
    p.fall = f * f;  // falls faster and faster, as under gravity
  }
  return p;
}

engine::MeshRenderer& buildHumanoid(engine::GameObject& model, const HumanoidLook& look) {
  engine::Scene& scene = model.scene();
  std::array<engine::GameObject*, kBoneCount> bones{};
  for (const BoneDef& d : kBones) {
    engine::GameObject* parent = d.parent == Bone::Count ? &model : bones[idx(d.parent)];
    engine::GameObject& b = scene.createObject(d.name, parent);
    b.transform().setLocalPosition(d.rest);
    bones[idx(d.bone)] = &b;
  }
  // Figures of one look share one mesh.
  static std::map<std::string, std::shared_ptr<const engine::Mesh>> meshes;
  char key[256];
  const auto c = [](const glm::vec4& v) { return v.x + v.y * 10.0f + v.z * 100.0f + v.w * 1000.0f; };
  std::snprintf(key, sizeof key, "%g/%g/%g/%g/%g/%d%d", c(look.uniform), c(look.gear), c(look.skin), c(look.boots),
                c(look.gun), look.helmet ? 1 : 0, look.rifle ? 1 : 0);
  std::shared_ptr<const engine::Mesh>& mesh = meshes[key];
  if (!mesh) mesh = humanoidMesh(look);
  auto& r = model.addComponent<engine::MeshRenderer>(mesh);
  r.texture = look.texture;
  for (engine::GameObject* b : bones) r.bones.emplace_back(b->transform());
  auto& anim = model.addComponent<HumanoidAnimator>();
  for (int i = 0; i < kBoneCount; ++i) anim.bones_[static_cast<size_t>(i)] = *bones[static_cast<size_t>(i)];
  for (int i = 0; i < kBoneCount; ++i) anim.rest_[static_cast<size_t>(i)] = kBones[i].rest;
  return r;
}

const engine::MethodTable& HumanoidAnimator::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void HumanoidAnimator::start() { pose_ = poseFor(input); }

void HumanoidAnimator::lateUpdate() {
  // Nothing draws a headless world (its render registry is made by the first frame drawn): the parts
  // need no posing there.
  if (world().system<engine::RenderRegistry>() == nullptr) return;
  pose_ = poseFor(input);
  for (int i = 0; i < kBoneCount; ++i) {
    engine::GameObject* b = bones_[static_cast<size_t>(i)].get();
    if (b == nullptr) continue;
    b->transform().setLocalRotation(engine::math::euler(pose_.angles[static_cast<size_t>(i)]));
    if (static_cast<Bone>(i) == Bone::Hips)
      b->transform().setLocalPosition(rest_[0] + glm::vec3(0.0f, pose_.hipsLift, 0.0f));
  }
  if (input.deathTime < 0.0f) {
    fallStarted_ = false;
    return;
  }
  engine::Transform& t = transform();
  if (!fallStarted_) {
    // Falls from where it stood, upright and facing the way it faced, whatever its parents do next.
    fallStarted_ = true;
    fallFeet_ = t.position();
    const glm::vec3 fwd = t.forward();
    fallUpright_ = engine::math::euler(0.0f, glm::degrees(std::atan2(fwd.x, fwd.z)), 0.0f);
  }
  // About the feet, backwards; lying flat, the back rests on the ground rather than in it.
  t.setRotation(fallUpright_ * engine::math::euler(-90.0f * pose_.fall, 0.0f, 0.0f));
  t.setPosition(fallFeet_ + glm::vec3(0.0f, 0.13f * pose_.fall, 0.0f));
}

}  // namespace art
