// Widget layout: anchors, pivot, offset and size resolved against the parent's rectangle.
#include "platform/engine/ui/ui_rect.h"

namespace engine {

const MethodTable& UiRect::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

glm::vec2 anchorPoint(Anchor a) {
  switch (a) {
    case Anchor::TopLeft:
      return {0.0f, 0.0f};
    case Anchor::Top:
      return {0.5f, 0.0f};
    case Anchor::TopRight:
      return {1.0f, 0.0f};
    case Anchor::Left:
      return {0.0f, 0.5f};
    case Anchor::Center:
      return {0.5f, 0.5f};
    case Anchor::Right:
      return {1.0f, 0.5f};
    case Anchor::BottomLeft:
      return {0.0f, 1.0f};
    case Anchor::Bottom:
      return {0.5f, 1.0f};
    case Anchor::BottomRight:
      return {1.0f, 1.0f};
  }
  return {0.5f, 0.5f};
}

// Anchors and pivot coincide, so the span in resolve is zero and `size` is the whole size. With
// TopRight, position (-10, 10) and size 100x40 in a 1280x720 parent, the pivot lands on (1270, 10)
// and the rectangle starts at (1170, 10).
UiLayout UiLayout::at(Anchor a, glm::vec2 position, glm::vec2 size) {
  UiLayout l;
  l.anchorMin = l.anchorMax = l.pivot = anchorPoint(a);
  l.position = position;
  l.size = size;
  return l;
}

UiLayout UiLayout::fill(float inset) {
  UiLayout l;
  l.anchorMin = {0.0f, 0.0f};
  l.anchorMax = {1.0f, 1.0f};
  // The default centred pivot splits this reduction evenly between opposite sides: inset 10 in a
  // 200x100 parent leaves 180x80, starting at (10, 10).
  l.size = glm::vec2(-2.0f * inset);
  return l;
}

Rect UiLayout::resolve(const Rect& parent) const {
  const glm::vec2 lo = parent.min + anchorMin * parent.size;
  const glm::vec2 hi = parent.min + anchorMax * parent.size;
  const glm::vec2 span = hi - lo;
  // A negative size (an inset larger than the parent) collapses to nothing rather than flipping.
  const glm::vec2 own = glm::max(span + size, glm::vec2(0.0f));
  // The pivot counts twice: here along the anchors' span, and below within the widget's own size.
  const glm::vec2 pivotAt = lo + span * pivot + position;
  return {pivotAt - pivot * own, own};
}

}  // namespace engine
