// The desktop loop: SDL window and GL context, input, stepping, drawing, screenshots.
#include "platform/desktop/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/desktop/gl.h"
#include "platform/desktop/input_feeder.h"
#include "platform/desktop/pointer_router.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/texture_cache.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/url_launcher.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/render/debug_draw.h"
#include "platform/engine/render/render_scene.h"
#include "platform/engine/ui/ui_system.h"

namespace desktop {
namespace {

// An unset variable and an empty one look the same to callers, so DISPLAY set to nothing counts as
// no display.
std::string envVar(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// The display servers the environment names, as SDL's driver list ("x11,wayland"); empty for none.
std::string namedDisplayDrivers() {
  std::string out;
  if (!envVar("DISPLAY").empty()) out = "x11";
  if (!envVar("WAYLAND_DISPLAY").empty()) out += out.empty() ? "wayland" : ",wayland";
  return out;
}

}  // namespace

// SDL's video subsystem and its GL library are brought up once and kept for the process: the GL
// driver keeps caches that would be lost (and reported as leaks) if it were unloaded between runs.
//
// SDL falls back to its off-screen driver by itself when there is no display, and the game would
// then run on invisibly; only a real display server is accepted unless the caller allows the
// off-screen surface. A driver named in SDL_VIDEODRIVER is always honoured.
engine::Status prepareVideo(bool allowOffscreen) {
  // Set only once both video and the GL library are up, so a failed call can be tried again. It is
  // unguarded: call from a single thread.
  static bool ready = false;
  // Once video is up, later calls succeed whatever allowOffscreen says; the first success decides
  // the driver.
  if (ready) return engine::Status::success();
  const bool driverForced = !envVar("SDL_VIDEODRIVER").empty();
  const std::string drivers = namedDisplayDrivers();
  std::string why;
  bool up = false;
  if (driverForced) {
    // A forced driver that fails is reported at once, with no fall back to the off-screen surface
    // even if the caller allows one.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return engine::Status::failure(std::string("SDL video: ") + SDL_GetError());
    up = true;
  } else if (drivers.empty()) {
    why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  } else {
    // Limiting SDL to the named servers keeps it from picking its off-screen driver unasked, so a
    // failure here really means that no display answered.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!up) why = "no display server answers (" + std::string(SDL_GetError()) + ")";
  }
  if (!up) {
    if (!allowOffscreen) {
      // Clears the driver choice so that a later attempt starts from SDL's defaults.
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      return engine::Status::failure(why);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // Joins both reasons, and copies SDL's text before further SDL calls can replace it.
      const std::string err = why + "; off-screen surface: " + SDL_GetError();
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      return engine::Status::failure(err);
    }
    engine::log("desktop: " + why + "; drawing on an off-screen surface");
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    const std::string err = std::string("OpenGL library: ") + SDL_GetError();
    // Undoes the video start, so that a retry begins from the same state as the first call.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return engine::Status::failure(err);
  }
  ready = true;
  return engine::Status::success();
}

namespace {

// Everything the window, GL and ImGui hold, released in reverse order whatever way the run ends.
struct Session {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // These three flags record which ImGui parts came up, so the destructor shuts down just those
  // after an early return.
  bool imgui = false;
  bool imguiSdl = false;
  bool imguiGl = false;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<TextureCache> textures;

  // The order matters: the renderer and textures go while the GL context still exists, the ImGui
  // backends before the ImGui context they are attached to, and the GL context before its window.
  ~Session() {
    renderer.reset();
    textures.reset();
    if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext();
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};

// Call it straight after the failing SDL call; a later one may change the message.
std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Uses the first path from which at least one size loads, trying the caller's font before the
// system ones. The result is never empty, and the sizes run from small to large. Needs a current
// ImGui context.
std::vector<ImFont*> loadFonts(const std::string& preferred) {
  ImGuiIO& io = ImGui::GetIO();
  for (const std::string& path : {preferred, std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                                  std::string("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")}) {
    // The error_code overload keeps an unreadable path from throwing; it is simply skipped.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
    // A few raster sizes, so a text is drawn from the nearest one at or above its size: scaled down a
    // little it stays sharp, where one small raster blown up to a title's size turns soft.
    std::vector<ImFont*> out;
    for (const float px : {20.0f, 36.0f, 64.0f, 100.0f})
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), px)) out.push_back(f);
    if (!out.empty()) return out;
  }
  return {io.Fonts->AddFontDefault()};
}

// An empty name means no key and is silent, while an unknown one is logged. Both return
// SDL_SCANCODE_UNKNOWN, which the event loop treats as switched off.
SDL_Scancode scancodeOf(const std::string& name) {
  if (name.empty()) return SDL_SCANCODE_UNKNOWN;
  const SDL_Scancode s = SDL_GetScancodeFromName(name.c_str());
  if (s == SDL_SCANCODE_UNKNOWN) engine::logError("desktop: unknown key name '" + name + "'");
  return s;
}

}  // namespace

// Sets up window, context, ImGui and renderer in that order, then repeats: read events, step the
// world, draw the scene, paint the UI over it, take a screenshot if due, swap, wait. A failed
// setup step returns early with a status, and Session releases whatever had been made.
RunResult runWindowed(engine::World& world, const DesktopDef& def) {
  RunResult result;
  Session s;
  if (engine::Status video = prepareVideo(def.allowOffscreen); !video) {
    result.status = std::move(video);
    return result;
  }
  // Attributes must be set before the window and context are created; SDL reads them only then.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  s.window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(64, def.width), std::max(64, def.height), flags);
  if (s.window == nullptr) {
    result.status = engine::Status::failure(sdlError("SDL window"));
    return result;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (s.context == nullptr) {
    result.status = engine::Status::failure(sdlError("OpenGL 3.3 core context"));
    return result;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  result.contextMade = true;
  // A refused swap interval is not fatal, and is worth a warning only if vsync was asked for.
  if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0 && def.vsync) engine::logWarning(sdlError("desktop: no vsync"));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  result.glRenderer = std::string(renderer != nullptr ? renderer : "?") + " / " + (version != nullptr ? version : "?");
  engine::log("desktop: " + result.glRenderer);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  s.imgui = true;
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // ImGui only paints here; the game owns the mouse and the cursor.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
  // Needs the ImGui context made above, and must come before the first ImGui frame, when the font
  // atlas is built.
  UiPainter painter(loadFonts(def.fontPath));
  s.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(s.window, s.context);
  s.imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!s.imguiSdl || !s.imguiGl) {
    result.status = engine::Status::failure("Dear ImGui could not start on this context");
    return result;
  }

  RendererDef look;
  look.shadowMapSize = def.shadowMapSize;
  look.antiAliasing = def.antiAliasing;
  look.msaaSamples = def.msaaSamples;
  look.shadowEvery = def.shadowEvery;
  look.staticShadowCache = def.staticShadowCache;
  look.filteredAntiAliasing = def.filteredAntiAliasing;
  s.renderer = std::make_unique<SceneRenderer>(look);
  std::string error;
  if (!s.renderer->init(error)) {
    result.status = engine::Status::failure("shaders: " + error);
    return result;
  }
  s.textures = std::make_unique<TextureCache>(def.textureDir);

  engine::DebugDraw& debug = engine::DebugDraw::of(world);
  engine::Application::setUrlOpener([](const std::string& url) { launchUrl(url); });

  InputFeeder feeder(def.mouseAxisScale, def.wheelAxisScale);
  PointerRouter pointer(def.startMouseLocked);
  pointer.update(world.system<engine::UiSystem>());
  const SDL_Scancode shotKey = scancodeOf(def.screenshotKey);
  const SDL_Scancode lockKey = scancodeOf(def.mouseLockKey);
  // Starts out true when no timed shot is wanted or there is nowhere to save it, which turns off
  // all the timing checks below.
  bool timedShotDone = def.screenshotAt < 0.0 || def.screenshotPath.empty();
  if (def.screenshotAt >= 0.0 && def.screenshotPath.empty())
    engine::logWarning("desktop: a screenshot time without a screenshot path; none will be taken");

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Zero marks that no frame has run yet, so there is no interval to measure.
  Uint64 previousStart = 0;
  const Uint64 loopStart = SDL_GetPerformanceCounter();
  double shotWaitTime = world.time().timeAsDouble();  // game time when it last moved
  Uint64 shotWaitSince = loopStart;
  while (true) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    bool closed = false;
    bool shotRequested = false;

    int winW = 0;
    int winH = 0;
    int pxW = 0;
    int pxH = 0;
    // Window size is in desktop units and drawable size in pixels; on a high-density screen they
    // differ. A 1280-unit window with 2560 pixels gives a scale of 2.
    SDL_GetWindowSize(s.window, &winW, &winH);
    SDL_GL_GetDrawableSize(s.window, &pxW, &pxH);
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    pxW = std::max(pxW, 1);
    pxH = std::max(pxH, 1);
    const glm::vec2 pixelScale{winW > 0 ? static_cast<float>(pxW) / static_cast<float>(winW) : 1.0f,
                               winH > 0 ? static_cast<float>(pxH) / static_cast<float>(winH) : 1.0f};
    feeder.setPixelScale(pixelScale);
    auto* ui = world.system<engine::UiSystem>();
    if (ui != nullptr) ui->setWindowSize({pxW, pxH});

    pointer.beginEvents(ui);
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) closed = true;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      // Keys let go while another window has the focus send no key-up here, so everything held is
      // released now or it would stay pressed.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) feeder.releaseAll();
      // Skipping repeats makes a held key act once, rather than flipping the lock or taking a
      // picture over and over.
      if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
        if (shotKey != SDL_SCANCODE_UNKNOWN && e.key.keysym.scancode == shotKey) shotRequested = true;
        if (lockKey != SDL_SCANCODE_UNKNOWN && e.key.keysym.scancode == lockKey) {
          pointer.toggleLock();
          pointer.update(ui);
        }
      }
      // The router sees each event first, and the feeder gets only those it does not claim.
      if (!pointer.route(e, feeder, ui, pixelScale)) feeder.handle(e);
    }
    // Leaves before stepping, so a closed window does not advance the game by another frame.
    if (closed || engine::Application::quitRequested()) break;

    // Must precede the step, so the world acts on this frame's input and not on the last one's.
    feeder.apply(world.input(), static_cast<float>(pxH));
    if (def.fixedTimestep || previousStart == 0) {
      world.step();
    } else {
      // Measured from frame start to frame start, so drawing, the swap and the waiting at the end
      // all count towards game time.
      const double measured = static_cast<double>(frameStart - previousStart) / freq;
      // Caps the step after a stall: with a maxFrameTime of 0.1, a two-second hitch advances the
      // game by 0.1 s. The 1e-3 floor keeps the upper bound above the lower one, as clamp
      // requires.
      world.step(std::clamp(measured, 0.0, std::max(def.maxFrameTime, 1e-3)));
    }
    previousStart = frameStart;
    ++result.frames;
    pointer.update(ui);

    const float aspect = static_cast<float>(pxW) / static_cast<float>(pxH);
    // Gathered after the step, so the picture shows the state the world has just reached.
    const engine::RenderScene scene = engine::gatherRenderScene(world, aspect, s.renderer->staticRevision());
    const engine::DrawList* drawList = ui != nullptr ? &ui->drawList() : nullptr;
    s.renderer->draw(scene, &debug, drawList, *s.textures, {pxW, pxH});

    // Both backends must start their frame before ImGui::NewFrame, which uses the display size and
    // timing they supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (drawList != nullptr)
      painter.paint(*drawList, scene, *s.textures, {pxW, pxH}, pixelScale.x > 0.0f ? 1.0f / pixelScale.x : 1.0f);
    ImGui::Render();
    // Sets the viewport to the whole drawable again before the UI, whatever the scene passes left
    // it at.
    glViewport(0, 0, pxW, pxH);
    ImDrawData* uiDraw = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(uiDraw);
    s.textures->endFrame();
    int drawCalls = s.renderer->drawCalls();
    // Each ImGui command counts as one draw call, added to the renderer's own.
    for (int i = 0; uiDraw != nullptr && i < uiDraw->CmdListsCount; ++i)
      drawCalls += uiDraw->CmdLists[i]->CmdBuffer.Size;

    bool timedShotNow = false;
    // Due by game time, not by the clock on the wall, so a slow machine captures the same moment
    // of the game.
    if (!timedShotDone && world.time().timeAsDouble() >= def.screenshotAt) timedShotNow = true;
    // Keeps a run from waiting forever for its picture. It is taken early if game time stands
    // still for screenshotStallSeconds, or if the whole wait reaches three times the target plus a
    // minute: 90 s for a shot at 10 s.
    if (!timedShotDone && !timedShotNow && def.screenshotStallSeconds > 0.0) {
      const Uint64 now = SDL_GetPerformanceCounter();
      const double gameTime = world.time().timeAsDouble();
      // Any movement of game time, however small, restarts the stall count.
      if (gameTime != shotWaitTime) {
        shotWaitTime = gameTime;
        shotWaitSince = now;
      }
      const double stalled = static_cast<double>(now - shotWaitSince) / freq;
      const double waited = static_cast<double>(now - loopStart) / freq;
      char line[200];
      if (stalled >= def.screenshotStallSeconds) {
        std::snprintf(line, sizeof line,
                      "screenshot: game time stopped at %.2f s, short of the %.2f s asked for; taken after %.0f s "
                      "of waiting",
                      gameTime, def.screenshotAt, stalled);
        timedShotNow = true;
      } else if (waited >= 3.0 * def.screenshotAt + 60.0) {
        std::snprintf(line, sizeof line,
                      "screenshot: game time reached only %.2f s of the %.2f s asked for in %.0f s; taken now",
                      gameTime, def.screenshotAt, waited);
        timedShotNow = true;
      }
      // line is filled only in the two branches that set timedShotNow, so this test also guards
      // against logging an unset buffer.
      if (timedShotNow) engine::logWarning(line);
    }
    // A timed shot and a key press in the same frame share one picture. With screenshotPath set,
    // every shot goes to that path; otherwise the frame number makes the name.
    if (timedShotNow || shotRequested) {
      const std::string path = !def.screenshotPath.empty()
                                   ? def.screenshotPath
                                   : "quorvane-" + std::to_string(world.time().frameCount()) + ".png";
      // Read before the swap, because the back buffer's contents are undefined afterwards.
      const engine::Status written = writePng(path, pxW, pxH, readBackBuffer(pxW, pxH));
      if (written) {
        result.screenshots.push_back(path);
        engine::log("screenshot: " + path);
      } else {
        engine::logError(written.message);
      }
      // Marked done even if writing failed, or the attempt would repeat every frame.
      if (timedShotNow) timedShotDone = true;
    }

    SDL_GL_SwapWindow(s.window);
    // Milliseconds for the frame including the swap, but not the frame-rate delay further down, so
    // the samples show the work done and any vsync wait.
    result.samples.add(
        static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq * 1000.0), drawCalls);

    // Only the timed shot ends the run; one taken by key does not.
    if (timedShotNow && def.quitAfterScreenshot) break;
    // A limit of zero or less means no limit.
    if (def.maxFrames > 0 && result.frames >= def.maxFrames) break;
    // Checked again here so that a quit asked for during the step ends the run without the delay
    // below.
    if (engine::Application::quitRequested()) break;

    const int fps = world.time().targetFrameRate();
    if (fps > 0) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
      // At 50 fps a frame has 20 ms; if 12.5 are spent, 7.5 remain and the cast cuts the delay to
      // 7, erring on the short side. An overrun gives a negative value and no delay.
      const double left = 1.0 / fps - spent;
      if (left > 0.0) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
  }
  // Done while the window still exists; Session destroys it on return.
  pointer.release();
  return result;
}

// Overwrites only the fields each level names: low leaves shadowEvery and filteredAntiAliasing as
// they were. Any name other than low or high gets the middle settings. Call it before runWindowed,
// which copies these values into the renderer once at the start.
void applyQuality(DesktopDef& def, std::string_view quality) {
  if (quality == "low") {
    def.shadowMapSize = 0;
    def.antiAliasing = false;
  } else if (quality == "high") {
    def.shadowMapSize = 2048;
    def.shadowEvery = 1;
    def.antiAliasing = true;
    def.filteredAntiAliasing = true;
  } else {
    // What fits the 25 ms frame under llvmpipe on two cores. FXAA is left to high: its full-screen
    // pass is the largest single cost there (about a third of the frame's processor time on the
    // busiest mission, more than the shadows), and a shadow map redrawn every other frame lags
    // moving casters by one 40 fps frame, which no one sees.
    def.shadowMapSize = 1024;
    def.shadowEvery = 2;
    def.antiAliasing = false;
  }
}

}  // namespace desktop
