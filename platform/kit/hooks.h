// The small interfaces the game implements so the kit can call back into it without naming its classes.
//
// Each hook is a component of the game that also derives from one of the interfaces below. The game
// registers it (usually when it claims its singleton at start); the registry keeps a generation-checked
// reference, so a hook whose scene was unloaded simply stops being found. Unregistered shop, cash and camera
// hooks fall back to the first active component of the loaded scenes that implements the interface.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

// The mode controllers' reaction to the player's death (stop time, show the revive panel).
class PlayerDeathHook {
 public:
  virtual ~PlayerDeathHook() = default;
  virtual void PlayerDiedFun() = 0;
};

// The order KitPlayer's death routine calls the hooks in: mission controller first, then survival.
enum class DeathHookSlot { Mission = 0, Survival = 1 };
inline constexpr int kDeathHookSlots = 2;

// The mission controller's objective report (repeated calls are harmless on its side).
class ObjectiveHook {
 public:
  virtual ~ObjectiveHook() = default;
  virtual void LevelObjectiveisCompleted() = 0;
};

// What the weapons holder touches on the ammunition shop when it sells grenades.
class ShopHook {
 public:
  virtual ~ShopHook() = default;
  // The animated cash label's object, switched on at each cash purchase; null when the shop has none.
  virtual engine::GameObject* shopCashSpentLabel() = 0;
  // The reload-for-cash button's object, hidden by a grenade purchase; null when the shop has none.
  virtual engine::GameObject* shopReloadButton() = 0;
};

// The game's cash as the kit spends it (the weapons holder's grenade purchase).
class CashAccount {
 public:
  virtual ~CashAccount() = default;
  // Takes `amount` (> 0) and returns true when the balance covers it; false, with nothing taken, otherwise.
  virtual bool spendCash(int amount) = 0;
};

// The player camera as the kit sees it: mode flags and values it reads, and the few fields it writes.
// Names differ from the camera's own fields (thirdPersonActive, rotating, ...) so one class can hold both.
class PlayerCameraLink {
 public:
  virtual ~PlayerCameraLink() = default;
  // --- read by the kit ---
  virtual bool isThirdPersonActive() const = 0;  // third-person view on
  virtual bool isAimFirstPerson() const = 0;     // dropped to first person to aim with a flagged weapon
  virtual bool isRotating() const = 0;           // third-person free orbit held
  virtual float getZoomDistance() const = 0;     // chosen third-person distance, m
  virtual float getCurrentDistance() const = 0;  // collision pull-in (<= 0), m
  virtual float getCamSmoothSpeed() const = 0;   // position lag smoothing time, s
  virtual float getLerpSpeedAmt() const = 0;     // lag smoothing time in use, s
  virtual float getTpPressTime() const = 0;      // game time of the last camera-toggle press, s
  virtual engine::GameObject* getWeaponObj() const = 0;
  // The transform the player looks through (the camera, wherever the orbit put it); null: the kit's own view.
  virtual const engine::Transform* getViewTransform() const { return nullptr; }
  // --- written by the kit ---
  virtual void setConstantLooking(bool on) = 0;  // third person keeps the body turned with the view
  virtual void setPlayerModelObj(engine::GameObject* model) = 0;
  virtual void resetCameraAnglesAnim() = 0;             // animated camera angles back to zero
  virtual void setMovingTime(float time) = 0;           // the player was moved by force at `time`
  virtual void setViewUnderwater(bool underwater) = 0;  // the eye is under water
};

// Something the player's use key acts on (a friendly NPC that follows or stays on command). Found on the
// object the use ray hits or its parents.
class Usable {
 public:
  virtual ~Usable() = default;
  // Whether the use reticle shows and the key works now (an NPC agent: enabled, faction 1, follow-on-use set).
  virtual bool canUse() const = 0;
  // The command, once per press of the use key (the NPC agent's CommandNPC).
  virtual void useCommand() = 0;
};

namespace hooks {

// `hook` must derive from the interface; anything else is refused with an error line. Null clears the slot.
void setPlayerDeathHook(DeathHookSlot slot, engine::Component* hook);
void setObjectiveHook(engine::Component* hook);
void setShop(engine::Component* hook);
void setCashAccount(engine::Component* hook);
void setPlayerCamera(engine::Component* hook);

// The registered hook, or null (its component destroyed, its scene unloaded, or never set).
PlayerDeathHook* playerDeathHook(DeathHookSlot slot);
ObjectiveHook* objectiveHook();
// Registered one, else the first active implementer in the world's loaded scenes (searched at most once
// per frame while none exists).
ShopHook* shop();
CashAccount* cashAccount();
PlayerCameraLink* playerCamera();

// Calls every registered death hook in slot order; returns how many were called.
int notifyPlayerDied();
// Reports the objective if a hook is registered; false when none.
bool reportObjective();

// Forgets every registration (tests).
void clear();

}  // namespace hooks
}  // namespace kit
