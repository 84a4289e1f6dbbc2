// The timed reward ladder.
#include "game/monetisation/time_reward.h"

#include <charconv>

#include "game/monetisation/sys_string.h"
#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/store/prefs.h"

namespace game {
namespace {

using engine::Prefs;

std::string dayText(double days) {
  char buf[32];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, days);
  return ec == std::errc() ? std::string(buf, ptr) : std::to_string(days);
}

}  // namespace

const engine::MethodTable& TimeRewardTest::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("claimRewardFunc", &TimeRewardTest::claimRewardFunc)
                                           .method("rewardPanelFunc", &TimeRewardTest::rewardPanelFunc)
                                           .method("closeReward", &TimeRewardTest::closeReward);
  return t;
}

void TimeRewardTest::start() {
  if (Prefs::getInt(keys::kOneTimeTime) == 0) {
    Prefs::setText(keys::kSysString, sysstring::encodeLocalMoment(engine::Application::localNow()));
    Prefs::setInt(keys::kOneTimeTime, 1);
  }
  currentTime = engine::Application::localNow();
  std::string error;
  const std::optional<engine::LocalTime> stamp = sysstring::decodeToLocal(Prefs::getText(keys::kSysString), &error);
  if (!stamp) {
    // Nothing is scheduled for this start. A stamp that can never be read would hold the ladder for
    // good, so the wait starts again from now; rewards already collected are kept.
    engine::logError("TimeRewardTest: \"sysString\" " + error + "; no reward this start, the wait starts again now");
    Prefs::setText(keys::kSysString, sysstring::encodeLocalMoment(currentTime));
    return;
  }
  const engine::Ticks span = currentTime - *stamp;
  const double days = static_cast<double>(span.count()) / static_cast<double>(engine::kTicksPerDay);
  engine::log("oldDate: " + engine::formatDateTime(*stamp));
  engine::log("Difference: " + engine::formatSpan(span));
  engine::log("REsult: " + dayText(days));
  daysSinceStamp = days;
  invoke("claimRewardFunc", 2.0f);
  invoke("rewardPanelFunc", 2.0f);
}

void TimeRewardTest::claimRewardFunc() {
  const int r = Prefs::getInt(keys::kTotalRewardGet);
  if (r < 0 || r >= kSteps || claimed_) return;
  // A clock set back gives a negative count: nothing until the wait has passed again.
  if (daysSinceStamp < static_cast<double>(r)) return;
  claimed_ = true;
  // The step, its moment and its cash in one transaction: a crash never keeps the step without the cash.
  Prefs::setMany({{keys::kTotalRewardGet, r + 1},
                  {keys::kSysString, sysstring::encodeLocalMoment(engine::Application::localNow())},
                  {keys::kTotalCash, saturatingAdd(cashBalance(), kLadder[static_cast<size_t>(r)])}});
  rewardPanel->setActive(true);
}

void TimeRewardTest::rewardPanelFunc() {
  for (int i = 0; i < Prefs::getInt(keys::kTotalRewardGet); ++i) {
    if (static_cast<size_t>(i) >= rewardIcon.size()) break;
    if (engine::GameObject* icon = rewardIcon[static_cast<size_t>(i)].get()) icon->setActive(true);
  }
}

void TimeRewardTest::closeReward() { rewardPanel->setActive(false); }

}  // namespace game
