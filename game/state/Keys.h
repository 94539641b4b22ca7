#pragma once

// Every stored key of the game, in one place.

#include <string>
#include <string_view>

namespace game::keys {

inline constexpr std::string_view CurrentCash = "CurrentCash";
inline constexpr std::string_view StartingReward = "StartingReward";
inline constexpr std::string_view Levels = "Levels";
inline constexpr std::string_view BusSelected = "BusSelected";
inline constexpr std::string_view GraphicLevel = "GraphicLevel";
inline constexpr std::string_view MasterVolume = "MasterVolume";
inline constexpr std::string_view ControlType = "ControlType";
inline constexpr std::string_view RateUs = "RateUs";
inline constexpr std::string_view PolicyStatus = "PolicyStatus";
inline constexpr std::string_view OtherGames = "OtherGames";
inline constexpr std::string_view SceneToLoad = "SceneToLoad";
// 1 once the player has put away the first level's note of the keys and
// mouse buttons.
inline constexpr std::string_view ControlsHint = "ControlsHint";
inline constexpr std::string_view CameraView = "CameraView";  // 0 chase, 1 high chase, 2 driver's seat

// Ownership of bus n: "Bus0" ... "Bus5".
std::string Bus(int busIndex);
// The best score paid for level n: "LevelBest1" ... "LevelBest15".
std::string LevelBest(int level);
inline constexpr int kLevelBestLevels = 15;

enum class KeyType { Int, Float, String };

// The type of a key of the game's table; false for a key the game does not know.
bool keyType(std::string_view name, KeyType& out);

}  // namespace game::keys
