// How the desktop front end opens its window and what it does beside running the world.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/frame_stats.h"
#include "platform/engine/core/status.h"

namespace desktop {

struct DesktopDef {
  int width = 1280;  // window size in screen points, >= 64 (smaller values are raised)
  int height = 720;  // >= 64
  std::string title = "Quorvane";
  bool vsync = true;  // wait for the display between frames (where the driver allows it)
  bool resizable = true;
  // Without a display server, draw on SDL's off-screen surface instead of failing (captures such
  // as a screenshot run). SDL_VIDEODRIVER in the environment overrides either way.
  bool allowOffscreen = false;

  // A PNG of the frame written when game time first reaches `screenshotAt` seconds (< 0: never).
  std::string screenshotPath;
  double screenshotAt = -1.0;
  // Ends the loop right after that screenshot has been written.
  bool quitAfterScreenshot = false;
  // A timed screenshot is taken early, with a warning, when game time has stood still this many
  // wall-clock seconds (a paused or finished game) or has not reached it after 3 x screenshotAt + 60
  // seconds, so a capture run always ends. <= 0: waits for ever.
  double screenshotStallSeconds = 10.0;
  // Writes a PNG whenever this key (SDL key name) is pressed: to `screenshotPath` when set, else to
  // quorvane-<frame>.png in the working directory. Empty: no key.
  std::string screenshotKey = "F12";

  // Toggles relative mouse mode (the pointer hidden and held, motion feeding "Mouse X"/"Mouse Y").
  std::string mouseLockKey = "Tab";
  bool startMouseLocked = false;
  // Axis units per pixel of mouse motion and per notch of the wheel.
  float mouseAxisScale = 0.1f;
  float wheelAxisScale = 0.1f;

  // Steps the world by exactly 1 / target frame rate each frame instead of the measured frame
  // time (repeatable captures). The frame rate cap applies either way.
  bool fixedTimestep = false;
  // Measured frame times above this are cut to it (seconds), so a stall does not leap the game.
  double maxFrameTime = 0.1;
  // Stops after this many frames (<= 0: no limit); for tests and captures.
  int64_t maxFrames = 0;

  // Folder searched for the UI's named textures: <dir>/<name>, then <name>.png and <name>.jpg.
  std::string textureDir = "content";
  // A TrueType font for UI texts; the first that loads of this and a few system fonts is used,
  // else Dear ImGui's built-in bitmap font.
  std::string fontPath;

  // The look's costs: shadow-map texels per side (0: no shadows) and how often it is redrawn (every
  // Nth frame; in between the last one is reused), FXAA over the scene (with filtered taps along the
  // edge, or cheaper whole-texel ones).
  int shadowMapSize = 2048;
  int shadowEvery = 1;
  bool staticShadowCache = true;  // the static casters' shadow depth kept between frames (RendererDef)
  bool antiAliasing = true;
  bool filteredAntiAliasing = true;
  int msaaSamples = 0;  // > 1: multisampling instead of FXAA
};

// The look for a graphics quality: "low" (no shadows, no anti-aliasing), "medium" (shadows: what a
// software renderer on two cores draws inside the frame) or "high" (finer shadows and FXAA); anything
// else is medium.
void applyQuality(DesktopDef& def, std::string_view quality);

struct RunResult {
  engine::Status status;                 // failure when no window or GL context could be made
  bool contextMade = false;              // a window with a current GL 3.3 core context existed
  int64_t frames = 0;                    // frames stepped
  std::vector<std::string> screenshots;  // files written, in order
  std::string glRenderer;                // GL_RENDERER / GL_VERSION of the context
  engine::FrameSamples samples;          // each frame's work time and draw calls (scene and UI)
};

}  // namespace desktop
