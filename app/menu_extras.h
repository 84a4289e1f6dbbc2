// The main menu's timed reward ladder and cross-promotion picture, kept apart from the menu's own
// panels so each can change without the other.
#pragma once

namespace engine {
class GameObject;
class UiBuilder;
}  // namespace engine

namespace app {

// `Canvas/Panels/Home/Rewards` (seven day slots, icons `Day1`..`Day7/Icon`), the reward announcement
// `Canvas/RewardPanel` with its close button, and `Canvas/TimeReward` carrying TimeRewardTest.
void addTimedReward(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home);
// `Canvas/Panels/Home/Promo` (picture and button) and `Canvas/CrossPromo` carrying appCros.
void addCrossPromo(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home);

}  // namespace app
