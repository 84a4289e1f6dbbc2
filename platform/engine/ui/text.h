// A text label: the string, its font size, colour and alignment inside the widget's rectangle.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Text final : public Component {
  QV_COMPONENT(Text)
 public:
  Text() = default;
  explicit Text(std::string s) : text(std::move(s)) {}

  std::string text;
  float fontSize = 24.0f;  // canvas units (reference pixels), scaled with the canvas
  glm::vec4 color{1.0f};   // RGBA, 0..1
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;  // break lines at the rectangle's width
  // Labels let pointers through to the button under them unless this is set.
  bool raycastTarget = false;
};

}  // namespace engine
