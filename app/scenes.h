// The build table's scene builders: 0 splash, 1 "MainMenu", 2 gameplay.
#pragma once

namespace engine {
class Scene;
class World;
struct Prefab;
}  // namespace engine

namespace game {
class DontDestroy;
}

namespace app {

inline constexpr int kSplashScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kGameplayScene = 2;

// Shared pieces of the scenes.
engine::Prefab analyticsTemplate();
// The analytics bootstrap; returns its component so a menu can bind its pointer-down hook.
game::DontDestroy& addAnalyticsBootstrap(engine::Scene& scene);
// The process's one ad manager (kept across scene loads).
void addAdManager(engine::World& world);

void buildSplash(engine::Scene& scene);
// In menu_scene.cpp.
void buildMainMenu(engine::Scene& scene);
// In gameplay_scene.cpp.
void buildGameplay(engine::Scene& scene);

void registerScenes(engine::World& world);

}  // namespace app
