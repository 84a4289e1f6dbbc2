// A component that writes each callback it gets into a shared trace, for lifecycle tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/core/world.h"

namespace qvtest {

using Trace = std::vector<std::string>;

// Writes engine callbacks as "label.callback" strings into a trace the test owns, so the order
// across several objects can be compared in one list. The onAwake, onStart and onUpdate hooks let
// a test run its own code inside those callbacks, and the method table makes Tick and Set callable
// by name.
class Probe : public engine::Component {
  QV_COMPONENT(Probe)
 public:
  Probe(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onAwake;
  int ticks = 0;
  void Tick() {
    ++ticks;
    trace_->push_back(label_ + ".Tick");
  }
  void Set(int v) { trace_->push_back(label_ + ".Set" + std::to_string(v)); }

 protected:
  void awake() override {
    add("awake");
    // The entry is written before the hook runs, so whatever the hook causes comes later in the
    // trace.
    if (onAwake) onAwake(*this);
  }
  void onEnable() override { add("onEnable"); }
  void start() override {
    add("start");
    if (onStart) onStart(*this);
  }
  void update() override {
    add("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { add("lateUpdate"); }
  void onDisable() override { add("onDisable"); }
  void onDestroy() override { add("onDestroy"); }

 private:
  void add(const char* what) { trace_->push_back(label_ + "." + what); }
  // Not owned: the trace must outlive the probe, so tests declare it before the World.
  Trace* trace_;
  std::string label_;
};

inline const engine::MethodTable& Probe::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Tick", &Probe::Tick).method("Set", &Probe::Set);
  return t;
}

// Keeps only the entries of one label, or drops per-frame noise.
inline Trace without(const Trace& t, const std::vector<std::string>& drop) {
  Trace out;
  for (const auto& s : t) {
    bool keep = true;
    // Matches a substring anywhere, case included: dropping "update" removes "A.update" but keeps
    // "A.lateUpdate".
    for (const auto& d : drop) keep = keep && s.find(d) == std::string::npos;
    if (keep) out.push_back(s);
  }
  return out;
}

}  // namespace qvtest
