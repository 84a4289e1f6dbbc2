// The player's cash ("TotalCash"): additions that stop at the 32-bit limits instead of wrapping, a tampered
// negative balance that counts and shows as 0, and a mission's payout written with its unlock at once.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace game {

// balance + amount, held to [INT32_MIN, INT32_MAX]: a balance near the top that gains a reward stays
// at the largest value instead of turning negative.
constexpr int32_t saturatingAdd(int32_t balance, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// a × b, held to [INT32_MIN, INT32_MAX] (a payout per kill of a huge kill count stays the largest value).
constexpr int32_t saturatingMultiply(int32_t a, int32_t b) {
  const int64_t product = static_cast<int64_t>(a) * b;
  if (product > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (product < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(product);
}

// The stored "TotalCash", or 0 when it is negative (only a tampered store holds that; the stored value is
// left as it is until the cash changes).
int32_t cashBalance();
// cashBalance() as the cash texts show it.
std::string cashText();

// "TotalCash" := saturatingAdd(cashBalance(), amount), written at once. Returns the new balance.
int32_t addCash(int32_t amount);

// A completed mission's reward: `amount` added and, when `level` is at least "LevelUnlocked", mission
// `level` + 1 unlocked, in one transaction so that a crash never keeps one without the other. Returns the
// new balance.
int32_t payMissionCompletion(int level, int32_t amount);

}  // namespace game
