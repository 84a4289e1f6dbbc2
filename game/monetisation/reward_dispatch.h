// The reward tags and the one place that maps a valid rewarded video to the feature that asked
// for it.
#pragma once

#include <string>
#include <string_view>

namespace game {

// The complete set of reward tags; any other stored tag rewards nothing.
inline constexpr std::string_view kRewardFreeCoin = "freeCoin";
inline constexpr std::string_view kRewardReloadBullets = "reloadBullets";
inline constexpr std::string_view kRewardSurvive = "survive";
// Ours: the main menu's gun-2 video, which grants the gun only when watched to the end.
inline constexpr std::string_view kRewardFreeGun = "freeGun";

enum class RewardTarget { None, FreeCoin, ReloadBullets, Survive, FreeGun };

// What "freeGun" rewards: the main menu's gun-2 offer (MainMenuManager implements it), found among the active
// components of the loaded scenes when the reward arrives.
class VideoGunOffer {
 public:
  virtual ~VideoGunOffer() = default;
  virtual void buyVideobuyReward() = 0;
};

// Calls the feature that `tag` names (compared exactly, letter case included, in the order
// "freeCoin", "reloadBullets", "survive", "freeGun"), each reached through its class's Instance at this
// moment; a target with no live instance is skipped. Returns the tag that matched.
RewardTarget dispatchValidReward(const std::string& tag);

}  // namespace game
