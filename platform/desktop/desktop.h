// The desktop front end: runs a world in an SDL2 window with an OpenGL 3.3 core context until the
// window closes or the game quits.
#pragma once

#include "platform/desktop/desktop_def.h"
#include "platform/engine/core/status.h"

namespace engine {
class World;
}

namespace desktop {

// Each frame: window events feed engine::Input and the UI system's pointer (PointerRouter decides which
// hears the mouse, and captures it while the UI asks); the world steps by
// the measured frame time (at most one frame per 1 / target frame rate); then the main camera's
// view of every visible MeshRenderer, the debug shapes and the UI draw list are drawn, and a due
// screenshot is read from the back buffer before the swap. Installs DebugDraw into the world and a
// browser launcher as engine::Application's URL opener. Works under SDL_VIDEODRIVER=offscreen.
// Ends on window close, engine::Application::quit(), or the limits in `def`.
RunResult runWindowed(engine::World& world, const DesktopDef& def = {});

// Starts SDL's video for the process (runWindowed does it too): on the display server that DISPLAY
// or WAYLAND_DISPLAY names, else, with `allowOffscreen`, on the off-screen surface. A failure says
// why in one line ("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"). Lets a caller find
// out before it builds anything. SDL_VIDEODRIVER in the environment is honoured as it is.
engine::Status prepareVideo(bool allowOffscreen);

}  // namespace desktop
