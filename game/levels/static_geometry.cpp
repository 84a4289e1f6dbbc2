// Static level solids shared by the record types that build them.
#include "game/levels/static_geometry.h"

#include "game/levels/level_records.h"
#include "platform/art/materials.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/render/mesh_renderer.h"

namespace game::levels {

namespace f = engine::data::field;

// Builds one static box in the scene and supplies the two record fields that describe its look. A
// record type takes those fields from lookFields, its check passes the material name to
// checkMaterial, and staticBox later turns the values into an object with a transform, a renderer
// and a collider. The renderer is created with the plain colour first, and a non-empty material is
// then applied to it.
engine::MeshRenderer& staticBox(BuildContext& ctx, const std::string& name, const glm::vec3& centre,
                                const glm::vec3& size, const glm::vec4& color, const std::string& material,
                                const glm::quat& rotation, engine::GameObject* parent) {
  engine::GameObject& go = ctx.scene.createObject(name, parent != nullptr ? parent : &ctx.root);
  go.transform().setLocalPosition(centre);
  go.transform().setLocalRotation(rotation);
  // Colliders scale with their object, so a unit box on a scaled object gets the full size.
  go.transform().setLocalScale(size);
  auto& look = go.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Box, color);
  look.isStatic = true;
  if (!material.empty()) art::applyMaterial(look, material);
  // Must stay a unit cube: for a size of (4, 3, 0.5) the scale alone gives 4 x 3 x 0.5, while
  // passing the size here as well would give 16 x 9 x 0.25.
  go.addComponent<engine::BoxCollider>(glm::vec3(1.0f));
  return look;
}

std::vector<engine::data::FieldDef> lookFields(glm::vec4 color, const char* material) {
  std::vector<engine::data::FieldDef> out;
  out.push_back(f::color("color", color).about("red, green, blue (and alpha), each 0..1; used when material is empty"));
  out.push_back(f::text("material", material)
                    .about("the surface's look: floor, wall, cover, crate, metal, planks, grass, sand, tiles, "
                           "hazard, medkit, ammo; empty: the plain colour"));
  return out;
}

void checkMaterial(const engine::data::Record& r, const CheckContext& ctx, std::string_view field) {
  const std::string m = r.text(field);
  // An empty name passes because it selects the plain colour. staticBox applies a name without
  // checking it, so an unknown one has to be refused here.
  if (!m.empty() && !art::findMaterial(m)) ctx.fail(r, field, "unknown material '" + m + "'");
}

}  // namespace game::levels
