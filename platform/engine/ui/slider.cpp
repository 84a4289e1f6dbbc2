// Sliders: clamped values and change events.
#include "platform/engine/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"

namespace engine {
namespace {
// Keeps a slider's value inside its range and on its step. New values pass through constrain and
// then store, which tells the UI about a real change; setValue adds the event. The range, step and
// whole-number setters send the current value through setValue again, so it obeys the new rule at
// once.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}
}  // namespace

const MethodTable& Slider::staticMethods() {
  static const MethodTable table(&Component::staticMethods());
  return table;
}

// An empty range would divide by zero. In 2..6, a value of 3 gives 0.25.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

float Slider::constrain(float v) const {
  v = std::clamp(v, min_, max_);
  if (step_ > 0.0f) {
    // Rounded in double and back, so 1.1 comes out as the float nearest 1.1 and prints as "1.1".
    const double k = std::round((static_cast<double>(v) - min_) / step_);
    const double snapped = static_cast<double>(min_) + k * static_cast<double>(step_);
    // Rounding to six decimals removes the float error of the step: from 0 with step 0.1, 1.08
    // gives k = 11 and comes out as 1.1.
    v = static_cast<float>(std::round(snapped * 1e6) / 1e6);
    // The maximum need not lie on a step: in 0..10 with step 4, 10 rounds up to 12 and goes back
    // to 8.
    if (v > max_) v -= step_;
    v = std::clamp(v, min_, max_);
  }
  if (wholeNumbers_) v = std::clamp(std::round(v), min_, max_);
  return v;
}

bool Slider::store(float v) {
  const float c = constrain(v);
  // Compared after constraining, so an input that snaps back to the stored value fires no event.
  if (c == value_) return false;
  value_ = c;
  markUiChanged();
  return true;
}

void Slider::setValue(float v) {
  if (std::isnan(v)) {
    logError("Slider '" + gameObject().path() + "': value NaN refused");
    return;
  }
  if (store(v)) onValueChanged.invoke(value_);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) {
    logError("Slider '" + gameObject().path() + "': normalized value NaN refused");
    return;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  setValue(min_ + (max_ - min_) * t);
}

void Slider::setValueWithoutNotify(float v) {
  if (std::isnan(v)) {
    logError("Slider '" + gameObject().path() + "': value NaN refused");
    return;
  }
  store(v);
}

void Slider::setRange(float minValue, float maxValue) {
  if (std::isnan(minValue) || std::isnan(maxValue)) {
    logError("Slider '" + gameObject().path() + "': range with NaN refused");
    return;
  }
  // std::clamp in constrain needs min <= max.
  if (minValue > maxValue) {
    logError("Slider '" + gameObject().path() + "': range " + number(minValue) + ".." + number(maxValue) +
             " is reversed; swapping");
    std::swap(minValue, maxValue);
  }
  // Compared before the limits are overwritten. A value of 5 stays put when 0..10 becomes 0..20,
  // yet its fill drops from a half to a quarter.
  if (min_ != minValue || max_ != maxValue) markUiChanged();  // the fill is drawn relative to the range
  min_ = minValue;
  max_ = maxValue;
  setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  setValue(value_);
}

void Slider::setStep(float step) {
  step_ = std::isfinite(step) && step > 0.0f ? step : 0.0f;
  setValue(value_);
}

bool Slider::canEdit() const { return interactable && isActiveAndEnabled(); }

}  // namespace engine
