// The player camera: a lagged first-person eye with stance, roll and landing dip, and a third-person orbit.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform_ref.h"
#include "platform/kit/collision_layers.h"
#include "platform/kit/hooks.h"

namespace engine {
class Animator;
class GameObject;
class Time;
class Transform;
class World;
}  // namespace engine

namespace kit {
class KitCameraAnims;
class KitInput;
class KitMouseLook;
class KitPlayer;
class KitPlayerModel;
class KitPlayerMotor;
class KitRecenter;
class KitSights;
class KitWeapon;
class KitWeaponHolder;
class KitWeaponSway;
}  // namespace kit

namespace game {

// On the main camera object (tag "MainCamera"). Its parent is the pivot, which carries KitMouseLook and
// KitCameraAnims; `playerObj` is the body the kit moves. Every frame (in lateUpdate, so the body and the view
// have already moved) it places the pivot and the camera. The kit reaches it through kit::PlayerCameraLink; the
// enemy agents and props read `playerObj` and `weaponObj` from the CameraControl on the main camera.
//
// Units: metres, seconds of game time, degrees. Field names are the ones the scenes and the kit use.
class CameraControl : public engine::Component, public kit::PlayerCameraLink {
  QV_COMPONENT(CameraControl)

 public:
  engine::Ref<engine::GameObject> playerObj;  // the player body; set on the scene object
  engine::Ref<engine::GameObject> weaponObj;  // the weapon object; taken from KitPlayer at start
  engine::TransformRef myTransform;           // this camera's own transform
  engine::Ref<kit::KitPlayerMotor> MotorComponent;
  engine::Ref<kit::KitSights> SightsComponent;
  engine::Ref<kit::KitMouseLook> MouseLookComponent;  // on the pivot
  engine::Ref<kit::KitRecenter> RecenterComponent;    // on the body; may be absent
  engine::Ref<kit::KitPlayer> PlayerComponent;
  engine::Ref<kit::KitInput> InputComponent;
  engine::Ref<kit::KitWeaponSway> SwayComponent;          // on the weapon object
  engine::Ref<kit::KitCameraAnims> CamAnimsComponent;     // on the pivot
  engine::Ref<engine::Animator> cameraAnimator;           // on this object
  engine::Ref<kit::KitWeaponHolder> WeaponsComponent;     // on the weapon object
  engine::Ref<kit::KitWeapon> CurrentWeaponComponent;     // the weapon in hand, refreshed every frame
  engine::Ref<engine::GameObject> PlayerModelObj;         // the third-person body model; written by KitPlayerModel
  engine::Ref<kit::KitPlayerModel> PlayerModelComponent;  // optional; set on the scene object
  bool constantLooking = false;      // third person keeps the body turned with the view; written by the kit
  glm::vec3 CameraAnglesAnim{0.0f};  // animated camera angle offsets, degrees
  float angleAnimFactor = 0.0f;      // clamp01(deltaTime) x 75, each first-person frame
  float rollReturnSpeedAmt = 4.0f;   // per second: how fast the camera's local rotation levels out
  bool landState = false;            // landing latch
  float landStartTime = 0.0f;        // s, time of the last landing
  float landTime = 0.35f;            // s, duration of the landing dip, > 0
  float landBobSpeed = 1.0f;         // per second, rate of the dip
  float landBobValue = 0.0f;         // current dip (<= 0)
  float landBobAmt = 0.0f;           // dip handed to KitSights' jumpAmt
  bool allowThirdPerson = true;
  bool allowFirstPerson = true;
  bool thirdPersonActive = false;
  glm::vec3 dampVelocity{0.0f};              // velocity state of the position smooth-damp, m/s
  float camSmoothSpeed = 0.075f;             // s, smoothing time of the position lag in its normal place
  float lerpSpeedAmt = 0.0f;                 // s, smoothing time of the lag in use
  engine::TransformRef playerTransform;      // transform of playerObj
  engine::TransformRef mainCameraTransform;  // the main camera's transform (this one)
  float movingTime = 0.0f;                   // s, last forced move of the player; no lag or dip for 0.75 s after
  glm::vec3 targetPos{1.0f};                 // where the lagged position heads this frame
  glm::vec3 tpPivotPos{0.0f};                // third-person orbit pivot
  glm::vec3 camPos{0.0f};                    // the computed eye position
  glm::vec3 tempLerpPos{1.0f};               // the lagged body position
  float strafeRollAmt = 0.0f;
  float lookRollAmt = 0.0f;
  glm::vec2 offset{0.0f};         // third person: x side, y height, m; set on the scene object
  glm::vec2 currentOffset{0.0f};  // smoothed offset; offset at start
  float minZoom = 1.45f;          // m
  float maxZoom = 10.0f;          // m, >= minZoom
  float tpPitch = 0.0f;           // degrees, positive looks up (KitMouseLook's sense)
  float tpYaw = 0.0f;             // degrees
  float verticalMin = -25.0f;     // degrees, third-person pitch limits
  float verticalMax = 85.0f;
  bool camSnappedToPivot = false;  // follow mode has put the camera on the pivot
  bool tpInitialized = false;      // the third-person set-up has run since the last first-person frame
  float tpPressTime = -10.0f;      // s, time of the last camera-toggle press (never, at start)
  bool tpToggleConsumed = true;    // the last press has already had its effect
  bool rotating = false;           // third-person free orbit and zoom, while the toggle is held
  bool idleRotating = false;       // free look around an idle player
  bool movedWhileRotating = false;
  float zoomDistance = 0.0f;       // m, chosen third-person distance (target)
  float savedZoomDistance = 0.0f;  // m, the distance before aiming
  bool zoomSaved = false;
  float sphereSizeTpCol = 0.3f;     // m, radius of the collision sphere, > 0
  float rayTestPadding = -0.5f;     // m, added to a collision hit
  float smoothZoomDistance = 0.0f;  // m, follows zoomDistance
  float hitDistance = 0.0f;         // m, last CollisionDistance (<= 0)
  float currentDistance = 0.0f;     // m, collision pull-in in use (<= 0 while pulled in)
  glm::vec3 camDirection{0.0f};     // from the pivot to the camera per metre of distance (not unit)
  glm::quat orbitRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool switchingToFirstPerson = false;  // the glide back to first person is running
  bool aimFirstPerson = false;          // dropped to first person to aim with a flagged weapon
  float fpZoomHeadHeight = 1.27f;       // m, height offset the glide back eases to
  float tpModeSwitchZoomDist = 0.65f;   // m, distance the glide back heads for
  float distanceVelocity = 0.0f;
  float headHeightVelocity = 0.0f;
  float headHeight = 0.0f;          // m, smoothed head height above the body origin
  float stanceHeightTarget = 0.0f;  // m, third-person stance offset target
  float stanceHeight = 0.0f;        // m, smoothed stance offset
  bool viewUnderwater = false;      // the eye is under water; written by the kit
  // Layers the third-person collision test hits; set on the scene object. The default leaves out layer 2
  // (ignore-raycast) and layer 11 (the player body).
  uint32_t clipMask = kit::kCameraClipMask;

  // `angle` reduced modulo 360 keeping its sign (fmod), then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // Pull-in for a camera `zoomDistance` from `origin` along `direction` (need not be unit length): a sphere of
  // radius sphereSizeTpCol cast against clipMask (triggers ignored); 0 when nothing is hit or the object hit is
  // tagged "Usable" or "NoHitMark", else hit distance - zoomDistance + rayTestPadding.
  float CollisionDistance(const glm::vec3& origin, const glm::vec3& direction) const;

  // The CameraControl on the first active object tagged "MainCamera", or null.
  static CameraControl* findOnMainCamera(const engine::World& world);

  // --- kit::PlayerCameraLink ---
  bool isThirdPersonActive() const override { return thirdPersonActive; }
  bool isAimFirstPerson() const override { return aimFirstPerson; }
  bool isRotating() const override { return rotating; }
  float getZoomDistance() const override { return zoomDistance; }
  float getCurrentDistance() const override { return currentDistance; }
  float getCamSmoothSpeed() const override { return camSmoothSpeed; }
  float getLerpSpeedAmt() const override { return lerpSpeedAmt; }
  float getTpPressTime() const override { return tpPressTime; }
  engine::GameObject* getWeaponObj() const override { return weaponObj.get(); }
  const engine::Transform* getViewTransform() const override { return &transform(); }
  void setConstantLooking(bool on) override { constantLooking = on; }
  void setPlayerModelObj(engine::GameObject* model) override { PlayerModelObj = model; }
  void resetCameraAnglesAnim() override { CameraAnglesAnim = glm::vec3(0.0f); }
  void setMovingTime(float time) override { movingTime = time; }
  void setViewUnderwater(bool underwater) override { viewUnderwater = underwater; }

 protected:
  void awake() override;
  void start() override;
  void lateUpdate() override;

 private:
  bool referencesPresent();
  void viewStep(const engine::Time& time);
  void toggleInput(const engine::Time& time);
  void aimSwitch(const engine::Time& time);
  void laggedPosition(const engine::Time& time);
  void headAndStance(const engine::Time& time);
  void eyePosition();
  void firstPerson(const engine::Time& time);
  void thirdPerson(const engine::Time& time);
  void landingDip(const engine::Time& time);

  bool missingLogged_ = false;
};

}  // namespace game
