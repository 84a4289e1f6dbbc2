// The main menu's timed reward ladder and cross-promotion picture, kept apart from the menu's own
// panels so each can change without the other.
#pragma once

#include <string>

namespace engine {
class GameObject;
class Image;
class UiBuilder;
}  // namespace engine

namespace app {

// `Canvas/Panels/Home/Rewards` (seven day slots, icons `Day1`..`Day7/Icon`), the reward announcement
// `Canvas/RewardPanel` with its close button, and `Canvas/TimeReward` carrying TimeRewardTest.
engine::GameObject& addTimedReward(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home);
// The announcement's title and message for the reward last collected ("DAY 2 REWARD!", "+600 CASH ADDED TO YOUR
// TOTAL"), read from the saved ladder.
std::string rewardTitle();
std::string rewardMessage();
// `Canvas/Panels/Home/Promo` (picture and button) and `Canvas/CrossPromo` carrying appCros. The picture is clear
// and the caption `PromoCaption` empty until the service's picture has come.
void addCrossPromo(engine::UiBuilder& ui, engine::GameObject& canvas, engine::GameObject& home);
// Whether `picture` shows the service's picture rather than the scene's clear pixel.
bool promoArrived(const engine::Image* picture);

}  // namespace app
