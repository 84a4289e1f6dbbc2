// The driver list chosen before OpenAL Soft's first call.
#include "platform/engine/audio/driver_choice.h"

#include <gtest/gtest.h>

namespace engine::audio {
namespace {

struct ChoiceCase {
  const char* configured;
  bool headless;
  const char* environment;
  bool soundCard;
  const char* drivers;  // "" = leave ALSOFT_DRIVERS as it is
};

TEST(DriverChoice, FollowsHeadlessThenSettingThenEnvironmentThenTheMachine) {
  const ChoiceCase cases[] = {
      {"pulse", true, "alsa", true, "null"},    // headless wins over everything
      {"pulse", false, "alsa", true, "pulse"},  // the setting wins over the environment
      {"", false, "alsa", false, ""},           // the environment is kept as it is
      {"", false, "", false, "null"},           // no sound card: opening the default would fail
      {"", false, "", true, ""},                // a sound card: the library's own order
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.configured) + "|" + (c.headless ? "headless" : "window") + "|" + c.environment + "|" +
                 (c.soundCard ? "card" : "no card"));
    const DriverChoice choice = chooseDrivers(c.configured, c.headless, c.environment, c.soundCard);
    EXPECT_EQ(choice.drivers, c.drivers);
    EXPECT_FALSE(choice.reason.empty());
  }
}

}  // namespace
}  // namespace engine::audio
