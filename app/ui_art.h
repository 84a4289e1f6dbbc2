// The game's own pictures for the UI, drawn in code: the logo and the mission lock.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Image;
}

namespace app::ui_art {

// Square RGBA images, `size` pixels a side, made once per process and shared.
struct Picture {
  int size = 0;
  std::vector<uint8_t> rgba;
};

// The Quorvane emblem: a sight ring broken by a "Q" tail, cross hairs, on a dark disc with an amber rim.
const Picture& logo();
// A padlock, light grey on transparent.
const Picture& lock();
inline constexpr int kLogoSize = 256;
inline constexpr int kLockSize = 64;

// Show the picture on an image, painted only when the image is first drawn (never in a headless run: the emblem
// alone took most of the splash's start); every image showing it shares one pixel set.
void showLogo(engine::Image& image);
void showLock(engine::Image& image);

}  // namespace app::ui_art
