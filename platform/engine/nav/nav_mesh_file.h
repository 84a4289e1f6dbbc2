// Private to the module: the baked-mesh file format (header, checksum, tile layout checks).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/nav/nav_geometry.h"

namespace engine::nav {

inline constexpr uint32_t kNavFileMagic = 0x4D4E5651;  // "QVNM" read as little-endian bytes
inline constexpr uint32_t kNavFileVersion = 1;
inline constexpr size_t kNavFileHeaderSize = 4 + 4 + 6 * 4 + 4 + 4;

// Header followed by the tile bytes.
std::vector<uint8_t> writeNavFile(const BakeDef& def, std::span<const uint8_t> tile);

struct NavFileContents {
  BakeDef def;
  std::span<const uint8_t> tile;  // inside the parsed bytes
};

// Checks the header, the size and the checksum, and that the tile's own counts fit its size.
// Returns false and a message (without the file name) when anything is off.
bool readNavFile(std::span<const uint8_t> bytes, NavFileContents& out, std::string& error);

uint32_t fnv1a(std::span<const uint8_t> bytes);

}  // namespace engine::nav
