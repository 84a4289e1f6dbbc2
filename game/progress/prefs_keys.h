// Every saved-progress key the game reads or writes, declared once. Other code names keys only
// through these constants (and gunKey for the "Gun" family).
#pragma once

#include <string>
#include <string_view>

namespace game::keys {

// int: the player's cash; never driven below 0 (every deduction checks the balance first).
inline constexpr std::string_view kTotalCash = "TotalCash";
// int: highest mission index the player may start; 0 = only mission 0.
inline constexpr std::string_view kLevelUnlocked = "LevelUnlocked";
// int: 0-based mission the gameplay scene places.
inline constexpr std::string_view kSelectedLevel = "SelectedLevel";
// int: index in the menu's gun list of the gun carried into the match (0..4).
inline constexpr std::string_view kSelectedGun = "SelectedGun";
// float: volume slider value (0..100); the listener's master volume is value / 100. 0.0 reads as absent.
inline constexpr std::string_view kVolume = "Volume";
// float: sensitivity slider value (spelled so). 0.0 reads as absent.
inline constexpr std::string_view kSensitivity = "Senstivity";
// int: timed rewards collected so far, 0..7.
inline constexpr std::string_view kTotalRewardGet = "totalRewardGet";
// int: 1 once the timed reward's reference moment has been stored.
inline constexpr std::string_view kOneTimeTime = "oneTimeTime";
// text: the timed reward's reference moment (a signed 64-bit tick count with the local-clock bit set).
inline constexpr std::string_view kSysString = "sysString";
// int, ours: the mode the gameplay scene runs, written by the menu before it loads the gameplay
// scene: 0 (absent) or 1 = mission, 2 = survival.
inline constexpr std::string_view kGameMode = "GameMode";

// int, ours: 1 = moving the mouse (or the look pad) up looks down. Absent or 0 = not inverted.
inline constexpr std::string_view kInvertY = "InvertY";
// text, ours: the graphics quality the player chose in the settings: "low", "medium" or "high"; absent =
// the settings file's graphics.quality.
inline constexpr std::string_view kGraphicsQuality = "GraphicsQuality";

inline constexpr int kModeMission = 1;
inline constexpr int kModeSurvival = 2;

// int: 1 = gun `index` is owned. "Gun" followed by the index in decimal, no leading zeros.
inline std::string gunKey(int index) { return "Gun" + std::to_string(index); }

// text, ours: the key the player bound to an action of the controls menu ("Key" followed by the action's
// name: "KeyFire" = "F"), an engine key name; absent or empty = the action's default key.
inline std::string bindingKey(std::string_view action) { return "Key" + std::string(action); }

}  // namespace game::keys
