// The game drawn in a real X window (Xvfb): the menu and a match frame are pictures, not blank, and the
// HUD's texts are in the run's UI tree. Skips, saying why, on a machine without xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <glm/glm.hpp>
#include <stb_image.h>

#include "tests/support/run_quorvane.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // Distinct colours (quantised to 4 bits a channel) in a band of rows.
  size_t colours(int y0, int y1) const {
    std::set<int> seen;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < width; x += 2) {
        const glm::ivec3 c = at(x, y);
        seen.insert((c.x >> 4) << 8 | (c.y >> 4) << 4 | (c.z >> 4));
      }
    return seen.size();
  }
};

Picture load(const std::filesystem::path& p) {
  Picture out;
  int n = 0;
  unsigned char* data = stbi_load(p.string().c_str(), &out.width, &out.height, &n, 3);
  if (data == nullptr) return out;
  out.rgb.assign(data, data + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
  stbi_image_free(data);
  return out;
}

struct ScreenshotXvfb : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    dir = std::filesystem::temp_directory_path() /
          ("qv_xvfb_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // A windowed run on a fresh virtual X server, with a report at the screenshot.
  nlohmann::json shoot(const std::string& args, const std::string& name) {
    const std::string env =
        "timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' env SDL_VIDEODRIVER=x11 LP_NUM_THREADS=2";
    const qvtest::Output out =
        qvtest::runQuorvane("play --data-dir " + (dir / "data").string() + " " + args + " --screenshot " +
                                (dir / (name + ".png")).string() + " --report " + (dir / (name + ".json")).string(),
                            env);
    EXPECT_EQ(out.code, 0) << out.text;
    std::ifstream in(dir / (name + ".json"));
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(ScreenshotXvfb, TheMenuIsDrawnWithItsButtons) {
  const nlohmann::json report = shoot("--at 3", "menu");
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["scene"]["name"], "MainMenu");
  const nlohmann::json* play = qvtest::widget(report, "Canvas/Panels/Home/PlayBtn/Label");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ((*play)["text"], "PLAY");
  const Picture shot = load(dir / "menu.png");
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 720);
  EXPECT_GT(shot.colours(0, 720), 12u) << "buttons, texts and panels, not one flat colour";
}

TEST_F(ScreenshotXvfb, AMatchFrameShowsTheLitLevelAndTheHud) {
  const nlohmann::json report = shoot("--mode mission --level 0 --seed 1 --at 2", "match");
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["scene"]["name"], "Gameplay");
  bool ammo = false;
  bool health = false;
  for (const auto& w : report["widgets"]) {
    const std::string text = w["text"];
    ammo = ammo || text.find("/48") != std::string::npos;
    health = health || w["path"].get<std::string>().find("Health") != std::string::npos;
  }
  EXPECT_TRUE(ammo) << "the pistol's magazine and reserve";
  EXPECT_TRUE(health) << "the health bar";
  const Picture shot = load(dir / "match.png");
  ASSERT_EQ(shot.width, 1280);
  // The sky above the walls: blue over red and green.
  const glm::ivec3 sky = shot.at(640, 250);
  EXPECT_GT(sky.z, sky.x + 20) << sky.x << " " << sky.y << " " << sky.z;
  // The textured, lit and shadowed level in the lower half: many shades, not a flat fill.
  EXPECT_GT(shot.colours(380, 700), 40u);
}

}  // namespace
