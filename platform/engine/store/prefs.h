// The process's saved-progress store, as game code reaches it: the command line installs the store it
// opened; until then (and in tests that install none) an in-memory store stands in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/store/store.h"

namespace engine {

class Prefs {
 public:
  // Installs `store` (not owned; it must outlive its use). nullptr goes back to the in-memory store.
  static void use(Store* store);
  static Store& store();

  static int32_t getInt(std::string_view key) { return store().getInt(key); }
  static float getFloat(std::string_view key) { return store().getFloat(key); }
  static std::string getText(std::string_view key) { return store().getText(key); }
  static bool setInt(std::string_view key, int32_t v) { return store().setInt(key, v); }
  static bool setFloat(std::string_view key, float v) { return store().setFloat(key, v); }
  static bool setText(std::string_view key, std::string_view v) { return store().setText(key, v); }
  // Several keys in one transaction: a payout and what it unlocks are on disk together or not at all.
  static bool setMany(std::initializer_list<StoreWrite> writes) { return store().setMany(writes); }
  static bool setMany(const std::vector<StoreWrite>& writes) { return store().setMany(writes); }

  // Replaces the stand-in with a fresh, empty in-memory store (tests).
  static void resetInMemory();
};

}  // namespace engine
