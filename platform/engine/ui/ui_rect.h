// Layout of a widget in the reference canvas: anchors in the parent's rectangle, a pivot, an
// offset and a size, resolved parent first.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

// An axis-aligned rectangle; y grows downwards from the top-left corner of the canvas.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // Half-open on the far edges, so two touching widgets never both contain a point.
  bool contains(const glm::vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
  bool operator==(const Rect& o) const = default;
};

// The nine anchor points, for the common case of anchor and pivot at the same spot.
enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
glm::vec2 anchorPoint(Anchor a);  // (0,0) top-left .. (1,1) bottom-right

struct UiLayout {
  // Fractions of the parent's rectangle, (0,0) top-left, (1,1) bottom-right. Equal anchors pin
  // the widget to one point; different ones stretch it with the parent.
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  // The point of the widget (fractions of its own size) that `position` places.
  glm::vec2 pivot{0.5f};
  // Offset of the pivot from the anchors' pivot point, in canvas units (reference pixels).
  glm::vec2 position{0.0f};
  // Canvas units added to the anchors' span: the size itself when the anchors are equal;
  // negative values inset a stretched widget.
  glm::vec2 size{100.0f, 40.0f};

  // Pinned at `a` (anchor and pivot), offset by `position`, with a fixed size.
  static UiLayout at(Anchor a, glm::vec2 position, glm::vec2 size);
  // Stretched over the parent, inset by `inset` canvas units on every side.
  static UiLayout fill(float inset = 0.0f);

  Rect resolve(const Rect& parent) const;
  bool operator==(const UiLayout& o) const = default;
};

class UiRect final : public Component {
  QV_COMPONENT(UiRect)
 public:
  UiRect() = default;
  explicit UiRect(const UiLayout& l) : layout(l) {}
  // Tracked (see tracked.h): assign a whole layout, or change a part with `layout.edit()->position = p`.
  Tracked<UiLayout> layout;
};

}  // namespace engine
