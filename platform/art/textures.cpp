// Procedural texture painting: tiling value noise and a few patterns, seeded by a fixed hash so
// every run paints the same pixels.
#include "platform/art/textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <glm/glm.hpp>

namespace art {
namespace {

// Side of a painted tile in pixels. concrete and grass also multiply u and v by it to recover the
// pixel index, so their per-pixel specks line up with the image only while paint runs at this
// size.
constexpr int kSize = 256;

// Unsigned arithmetic is deliberate: the products wrap modulo 2^32, where signed ones would be
// undefined on overflow. The same x, y and seed give the same value on every run.
uint32_t hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Keeps the low 24 bits, which a float holds exactly, and divides by 2^24 - 1, so the result
// covers 0 to 1 with both ends included.
float rand01(int x, int y, uint32_t seed) { return static_cast<float>(hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }

// Value noise on a lattice of `cells` per side that wraps, so the texture tiles.
float noise2(float u, float v, int cells, int cellsY, uint32_t seed);
float noise(float u, float v, int cells, uint32_t seed) { return noise2(u, v, cells, cells, seed); }

// `cells` across and `cellsY` down; whole numbers of cells keep the wrap seamless.
float noise2(float u, float v, int cells, int cellsY, uint32_t seed) {
  const float x = u * static_cast<float>(cells);
  const float y = v * static_cast<float>(cellsY);
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  const auto at = [&](int i, int j) {
    // Wraps lattice indices into range, negative ones too. With 8 cells, u = 0.999 lies between
    // points 7 and 8, and 8 becomes 0, the point the left edge starts from, so the two edges meet.
    return rand01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
  };
  // Smoothstep weights flatten the blend at each lattice point; plain linear weights would show
  // the cells as creases.
  const float sx = fx * fx * (3.0f - 2.0f * fx);
  const float sy = fy * fy * (3.0f - 2.0f * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Each octave doubles the cells and halves the weight: from 8 cells it sums grids of 8, 16, 32 and
// 64 with weights 0.5, 0.25, 0.125 and 0.0625. Doubling keeps the cell counts whole, so the sum
// still tiles. Needs at least one octave, or the final division is 0 by 0.
float fbm(float u, float v, int cells, uint32_t seed, int octaves = 4) {
  float sum = 0.0f;
  float amp = 0.5f;
  float norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    // A seed of its own per octave stops the finer grids from repeating the coarse one's values at
    // shared lattice points.
    sum += amp * noise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 101u);
    norm += amp;
    amp *= 0.5f;
  }
  // Dividing by the weights used (0.9375 for four octaves) brings the result back to 0 to 1, so
  // thresholds in the painters mean the same for any octave count.
  return sum / norm;
}

using Painter = std::function<glm::vec3(float u, float v)>;

// Calls the painter once per pixel, at the pixel's centre: for 256 pixels u runs from 0.5/256 to
// 255.5/256, so painters never see exactly 0 or 1.
TexturePixels paint(const Painter& f, int size = kSize) {
  TexturePixels t;
  t.width = t.height = size;
  t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Clamping comes before the byte conversion because converting an out-of-range float to
      // uint8_t is undefined; a painter may therefore overshoot a little.
      const glm::vec3 c = glm::clamp(f((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                       (static_cast<float>(y) + 0.5f) / static_cast<float>(size)),
                                     0.0f, 1.0f);
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
      p[1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
      p[2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
      p[3] = 255;
    }
  }
  return t;
}

// Light grey speckled slabs with faint seams: floors, plain walls.
glm::vec3 concrete(float u, float v) {
  const float n = fbm(u, v, 8, 11u);
  // One random value per pixel; about 7 in 100 pass 0.93 and are darkened.
  const float speck = rand01(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 12u) > 0.93f ? -0.08f : 0.0f;
  // At 256 pixels this catches the outer two on each side (centres at 0.0020 and 0.0059), so
  // neighbouring tiles form a joint four pixels wide.
  const float seam = (std::min(u, 1.0f - u) < 0.006f || std::min(v, 1.0f - v) < 0.006f) ? -0.12f : 0.0f;
  const float g = 0.78f + (n - 0.5f) * 0.28f + speck + seam;
  return glm::vec3(g, g * 0.99f, g * 0.96f);
}

// Offset courses of red-brown bricks in pale mortar; four courses per tile.
glm::vec3 brick(float u, float v) {
  const float rows = 8.0f;
  const float row = std::floor(v * rows);
  // Odd rows slide by half a brick. For u = 0.2, v = 0.2: row is 1, bu is 0.8 + 0.5 = 1.3, so the
  // point lies in brick 1, 0.3 of the way across it.
  const float shift = std::fmod(row, 2.0f) * 0.5f;
  const float bu = u * 4.0f + shift;
  const float fu = bu - std::floor(bu);
  const float fv = v * rows - row;
  // One number per brick: column times 31 plus row, unique because row stays below 31. It picks a
  // single tone for the whole brick.
  const int id = static_cast<int>(std::floor(bu)) * 31 + static_cast<int>(row);
  // Mortar is cut from only two sides of each brick; the next brick's own mortar closes the other
  // two.
  if (fu < 0.04f || fv < 0.08f) return glm::vec3(0.72f, 0.70f, 0.66f) * (0.9f + 0.2f * fbm(u, v, 16, 3u));
  const float tone = 0.85f + 0.3f * rand01(id, 7, 5u);
  const float n = fbm(u, v, 16, 4u);
  return glm::vec3(0.62f, 0.30f, 0.22f) * tone * (0.85f + 0.3f * n);
}

// Long boards with grain and dark gaps.
glm::vec3 planks(float u, float v) {
  const float boards = 4.0f;
  const float b = std::floor(u * boards);
  const float fu = u * boards - b;
  // The board number goes into the seed, so the coarse grain breaks off at each board's edge
  // instead of running across the gap.
  const float grain = noise2(u, v, 4, 2, 21u + static_cast<uint32_t>(b)) * 0.6f + 0.4f * noise2(u, v, 64, 8, 22u);
  const float rings = 0.5f + 0.5f * std::sin((v * 18.0f + grain * 6.0f + b * 3.0f));
  const float gap = fu < 0.03f ? 0.45f : 1.0f;
  const float tone = 0.9f + 0.2f * rand01(static_cast<int>(b), 1, 23u);
  return glm::vec3(0.60f, 0.43f, 0.25f) * tone * (0.8f + 0.25f * rings) * gap;
}

// A wooden crate face: boards inside a dark frame with a diagonal brace.
glm::vec3 crate(float u, float v) {
  const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
  // Swapping u and v turns the boards a quarter, so they run across the face.
  glm::vec3 wood = planks(v, u);
  // The frame is tested before the brace, so the diagonal stops at the frame. The outermost 0.012
  // is darker still and outlines the face.
  if (edge < 0.1f) return wood * 0.7f * (edge < 0.012f ? 0.6f : 1.0f);
  const float d = std::abs(u - v);
  if (d < 0.07f) return wood * 0.78f * (d > 0.055f ? 0.7f : 1.0f);
  return wood;
}

// Brushed, slightly stained steel.
glm::vec3 metal(float u, float v) {
  const float brush = noise2(u, v, 6, 256, 31u);  // long streaks across, fine lines down
  const float stain = fbm(u, v, 4, 32u);
  // Only stain above 0.55 darkens: at 0.65 it takes off 0.15 * 0.1 * 3 = 0.045, and below the
  // threshold nothing.
  const float g = 0.55f + 0.18f * brush - 0.15f * std::max(0.0f, stain - 0.55f) * 3.0f;
  return glm::vec3(g * 0.95f, g, g * 1.04f);
}

// Corrugated sheet fencing: painted ribs running down, rust streaks washed down from them, a seam
// where two sheets overlap.
glm::vec3 corrugated(float u, float v) {
  // Ten whole waves across, so the ribs join up where the texture repeats.
  const float rib = 0.5f + 0.5f * std::cos(u * 10.0f * 2.0f * static_cast<float>(M_PI));
  const float streak = noise2(u, v, 40, 3, 141u);
  const float patch = fbm(u, v, 4, 142u);
  // Streaks and broad patches add up, and either can cancel the other: streak 0.7 and patch 0.6
  // give 0.45 + 0.10 = 0.55, while a patch of 0.3 would pull the same streak down to 0.
  const float rust = std::clamp((streak - 0.55f) * 3.0f + (patch - 0.55f) * 2.0f, 0.0f, 1.0f);
  const glm::vec3 paint(0.50f, 0.56f, 0.52f);
  const glm::vec3 rusty(0.42f, 0.24f, 0.12f);
  const float seam = (u < 0.008f || u > 0.992f) ? 0.55f : 1.0f;
  return glm::mix(paint, rusty, rust * 0.8f) * (0.72f + 0.32f * rib) * seam;
}

// Dark blued steel for guns: mostly flat with fine noise.
glm::vec3 gunmetal(float u, float v) {
  const float g = 0.22f + 0.06f * fbm(u, v, 32, 41u);
  return glm::vec3(g, g * 1.02f, g * 1.08f);
}

// Walnut stocks and grips.
glm::vec3 wood(float u, float v) {
  const float grain = 0.5f + 0.5f * std::sin(v * 40.0f + 6.0f * fbm(u, v, 4, 51u));
  return glm::vec3(0.42f, 0.25f, 0.13f) * (0.75f + 0.35f * grain);
}

// Woodland camouflage blotches for uniforms.
glm::vec3 camo(float u, float v) {
  const float a = fbm(u, v, 4, 61u, 3);
  // The offset and second seed make this layer independent of the first. Sampling past 1 is fine
  // because the noise wraps.
  const float b = fbm(u + 0.31f, v + 0.17f, 4, 62u, 3);
  // The order of tests sets which blotch lies on top: where a is 0.6 the dark colour wins whatever
  // b is, and the last colour fills what no test claims.
  if (a > 0.58f) return glm::vec3(0.20f, 0.22f, 0.14f);
  if (b > 0.56f) return glm::vec3(0.45f, 0.38f, 0.25f);
  if (a < 0.40f) return glm::vec3(0.28f, 0.34f, 0.20f);
  return glm::vec3(0.38f, 0.42f, 0.28f);
}

// Woven cloth: fine cross-hatch over noise.
glm::vec3 fabric(float u, float v) {
  const float weave = 0.5f + 0.25f * (std::sin(u * 400.0f) + std::sin(v * 400.0f));
  const float g = 0.82f + 0.1f * weave + 0.1f * (fbm(u, v, 8, 71u) - 0.5f);
  return glm::vec3(g);
}

// A flat tone whose brightness drifts only between 0.90 and 1.00.
glm::vec3 skin(float u, float v) {
  const float g = 0.95f + 0.1f * (fbm(u, v, 8, 81u) - 0.5f);
  return glm::vec3(0.80f, 0.62f, 0.50f) * g;
}

// Broad noise gives the patches and one random value per pixel, worth 10 percent either way, gives
// the blades.
glm::vec3 grass(float u, float v) {
  const float n = fbm(u, v, 8, 91u);
  const float blade = rand01(static_cast<int>(u * kSize), static_cast<int>(v * kSize), 92u);
  return glm::vec3(0.26f, 0.42f, 0.16f) * (0.75f + 0.4f * n) * (0.9f + 0.2f * blade);
}

glm::vec3 sand(float u, float v) {
  const float n = fbm(u, v, 8, 101u);
  // Six whole waves down the tile keep the ripples seamless; the noise, which also tiles, shifts
  // the crests by up to 0.05 so they are not straight.
  const float ripple = 0.5f + 0.5f * std::sin((v + 0.05f * n) * 6.2831853f * 6.0f);
  return glm::vec3(0.76f, 0.67f, 0.48f) * (0.85f + 0.15f * n + 0.06f * ripple);
}

// Square floor tiles with grout.
glm::vec3 tiles(float u, float v) {
  const float fu = u * 4.0f - std::floor(u * 4.0f);
  const float fv = v * 4.0f - std::floor(v * 4.0f);
  if (fu < 0.04f || fv < 0.04f) return glm::vec3(0.35f);
  // The tile's column and row, 0 to 3 each, pick one shade for the whole tile.
  const float tone = 0.9f + 0.1f * rand01(static_cast<int>(u * 4.0f), static_cast<int>(v * 4.0f), 111u);
  return glm::vec3(0.70f, 0.72f, 0.74f) * tone * (0.95f + 0.1f * fbm(u, v, 16, 112u));
}

// Red paint with a yellow-black warning band: explosive barrels and drums.
glm::vec3 hazard(float u, float v) {
  const float wear = fbm(u, v, 8, 121u);
  if (v > 0.38f && v < 0.62f) {
    // Adding v slants the stripes, and eight whole periods across u let them meet around a drum.
    // At v = 0.5, u = 0.05 gives 2.4, fraction 0.4, yellow; u = 0.1 gives 2.8, black.
    const bool stripe = std::fmod((u * 8.0f + v * 4.0f), 1.0f) < 0.5f;
    const glm::vec3 c = stripe ? glm::vec3(0.95f, 0.78f, 0.10f) : glm::vec3(0.08f);
    return c * (0.85f + 0.2f * wear);
  }
  const float ring = (std::abs(v - 0.12f) < 0.02f || std::abs(v - 0.88f) < 0.02f) ? 0.65f : 1.0f;
  return glm::vec3(0.72f, 0.12f, 0.08f) * (0.8f + 0.3f * wear) * ring;
}

// White case with a red cross: health packs.
glm::vec3 medkit(float u, float v) {
  const float du = std::abs(u - 0.5f);
  const float dv = std::abs(v - 0.5f);
  // Two overlapping bars, each 0.2 wide and 0.6 long, measured from the centre.
  const bool cross = (du < 0.1f && dv < 0.3f) || (dv < 0.1f && du < 0.3f);
  if (cross) return glm::vec3(0.85f, 0.08f, 0.08f);
  const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
  return glm::vec3(0.94f) * (edge < 0.05f ? 0.8f : 1.0f) * (0.96f + 0.05f * fbm(u, v, 8, 131u));
}

// Olive ammunition box with a yellow band and rounds stencilled as stripes.
glm::vec3 ammo(float u, float v) {
  const glm::vec3 olive(0.30f, 0.34f, 0.18f);
  if (v > 0.42f && v < 0.58f) {
    // Ten rounds per width, each 0.55 of its slot: u = 0.32 falls 0.2 into a slot and is brass, u
    // = 0.38 falls 0.8 in and is a dark gap. The ends of the band stay dark.
    const bool round = std::fmod(u * 10.0f, 1.0f) < 0.55f && u > 0.15f && u < 0.85f;
    return round ? glm::vec3(0.85f, 0.65f, 0.20f) : glm::vec3(0.1f);
  }
  return olive * (0.85f + 0.25f * fbm(u, v, 8, 141u));
}

struct Entry {
  const char* name;
  glm::vec3 (*paint)(float, float);
};

// The one list of textures: proceduralTexture looks names up here and textureNames reports them in
// this order, so a new painter needs only a row.
constexpr Entry kEntries[] = {
    {"concrete", concrete}, {"brick", brick}, {"planks", planks}, {"crate", crate},           {"metal", metal},
    {"gunmetal", gunmetal}, {"wood", wood},   {"camo", camo},     {"fabric", fabric},         {"skin", skin},
    {"grass", grass},       {"sand", sand},   {"tiles", tiles},   {"corrugated", corrugated}, {"hazard", hazard},
    {"medkit", medkit},     {"ammo", ammo},
};

}  // namespace

// Paints on the first request and serves the stored copy afterwards. Entries are never erased and
// each is held by its own unique_ptr, so the returned pointer stays good while the map grows.
const TexturePixels* proceduralTexture(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TexturePixels>, std::less<>> painted;
  // Held during painting too, so two threads asking for one name cannot both paint it; a request
  // for another texture waits as well.
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = painted.find(name); it != painted.end()) return it->second.get();
  for (const Entry& e : kEntries) {
    if (name != e.name) continue;
    auto t = std::make_unique<TexturePixels>(paint(e.paint));
    // Taken before the move below, which leaves t empty.
    const TexturePixels* out = t.get();
    painted.emplace(std::string(name), std::move(t));
    return out;
  }
  return nullptr;
}

const TexturePixels& scopeTexture() {
  static const TexturePixels t = [] {
    TexturePixels out;
    const int size = kScopeTextureSize;
    out.width = out.height = size;
    // Zero fill makes every pixel black and clear, so the loop only has to write alpha.
    out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Maps pixel centres to -1 to 1, so r is 0 in the middle, 1 at the sides and about 1.41 in
        // the corners.
        const float u = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
        const float v = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
        const float r = std::sqrt(u * u + v * v);
        // Soft inner edge of the tube, a fine cross with thicker outer posts, a dot in the middle.
        float a = std::clamp((r - 0.93f) / 0.04f, 0.0f, 1.0f);
        // At 256 pixels the centres nearest the axis sit at ±0.0039, just inside 0.004, which
        // makes the line two pixels thick. With a smaller texture no centre would fall inside and
        // the line would vanish.
        const float line = std::abs(u) < 0.004f || std::abs(v) < 0.004f ? 1.0f : 0.0f;
        const float post =
            (std::abs(u) < 0.012f && std::abs(v) > 0.45f) || (std::abs(v) < 0.012f && std::abs(u) > 0.45f);
        a = std::max(a, std::max(line * 0.9f, post));
        // Lifts the middle from the line's 0.9 to full black; at this size it covers the central
        // two by two pixels.
        if (r < 0.012f) a = 1.0f;
        uint8_t* p = &out.rgba[(static_cast<size_t>(y) * size + static_cast<size_t>(x)) * 4];
        p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
      }
    return out;
  }();
  return t;
}

const std::vector<std::string>& textureNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Entry& e : kEntries) v.emplace_back(e.name);
    return v;
  }();
  return names;
}

}  // namespace art
