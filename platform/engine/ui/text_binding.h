// A text that shows a value worked out each frame: a formatted copy of game state ("3:10" for a timer in
// seconds, "85" for a health bar), so the layout can show a value however the game keeps it.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/component.h"

namespace engine {

// On an object with a Text: in every late update (after the frame's per-frame calls, named calls and
// routines) the text becomes what `source` returns. Without a source, or without a Text, it does nothing.
class TextBinding final : public Component {
  QV_COMPONENT(TextBinding)
 public:
  std::function<std::string()> source;

  // Sets the text now (also done each late update).
  void refresh();

 protected:
  void start() override { refresh(); }
  void lateUpdate() override { refresh(); }
};

// The m:ss form of a count of seconds ("0:07", "3:10", "61:00"); negative counts read as 0.
std::string minutesSeconds(int seconds);

}  // namespace engine
