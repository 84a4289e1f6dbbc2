// The set of engine systems every game world runs (physics, navigation baked from the static
// colliders, animation, audio, UI, the gameplay event channel, web requests), added in one call by the
// app and by test worlds.
#pragma once

#include "platform/engine/ui/ui_def.h"

namespace engine {

class World;

struct StandardSystemsDef {
  // Audio goes to a loopback device that mixes only for a recording; web requests reach only loopback
  // addresses and are waited for.
  bool headless = true;
  bool ui = true;
  UiDef uiDef;                 // how the UI scales to the window
  bool loopbackAudio = false;  // audio mixes on a loopback device, rendered only on request (recordings)
  // No output at all (voices still keep time): a run that nobody hears and nothing records need not start
  // OpenAL, whose context alone costs a few milliseconds of a headless start. loopbackAudio wins.
  bool silentAudio = false;
};

void addStandardSystems(World& world, const StandardSystemsDef& def = {});

}  // namespace engine
