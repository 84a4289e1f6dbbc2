// Guns from data: the "gun" record type and the builder.
#include "platform/kit/gun_def.h"

#include <algorithm>
#include <map>

#include "platform/art/props.h"
#include "platform/engine/audio/sound_bank.h"
#include "platform/engine/core/world.h"
#include "platform/engine/data/records.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/kit/kit_view_model.h"
#include "platform/kit/kit_weapon_holder.h"

namespace kit {
namespace {

namespace f = engine::data::field;

// Turns guns data into weapon objects in two separate stages. loadGuns reads the file and
// parseGuns checks its records against this schema, then against each other for clashing slots and
// shop numbers, giving either a full list of GunDefs or only errors. buildGun then makes one scene
// object per GunDef, copies the figures onto its KitWeapon, adds the model in view if there is
// one, and enters the object in the holder's order. A new figure therefore needs a schema field, a
// GunDef member, a line in parseGuns and one in buildGun.
const engine::data::RecordSchema& gunSchema() {
  static const engine::data::RecordSchema schema = [] {
    engine::data::RecordSchema s;
    s.add({.type = "gun",
           .doc = "one weapon of the player's holder",
           .fields = {
               f::name().need().about("the weapon object's name"),
               f::choice("kind", {"hitscan", "melee", "thrown"}, "hitscan").about("how it deals damage"),
               f::integer("slot").need().range(0, kGrenadePosition).about("place in the holder's order"),
               f::integer("shopIndex", -1).range(-1, 63).about("the menu's gun number; -1 when not sold"),
               f::boolean("carried", false).about("always carried (the knife)"),
               f::integer("magazine", 30).range(1, 1000).in("rounds"),
               f::integer("reserve", 90).range(0, 100000).in("rounds"),
               f::number("damage", 25).above(0).in("hit points per bullet or pellet"),
               f::number("meleeDamage", 50).atLeast(0).in("hit points per blow"),
               f::number("blastDamage", 0).atLeast(0).in("hit points at a grenade's centre"),
               f::integer("pellets", 1).range(1, 64),
               f::number("fireRate", 8).above(0).in("shots per second"),
               f::boolean("automatic", false),
               f::number("spread", 0.5).range(0, 45).in("degrees"),
               f::number("range", 200).above(0).in("m"),
               f::number("reloadTime", 1.8).range(0, 30).in("s"),
               f::text("sound").about("the shot: a sound of sounds.json; empty for none"),
               f::text("reloadSound").about("played as a reload starts: a sound of sounds.json"),
               f::choice("model", {"none", "knife", "pistol", "smg", "shotgun", "rifle", "sniper", "grenade"}, "none")
                   .about("the look in the player's hands"),
           }});
    return s;
  }();
  return schema;
}

// Any word other than the two tested gives Hitscan, so a kind added to the schema's choices needs
// a line here too, or it would fire as hitscan.
WeaponKind kindOf(const std::string& k) {
  if (k == "melee") return WeaponKind::Melee;
  if (k == "thrown") return WeaponKind::Thrown;
  return WeaponKind::Hitscan;
}

// The gun in view: its model just below and right of the eye, and the flash at its muzzle.
void addViewModel(engine::Scene& scene, engine::GameObject& gun, const std::string& name) {
  const art::GunModel& look = art::gunModel(name);
  // Leaves before the child is created, so a look without a mesh adds no empty "Model" object.
  if (!look.mesh) return;
  engine::GameObject& model = scene.createObject("Model", &gun);
  auto& r = model.addComponent<engine::MeshRenderer>(look.mesh);
  r.castShadows = false;
  auto& view = model.addComponent<KitViewModel>();
  view.zoomFov = look.zoomFov;
  view.scope = look.scope;
  // The sights on the view's centre while aiming: the muzzle's height marks the bore line.
  view.aimPosition = {0.0f, -look.muzzle.y - (look.scope ? 0.06f : 0.035f), 0.24f};
  // Knife and grenade are told apart by model name, not by the gun's kind, so another model of
  // that sort has to be added here and in the test at the end.
  if (name == "knife" || name == "grenade") {
    view.restPosition = {0.17f, -0.17f, 0.32f};
    view.recoilBack = 0.0f;
  }
  engine::GameObject& flash = scene.createObject("MuzzleFlash", &model);
  // Placed 0.04 beyond the muzzle along the model's z axis.
  flash.transform().setLocalPosition(look.muzzle + glm::vec3(0.0f, 0.0f, 0.04f));
  auto& fr = flash.addComponent<engine::MeshRenderer>(art::flashMesh(), glm::vec4(1.0f, 0.78f, 0.35f, 0.85f));
  fr.unlit = true;
  fr.castShadows = false;
  view.muzzleFlash = flash;
  // The flash object is made for these two as well, so the view's reference is set either way; it
  // just starts switched off.
  if (name == "knife" || name == "grenade") flash.setActive(false);
}

}  // namespace

KitWeapon& buildGun(engine::Scene& scene, KitWeaponHolder& holder, const GunDef& def) {
  engine::GameObject& go = scene.createObject(def.name, &holder.gameObject());
  go.setActive(false);  // only the weapon in hand is active
  auto& w = go.addComponent<KitWeapon>();
  w.kind = def.kind;
  w.haveWeapon = def.carried;
  w.bulletsPerClip = def.magazine;
  // The clip starts full and the reserve is counted apart from it: a magazine of 30 and a reserve
  // of 90 give 120 rounds in all.
  w.bulletsLeft = def.magazine;
  w.ammo = def.reserve;
  w.damage = def.damage;
  w.meleeDamage = def.meleeDamage;
  w.blastDamage = def.blastDamage;
  w.projectileCount = def.pellets;
  w.fireRate = def.fireRate;
  w.automatic = def.automatic;
  w.spread = def.spread;
  w.range = def.range;
  w.reloadTime = def.reloadTime;
  // Follows from the kind alone; the guns file has no field for it.
  w.canZoom = def.kind == WeaponKind::Hitscan;
  // The bank makes each sound once per process, however many times the scene is built.
  if (!def.sound.empty()) w.fireSound = engine::audio::sound(def.sound);
  if (!def.reloadSound.empty()) w.reloadSound = engine::audio::sound(def.reloadSound);
  if (def.model != "none") addViewModel(scene, go, def.model);
  // Grows the order only as far as needed, so guns can be built in any slot order. With an empty
  // order, slot 3 resizes it to 4 and leaves 0 to 2 as default entries. The slot must not be
  // negative, since the cast would turn it into a huge index; the schema's range starts at 0.
  if (holder.weaponOrder.size() <= static_cast<size_t>(def.slot))
    holder.weaponOrder.resize(static_cast<size_t>(def.slot) + 1);
  // Replaces whatever the slot held. parseGuns reports shared slots, but a GunDef filled in by
  // hand gets no such check here.
  holder.weaponOrder[static_cast<size_t>(def.slot)] = go;
  return w;
}

GunsResult parseGuns(std::string_view text, std::string_view source) {
  GunsResult out;
  const engine::data::ParseResult parsed = engine::data::parse(text, source);
  // Text that does not parse has no records to check, so its single error is the whole result.
  if (!parsed) {
    out.errors.push_back(parsed.error);
    return out;
  }
  engine::data::Problems problems;
  const std::vector<engine::data::Record> records = engine::data::readRecordFile(parsed.root(), gunSchema(), problems);
  // Both maps point into `records`, which must stay unchanged and alive until the gap check below
  // is done.
  std::map<int, const engine::data::Record*> slots, shop;
  for (const engine::data::Record& r : records) {
    GunDef g;
    g.name = r.text("name");
    g.kind = kindOf(r.text("kind"));
    g.slot = r.integer("slot");
    g.shopIndex = r.integer("shopIndex");
    g.carried = r.boolean("carried");
    g.magazine = r.integer("magazine");
    g.reserve = r.integer("reserve");
    g.damage = r.real("damage");
    g.meleeDamage = r.real("meleeDamage");
    g.blastDamage = r.real("blastDamage");
    g.pellets = r.integer("pellets");
    g.fireRate = r.real("fireRate");
    g.automatic = r.boolean("automatic");
    g.spread = r.real("spread");
    g.range = r.real("range");
    g.reloadTime = r.real("reloadTime");
    g.sound = r.text("sound");
    g.reloadSound = r.text("reloadSound");
    g.model = r.text("model");
    // emplace keeps the first record for a slot, so the later one is reported and the message
    // names the earlier. If the third and sixth records both say slot 3, the error sits on the
    // sixth.
    if (const auto [it, fresh] = slots.emplace(g.slot, &r); !fresh)
      problems.add(engine::data::errorAt(source, r.fieldPath("slot"), r.lineOf("slot"),
                                         "slot " + std::to_string(g.slot) + " is taken by " + it->second->path));
    // Guns that are not sold share -1, so they are kept out of the uniqueness and gap checks.
    if (g.shopIndex >= 0)
      if (const auto [it, fresh] = shop.emplace(g.shopIndex, &r); !fresh)
        problems.add(
            engine::data::errorAt(source, r.fieldPath("shopIndex"), r.lineOf("shopIndex"),
                                  "shop number " + std::to_string(g.shopIndex) + " is taken by " + it->second->path));
    out.guns.push_back(std::move(g));
  }
  // The map runs in rising order, so the numbers must match a plain count. For 0, 1, 3 the count
  // stands at 2 when 3 comes up, and 2 is reported missing on that record's line.
  int expect = 0;
  for (const auto& [index, r] : shop) {
    if (index != expect) {
      problems.add(engine::data::errorAt(
          source, r->fieldPath("shopIndex"), r->lineOf("shopIndex"),
          "shop numbers run 0, 1, 2, ... without a gap; " + std::to_string(expect) + " is missing"));
      // Stops at the first gap, because every later number would be off the count as well.
      break;
    }
    ++expect;
  }
  out.errors = std::move(problems.lines);
  // All or nothing: one bad record empties the list, so a caller cannot build from half a file.
  if (!out.errors.empty()) out.guns.clear();
  return out;
}

GunsResult loadGuns(const std::filesystem::path& file) {
  std::string error;
  const std::optional<std::string> text = engine::data::readText(file, error);
  // A file that cannot be read comes back in the same form as bad data: no guns and one error.
  if (!text) return {{}, {error}};
  return parseGuns(*text, file.string());
}

}  // namespace kit
