// Texts bound to a value.
#include "platform/engine/ui/text_binding.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/text.h"

namespace engine {

// Copies what a source function returns into the Text on the same object, and formats seconds as
// minutes and seconds.
const MethodTable& TextBinding::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

void TextBinding::refresh() {
  if (!source) return;
  Text* text = gameObject().getComponent<Text>();
  if (text == nullptr) return;
  std::string next = source();
  if (next != text->text) text->text = std::move(next);
}

std::string minutesSeconds(int seconds) {
  const int s = std::max(seconds, 0);
  const int ss = s % 60;
  // Only the seconds are padded: 187 splits into 3 and 7 and gives "3:07".
  return std::to_string(s / 60) + ":" + (ss < 10 ? "0" : "") + std::to_string(ss);
}

}  // namespace engine
