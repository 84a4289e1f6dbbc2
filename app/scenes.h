// The build table's scene builders: 0 splash, 1 "MainMenu", 2 gameplay.
#pragma once

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace app {

inline constexpr int kSplashScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kGameplayScene = 2;

void buildSplash(engine::Scene& scene);
void buildMainMenu(engine::Scene& scene);
void buildGameplay(engine::Scene& scene);

void registerScenes(engine::World& world);

}  // namespace app
