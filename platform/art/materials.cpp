// The material table.
#include "platform/art/materials.h"

#include "platform/engine/render/mesh_renderer.h"

namespace art {
namespace {

// A row pairs a lookup key with its material; the key is a bare pointer, so it must outlive the
// table, as string literals do.
struct Named {
  const char* name;
  Material material;
};

const std::vector<Named>& table() {
  // Built on the first call, so even a lookup during another file's static initialisation finds it
  // filled.
  static const std::vector<Named> t = {
      {"floor", {"concrete", 4.0f, {0.85f, 0.85f, 0.82f, 1.0f}}},
      {"wall", {"brick", 2.5f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"cover", {"concrete", 1.5f, {0.75f, 0.74f, 0.70f, 1.0f}}},
      {"crate", {"crate", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"metal", {"metal", 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"fence", {"corrugated", 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"planks", {"planks", 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"grass", {"grass", 3.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"sand", {"sand", 4.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"tiles", {"tiles", 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"hazard", {"hazard", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"medkit", {"medkit", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
      {"ammo", {"ammo", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}},
  };
  return t;
}

}  // namespace

std::optional<Material> findMaterial(std::string_view name) {
  // Compares text exactly, case included: "Floor" finds nothing. Were a name repeated, the earlier
  // row would win.
  for (const Named& n : table())
    if (name == n.name) return n.material;
  return std::nullopt;
}

const std::vector<std::string>& materialNames() {
  // Derived once from the table, in row order, so a new row is listed without a second edit.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Named& n : table()) v.emplace_back(n.name);
    return v;
  }();
  return names;
}

bool applyMaterial(engine::MeshRenderer& renderer, std::string_view name) {
  const std::optional<Material> m = findMaterial(name);
  if (!m) return false;
  // Overwrites all three fields so no earlier material lingers: "floor" then "crate" takes the
  // scale from 4 back to 0.
  renderer.texture = m->texture;
  renderer.textureScale = m->textureScale;
  renderer.color = m->tint;
  return true;
}

}  // namespace art
