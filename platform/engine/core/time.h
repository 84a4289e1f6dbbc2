// Game time, unscaled time, frame count and the target frame rate.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled game time in seconds; stands still while the time scale is 0.
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  // A smoothed frame duration, scaled like deltaTime (equal to it while frames are steady).
  float smoothDeltaTime() const { return paused_ ? 0.0f : smoothUnscaled_ * timeScale_; }
  // The speed the game set (0 for its own pause and the player's death). The engine's pause below
  // does not change it.
  float timeScale() const { return timeScale_; }
  // Negative values are treated as 0.
  void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }

  // The engine's own pause, as a phone pauses an app that something covers (a full-screen ad): game
  // time, deltaTime and smoothDeltaTime stand still whatever the time scale, so named calls, routines
  // that wait seconds and the physics step wait too, and the world hands no player input to the game.
  // Unscaled time runs on. A time scale set meanwhile is kept and takes effect when the pause ends.
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  // Game time moves this frame: not paused by the engine and a time scale above 0.
  bool running() const { return !paused_ && timeScale_ > 0.0f; }

  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  uint64_t frameCount() const { return frameCount_; }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }

  // Frames per second the loop aims for; <= 0 means "as the platform likes" (60 here).
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  // The fixed step of a headless frame: 1 / target frame rate.
  double fixedStep() const { return 1.0 / (targetFrameRate_ > 0 ? targetFrameRate_ : 60); }

  // Called by the world at the start of each frame, and when a scene has loaded.
  void advance(double unscaledDt);
  void markSceneLoaded() { levelLoadTime_ = time_; }

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double levelLoadTime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDelta_ = 0.0f;
  float smoothUnscaled_ = 0.0f;
  float timeScale_ = 1.0f;
  bool paused_ = false;
  uint64_t frameCount_ = 0;
  int targetFrameRate_ = 60;
};

}  // namespace engine
