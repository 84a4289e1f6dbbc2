// The UI system: lays out canvases for the window, routes pointer presses to the top-most button
// or slider, presses widgets by path for headless runs and tests, and builds the frame's draw
// list.
//
// Drawing order is hierarchy order (a parent before its children, siblings in child order), per
// canvas in sort order. Only objects active in the hierarchy, and widgets whose component is
// enabled, are drawn, listed and hit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/object.h"
#include "platform/engine/core/status.h"
#include "platform/engine/core/system.h"
#include "platform/engine/ui/draw_list.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {

class GameObject;
class Slider;
class World;

struct UiDef {
  glm::vec2 referenceSize{1280.0f, 720.0f};  // canvas units the layouts are written for
  // 0 scales with the window's width, 1 with its height, between blends the two (logarithmically).
  float matchWidthOrHeight = 0.5f;
  glm::ivec2 windowSize{1280, 720};  // pixels; front ends update it on resize
};

// One visible widget, as dump() and widgets() list it.
struct WidgetInfo {
  std::string path;  // "Canvas/Panels/Home/PlayBtn"
  std::string kind;  // "button", "slider", "text", "image" or "panel"
  std::string text;  // a text's string, a button's label, a slider's value, an image's fill
  bool interactable = false;
  Rect rect;  // canvas units
};

class UiSystem : public System {
 public:
  explicit UiSystem(World& world, UiDef def = {});

  // --- Window and canvas ---
  void setWindowSize(glm::ivec2 pixels);
  glm::vec2 windowSize() const { return window_; }
  // Window pixels per canvas unit.
  float scale() const { return scale_; }
  // The screen canvas in canvas units: the reference size stretched to the window's aspect.
  glm::vec2 canvasSize() const { return window_ / scale_; }
  glm::vec2 windowToCanvas(glm::vec2 pixels) const { return pixels / scale_; }

  // --- Pointer (canvas units). Queued, and handled in the next frame before per-frame calls. ---
  // A press selects the top-most button or slider under it (pointer-down handlers hear it); a
  // release over the same button clicks it; a slider follows the pointer while it is held.
  void pointerDown(glm::vec2 position);
  void pointerMove(glm::vec2 position);
  void pointerUp(glm::vec2 position);
  // Handles the queued pointer events now (the world's frame does this by itself).
  void processPointer();
  // The top-most widget that stops pointers at `position` on a screen canvas; nullptr when none.
  GameObject* hitTest(glm::vec2 position) const;
  // The button or slider the last press selected (empty after a press on nothing).
  GameObject* selected() const { return selected_.get(); }

  // --- By path, for headless runs, bots and tests. Immediate. ---
  // Clicks the button at `path` (pointer-down handlers hear it first). Fails, saying why, when
  // there is no such object, it is inactive (naming the inactive object), it has no button, or the
  // button cannot be clicked.
  Status press(std::string_view path);
  // Sets the slider at `path` (clamped; the change event fires when the value moves). Fails like
  // press.
  Status setSlider(std::string_view path, float value);
  // Resolves a path in the loaded scenes, preferring an object active in the hierarchy.
  GameObject* findPath(std::string_view path) const;

  // --- Inspection ---
  // The visible widgets in draw order.
  std::vector<WidgetInfo> widgets() const;
  // The same, one line each: `path  kind  "text"  [interactable]`.
  std::string dump() const;
  // A widget's rectangle in canvas units; empty when it is not on an active screen canvas.
  std::optional<Rect> rectOf(const GameObject& widget) const;

  // --- Drawing ---
  // The list built in the last frame's draw phase.
  const DrawList& drawList() const { return drawList_; }
  void buildDrawList(DrawList& out) const;

  void onPhysics(World& world) override;
  void onDraw(World& world) override;

 private:
  struct PointerInput {
    enum class Kind { Down, Move, Up } kind;
    glm::vec2 position;
  };
  void handleDown(glm::vec2 p);
  void handleMove(glm::vec2 p);
  void handleUp(glm::vec2 p);
  void notifyPointerDown(GameObject& pressed, GameObject* selectable, glm::vec2 p);
  void dragSlider(Slider& slider, glm::vec2 p);
  Status resolveForInput(std::string_view path, GameObject*& out) const;

  World* world_;
  UiDef def_;
  glm::vec2 window_{1280.0f, 720.0f};
  float scale_ = 1.0f;
  std::vector<PointerInput> pending_;
  Ref<GameObject> selected_;
  Ref<GameObject> pressedButton_;  // a button waiting for its release
  Ref<Slider> dragging_;
  DrawList drawList_;
};

}  // namespace engine
