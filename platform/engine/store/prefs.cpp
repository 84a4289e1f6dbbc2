// The process's saved-progress store.
#include "platform/engine/store/prefs.h"

namespace engine {
namespace {
struct PrefsState {
  std::unique_ptr<Store> fallback = Store::openInMemory();
  Store* installed = nullptr;
};
PrefsState& state() {
  static PrefsState s;
  return s;
}
}  // namespace

void Prefs::use(Store* store) { state().installed = store; }

Store& Prefs::store() {
  PrefsState& s = state();
  return s.installed != nullptr ? *s.installed : *s.fallback;
}

void Prefs::resetInMemory() {
  state().fallback = Store::openInMemory();
  state().installed = nullptr;
}

}  // namespace engine
