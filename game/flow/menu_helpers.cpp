// Small components of the menus.
#include "game/flow/menu_helpers.h"

#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"

namespace game {

// The method table maps a string to a member function, so a scene can bind an event by name.
// Renaming the string breaks such bindings.
const engine::MethodTable& DontDestroy::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("OnButtonPressed", &DontDestroy::OnButtonPressed);
  return t;
}

void DontDestroy::start() {
  // The tag is put on by AnalyticsBeacon::awake, and that object outlives scene loads. Coming back
  // to this scene therefore finds it and creates no second one.
  if (world().findWithTag("analytics") != nullptr) {
    engine::log("AlreadyGenerated ::::::::");
    return;
  }
  world().instantiate(AnalyticsObj, glm::vec3(0.0f), engine::math::kIdentity);
}

// A press that selected nothing arrives as a null pointer and is logged as "null".
void DontDestroy::OnButtonPressed(const engine::GameObject* selected) {
  engine::log("btn :::::::::::: " + (selected != nullptr ? selected->name : std::string("null")));
}

const engine::MethodTable& LoadingEnv::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

void LoadingEnv::awake() {
  envv->setActive(true);
  engine::log("Hide Bnr");
}

const engine::MethodTable& QuitPanel::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("QuitApp", &QuitPanel::QuitApp)
                                           .method("NotQuitApp", &QuitPanel::NotQuitApp);
  return t;
}

void QuitPanel::QuitApp() { engine::Application::quit(); }
// Hides the referenced panel rather than its own object, as CloseIT does, and leaves the menu's
// panels alone; MainMenuManager::QuitCancelled handles those.
void QuitPanel::NotQuitApp() { quitPanel->setActive(false); }

const engine::MethodTable& CloseIT::staticMethods() {
  static const engine::MethodTable t =
      engine::MethodTable(&engine::Component::staticMethods()).method("Close", &CloseIT::Close);
  return t;
}

void CloseIT::Close() { gameObject().setActive(false); }

const engine::MethodTable& AnalyticsBeacon::staticMethods() {
  static const engine::MethodTable t(&engine::Component::staticMethods());
  return t;
}

// Tagging and persistence belong together: DontDestroy::start searches for this tag after each
// load of its scene.
void AnalyticsBeacon::awake() {
  gameObject().tag = "analytics";
  world().dontDestroyOnLoad(gameObject());
}

}  // namespace game
