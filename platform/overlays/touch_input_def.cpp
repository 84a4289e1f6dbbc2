// The default button set and its layout on the reference canvas.
#include "platform/overlays/touch_input_def.h"

namespace overlays {
namespace {

// A square of side `diameter` centred `offset` canvas units from the anchor point.
engine::UiLayout round(engine::Anchor a, glm::vec2 offset, float diameter) {
  engine::UiLayout l;
  l.anchorMin = l.anchorMax = engine::anchorPoint(a);
  l.pivot = {0.5f, 0.5f};
  l.position = offset;
  l.size = {diameter, diameter};
  return l;
}

}  // namespace

std::vector<TouchButtonDef> defaultTouchButtons() {
  using engine::Anchor;
  // Right thumb: fire largest and nearest the corner, the rest in reach around it. Camera and lean in a
  // row below the top-right corner (the corner itself and the top edge's middle are the HUD's and an ad
  // banner's), sprint above the stick.
  return {
      {"Fire", "Mouse0", "FIRE", round(Anchor::BottomRight, {-160.0f, -180.0f}, 140.0f), TouchDrag::Look},
      {"Aim", "Mouse1", "AIM", round(Anchor::BottomRight, {-330.0f, -110.0f}, 90.0f), TouchDrag::None},
      {"Reload", "R", "R", round(Anchor::BottomRight, {-330.0f, -240.0f}, 80.0f), TouchDrag::None},
      {"Jump", "Space", "JUMP", round(Anchor::BottomRight, {-90.0f, -370.0f}, 90.0f), TouchDrag::None},
      {"Crouch", "LeftControl", "CROUCH", round(Anchor::BottomRight, {-210.0f, -360.0f}, 80.0f), TouchDrag::None},
      {"Use", "F", "USE", round(Anchor::BottomRight, {-330.0f, -370.0f}, 80.0f), TouchDrag::None},
      {"Grenade", "G", "NADE", round(Anchor::BottomRight, {-450.0f, -110.0f}, 80.0f), TouchDrag::None},
      {"Melee", "C", "MELEE", round(Anchor::BottomRight, {-450.0f, -230.0f}, 80.0f), TouchDrag::None},
      {"Camera", "V", "CAM", round(Anchor::TopRight, {-110.0f, 190.0f}, 90.0f), TouchDrag::Zoom},
      {"LeanRight", "E", "E", round(Anchor::TopRight, {-240.0f, 190.0f}, 80.0f), TouchDrag::None},
      {"LeanLeft", "Q", "Q", round(Anchor::TopRight, {-350.0f, 190.0f}, 80.0f), TouchDrag::None},
      {"Sprint", "LeftShift", "RUN", round(Anchor::BottomLeft, {200.0f, -420.0f}, 80.0f), TouchDrag::None},
  };
}

}  // namespace overlays
