// The timed reward and the cross-promotion from outside: `quorvane play --headless --realtime` against
// a promotion service on loopback, the reward paid on the first visit to the menu, and clock
// overrides at both ends of the calendar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/loopback_server.h"
#include "tests/support/run_quorvane.h"

namespace {

using qvtest::runQuorvane;

// Plays the executable headless and reads back its report to check the promotion picture and the
// first timed reward. A loopback server stands in for the promotion service, and settings passed
// with --set choose the host and the clock. Each test starts with an empty folder holding both the
// store and the report, so the run counts as a first visit and pays 500.
struct OfferCli : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_offer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs within one test share the store and overwrite the same r.json, so read the report before
  // starting the next run.
  std::string args(const std::string& extra) const {
    return "play --headless --seed 3 --data-dir " + (dir / "data").string() + " --report " + (dir / "r.json").string() +
           " " + extra;
  }
  nlohmann::json report() const { return qvtest::readReport(dir / "r.json"); }
  // Matches a whole log line, not a part of one: "REsult: 0" does not match "REsult: 01".
  static bool logged(const nlohmann::json& r, const std::string& line) {
    for (const auto& l : r["log"])
      if (l == line) return true;
    return false;
  }
};

TEST_F(OfferCli, ARealtimeRunShowsThePromotionAndPaysTheFirstReward) {
  qvtest::LoopbackServer server;
  server.route("/p.png", {.body = qvtest::pngBytes(16, 16, 250, 120, 0), .contentType = "image/png"});
  // The answer's ImageURL points back at this server, so the picture needs a second request, made
  // only once the JSON has been read.
  server.route("/CrosPromo/Fps/Quorvane",
               {.body = R"({"ImageURL": ")" + server.url("/p.png") + R"(", "AppUrl": "https://store.example/app"})",
                .contentType = "application/json"});
  // The zone is fixed because the override is read as local time: in May it is one hour plus one
  // of summer time ahead of UTC, so 09:30 is stored as 07:30 UTC whatever the machine's own zone.
  const qvtest::Output o = runQuorvane(args("--realtime --seconds 8 --set crosspromo.host=" + server.base() +
                                            " --set clock.override=2024-05-01T09:30:00"),
                                       "env TZ=CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_EQ(o.code, 0) << o.text;
  const nlohmann::json r = report();
  // Exactly one hit each: the run neither repeats a request nor skips the picture.
  EXPECT_EQ(server.hits("/CrosPromo/Fps/Quorvane"), 1);
  EXPECT_EQ(server.hits("/p.png"), 1);
  EXPECT_TRUE(logged(r, "appCros: promotion picture 16x16 shown")) << r["log"].dump();
  EXPECT_FALSE(logged(r, "no internet"));
  // The caption comes with the picture.
  const nlohmann::json* caption = qvtest::widget(r, "Canvas/Panels/Home/PromoCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ((*caption)["text"], "MORE GAMES");
  // Splash 2 s, then the menu; the reward 2 s after the menu starts.
  EXPECT_TRUE(logged(r, "oldDate: 2024-05-01 09:30:00"));
  EXPECT_TRUE(logged(r, "Difference: 00:00:00"));
  EXPECT_TRUE(logged(r, "REsult: 0"));
  EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 500);
  EXPECT_EQ(r["prefs"]["totalRewardGet"]["value"], 1);
  EXPECT_EQ(r["prefs"]["sysString"]["value"], "-8584870582854775808") << "07:30 UTC";
  const nlohmann::json* panel = qvtest::widget(r, "Canvas/RewardPanel/Box/CloseBtn");
  ASSERT_NE(panel, nullptr);
  // Just the first day's icon may be present after one reward; Day2 must still be absent.
  EXPECT_NE(qvtest::widget(r, "Canvas/Panels/Home/Rewards/Day1/Icon"), nullptr);
  EXPECT_EQ(qvtest::widget(r, "Canvas/Panels/Home/Rewards/Day2/Icon"), nullptr);
}

TEST_F(OfferCli, WithoutAServiceTheRunSaysNoInternetAndGoesOn) {
  // A loopback port with no listener refuses the connection at once, so the failure arrives well
  // within the 8 s.
  const qvtest::Output o = runQuorvane(args("--realtime --seconds 8 --set crosspromo.host=http://127.0.0.1:" +
                                            std::to_string(qvtest::closedLoopbackPort())));
  ASSERT_EQ(o.code, 0) << o.text;
  const nlohmann::json r = report();
  EXPECT_TRUE(logged(r, "no internet"));
  EXPECT_EQ(r["scene"]["name"], "MainMenu");
  // No picture came: no empty frame captioned "MORE GAMES" on the home panel.
  const nlohmann::json* caption = qvtest::widget(r, "Canvas/Panels/Home/PromoCaption");
  // The null test comes first to guard the dereference, and the message is only built on failure,
  // when the caption is known to exist.
  EXPECT_TRUE(caption == nullptr || (*caption)["text"] == "") << caption->dump();
}

TEST_F(OfferCli, ClockOverridesAtBothEndsOfTheCalendar) {
  for (const char* clock :
       {"0001-01-01T00:00:00", "1600-02-29T12:00:00", "2300-01-01T00:00:00", "9999-12-31T23:59:59.9999999"}) {
    // The store must go between passes, or the next clock would meet the reward date and cash
    // saved under the previous one instead of a first visit.
    std::filesystem::remove_all(dir / "data");
    // Five seconds cover the 2 s splash and the 2 s wait before the reward.
    const qvtest::Output o = runQuorvane(args("--seconds 5 --set clock.override=" + std::string(clock)));
    ASSERT_EQ(o.code, 0) << clock << ": " << o.text;
    const nlohmann::json r = report();
    std::string shown = clock;
    // Index 10 is the T between date and time, which the log prints as a space; a fraction is
    // kept, so the last case expects "9999-12-31 23:59:59.9999999".
    shown[10] = ' ';
    EXPECT_TRUE(logged(r, "oldDate: " + shown)) << clock << ": " << r["log"].dump();
    EXPECT_EQ(r["prefs"]["TotalCash"]["value"], 500) << clock;
  }
}

}  // namespace
