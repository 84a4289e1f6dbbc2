// The player camera's start-up and per-frame step: lag, head height, eye, first-person roll, orbit, landing dip.
#include "game/world/camera/camera_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/anim/animator.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/physics.h"
#include "platform/kit/kit_camera_anims.h"
#include "platform/kit/kit_input.h"
#include "platform/kit/kit_mouse_look.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_model.h"
#include "platform/kit/kit_player_motor.h"
#include "platform/kit/kit_recenter.h"
#include "platform/kit/kit_sights.h"
#include "platform/kit/kit_weapon.h"
#include "platform/kit/kit_weapon_holder.h"
#include "platform/kit/kit_weapon_sway.h"

namespace game {

namespace math = engine::math;

namespace {
constexpr float kMovedGrace = 0.75f;        // s after a forced move with no lag and no dip
constexpr float kOffParentLagTime = 0.01f;  // s, lag while the body rides something
constexpr float kLevelStartRollReturn = 32.0f;
constexpr float kHoldToRotate = 0.2f;      // s the toggle must be held before it orbits
constexpr int kTapFrames = 30;             // a release within this many frame-durations is a tap
constexpr float kSwitchDoneMargin = 0.2f;  // the glide back ends below tpModeSwitchZoomDist + this
// While the fall is shorter than this and no jump is under way, landingDip counts the player as
// being on the ground.
constexpr float kLandedFallDistance = 1.25f;

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

const engine::MethodTable& CameraControl::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// fmod keeps the sign, so 370 becomes 10 and -370 becomes -10 before the limits apply. With limits
// of -360 and 360 the call therefore only wraps. min must not exceed max, as std::clamp requires.
float CameraControl::ClampAngle(float angle, float min, float max) {
  return std::clamp(std::fmod(angle, 360.0f), min, max);
}

// Null has two causes: no object carries the tag, or the tagged one has no CameraControl.
CameraControl* CameraControl::findOnMainCamera(const engine::World& world) {
  engine::GameObject* go = world.findWithTag("MainCamera");
  return go != nullptr ? go->getComponent<CameraControl>() : nullptr;
}

// The result is a correction to add to the zoom distance, not a distance from the origin. 0 means
// nothing is in the way. With zoomDistance 3, a hit at 2 and no padding it is -1, which brings the
// camera in to 2.
float CameraControl::CollisionDistance(const glm::vec3& origin, const glm::vec3& direction) const {
  engine::RaycastHit hit;
  // Triggers (water, pickups' volumes) are not walls.
  if (!engine::Physics::sphereCast(origin, sphereSizeTpCol, direction, hit, zoomDistance, clipMask,
                                   engine::QueryTriggers::Ignore))
    return 0.0f;
  if (hit.gameObject != nullptr && (hit.gameObject->compareTag("Usable") || hit.gameObject->compareTag("NoHitMark")))
    return 0.0f;
  return hit.distance - zoomDistance + rayTestPadding;
}

void CameraControl::awake() {
  // Registered early so the kit's components find the camera in their own start.
  kit::hooks::setPlayerCamera(this);
}

void CameraControl::start() {
  myTransform = &transform();
  playerTransform = playerObj ? &playerObj->transform() : nullptr;
  engine::GameObject* mainCamera = world().findWithTag("MainCamera");
  if (mainCamera == nullptr) engine::logError("CameraControl: no object tagged \"MainCamera\"; using its own");
  mainCameraTransform = mainCamera != nullptr ? &mainCamera->transform() : &transform();
  engine::GameObject* body = playerObj.get();
  PlayerComponent = body != nullptr ? body->getComponent<kit::KitPlayer>() : nullptr;
  // The order matters here: the weapon object comes from the player component, and the sway and
  // weapon holder further down are looked up on the weapon object.
  weaponObj = PlayerComponent ? PlayerComponent->weaponObj.get() : nullptr;
  engine::Transform* pivot = transform().parent();
  MouseLookComponent = pivot != nullptr ? pivot->gameObject().getComponent<kit::KitMouseLook>() : nullptr;
  engine::GameObject* weapon = weaponObj.get();
  SwayComponent = weapon != nullptr ? weapon->getComponent<kit::KitWeaponSway>() : nullptr;
  MotorComponent = body != nullptr ? body->getComponent<kit::KitPlayerMotor>() : nullptr;
  SightsComponent = body != nullptr ? body->getComponent<kit::KitSights>() : nullptr;
  CamAnimsComponent = pivot != nullptr ? pivot->gameObject().getComponent<kit::KitCameraAnims>() : nullptr;
  WeaponsComponent = weapon != nullptr ? weapon->getComponent<kit::KitWeaponHolder>() : nullptr;
  InputComponent = body != nullptr ? body->getComponent<kit::KitInput>() : nullptr;
  // Optional: referencesPresent does not ask for it, so laggedPosition tests it for null before
  // use.
  RecenterComponent = body != nullptr ? body->getComponent<kit::KitRecenter>() : nullptr;
  cameraAnimator = gameObject().getComponent<engine::Animator>();
  currentDistance = 0.0f;
  currentOffset = offset;
  zoomDistance = 0.0f;
  // Called only for its log line, so that a scene error shows at start-up; lateUpdate asks again
  // before each step.
  referencesPresent();
}

// The scene must provide all of these; a missing one is a scene error, reported once, and the camera then
// holds still rather than failing every frame.
bool CameraControl::referencesPresent() {
  // The list is built afresh on each call, so a reference lost after start also stops the camera.
  // Only the log line is limited to once.
  std::string missing;
  auto need = [&missing](bool present, const char* what) {
    if (!present) missing += missing.empty() ? what : std::string(", ") + what;
  };
  need(static_cast<bool>(playerTransform), "playerObj");
  need(static_cast<bool>(PlayerComponent), "KitPlayer");
  need(static_cast<bool>(weaponObj), "weaponObj");
  need(static_cast<bool>(MouseLookComponent), "KitMouseLook on the parent");
  need(static_cast<bool>(SwayComponent), "KitWeaponSway");
  need(static_cast<bool>(MotorComponent), "KitPlayerMotor");
  need(static_cast<bool>(SightsComponent), "KitSights");
  need(static_cast<bool>(CamAnimsComponent), "KitCameraAnims on the parent");
  need(static_cast<bool>(WeaponsComponent), "KitWeaponHolder");
  need(static_cast<bool>(InputComponent), "KitInput");
  need(static_cast<bool>(cameraAnimator), "Animator");
  if (missing.empty()) return true;
  if (!missingLogged_) {
    engine::logError("CameraControl on " + gameObject().name + ": missing " + missing + "; the camera holds still");
    missingLogged_ = true;
  }
  return false;
}

// The time checks let viewStep run only with positive time values, which thirdPerson needs because
// it divides by the time scale. landingDip stays outside them but still needs the references, so
// it comes after the first return.
void CameraControl::lateUpdate() {
  if (!referencesPresent()) return;
  const engine::Time& time = world().time();
  // Paused (or dead): the view holds still, but the landing dip keeps its bookkeeping.
  if (time.timeScale() > 0.0f && time.deltaTime() > 0.0f && time.smoothDeltaTime() > 0.0f && time.time() > 0.0f)
    viewStep(time);
  landingDip(time);
}

// Input and aiming settle thirdPersonActive first, because the position steps read it. Those steps
// then build on each other: lagged body position, head and stance height, and from them camPos,
// which the chosen view places the camera by. thirdPerson may itself end the mode; firstPerson
// then takes over on the next frame.
void CameraControl::viewStep(const engine::Time& time) {
  InputComponent->refresh();
  CurrentWeaponComponent = WeaponsComponent->currentWeaponComponent();
  if (allowThirdPerson) toggleInput(time);
  aimSwitch(time);
  // firstPerson adds these angles on every frame, so a value left over from a finished animation
  // state would keep turning the view.
  if (cameraAnimator->currentStateInfo(0).normalizedTime > 0.99f) CameraAnglesAnim = glm::vec3(0.0f);
  laggedPosition(time);
  headAndStance(time);
  eyePosition();
  if (thirdPersonActive) {
    thirdPerson(time);
  } else {
    firstPerson(time);
  }
}

// A press in first person switches to third person and is used up at once, so its own release does
// not switch back. In third person a short tap starts the glide to first person, while holding
// past kHoldToRotate orbits, unless the player is aiming.
void CameraControl::toggleInput(const engine::Time& time) {
  const kit::KitInput& input = *InputComponent;
  const float now = time.time();
  if (input.toggleCameraPress) {
    tpPressTime = now;
    tpToggleConsumed = false;
    if (!thirdPersonActive) {
      // A press in first person switches at once.
      thirdPersonActive = true;
      tpToggleConsumed = true;
    }
  }
  if (!input.toggleCameraHold) {
    // The tap window counts frames, not seconds.
    if (now < tpPressTime + static_cast<float>(kTapFrames) * time.deltaTime() && !tpToggleConsumed) {
      // First person is possible here although a press there is used up at once: aimSwitch can
      // leave third person between the press and the release.
      if (!thirdPersonActive) {
        thirdPersonActive = true;
      } else if (allowFirstPerson && !switchingToFirstPerson) {
        switchingToFirstPerson = true;
      }
    }
    rotating = false;
    // An orbit that ended with the player standing still keeps its yaw. One that ended in movement
    // leaves the mark set, and thirdPerson then takes the yaw back from the pivot.
    if (idleRotating) movedWhileRotating = false;
    // The first frame with the button up uses up the tap. Without this, the later frames inside
    // the tap window would each count as another release.
    tpToggleConsumed = true;
  } else if (now > tpPressTime + kHoldToRotate && !PlayerComponent->zoomed) {
    rotating = true;
  }
}

// aimFirstPerson remembers that aiming, and not the player's toggle, caused the switch. Only then
// does the end of aiming bring third person back; a player who chose first person stays there.
void CameraControl::aimSwitch(const engine::Time& time) {
  const kit::KitWeapon* weapon = CurrentWeaponComponent.get();
  if (weapon == nullptr || !weapon->aimFirstPersonInThirdPerson) return;
  const bool zoomed = PlayerComponent->zoomed;
  // A gun still being drawn must not switch the view: with switchTime 10 and readyTime 0.6, aiming
  // takes effect after 10.6.
  if (zoomed && thirdPersonActive && time.time() > WeaponsComponent->switchTime + weapon->readyTime) {
    aimFirstPerson = true;
    thirdPersonActive = false;
  }
  if (aimFirstPerson && !zoomed) {
    thirdPersonActive = true;
    aimFirstPerson = false;
  }
}

void CameraControl::laggedPosition(const engine::Time& time) {
  const engine::Transform& body = *playerTransform;
  const kit::KitPlayerMotor& motor = *MotorComponent;
  const float now = time.time();
  const glm::vec3 bodyPos = body.position();
  targetPos = bodyPos;
  // Leaning moves the eye sideways in first person only; in third person the camera follows the
  // body's own position.
  if (!thirdPersonActive) targetPos += body.right() * motor.leanPos;

  float smoothTime = lerpSpeedAmt;
  const kit::KitRecenter* recenter = RecenterComponent.get();
  if (recenter != nullptr && now < recenter->lastRecenterTime + time.timeScale() * 0.1f) {
    // The world was just shifted under the body: jump with it instead of gliding across the shift.
    tempLerpPos = bodyPos;
  } else if (now < movingTime + kMovedGrace) {
    // Clearing the stored lag as well makes it grow again from 0 once the grace time is over, by
    // one unit per second: a goal of 0.1 is reached after 0.1 s, without a sudden jump in
    // smoothing.
    lerpSpeedAmt = 0.0f;
    smoothTime = 0.0f;
  } else {
    // The usual parent depends on how the player is set up: none when the root is detached,
    // otherwise the motor's main object. Any other parent counts as a ride.
    const engine::Transform* parent = body.parent();
    const bool normalPlace = PlayerComponent->rootDetached
                                 ? parent == nullptr
                                 : (parent != nullptr ? &parent->gameObject() : nullptr) == motor.mainObj.get();
    // Riding something (a moving platform) the lag would show the ride's motion; keep it nearly off.
    const float goal = normalPlace ? camSmoothSpeed : kOffParentLagTime;
    lerpSpeedAmt = math::moveTowards(lerpSpeedAmt, goal, time.deltaTime());
    smoothTime = lerpSpeedAmt;
  }
  tempLerpPos = math::smoothDamp(tempLerpPos, targetPos, dampVelocity, smoothTime, time.smoothDeltaTime());
}

void CameraControl::headAndStance(const engine::Time& time) {
  const kit::KitPlayerMotor& motor = *MotorComponent;
  // eyePosition uses headHeight in first person and stanceHeight in third. Both are kept up to
  // date in either mode, so a switch starts from the present stance and not from an old one.
  headHeight =
      math::smoothDamp(headHeight, motor.midPos, headHeightVelocity, motor.cameraDampSpeed, time.smoothDeltaTime());
  // The first match wins, and crouching lifts the camera only while moving. With currentOffset.y
  // at 1 the targets are 0.5 for a moving crouch, -0.7 for prone, -0.3 for aiming while swimming,
  // and 0 otherwise.
  if (motor.crouched && motor.moving) {
    stanceHeightTarget = currentOffset.y * 0.5f;
  } else if (motor.prone) {
    stanceHeightTarget = currentOffset.y * -0.7f;
  } else if (motor.swimming && PlayerComponent->zoomed) {
    stanceHeightTarget = currentOffset.y * -0.3f;
  } else {
    stanceHeightTarget = 0.0f;
  }
  // Each frame closes a share of the remaining gap, about 7% at 60 frames a second, so a change of
  // stance does not jerk the view.
  stanceHeight = math::lerp(stanceHeight, stanceHeightTarget, time.deltaTime() * 4.0f);
}

void CameraControl::eyePosition() {
  const engine::Transform& body = *playerTransform;
  if (thirdPersonActive) {
    // Only the stance is added here; thirdPerson adds the orbit distance and the height of
    // currentOffset itself.
    camPos = tempLerpPos + body.up() * stanceHeight;
    return;
  }
  const kit::KitCameraAnims& anims = *CamAnimsComponent;
  const kit::KitSights& sights = *SightsComponent;
  // Sideways bob follows the body; the vertical part stays along world up.
  camPos = tempLerpPos + body.right() * (anims.animPosition.x * sights.cameraPositionBobAmt.x) +
           math::kUp * (headHeight + anims.animPosition.y * sights.cameraPositionBobAmt.y);
}

void CameraControl::firstPerson(const engine::Time& time) {
  engine::Transform& cam = *myTransform;
  kit::KitMouseLook& look = *MouseLookComponent;
  engine::Transform& pivot = look.transform();
  const kit::KitSights& sights = *SightsComponent;
  const kit::KitPlayerMotor& motor = *MotorComponent;
  const float now = time.time();
  const float dt = time.deltaTime();
  const float timeScale = time.timeScale();

  // tpInitialized still being set marks the first frame after third person, whether the toggle or
  // aiming ended it. Clearing it at the end makes the hand-over run once and lets thirdPerson set
  // itself up again next time.
  if (tpInitialized) {
    // Back from third person: hand the orbit's angles to the mouse look so the view does not jump.
    look.lastMovedTime = now;
    look.setEnabled(false);
    // The pitch is negated just as in thirdPerson's orbit, so the pivot takes over the same
    // viewing direction. The mouse look's own yaw and pitch are then set to match, or it would
    // turn the view back to its old angles.
    pivot.setRotation(math::euler(-tpPitch, tpYaw, 0.0f));
    cam.setRotation(pivot.rotation());
    look.setEnabled(true);
    look.yaw = tpYaw;
    look.pitch = tpPitch;
    look.horizontalDelta = 0.0f;
    // tpPitch already contains recoilY, so leaving the recoil in place would count it twice.
    look.recoilY = 0.0f;
    look.recoilX = 0.0f;
    look.yawRotation = math::kIdentity;
    look.pitchRotation = math::kIdentity;
    look.baseRotation = math::kIdentity;
    kit::KitWeaponSway& sway = *SwayComponent;
    // thirdPerson switched the sway off in its set-up; it resumes here with its offsets at zero.
    sway.setEnabled(true);
    sway.localRaise = 0.0f;
    sway.localSide = 0.0f;
    tpInitialized = false;
  }

  // The camera is a child of the pivot and moves along with it, so the pivot has to be placed
  // first.
  pivot.setPosition(camPos);
  cam.setPosition(camPos);
  look.thirdPerson = false;

  if (time.timeSinceLevelLoad() < 1.0f) {
    rollReturnSpeedAmt = kLevelStartRollReturn;  // level out quickly from whatever the scene was saved with
  } else {
    rollReturnSpeedAmt = viewUnderwater ? sights.swimRollReturnSpeed : sights.rollReturnSpeed;
  }

  if (motor.sprinting) {
    strafeRollAmt = sights.sprintStrafeRoll;
    // Sprinting rolls with the look only in slow motion: at time scale 1 the factor is 0, at 0.5
    // it is -500 times bulletTimeLookRoll. Walking in slow motion gets half of that, and at normal
    // speed it uses the plain look roll.
    lookRollAmt = (1.0f - timeScale) * -1000.0f * sights.bulletTimeLookRoll;
  } else {
    strafeRollAmt = sights.walkStrafeRoll;
    if (!viewUnderwater && timeScale < 1.0f) {
      lookRollAmt = (1.0f - timeScale) * -500.0f * sights.bulletTimeLookRoll;
    } else {
      lookRollAmt = -100.0f * (viewUnderwater ? sights.swimLookRoll : sights.lookRoll);
    }
  }

  // The camera's local rotation holds only what is added on top of the pivot's view. Easing it
  // back towards none before this frame's amounts are added keeps them from piling up.
  cam.setLocalRotation(math::slerp(cam.localRotation(), math::kIdentity, dt * rollReturnSpeedAmt));
  angleAnimFactor = clamp01(dt) * 75.0f;

  const glm::vec3 e = cam.localEulerAngles();
  const float f = angleAnimFactor;
  const float r = rollReturnSpeedAmt;
  const glm::vec3& a = CamAnimsComponent->animAngles;
  const glm::vec3& b = sights.cameraAngleBobAmt;
  const glm::vec3& c = CameraAnglesAnim;
  // The animated angles and bob amounts keep x for yaw and y for pitch.
  const float x = e.x - a.y * b.y * f + f * c.x;
  const float y = e.y - a.x * b.x * f + f * c.y;
  // Lean, strafe and look roll are scaled by the same dt * r that levels the camera above, so the
  // two balance at a steady tilt: a leanAmt of 2 settles near -6 degrees whatever the return
  // speed. A faster return only gets there sooner.
  const float z = e.z - a.z * b.z * f + f * c.z - 3.0f * motor.leanAmt * dt * r -
                  motor.sidewaysInput * strafeRollAmt * dt * r - sights.swaySide * lookRollAmt * dt * r;
  cam.setLocalRotation(math::euler(x, y, z));
}

void CameraControl::thirdPerson(const engine::Time& time) {
  engine::Transform& cam = *myTransform;
  const engine::Transform& body = *playerTransform;
  kit::KitMouseLook& look = *MouseLookComponent;
  engine::Transform& pivot = look.transform();
  const kit::KitPlayerMotor& motor = *MotorComponent;
  const kit::KitPlayer& player = *PlayerComponent;
  const kit::KitInput& input = *InputComponent;
  const kit::KitWeapon* weapon = CurrentWeaponComponent.get();
  const float now = time.time();
  const float sdt = time.smoothDeltaTime();

  // Step 3: set-up on the first third-person frame.
  if (!tpInitialized) {
    look.lastMovedTime = now;
    look.yaw = pivot.eulerAngles().y;
    orbitRotation = pivot.rotation();
    currentDistance = 0.0f;
    // The orbit starts close to the head while the goal is 65% of maxZoom, for example 3.25 when
    // maxZoom is 5, so entering third person glides the camera outwards. Sprinting starts it a
    // little closer still.
    smoothZoomDistance = tpModeSwitchZoomDist - (motor.sprinting ? 0.35f : 0.2f);
    zoomDistance = maxZoom * 0.65f;
    SwayComponent->setEnabled(false);
    tpInitialized = true;
  }

  // Step 4.
  weaponObj->transform().setRotation(cam.rotation());
  look.thirdPerson = true;

  // Step 5: orbit angles.
  tpYaw = look.yaw;
  // Recoil is part of the angle before the limits apply, so a kick cannot push the orbit beyond
  // verticalMax.
  tpPitch = ClampAngle(look.pitch + look.recoilY, verticalMin, verticalMax);
  // This only wraps full turns, for example 370 to 10; the limits themselves cut nothing off.
  tpYaw = ClampAngle(tpYaw, -360.0f, 360.0f);

  // Step 6: orbit.
  smoothZoomDistance = math::lerp(smoothZoomDistance, zoomDistance, sdt * 9.0f);
  // The collision test starts from this point, a quarter higher above camPos than the offset that
  // places the camera.
  tpPivotPos = camPos + body.up() * currentOffset.y * 1.25f;
  // Divided by the time scale so the orbit stays as responsive in bullet time.
  orbitRotation =
      math::slerp(orbitRotation, math::euler(-tpPitch, tpYaw, 0.0f), sdt * 0.35f * 60.0f / time.timeScale());
  // At distance 0 the sideways share cannot be worked out, so the direction of the previous frame
  // is kept.
  if (smoothZoomDistance != 0.0f) {
    // Not normalised: times the distance it keeps the camera currentOffset.x to the side at any distance.
    camDirection = orbitRotation * (-math::kForward - math::kRight * currentOffset.x / smoothZoomDistance);
  }

  // Step 7: distance and zoom.
  if (switchingToFirstPerson) {
    // The camera moves from the shoulder to the middle and towards head height while it closes in,
    // so that it ends near the first-person eye.
    currentOffset.x = math::lerp(currentOffset.x, 0.0f, sdt * 6.0f);
    currentOffset.y = math::lerp(currentOffset.y, fpZoomHeadHeight, sdt * 6.0f);
    zoomDistance = tpModeSwitchZoomDist;
    currentDistance = math::smoothDamp(currentDistance, 0.0f, distanceVelocity, 0.075f, time.deltaTime());
    // smoothZoomDistance only creeps towards its goal and may never equal it, hence the margin:
    // with tpModeSwitchZoomDist at 1 the glide ends below 1.2. Zeroing the distances then puts the
    // camera over the head in this same frame.
    if (smoothZoomDistance < tpModeSwitchZoomDist + kSwitchDoneMargin) {
      smoothZoomDistance = 0.0f;
      hitDistance = 0.0f;
      currentDistance = 0.0f;
      zoomDistance = 0.0f;
      if (kit::KitPlayerModel* model = PlayerModelComponent.get()) model->switchTime = now;
      const float capsuleHeight = motor.capsule ? motor.capsule->height() : motor.capsuleHeight;
      tpPivotPos = camPos + (body.up() * currentOffset.y) * (capsuleHeight * 0.5f);
      // The rest of this frame still runs as third person. tpInitialized is left set on purpose:
      // firstPerson needs it on the next frame to take over the orbit's angles.
      thirdPersonActive = false;
      switchingToFirstPerson = false;
    }
  } else {
    // The correction is added to smoothZoomDistance at placement. If a wall gives -1,
    // currentDistance drops to -0.5 or less at once and eases on to -1; when the way clears, it
    // eases back to 0.
    hitDistance = CollisionDistance(tpPivotPos, camDirection);
    // An obstacle coming in pulls the camera to within 0.5 of it at once; clearing, it eases back out.
    currentDistance = std::min(
        hitDistance + 0.5f, math::smoothDamp(currentDistance, hitDistance, distanceVelocity, 0.15f, time.deltaTime()));
    currentOffset.x = math::lerp(currentOffset.x, offset.x, sdt * 6.0f);
    currentOffset.y = math::lerp(currentOffset.y, offset.y, sdt * 6.0f);
    if (player.zoomed) {
      // The distance is saved once per aim. Saving it on each frame would store minZoom, and the
      // player's own distance would be lost when the aim ends.
      if (!zoomSaved) {
        zoomSaved = true;
        savedZoomDistance = zoomDistance;
      }
      if (weapon != nullptr && now > WeaponsComponent->switchTime + weapon->readyTime &&
          weapon->meleeSwingDelay == 0.0f)
        zoomDistance = minZoom;
    } else {
      if (zoomSaved) {
        zoomSaved = false;
        zoomDistance = savedZoomDistance;
      }
      // The wheel changes the distance only while orbiting: a scroll of 0.1 takes it from 3 to
      // 2.5, within minZoom and maxZoom.
      if (rotating) zoomDistance = std::clamp(zoomDistance - 5.0f * input.scrollWheel, minZoom, maxZoom);
    }
  }

  // Step 8: follow the player, or look around an idle one.
  const bool moveInput = input.moveX != 0.0f || input.moveY != 0.0f;
  const bool follow = !rotating && (moveInput || input.fireHold || input.grenadeHold || input.meleePress ||
                                    (weapon != nullptr && now < weapon->lastTriggerRelease + 0.1f) ||
                                    WeaponsComponent->offhandThrowActive || constantLooking || player.zoomed);
  // Following moves the pivot and carries the camera along; looking around moves the camera alone
  // and leaves the pivot behind. The placement at the end works on whichever was chosen.
  engine::Transform* placed = nullptr;
  if (follow) {
    if (!camSnappedToPivot) {
      if (movedWhileRotating) {
        // The player walked during the orbit, so the view returns to the pivot's heading. The
        // orbit angles of this frame are already worked out, so the new yaw shows from the next
        // frame.
        look.yaw = pivot.eulerAngles().y;
        movedWhileRotating = false;
      }
      // Looking around has moved the camera away from its parent. It must sit exactly on the pivot
      // again before the pivot is placed, or the old gap would be carried along.
      cam.setPositionAndRotation(pivot.position(), pivot.rotation());
      camSnappedToPivot = true;
    }
    idleRotating = false;
    look.idleRotate = false;
    pivot.setRotation(orbitRotation);
    placed = &pivot;
  } else {
    if (camSnappedToPivot) {
      // The pivot takes the camera's direction once, on leaving the follow state. Turning it also
      // turns the camera, so the camera's own rotation is set after this.
      pivot.setRotation(cam.rotation());
      camSnappedToPivot = false;
    }
    if (rotating && moveInput) {
      movedWhileRotating = true;
      idleRotating = false;
    } else {
      idleRotating = true;
    }
    look.idleRotate = true;
    cam.setRotation(orbitRotation);
    placed = &cam;
  }

  // Step 9: placement.
  placed->setPosition(camPos + camDirection * (currentDistance + smoothZoomDistance) + body.up() * currentOffset.y);
  if (!motor.moving) {
    SightsComponent->swaySide = 0.0f;
    SightsComponent->swayRaise = 0.0f;
  }
}

void CameraControl::landingDip(const engine::Time& time) {
  const kit::KitPlayerMotor& motor = *MotorComponent;
  const float now = time.time();
  if (motor.fallingDistance < kLandedFallDistance && !motor.jumping) {
    // landState keeps one landing from starting the dip more than once. It is cleared only when
    // the player is off the ground and landTime has passed, so small bumps during a dip do not
    // restart it.
    if (!landState) {
      landStartTime = now;
      landState = true;
    }
  } else if (landState && now > landStartTime + landTime) {
    landState = false;
  }
  if (now < landStartTime + landTime) {
    // The cap on the step keeps one long frame from throwing the view far down.
    const float step = landBobSpeed * std::min(0.1f, time.deltaTime());
    // The first half of landTime goes down and the second comes back up: with landTime 0.4 and
    // landBobSpeed 0.6 the value falls to about -0.12 and returns to about 0.
    if (now <= landStartTime + landTime * 0.5f) {
      landBobValue -= step;
    } else {
      landBobValue += step;
    }
  } else {
    // Frames do not split evenly between the two halves, so the small remainder is removed here.
    landBobValue = 0.0f;
  }
  // Aiming cuts the dip to a third: a value of -0.12 gives -0.036 normally and -0.012 while
  // zoomed.
  landBobAmt = landBobValue * (PlayerComponent->zoomed ? 0.1f : 0.3f);
  // After a forced move the dip is still counted but not passed on, so being put down somewhere
  // does not look like a landing.
  SightsComponent->jumpAmt = now > movingTime + kMovedGrace ? landBobAmt : 0.0f;
}

}  // namespace game
