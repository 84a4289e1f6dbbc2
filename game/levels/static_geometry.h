// Static level solids shared by the record types that build them: boxes, cover, platforms, stair steps, ramps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/data/records.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game::levels {

struct BuildContext;
struct CheckContext;

// A solid box under the level's root: drawn (merged with the level's other static geometry, since it never moves)
// and collided with, under `parent` (the level root when null). `material` empty draws the plain colour; it was checked
// when the file was read.
engine::MeshRenderer& staticBox(BuildContext& ctx, const std::string& name, const glm::vec3& centre,
                                const glm::vec3& size, const glm::vec4& color, const std::string& material,
                                const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                engine::GameObject* parent = nullptr);

// The look fields every solid carries: `color` and `material` with the given defaults.
std::vector<engine::data::FieldDef> lookFields(glm::vec4 color, const char* material);

// Refuses a material name the art module does not know.
void checkMaterial(const engine::data::Record& r, const CheckContext& ctx, std::string_view field);

}  // namespace game::levels
