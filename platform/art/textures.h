// The project's own textures, painted by code the first time a renderer asks for one: tiling
// surfaces for levels and the few marked faces of props and pickups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct TexturePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom; every texture tiles
};

// A texture by name ("concrete", "brick", "planks", "crate", "metal", "camo", "grass", "sand",
// "tiles", "corrugated", "hazard", "medkit", "ammo", "fabric", "skin", "gunmetal", "wood"), painted once per
// process and kept; null for any other name. Pure CPU work: nothing here touches a graphics library.
const TexturePixels* proceduralTexture(std::string_view name);

// A telescopic sight's view: black all round a clear circle, with a thin reticle; alpha 0 where clear.
const TexturePixels& scopeTexture();
inline constexpr int kScopeTextureSize = 256;  // its width and height

// Every name proceduralTexture knows.
const std::vector<std::string>& textureNames();

}  // namespace art
