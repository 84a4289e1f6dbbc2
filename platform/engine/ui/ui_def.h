// How a UI system maps its reference canvas onto the window.
#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class UiScaleMode {
  // The scale blends the width and height ratios (matchWidthOrHeight); the canvas may come out narrower or
  // shorter than the reference.
  MatchWidthOrHeight,
  // The smaller ratio: the canvas is at least the reference size both ways, so a layout written for the
  // reference fits every window (the extra room goes to the longer side).
  Expand,
};

struct UiDef {
  glm::vec2 referenceSize{1280.0f, 720.0f};  // canvas units the layouts are written for
  UiScaleMode scaleMode = UiScaleMode::MatchWidthOrHeight;
  // MatchWidthOrHeight: 0 scales with the window's width, 1 with its height, between blends the two
  // (logarithmically).
  float matchWidthOrHeight = 0.5f;
  glm::ivec2 windowSize{1280, 720};  // pixels; front ends update it on resize
};

}  // namespace engine
