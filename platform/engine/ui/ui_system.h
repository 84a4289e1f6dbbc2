// The UI system: lays out canvases for the window, routes pointer presses to the top-most button
// or slider, presses widgets by path for headless runs and tests, and builds the frame's draw
// list.
//
// Drawing order is hierarchy order (a parent before its children, siblings in child order), per
// canvas in sort order. Only objects active in the hierarchy, and widgets whose component is
// enabled, are drawn, listed and hit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/status.h"
#include "platform/engine/core/system.h"
#include "platform/engine/ui/draw_list.h"
#include "platform/engine/ui/ui_def.h"
#include "platform/engine/ui/ui_rect.h"

namespace engine {

class Slider;
class World;

// What a front end with a mouse should do with its pointer (UiSystem::pointerCapture).
enum class PointerCapture {
  None,     // no shown canvas asks: the front end decides
  Capture,  // a shown canvas captures it (play): hidden, its motion turns the view
  Free,     // a shown panel frees it (a pause panel, a pop-up, an ad): a cursor that clicks the UI
};

// One visible widget, as dump() and widgets() list it.
struct WidgetInfo {
  std::string path;  // "Canvas/Panels/Home/PlayBtn"
  std::string kind;  // "button", "slider", "text", "image" or "panel"
  std::string text;  // a text's string, a button's label, a slider's value, an image's fill
  bool interactable = false;
  Rect rect;  // canvas units
  // Widgets that carry information (texts, buttons, sliders, pictures: images with a texture or pixels) on a
  // screen canvas: another widget drawn later, and not one of its own ancestors or descendants, paints over part
  // of its rectangle (an image, button, slider or backdrop at least a quarter opaque; texts paint no area).
  // A banner over the cash, a pop-up over a result. Always false for plain colour blocks and panels.
  bool occluded = false;
  std::string occludedBy;  // the path of the first widget that covers it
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
  //
  // `seen` is the drawSerial() of the picture the player was looking at when the event happened
  // (0: unknown, e.g. headless runs and tests). A widget that was not yet drawn in that picture
  // takes no part in the event: an ad that opens just as the player clicks does not swallow the
  // click, which goes to what the player saw. A release is judged by its press's picture, so a
  // widget that appears while a button is held does not break the click.
  void pointerDown(glm::vec2 position, uint64_t seen = 0);
  void pointerMove(glm::vec2 position, uint64_t seen = 0);
  void pointerUp(glm::vec2 position, uint64_t seen = 0);
  // Handles the queued pointer events now (the world's frame does this by itself).
  void processPointer();
  // The top-most widget that stops pointers at `position` on a screen canvas; nullptr when none.
  // With `seen`, only widgets drawn continuously since that picture count.
  GameObject* hitTest(glm::vec2 position, uint64_t seen = 0) const;
  // The button or slider the last press selected (empty after a press on nothing).
  GameObject* selected() const { return selected_.get(); }
  // The button or slider under the pointer that could take it (hover state), and the button a
  // held press is on.
  GameObject* hovered() const;
  GameObject* pressed() const;
  // Free while a shown panel frees the pointer; else Capture while a shown screen canvas
  // captures it; else None.
  PointerCapture pointerCapture() const;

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
  // The UI as of the last frame's draw phase, made when first asked for after that phase (never in a run
  // that does not draw), and then only when something it shows changed since the list was last built:
  // a tracked widget field (tracked.h), the hierarchy (objects made, destroyed, (de)activated or
  // reparented, components added, removed, enabled or disabled, scenes loaded or unloaded), the window,
  // the hovered or pressed button, or the pose of a world canvas. Otherwise the last list stands.
  const DrawList& drawList() const {
    refreshDrawList();
    return drawList_;
  }
  // Counts the pictures drawList() answered for, one per drawn frame whether or not the list had to be
  // rebuilt; 0 before the first. Front ends stamp pointer events with the serial of the picture on screen.
  uint64_t drawSerial() const {
    refreshDrawList();
    return drawSerial_;
  }
  // Moves on only when a newly built list differs from the one before, so a renderer can keep what
  // it made of an unchanged list.
  uint64_t drawListRevision() const {
    refreshDrawList();
    return drawRevision_;
  }
  // How many times drawList() had to build its list: a drawn frame whose UI did not change adds nothing.
  uint64_t drawListBuilds() const { return drawListBuilds_; }
  // Builds the list from scratch now, into `out`, whatever changed (the drawn list is not touched).
  void buildDrawList(DrawList& out) const;

  void onPhysics(World& world) override;
  void onDraw(World& world) override;

 private:
  struct PointerInput {
    enum class Kind { Down, Move, Up } kind;
    glm::vec2 position;
    uint64_t seen;
  };
  void handleDown(glm::vec2 p, uint64_t seen);
  void handleMove(glm::vec2 p, uint64_t seen);
  void handleUp(glm::vec2 p);
  // Builds `out`; with `seen`, also records each visited object's firstSeen_ entry as of the
  // list being built.
  void build(DrawList& out, std::unordered_map<uint64_t, uint64_t>* seen) const;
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
  uint64_t pressSeen_ = 0;         // the picture its press was made on
  Ref<GameObject> hovered_;
  Ref<Slider> dragging_;
  void refreshDrawList() const;
  // What the drawn list was built from; when none of it moved, the list still shows the UI as it is.
  struct DrawInputs {
    uint64_t widgets = 0;  // uiChanges()
    uint64_t structure = 0;
    uint64_t hierarchy = 0;
    const void* activeScene = nullptr;
    glm::vec2 window{0.0f};  // the scale follows from it
    const GameObject* hovered = nullptr;
    const GameObject* pressed = nullptr;
    std::vector<std::pair<const Transform*, uint64_t>> worldCanvases;  // root transform and its version
    bool valid = false;
  };
  // The inputs now, without the world canvases' poses (read only once the rest matched).
  DrawInputs drawInputs() const;
  bool drawInputsMoved() const;
  mutable DrawInputs drawnFrom_;
  mutable uint64_t drawListBuilds_ = 0;
  // Built lazily from the const accessors, hence mutable.
  mutable DrawList drawList_;
  mutable DrawList scratch_;
  mutable bool drawStale_ = false;
  mutable uint64_t drawSerial_ = 0;
  mutable uint64_t drawRevision_ = 0;
  // Object id -> the draw serial since which it has been drawn without a break; rebuilt with
  // each draw list (the previous one is kept to reuse its buckets).
  mutable std::unordered_map<uint64_t, uint64_t> firstSeen_;
  mutable std::unordered_map<uint64_t, uint64_t> seenBuild_;
};

}  // namespace engine
