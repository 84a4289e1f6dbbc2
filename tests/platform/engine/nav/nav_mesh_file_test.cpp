// Saving and loading a baked mesh: the same answers after a round trip, and clear errors for bad files.
#include "platform/engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

namespace fs = std::filesystem;
using engine::nav::NavMesh;

class NavMeshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_nav_file_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    engine::nav::BakeDef def;
    def.agentRadius = 0.5f;  // not the default, so the round trip shows it is kept
    auto r = NavMesh::bake(navtest::level(), def);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use mesh without
    // checking it for null.
    ASSERT_TRUE(r) << r.error;
    mesh = std::move(r.mesh);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The stream is a temporary, closed at the end of its statement, so the bytes are on file before
  // a test loads the returned path. Binary mode keeps them unchanged on every platform.
  fs::path write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  fs::path dir;
  std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavMeshFileTest, LoadedMeshAnswersLikeTheBakedOne) {
  std::string error;
  const fs::path path = dir / "level.qvnav";
  ASSERT_TRUE(mesh->save(path, error)) << error;
  const auto loaded = NavMesh::load(path);
  ASSERT_TRUE(loaded) << loaded.error;

  EXPECT_EQ(loaded.mesh->polygonCount(), mesh->polygonCount());
  EXPECT_EQ(loaded.mesh->dataSize(), mesh->dataSize());
  EXPECT_FLOAT_EQ(loaded.mesh->bakeDef().agentRadius, 0.5f);
  // The cell size was left at its default, so the round trip covers a changed setting and an
  // untouched one.
  EXPECT_FLOAT_EQ(loaded.mesh->bakeDef().cellSize, 0.3f);

  // Open floor, the middle of the box, just beside it, the separate island, a point far off the
  // level and one 3 m above the floor: hits and misses must both agree.
  const glm::vec3 probes[] = {{-8, 0, 5}, {0, 0, 0}, {1.3f, 0, 0}, {40, 0, 0}, {100, 0, 0}, {-8, 3, 5}};
  for (const glm::vec3& p : probes) {
    EXPECT_EQ(loaded.mesh->isOnMesh(p), mesh->isOnMesh(p));
    const auto a = mesh->nearestPoint(p);
    const auto b = loaded.mesh->nearestPoint(p);
    EXPECT_EQ(a.found, b.found);
    // Exact equality is meant, also for points that were not found: both meshes answer from the
    // same data, so no rounding difference is allowed.
    EXPECT_EQ(a.position, b.position);
  }
  const auto a = mesh->findPath({-6, 0, 0}, {6, 0, 0});
  const auto b = loaded.mesh->findPath({-6, 0, 0}, {6, 0, 0});
  EXPECT_EQ(b.status, engine::nav::PathStatus::Complete);
  EXPECT_EQ(a.corners, b.corners);
}

TEST_F(NavMeshFileTest, BadFilesAreRejectedWithTheReason) {
  const std::vector<uint8_t> good = mesh->toBytes();
  // The edits below need this much: one drops the last 100 bytes. It also puts the middle byte
  // beyond the 40-byte header, so the flip falls in the mesh data.
  ASSERT_GT(good.size(), 100u);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    Edit edit;
    const char* expected;
  };
  // Each edit breaks one thing, and the expected text shows which check caught it. The flip uses
  // exclusive-or, which alters the byte whatever its value was.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "truncated"},
      {"header_cut", [](auto& b) { b.erase(b.begin() + 20, b.end()); }, "truncated"},
      {"data_cut", [](auto& b) { b.erase(b.end() - 100, b.end()); }, "truncated"},
      {"bad_magic", [](auto& b) { b[0] = 'X'; }, "bad magic number"},
      {"future_version", [](auto& b) { b[4] = 9; }, "unsupported version 9"},
      {"trailing", [](auto& b) { b.push_back(0); }, "after the mesh data"},
      {"flipped_byte", [](auto& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.edit(bytes);
    const fs::path path = write(std::string(c.name) + ".qvnav", bytes);
    const auto r = NavMesh::load(path);
    EXPECT_FALSE(r) << c.name;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    // The path must appear in every message, not just the reason.
    EXPECT_NE(r.error.find(path.string()), std::string::npos) << c.name << ": " << r.error;
  }
  const auto missing = NavMesh::load(dir / "missing.qvnav");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
}

TEST_F(NavMeshFileTest, TileWhoseCountsDisagreeWithItsSizeIsRejected) {
  // A tile that passes the checksum (recomputed here) but whose header claims more polygons than it holds:
  // Detour would read past the buffer, so the loader must refuse it.
  std::vector<uint8_t> bytes = mesh->toBytes();
  constexpr size_t kHeader = 40;
  // Six fields of four bytes come first, so the count lies 24 bytes into the tile, at byte 64 of
  // the whole buffer.
  constexpr size_t kPolyCountOffset = 4 * 6;  // magic, version, x, y, layer, userId
  int32_t polys;
  // Copied with memcpy because a byte buffer can't properly be read through an int pointer.
  std::memcpy(&polys, bytes.data() + kHeader + kPolyCountOffset, 4);
  polys += 50;
  std::memcpy(bytes.data() + kHeader + kPolyCountOffset, &polys, 4);
  // A 32-bit FNV-1a hash over everything after the header. It has to run after the count is
  // changed and match the loader's own sum, or the file would be refused for its checksum and the
  // count check never reached.
  uint32_t h = 2166136261u;
  for (size_t i = kHeader; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 16777619u;
  // Stored in the header's last four bytes, lowest first: 0x11223344 becomes 44 33 22 11 at bytes
  // 36 to 39.
  for (int i = 0; i < 4; ++i) bytes[36 + i] = static_cast<uint8_t>(h >> (8 * i));
  const auto r = NavMesh::fromBytes(bytes, "crafted");
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("counts describe"), std::string::npos) << r.error;
}

}  // namespace
