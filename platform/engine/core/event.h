// An event that content binds to components' methods by name (a button's click, a slider's
// change, an NPC's death) and code can add listeners to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/method_table.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/status.h"

namespace engine {

class Component;

class Event {
 public:
  // Binds `method` of `target`'s class. With `passValue` the call passes the value the event is
  // invoked with (a slider's value); otherwise it passes `constant`. Fails, naming the class and
  // method, when the class has no such method or the argument kind does not fit.
  Status bind(Component& target, std::string_view method, MethodArg constant = {}, bool passValue = false);
  // A code listener; returns an id for removeListener.
  int addListener(std::function<void()> fn);
  void removeListener(int id);
  void removeAllListeners();
  size_t listenerCount() const { return bindings_.size() + listeners_.size(); }

  // Calls every binding (skipping targets that have been destroyed) then every listener, in the
  // order they were added.
  void invoke(const MethodArg& value = {});

 private:
  struct BoundCall {
    Ref<Component> target;
    const MethodEntry* entry;
    MethodArg constant;
    bool passValue;
  };
  std::vector<BoundCall> bindings_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
