// A text label: the string, its font size, colour and alignment inside the widget's rectangle.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Text final : public Component {
  QV_COMPONENT(Text)
 public:
  Text() = default;
  explicit Text(std::string s) : text(std::move(s)) {}

  // What the draw list shows is tracked (see tracked.h): assigning the same value again is free.
  Tracked<std::string> text;
  Tracked<float> fontSize = 24.0f;            // canvas units (reference pixels), scaled with the canvas
  Tracked<glm::vec4> color{glm::vec4(1.0f)};  // RGBA, 0..1
  Tracked<HAlign> hAlign = HAlign::Center;
  Tracked<VAlign> vAlign = VAlign::Middle;
  Tracked<bool> wrap = true;  // break lines at the rectangle's width
  // Labels let pointers through to the button under them unless this is set.
  bool raycastTarget = false;
};

}  // namespace engine
