// Reads the frame from the GL back buffer and writes it as a PNG. Private to platform/desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/status.h"

namespace desktop {

// RGB rows, top row first, of the current GL context's back buffer (call before the swap).
std::vector<uint8_t> readBackBuffer(int width, int height);
// Writes RGB rows (top first) as a PNG, creating the parent folder when it is missing.
engine::Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace desktop
