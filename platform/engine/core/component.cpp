// Component base: lifecycle flags, named calls and routines.
#include "platform/engine/core/component.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace engine {

// Hands out class ids and carries out a component's enable changes, calls by name and routine
// starts. A name is looked up in the class's method table first; the work then goes to the world's
// scheduler, to its routine runner or straight to the method. The world is reached through owner_,
// so apart from setEnabled these calls need a component that is already attached to an object. Ids
// start at 1, which leaves 0 for a component that addComponent has not given one.
uint32_t detail::nextComponentTypeId() {
  static uint32_t next = 0;
  return ++next;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

const MethodTable& Component::staticMethods() {
  static const MethodTable table;
  return table;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // owner_ is still null while a constructor runs, so a component can switch itself off there and
  // only the flag is stored.
  if (owner_ != nullptr) world().structureChanged();
  // Before awake the flag alone is enough, and after onDestroy no further callback may run.
  if (!awoken_ || dead_) return;
  // enableCalled_ keeps onEnable and onDisable in pairs. Enabling a component on an inactive
  // object runs nothing here, and disabling it calls onDisable only if an onEnable is still open.
  if (enabled && owner_->activeInHierarchy() && !enableCalled_) {
    world().enableComponent(*this);
  } else if (!enabled && enableCalled_) {
    world().disableComponent(*this);
  }
}

bool Component::noteCallbackError(const char* callback) const {
  // The list is mutable so that const callbacks can report too. It is kept per component, so two
  // components of one class each report once.
  for (const std::string& c : reportedCallbacks_)
    if (c == callback) return false;
  reportedCallbacks_.emplace_back(callback);
  return true;
}

bool Component::requireRefs(const char* callback, std::initializer_list<RefCheck> refs) const {
  std::string missing;
  // Names are joined in the order given: with play and Health both unset, the text reads "missing
  // play, Health; skipped".
  for (const RefCheck& r : refs)
    if (!r.present) missing += (missing.empty() ? "" : ", ") + std::string(r.name);
  if (missing.empty()) return true;
  reportCallbackError(*this, callback, "missing " + missing + "; skipped");
  return false;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && owner_->activeInHierarchy() && !owner_->destroyPending();
}

bool Component::invoke(std::string_view name, float delaySeconds) {
  const MethodEntry* e = methods().find(name);
  if (e == nullptr || e->arg != ArgKind::None) {
    logError("invoke: " + std::string(typeName()) + " has no method '" + std::string(name) +
             "' that takes no argument");
    return false;
  }
  // A component on its way out takes no new calls; this refusal returns false without an error
  // line.
  if (dead_ || destroyPending_) return false;
  // The due time is absolute game time: a delay of 2 asked for at 12.5 is due at 14.5. The final
  // 0.0 means no repeat, a value invokeRepeating refuses, so the two kinds of call stay distinct.
  world().scheduler().schedule(*this, *e, world().time().timeAsDouble() + delaySeconds, 0.0);
  return true;
}

bool Component::invokeRepeating(std::string_view name, float firstDelaySeconds, float repeatSeconds) {
  const MethodEntry* e = methods().find(name);
  if (e == nullptr || e->arg != ArgKind::None) {
    logError("invokeRepeating: " + std::string(typeName()) + " has no method '" + std::string(name) +
             "' that takes no argument");
    return false;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative times.
  if (!(repeatSeconds > 0.0f)) {
    logError("invokeRepeating: '" + std::string(name) + "' needs a repeat time above 0");
    return false;
  }
  if (dead_ || destroyPending_) return false;
  world().scheduler().schedule(*this, *e, world().time().timeAsDouble() + firstDelaySeconds, repeatSeconds);
  return true;
}

void Component::cancelInvoke(std::string_view name) { world().scheduler().cancel(*this, name); }
void Component::cancelInvoke() { world().scheduler().cancelAll(*this); }
bool Component::isInvoking(std::string_view name) const { return world().scheduler().pending(*this, name); }
bool Component::isInvoking() const { return world().scheduler().pending(*this); }

bool Component::callMethod(std::string_view name, const MethodArg& arg) {
  const MethodEntry* e = methods().find(name);
  if (e == nullptr) {
    logError("call: " + std::string(typeName()) + " has no method '" + std::string(name) + "'");
    return false;
  }
  // A routine method is started rather than called: arg is not used, and the result tells whether
  // the start succeeded.
  if (e->arg == ArgKind::Routine) return startRoutine(name).valid();
  e->call(*this, arg);
  return true;
}

RoutineHandle Component::startRoutine(Routine routine, std::string_view name) {
  // A routine needs an active owner, since deactivating an object stops its routines. The
  // component's own enabled flag is not looked at.
  if (!owner_->activeInHierarchy() || dead_) {
    logError("startRoutine: '" + std::string(name) + "' could not start because '" + owner_->name + "' is inactive");
    return {};
  }
  return world().routines().start(*this, std::move(routine), name);
}

RoutineHandle Component::startRoutine(std::string_view name) {
  const MethodEntry* e = methods().find(name);
  if (e == nullptr || e->arg != ArgKind::Routine) {
    logError("startRoutine: " + std::string(typeName()) + " has no routine '" + std::string(name) + "'");
    return {};
  }
  // The routine object is made first, and the other overload then decides whether it may start.
  return startRoutine(e->routine(*this), name);
}

void Component::stopRoutine(std::string_view name) { world().routines().stopByName(*this, name); }

void Component::stopRoutine(const RoutineHandle& handle) {
  // An empty handle, such as a refused start returns, is ignored.
  if (handle.valid()) world().routines().stop(handle.index(), handle.generation());
}

void Component::stopAllRoutines() { world().routines().stopAll(*this); }

}  // namespace engine
