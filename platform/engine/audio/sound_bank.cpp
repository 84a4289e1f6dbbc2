// Named sound recipes and the clips made from them.
#include "platform/engine/audio/sound_bank.h"

#include "platform/engine/base/log.h"
#include "platform/engine/data/content_dir.h"
#include "platform/engine/data/data_file.h"
#include "platform/engine/data/records.h"

namespace engine::audio {
namespace {

namespace f = engine::data::field;

// Turns a sounds file into named recipes, and a recipe into a clip when its name is first asked
// for. Text passes through the data parser and the schema check, then two passes over the records
// build the sounds and attach their layers; the bank's own maps change only when no problem was
// found. clip() looks among the made clips first and the recipes second, and hands a recipe to
// synthLayers(). The free function sound() sits on top and loads the shared bank before the first
// lookup if nothing else has.
const engine::data::RecordSchema& soundSchema() {
  static const engine::data::RecordSchema schema = [] {
    engine::data::RecordSchema s;
    s.add({.type = "sound",
           .doc = "a sound the game plays by name, the sum of its layers",
           .fields = {
               f::name().need().about("the name the game asks for"),
               f::integer("rate", 22050).range(kMinSampleRate, kMaxSampleRate).in("Hz"),
           }});
    s.add({.type = "layer",
           .doc = "one voice of a sound: a gliding tone, or noise through a gliding low-pass",
           .fields = {
               f::ref("sound", {"sound"}).need().about("the sound it belongs to"),
               f::choice("wave", {"sine", "square", "triangle", "saw", "noise"}, "sine"),
               f::number("start", 0).range(0, 10).in("s"),
               f::number("seconds", 0.2).above(0).in("s").range(0, 10),
               f::number("from", 440).range(0, 96000).in("Hz").about("pitch, or a noise's cut-off, at the start"),
               f::number("to", 440).range(0, 96000).in("Hz").about("at the end"),
               f::number("amplitude", 0.5).range(0, 1),
               f::number("attack", 0.003).range(0, 10).in("s"),
               f::number("decay", 0).range(0, 500).in("per second"),
               f::number("lowpass", 0).range(0, 96000).in("Hz").about("tones: a softening low-pass; 0 for none"),
               f::number("vibrato", 0).range(0, 40).in("Hz"),
               f::number("vibratoDepth", 0).range(0, 12).in("semitones"),
               f::integer("seed", 1).range(0, 2147483647),
           }});
    return s;
  }();
  return schema;
}

// The words match the schema's "wave" choices. A word added there but not here would play as a
// sine, because that is the fallback.
LayerWave waveOf(const std::string& w) {
  if (w == "square") return LayerWave::Square;
  if (w == "triangle") return LayerWave::Triangle;
  if (w == "saw") return LayerWave::Sawtooth;
  if (w == "noise") return LayerWave::Noise;
  return LayerWave::Sine;
}

}  // namespace

// An empty list means success. A read error comes back as a one-entry list before the bank is
// touched.
std::vector<std::string> SoundBank::load(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = engine::data::readText(file, error);
  if (!text) return {error};
  return parse(*text, file.string());
}

std::vector<std::string> SoundBank::parse(std::string_view text, std::string_view source) {
  const engine::data::ParseResult parsed = engine::data::parse(text, source);
  if (!parsed) return {parsed.error};
  engine::data::Problems problems;
  const std::vector<engine::data::Record> records =
      engine::data::readRecordFile(parsed.root(), soundSchema(), problems);
  std::map<std::string, LayeredDef, std::less<>> recipes;
  // Sounds are collected before layers, so a layer may stand ahead of its sound in the file.
  for (const engine::data::Record& r : records) {
    if (r.type != "sound") continue;
    LayeredDef d;
    d.name = r.text("name");
    d.sampleRate = r.integer("rate");
    // emplace() keeps the first of two sounds with the same name.
    recipes.emplace(d.name, std::move(d));
  }
  for (const engine::data::Record& r : records) {
    if (r.type != "layer") continue;
    const auto it = recipes.find(r.text("sound"));
    if (it == recipes.end()) continue;  // the reference check has reported it
    LayerDef l;
    l.wave = waveOf(r.text("wave"));
    l.start = r.real("start");
    l.seconds = r.real("seconds");
    l.fromHz = r.real("from");
    l.toHz = r.real("to");
    l.amplitude = r.real("amplitude");
    l.attack = r.real("attack");
    l.decay = r.real("decay");
    l.lowpassHz = r.real("lowpass");
    l.vibratoHz = r.real("vibrato");
    l.vibratoDepth = r.real("vibratoDepth");
    l.seed = static_cast<uint64_t>(r.integer("seed"));
    // Layers keep the order of the records, and that order is part of the key synthLayers()
    // computes.
    it->second.layers.push_back(l);
  }
  // Without this check such a sound would become a silent clip of one frame, since the frame count
  // has a floor of 1.
  for (const auto& [name, recipe] : recipes)
    if (recipe.layers.empty()) problems.add(std::string(source) + ": sound '" + name + "' has no layer");
  // One problem rejects the whole file; recipes built so far are local and are simply discarded.
  if (!problems.empty()) return problems.lines;
  recipes_ = std::move(recipes);
  // clip() consults made_ first, so clips of the old recipes would hide the new ones if they
  // stayed. Clearing missing_ lets a name that is still absent be reported once more.
  made_.clear();
  missing_.clear();
  loaded_ = true;
  return {};
}

ClipPtr SoundBank::clip(std::string_view name) {
  if (const auto it = made_.find(name); it != made_.end()) return it->second;
  const auto recipe = recipes_.find(name);
  if (recipe == recipes_.end()) {
    // emplace().second is true only for the first insertion, so a name asked for again and again
    // logs one line.
    if (missing_.emplace(name).second) logError("sounds: no sound named '" + std::string(name) + "'");
    return nullptr;
  }
  ClipPtr c = synthLayers(recipe->second);
  made_.emplace(std::string(name), c);
  return c;
}

// The names come out sorted, as the map is ordered by key.
std::vector<std::string> SoundBank::names() const {
  std::vector<std::string> out;
  for (const auto& [name, recipe] : recipes_) out.push_back(name);
  return out;
}

SoundBank& SoundBank::shared() {
  static SoundBank bank;
  return bank;
}

ClipPtr sound(std::string_view name) {
  SoundBank& bank = SoundBank::shared();
  static bool tried = false;
  if (!bank.loaded() && !tried) {
    // Set before the load, so a file that fails is not read again on every request. A later
    // successful load() by other code still takes effect, because the lookup below goes to the
    // bank itself.
    tried = true;
    const std::filesystem::path file = engine::content::file("sounds.json");
    if (const std::vector<std::string> errors = bank.load(file); !errors.empty())
      logError("sounds: " + errors.front() + (errors.size() > 1 ? " (and more)" : ""));
  }
  return bank.clip(name);
}

}  // namespace engine::audio
