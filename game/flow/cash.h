// The player's cash ("TotalCash"): additions that stop at the 32-bit limits instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

// balance + amount, held to [INT32_MIN, INT32_MAX]: a balance near the top that gains a reward stays
// at the largest value instead of turning negative.
constexpr int32_t saturatingAdd(int32_t balance, int32_t amount) {
  const int64_t sum = static_cast<int64_t>(balance) + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// "TotalCash" := saturatingAdd("TotalCash", amount), written at once. Returns the new balance.
int32_t addCash(int32_t amount);

}  // namespace game
