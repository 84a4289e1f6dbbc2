// Game time.
#include "platform/engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::advance(double unscaledDt) {
  unscaledDt = std::clamp(unscaledDt, 0.0, 0.25);  // a long hitch must not teleport the game
  ++frameCount_;
  unscaledDelta_ = static_cast<float>(unscaledDt);
  unscaledTime_ += unscaledDt;
  const double scaled = paused_ ? 0.0 : unscaledDt * static_cast<double>(timeScale_);
  deltaTime_ = static_cast<float>(scaled);
  time_ += scaled;
  smoothUnscaled_ = frameCount_ == 1 ? unscaledDelta_ : smoothUnscaled_ + (unscaledDelta_ - smoothUnscaled_) * 0.2f;
}

}  // namespace engine
