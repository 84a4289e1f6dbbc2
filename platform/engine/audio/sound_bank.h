// The game's sounds by name: recipes read from a sounds file (content/sounds.json), each made into a clip the
// first time it is asked for and kept for the rest of the process, so a scene built again reuses its clips.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/clip.h"
#include "platform/engine/audio/synth.h"

namespace engine::audio {

class SoundBank {
 public:
  // Reads a sounds file: "sound" records (name, sample rate) and "layer" records that each add one voice to the
  // sound they name (synth.h's LayerDef, field for field). On success the bank's recipes are replaced and the
  // clips made so far forgotten; on failure the bank is left as it was. Errors name the file, record and field.
  std::vector<std::string> load(const std::filesystem::path& file);
  std::vector<std::string> parse(std::string_view text, std::string_view source);

  // The clip of sound `name`, made now if it has not been yet; nullptr, with one error line per name, for a
  // name the bank does not have.
  ClipPtr clip(std::string_view name);
  bool has(std::string_view name) const { return recipes_.contains(name); }
  std::vector<std::string> names() const;
  // Clips made so far (each recipe is made at most once).
  size_t madeCount() const { return made_.size(); }
  bool loaded() const { return loaded_; }

  // The process's bank. Main thread only, like every component call.
  static SoundBank& shared();

 private:
  std::map<std::string, LayeredDef, std::less<>> recipes_;
  std::map<std::string, ClipPtr, std::less<>> made_;
  std::set<std::string, std::less<>> missing_;  // names already reported
  bool loaded_ = false;
};

// The shared bank's clip `name`. The first call loads the content folder's sounds.json into the shared bank
// unless something loaded it already (a failure is logged once, and every name then reads as missing).
ClipPtr sound(std::string_view name);

}  // namespace engine::audio
