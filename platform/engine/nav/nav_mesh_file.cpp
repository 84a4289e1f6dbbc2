// The baked-mesh file: "QVNM", version, the bake settings, tile size, FNV-1a checksum, then the Detour tile.
#include "platform/engine/nav/nav_mesh_file.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstring>

namespace engine::nav {
namespace {

// Packs a baked Detour tile and its bake settings into one little-endian byte block, and unpacks
// it again. Writing puts a 40-byte header in front of the tile, ending with the tile's size and
// hash. Reading walks the same offsets and stops at the first check that fails, from the magic
// number through the sizes and the hash to the tile's own counts. The result is filled in only
// after the last check, so a failed read leaves it untouched. Writer and reader share no offset
// table, so a header change must be made in both and in the size constant.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putF32(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  // Copies the bit pattern, where a cast would convert the value: 1.0f becomes 0x3F800000 and is
  // stored as 00 00 80 3F.
  std::memcpy(&v, &f, 4);
  putU32(out, v);
}
uint32_t getU32(const uint8_t* p) {
  // Each byte is widened before its shift; left as a promoted int, a top byte of 0x80 or more
  // would run into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
float getF32(const uint8_t* p) {
  const uint32_t v = getU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Detour trusts the counts in a tile's header when it lays the tile out; check they describe exactly this size.
bool tileLayoutFits(std::span<const uint8_t> tile, std::string& error) {
  if (tile.size() < sizeof(dtMeshHeader)) {
    error = "the tile is shorter than its header";
    return false;
  }
  dtMeshHeader h;
  // Copied out because the tile may start at an address that is not aligned for dtMeshHeader.
  std::memcpy(&h, tile.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    error = "the tile is not a Detour tile of version " + std::to_string(DT_NAVMESH_VERSION);
    return false;
  }
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts) {
    // A negative count would turn into a huge size once multiplied by a sizeof. The upper bound
    // keeps each section's size within the int that dtAlign4 works in: 16777216 vertices take
    // 201326592 bytes.
    if (c < 0 || c > (1 << 24)) {
      error = "the tile's counts are out of range";
      return false;
    }
  }
  // One term per section of the tile, each rounded up to four bytes on its own. Ten vertices, for
  // example, add 10 * 12 = 120 bytes.
  const size_t expected =
      static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader))) + dtAlign4(sizeof(float) * 3 * h.vertCount) +
      dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount) +
      dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) + dtAlign4(sizeof(float) * 3 * h.detailVertCount) +
      dtAlign4(4 * h.detailTriCount) + dtAlign4(sizeof(dtBVNode) * h.bvNodeCount) +
      dtAlign4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
  if (expected != tile.size()) {
    error =
        "the tile's counts describe " + std::to_string(expected) + " bytes but it holds " + std::to_string(tile.size());
    return false;
  }
  return true;
}

}  // namespace

uint32_t fnv1a(std::span<const uint8_t> bytes) {
  // An empty span returns this start value unchanged. The multiplication below wraps modulo 2^32,
  // which the hash relies on.
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

std::vector<uint8_t> writeNavFile(const BakeDef& def, std::span<const uint8_t> tile) {
  std::vector<uint8_t> out;
  out.reserve(kNavFileHeaderSize + tile.size());
  putU32(out, kNavFileMagic);
  putU32(out, kNavFileVersion);
  // The order here fixes the offsets 8 to 28 that readNavFile takes the settings from.
  for (float f : {def.cellSize, def.cellHeight, def.agentRadius, def.agentHeight, def.agentMaxClimb, def.agentMaxSlope})
    putF32(out, f);
  putU32(out, static_cast<uint32_t>(tile.size()));
  putU32(out, fnv1a(tile));
  out.insert(out.end(), tile.begin(), tile.end());
  return out;
}

bool readNavFile(std::span<const uint8_t> bytes, NavFileContents& out, std::string& error) {
  // Eight bytes cover just the magic number and the version, so a short file of another kind is
  // reported as such and not as truncated.
  if (bytes.size() < 8) {
    error = "truncated: " + std::to_string(bytes.size()) + " bytes, too short for the header";
    return false;
  }
  const uint8_t* p = bytes.data();
  if (getU32(p) != kNavFileMagic) {
    error = "not a navigation mesh file (bad magic number)";
    return false;
  }
  if (getU32(p + 4) != kNavFileVersion) {
    error = "unsupported version " + std::to_string(getU32(p + 4)) + " (this build reads version " +
            std::to_string(kNavFileVersion) + ")";
    return false;
  }
  if (bytes.size() < kNavFileHeaderSize) {
    error = "truncated: " + std::to_string(bytes.size()) + " bytes, too short for the header";
    return false;
  }
  BakeDef def;
  def.cellSize = getF32(p + 8);
  def.cellHeight = getF32(p + 12);
  def.agentRadius = getF32(p + 16);
  def.agentHeight = getF32(p + 20);
  def.agentMaxClimb = getF32(p + 24);
  def.agentMaxSlope = getF32(p + 28);
  const uint32_t size = getU32(p + 32);
  const uint32_t checksum = getU32(p + 36);
  // Cannot wrap, as the header size was checked above. A 100-byte file has 60 bytes here: a header
  // announcing 80 is truncated, one announcing 50 leaves 10 bytes over.
  const size_t have = bytes.size() - kNavFileHeaderSize;
  if (have < size) {
    error = "truncated: the header announces " + std::to_string(size) + " bytes of mesh data, the file holds " +
            std::to_string(have);
    return false;
  }
  if (have > size) {
    error = "corrupt: " + std::to_string(have - size) + " bytes after the mesh data";
    return false;
  }
  const std::span<const uint8_t> tile = bytes.subspan(kNavFileHeaderSize, size);
  if (fnv1a(tile) != checksum) {
    error = "corrupt: checksum mismatch";
    return false;
  }
  std::string layoutError;
  // A matching hash only shows that the bytes are the ones written, not that they form a tile
  // Detour can lay out.
  if (!tileLayoutFits(tile, layoutError)) {
    error = "corrupt: " + layoutError;
    return false;
  }
  out.def = def;
  // A view, not a copy: the caller must keep the input bytes alive for as long as it uses the
  // tile.
  out.tile = tile;
  return true;
}

}  // namespace engine::nav
