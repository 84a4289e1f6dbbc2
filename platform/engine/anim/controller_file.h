// Reads an animator definition file (JSON); the format is described in docs/audio-and-animation.md.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/engine/anim/controller.h"

namespace engine::anim {

// A missing file, bad JSON, an unknown or mistyped field or a broken reference gives an error
// that names the file and the field ("content/npc.json: states[1].length: ...").
ControllerResult loadController(const std::filesystem::path& file);
// The same for text already in memory; `source` names it in error messages.
ControllerResult parseController(std::string_view json, std::string_view source);

}  // namespace engine::anim
