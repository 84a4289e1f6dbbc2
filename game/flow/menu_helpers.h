// Small components of the menus: the analytics bootstrap, the loading-environment switch, the quit
// confirmation and the self-closing panel.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/prefab.h"

namespace game {

// Creates the analytics object once per process: only when no object tagged "analytics" exists.
class DontDestroy : public engine::Component {
  QV_COMPONENT(DontDestroy)
 public:
  engine::Prefab AnalyticsObj;
  // UI event hook, bound to the menu canvas's pointer-down event: logs the object a press selected.
  void OnButtonPressed(const engine::GameObject* selected);

 protected:
  void start() override;
};

// Switches the environment object on as the scene wakes, and hides the banner.
class LoadingEnv : public engine::Component {
  QV_COMPONENT(LoadingEnv)
 public:
  engine::Ref<engine::GameObject> envv;

 protected:
  void awake() override;
};

class QuitPanel : public engine::Component {
  QV_COMPONENT(QuitPanel)
 public:
  engine::Ref<engine::GameObject> quitPanel;
  void QuitApp();
  void NotQuitApp();
};

// Bound to the close buttons of pop-up panels: switches off the object it sits on.
class CloseIT : public engine::Component {
  QV_COMPONENT(CloseIT)
 public:
  void Close();
};

// The analytics object's own component: tags itself and survives scene loads.
class AnalyticsBeacon : public engine::Component {
  QV_COMPONENT(AnalyticsBeacon)
 protected:
  void awake() override;
};

}  // namespace game
