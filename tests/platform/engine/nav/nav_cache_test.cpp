// Bakes kept in the file cache: a second bake of the same input reads the same mesh back; any change to the
// input or the settings bakes anew; a damaged entry or an unwritable folder costs only a bake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine/base/file_cache.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"
#include "platform/engine/nav/nav_mesh.h"
#include "platform/engine/nav/nav_mesh_source.h"
#include "platform/engine/nav/navigation_system.h"
#include "tests/platform/engine/nav/nav_test_level.h"

namespace {

namespace fs = std::filesystem;
using engine::FileCache;
using engine::nav::BakeDef;
using engine::nav::MeshOrigin;
using engine::nav::NavGeometry;
using engine::nav::NavMesh;

// Each test works in a temp folder of its own, named from the process id and the test name, so
// test processes running at the same time never share entries. The cache points at a subfolder,
// which leaves room beside it for other files.
class NavCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qv_nav_cache_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An entry left by an earlier run with the same process id would turn the expected Baked into
    // Cache, so the folder is emptied before the test as well as after it.
    fs::remove_all(dir);
    cache.setFolder(dir / "cache");
    def.agentRadius = 0.5f;    // kept in the mesh file
    def.regionMinSize = 4.0f;  // not kept in the mesh file: the cached mesh must still report it
  }
  void TearDown() override { fs::remove_all(dir); }

  // Builds the path from the same key and the same "nav" group that bakeCached stores under; the
  // first test checks that a file really appears there. A change to either name or key must keep
  // the two in step.
  fs::path entry(const NavGeometry& g, const BakeDef& d) const {
    return cache.entryPath("nav", engine::nav::bakeKey(g, d));
  }

  fs::path dir;
  FileCache cache;
  BakeDef def;
};

// The same answers as a fresh bake: same tile bytes, same paths.
void expectSameMesh(const NavMesh& a, const NavMesh& b) {
  EXPECT_EQ(a.toBytes(), b.toBytes());
  const auto pa = a.findPath({-8, 0, 5}, {8, 0, -5});
  const auto pb = b.findPath({-8, 0, 5}, {8, 0, -5});
  EXPECT_EQ(pa.status, pb.status);
  // A fatal check, because the loop below indexes both lists by the length of the first. It leaves
  // only this helper; the calling test goes on.
  ASSERT_EQ(pa.corners.size(), pb.corners.size());
  for (size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

TEST_F(NavCacheTest, SecondBakeOfTheSameInputIsReadBack) {
  const auto first = NavMesh::bakeCached(navtest::level(), def, cache);
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(first.origin, MeshOrigin::Baked);
  EXPECT_TRUE(fs::is_regular_file(entry(navtest::level(), def)));

  // The level is built anew for this call, so a hit depends on the values of the input and not on
  // the object passed in.
  const auto second = NavMesh::bakeCached(navtest::level(), def, cache);
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(second.origin, MeshOrigin::Cache);
  expectSameMesh(*first.mesh, *second.mesh);
  EXPECT_FLOAT_EQ(second.mesh->bakeDef().agentRadius, 0.5f);
  EXPECT_FLOAT_EQ(second.mesh->bakeDef().regionMinSize, 4.0f);
  // Compares with a bake that never touches the cache, so a mistake common to both cached calls
  // would still show.
  expectSameMesh(*second.mesh, *NavMesh::bake(navtest::level(), def).mesh);
}

// The unchanged input is cached first. If the key left out one of the changed values, that case
// would find the existing entry and report Cache instead of Baked.
TEST_F(NavCacheTest, AnyChangeToTheInputBakesAnew) {
  ASSERT_TRUE(NavMesh::bakeCached(navtest::level(), def, cache));
  const struct {
    const char* what;
    std::function<void(NavGeometry&, BakeDef&)> change;
  } cases[] = {
      {"an obstacle moved 1 cm", [](NavGeometry& g, BakeDef&) { g.obstacles[0].center.x += 0.01f; }},
      {"an obstacle turned", [](NavGeometry& g, BakeDef&) { g.obstacles[0].rotation = glm::quat(0.99f, 0, 0.14f, 0); }},
      {"a vertex moved", [](NavGeometry& g, BakeDef&) { g.vertices[0].y += 0.01f; }},
      {"a triangle more",
       [](NavGeometry& g, BakeDef&) {
         g.addGround({60, 0, 0}, 4, 4);
       }},
      {"the agent radius", [](NavGeometry&, BakeDef& d) { d.agentRadius = 0.45f; }},
      {"a setting the mesh file does not keep", [](NavGeometry&, BakeDef& d) { d.detailSampleMaxError = 2.0f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from fresh copies; otherwise the changes would add up and a value missing
    // from the key could hide behind an earlier change.
    NavGeometry g = navtest::level();
    BakeDef d = def;
    c.change(g, d);
    EXPECT_NE(engine::nav::bakeKey(g, d), engine::nav::bakeKey(navtest::level(), def));
    const auto r = NavMesh::bakeCached(g, d, cache);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.origin, MeshOrigin::Baked);
    // A repeat of the changed input must hit, which shows that the new bake was also stored.
    EXPECT_EQ(NavMesh::bakeCached(g, d, cache).origin, MeshOrigin::Cache);
  }
  // The first entry survives the six changed bakes: entries for different keys lie side by side
  // and don't replace each other.
  EXPECT_EQ(NavMesh::bakeCached(navtest::level(), def, cache).origin, MeshOrigin::Cache);
}

// The cases share one path and rely on order: each bake must put a whole entry back before the
// next case damages it. The reference mesh is held in memory, so damage to the file can't reach
// it.
TEST_F(NavCacheTest, DamagedEntryIsBakedAgainAndReplaced) {
  const auto fresh = NavMesh::bakeCached(navtest::level(), def, cache);
  ASSERT_TRUE(fresh);
  const fs::path path = entry(navtest::level(), def);
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"cut short", [&] { fs::resize_file(path, fs::file_size(path) / 2); }},
      {"a byte flipped inside the tile",
       [&] {
         // Opening for both reading and writing keeps the existing content; writing alone would
         // empty the file. The byte at 200 must not already be 0x5a, or nothing would be damaged
         // and the bake would report Cache.
         std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(200);
         f.put('\x5a');
       }},
      // Whole for the cache, but not a mesh: the mesh file's own checks catch it.
      {"a foreign payload",
       [&] {
         cache.write("nav", engine::nav::bakeKey(navtest::level(), def), std::vector<uint8_t>{1, 2, 3, 4});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const auto r = NavMesh::bakeCached(navtest::level(), def, cache);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.origin, MeshOrigin::Baked);
    expectSameMesh(*r.mesh, *fresh.mesh);
    // A hit here means the damaged file was overwritten with a good one.
    EXPECT_EQ(NavMesh::bakeCached(navtest::level(), def, cache).origin, MeshOrigin::Cache);
  }
}

TEST_F(NavCacheTest, UnwritableOrAbsentCacheOnlyBakes) {
  fs::create_directories(dir);
  // A regular file stands where a parent folder is needed, so creating the cache folder below it
  // fails whatever rights the user has.
  std::ofstream(dir / "file") << "not a folder";
  for (const FileCache& c : {FileCache(), FileCache(dir / "file" / "cache")}) {
    // The second round would report Cache if the first had managed to store anything.
    for (int i = 0; i < 2; ++i) {
      const auto r = NavMesh::bakeCached(navtest::level(), def, c);
      ASSERT_TRUE(r) << r.error;
      EXPECT_EQ(r.origin, MeshOrigin::Baked);
    }
  }
  // A bake that fails is not cached either.
  EXPECT_FALSE(NavMesh::bakeCached(NavGeometry{}, def, cache));
  // Nothing else in this test stores through the fixture's cache, so this folder could only come
  // from the failed bake.
  EXPECT_FALSE(fs::exists(dir / "cache" / "nav"));
}

TEST_F(NavCacheTest, SceneBuiltAgainReadsItsMeshFromTheSystemsCache) {
  engine::LogSink::setEcho(false);
  // The log is shared by the whole process; errors from earlier tests would otherwise fail the
  // loop at the end.
  engine::LogSink::clear();
  engine::World world{engine::WorldDef{40}};
  engine::NavigationDef navDef;
  // The system gets a bare pointer. The cache is a fixture member and so outlives the local world.
  navDef.cache = &cache;
  auto& nav = world.addSystem<engine::NavigationSystem>(navDef);
  world.scenes().registerScene(0, {"level", [](engine::Scene& s) {
                                     s.createObject("Level").addComponent<engine::NavMeshSource>().geometry =
                                         navtest::level();
                                   }});
  ASSERT_TRUE(world.scenes().loadNow(0));
  ASSERT_NE(nav.mesh(), nullptr);
  const std::vector<uint8_t> first = nav.mesh()->toBytes();
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir / "cache" / "nav")) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  // The file's name is its key in hexadecimal: a stem of "ff" would give 255. Taking it from disk
  // avoids rebuilding the exact input the system baked from.
  const uint64_t key = std::stoull(entries[0].stem().string(), nullptr, 16);

  // Put a different, valid mesh under the level's key: a reload that reads the cache installs it.
  NavGeometry other = navtest::level();
  other.obstacles[0].center.z += 3.0f;
  const std::vector<uint8_t> otherBytes = NavMesh::bake(other).mesh->toBytes();
  // If the two meshes were equal, the last comparison would pass even when the reload had baked
  // again.
  ASSERT_NE(otherBytes, first);
  ASSERT_TRUE(cache.write("nav", key, otherBytes));
  ASSERT_TRUE(world.scenes().loadNow(0));
  ASSERT_NE(nav.mesh(), nullptr);
  // The scene still describes the unmoved obstacle, so a new bake would give the first bytes;
  // these can only come from the cache.
  EXPECT_EQ(nav.mesh()->toBytes(), otherBytes);
  for (const auto& e : engine::LogSink::entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

}  // namespace
