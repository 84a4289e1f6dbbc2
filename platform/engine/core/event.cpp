// Events bound to methods by name.
#include "platform/engine/core/event.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/world.h"

namespace engine {
namespace {
// Ties an event to component methods by name and to plain code listeners, and calls both when the
// event is invoked. bind looks the name up once and keeps the table entry, so invoke needs no
// search. The kind check applies to constants only and is made at bind time, so a mismatch shows
// up as a failed Status instead of during a call.
bool fits(ArgKind kind, const MethodArg& arg) {
  switch (kind) {
    case ArgKind::None:
      return true;  // a constant given to a no-argument method is ignored
    case ArgKind::Int:
      return std::holds_alternative<int>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Float:
      // An int constant is accepted for a float method, so 3 will do for 3.0; a float for an int
      // method is refused.
      return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg) ||
             std::holds_alternative<std::monostate>(arg);
    case ArgKind::Bool:
      return std::holds_alternative<bool>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Text:
      return std::holds_alternative<std::string>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Object:
      return std::holds_alternative<Ref<GameObject>>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Routine:
      return false;
  }
  return false;
}
}  // namespace

Status Event::bind(Component& target, std::string_view method, MethodArg constant, bool passValue) {
  const MethodEntry* entry = target.methods().find(method);
  const std::string where = std::string(target.typeName()) + "." + std::string(method);
  if (entry == nullptr) return Status::failure("cannot bind " + where + ": no such method");
  if (entry->arg == ArgKind::Routine) return Status::failure("cannot bind " + where + ": it is a routine");
  // With passValue the constant is not used and the real value is known only at invoke, so there
  // is nothing to check yet.
  if (!passValue && !fits(entry->arg, constant))
    return Status::failure("cannot bind " + where + ": it takes " + std::string(argKindName(entry->arg)));
  // The target is held through a Ref, so invoke can see that it has been destroyed. The entry is a
  // plain pointer, so the method table must outlive the event.
  bindings_.push_back({Ref<Component>(target), entry, std::move(constant), passValue});
  return Status::success();
}

int Event::addListener(std::function<void()> fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  // Ids count up and are not handed out again, even after removeAllListeners, so an old id cannot
  // remove a newer listener.
  return nextId_++;
}

void Event::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Bindings made by name stay in place.
void Event::removeAllListeners() { listeners_.clear(); }

void Event::invoke(const MethodArg& value) {
  // Copies, so a call that adds or removes listeners does not disturb this round.
  const auto bindings = bindings_;
  // A listener removed during the round is still called in it, and one added waits for the next
  // invoke.
  const auto listeners = listeners_;
  for (const BoundCall& b : bindings) {
    Component* c = b.target.get();
    if (c == nullptr) continue;
    guarded(*c, b.entry->name.c_str(), [&] { b.entry->call(*c, b.passValue ? value : b.constant); });
  }
  for (const auto& l : listeners) {
    // Caught per listener, so one that throws does not keep the later ones from running.
    try {
      l.second();
    } catch (const std::exception& e) {
      logError(std::string("event listener: ") + e.what());
    } catch (...) {
      logError("event listener: unknown exception");
    }
  }
}

}  // namespace engine
