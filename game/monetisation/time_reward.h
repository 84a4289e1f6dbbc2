// TimeRewardTest: a ladder of seven free cash rewards spaced by the device clock. Each start of the
// component works out the days since the stored reference moment ("sysString"), then, 2 seconds later,
// pays the next reward if its wait is over and lights one icon per reward collected so far.
//
// Reward k (from 0) needs k days since the previous collection: 500, 600, 700, 800, 900, 1000, 1500.
// State lives only in "totalRewardGet", "oneTimeTime" and "sysString"; cash goes to "TotalCash".
#pragma once

#include <array>
#include <vector>

#include "platform/engine/base/date_time.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"

namespace game {

class TimeRewardTest : public engine::Component {
  QV_COMPONENT(TimeRewardTest)
 public:
  static constexpr int kSteps = 7;
  static constexpr std::array<int, kSteps> kLadder{500, 600, 700, 800, 900, 1000, 1500};

  // --- set in the scene ---
  engine::Ref<engine::GameObject> rewardPanel;              // shown when a reward is paid
  std::vector<engine::Ref<engine::GameObject>> rewardIcon;  // 7 icons; icon i lit once reward i is collected

  // --- state ---
  engine::LocalTime currentTime{};  // the local clock when the component started
  double daysSinceStamp = 0.0;      // days, with fraction, from the stored moment to currentTime

  // Pays the next reward when its wait is over; scheduled by name 2 s after the start.
  void claimRewardFunc();
  // Shows rewardIcon[i] for every i below "totalRewardGet"; scheduled by name.
  void rewardPanelFunc();
  // Bound to the reward panel's close button.
  void closeReward();

 protected:
  void start() override;

 private:
  bool claimed_ = false;  // one grant per start, however often the claim is called
};

}  // namespace game
