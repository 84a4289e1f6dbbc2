// A horizontal slider: a value kept inside [min, max] (whole numbers on request) and an event
// that passes the new value whenever it changes.
#pragma once

#include <glm/glm.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/event.h"
#include "platform/engine/ui/tracked.h"

namespace engine {

class Slider final : public Component {
  QV_COMPONENT(Slider)
 public:
  bool interactable = true;
  // Invoked with the value (a float) after every change made through setValue, the range
  // setters or the pointer; bindings with passValue receive it.
  Event onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // 0 at min, 1 at max (0 when the range is empty).
  float normalizedValue() const;

  // Clamps into range (and rounds with whole numbers); fires onValueChanged only when the
  // stored value changes. NaN is refused with an error line.
  void setValue(float v);
  void setNormalizedValue(float t);
  // Same clamping, no event: for restoring saved positions.
  void setValueWithoutNotify(float v);
  // A reversed range is swapped (with an error line). The value is clamped again, firing the
  // event when that moves it.
  void setRange(float minValue, float maxValue);
  void setWholeNumbers(bool whole);
  // Values snap to minValue + k × step (0, the default, for none), so a value read back as text stays short
  // ("1.1", not "1.0869565"). A negative or non-finite step counts as 0.
  void setStep(float step);
  float step() const { return step_; }

  // Drawing: a track, the filled part up to the value, and a handle.
  // Tracked (see tracked.h); the value and range setters count their changes too.
  Tracked<glm::vec4> backgroundColor{glm::vec4(0.25f, 0.25f, 0.25f, 1.0f)};
  Tracked<glm::vec4> fillColor{glm::vec4(0.2f, 0.7f, 0.3f, 1.0f)};
  Tracked<glm::vec4> handleColor{glm::vec4(1.0f)};
  Tracked<bool> showHandle = true;
  Tracked<float> handleWidth = 20.0f;  // canvas units

  // Whether the slider can take input: interactable, enabled, active in the hierarchy.
  bool canEdit() const;

 private:
  float constrain(float v) const;
  bool store(float v);  // true when the value changed

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  float step_ = 0.0f;
};

}  // namespace engine
