// The shared reset of the process-wide state: whatever a test left behind, the next one starts fresh.
#include "tests/support/process_state.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/world.h"

namespace {

// Dirties the process-wide state piece by piece, resets it and checks that each piece is back at
// its starting value. Hooked is a do-nothing component that exists only to be registered as the
// objective hook.
class Hooked : public engine::Component, public kit::ObjectiveHook {
  QV_COMPONENT(Hooked)
 public:
  void LevelObjectiveisCompleted() override {}
};
const engine::MethodTable& Hooked::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

TEST(ProcessState, ResetPutsTheLogApplicationSettingsSavedProgressAndHooksBack) {
  engine::World world({40});
  // This first reset gives a known baseline, whatever ran earlier in the process, so the
  // identifier read next is the fresh one.
  qvtest::resetProcessState();
  const std::string freshIdentifier = engine::Application::identifier();
  engine::log("left over");
  engine::Application::setIdentifier("com.example.left");
  engine::Application::openUrl("https://example.com/left");
  engine::Application::quit();
  engine::SettingsLoadResult changed = engine::Settings::parse("", "test", {"ads.fill_rate=0.25"});
  // An ASSERT, since the next statement dereferences the optional.
  ASSERT_TRUE(changed.settings.has_value()) << changed.error;
  engine::Settings::setCurrent(std::move(*changed.settings));
  // Proves the override took hold; without it the check after the reset could pass on settings
  // that never changed.
  ASSERT_FLOAT_EQ(engine::Settings::current().getFloat(engine::setting::kAdsFillRate), 0.25f);
  engine::Prefs::setInt("TotalCash", 900);
  kit::hooks::setObjectiveHook(&world.createObject("Mission").addComponent<Hooked>());
  ASSERT_NE(kit::hooks::objectiveHook(), nullptr);

  qvtest::resetProcessState();
  EXPECT_TRUE(engine::LogSink::entries().empty());
  EXPECT_EQ(engine::Application::identifier(), freshIdentifier);
  EXPECT_TRUE(engine::Application::openedUrls().empty());
  EXPECT_FALSE(engine::Application::quitRequested());
  // Compared with a default-constructed Settings instead of a literal, so a new default does not
  // break the test.
  EXPECT_FLOAT_EQ(engine::Settings::current().getFloat(engine::setting::kAdsFillRate),
                  engine::Settings{}.getFloat(engine::setting::kAdsFillRate));
  EXPECT_EQ(engine::Prefs::getInt("TotalCash"), 0);
  EXPECT_EQ(kit::hooks::objectiveHook(), nullptr);
}

}  // namespace
