// Shared set-up for the desktop tests: the offscreen video driver, a temporary folder, PNG reads.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <glm/glm.hpp>

#include "platform/desktop/desktop.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"

namespace qvtest {

struct Png {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline Png readPng(const std::string& path) {
  Png p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
  if (data == nullptr) return p;
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs without any display server; a developer can still pick another driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::LogSink::setEcho(false);
    engine::LogSink::clear();
    engine::Application::reset();
    dir = std::filesystem::temp_directory_path() / ("qv_desktop_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::Application::reset();
    std::filesystem::remove_all(dir);
  }
  // Runs the front end; a machine that cannot make any GL context skips the test.
  desktop::RunResult run(engine::World& world, const desktop::DesktopDef& def) {
    desktop::RunResult r = desktop::runWindowed(world, def);
    if (!r.contextMade) skipReason = "no OpenGL 3.3 context: " + r.status.message;
    return r;
  }
  std::filesystem::path dir;
  std::string skipReason;
};

// Fails the test unless the run made a context; skips it when none could be made.
#define QV_REQUIRE_WINDOW(result)                               \
  do {                                                          \
    if (!(result).contextMade) GTEST_SKIP() << skipReason;      \
    ASSERT_TRUE((result).status.ok) << (result).status.message; \
  } while (0)

}  // namespace qvtest
