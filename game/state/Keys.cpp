/*
 * Makes the names of the numbered save keys and tells which value type a name belongs to. keyType
 * looks in a fixed table first, then lets numbered() test the Bus and LevelBest families, which
 * share one type.
 */
#include "game/state/Keys.h"

#include <array>
#include <charconv>

namespace game::keys {

std::string Bus(int busIndex) { return "Bus" + std::to_string(busIndex); }
std::string LevelBest(int level) { return "LevelBest" + std::to_string(level); }

namespace {
// n when name is prefix followed by the decimal n in lo..hi, else -1.
int numbered(std::string_view name, std::string_view prefix, int lo, int hi) {
    // The prefix alone has no number, so "Bus" gives -1.
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) return -1;
    auto digits = name.substr(prefix.size());
    int n = -1;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Parsing must use up all the digits: with 0..5, "Bus3" gives 3, while "Bus3x" and "Bus6" give
    // -1.
    if (ec != std::errc() || p != digits.data() + digits.size() || n < lo || n > hi) return -1;
    return n;
}
}  // namespace

// Returns false for an unknown name and leaves out untouched.
bool keyType(std::string_view name, KeyType& out) {
    struct Row { std::string_view name; KeyType type; };
    static constexpr std::array rows{
        Row{CurrentCash, KeyType::Int},   Row{StartingReward, KeyType::Int}, Row{Levels, KeyType::Int},
        Row{BusSelected, KeyType::Int},   Row{GraphicLevel, KeyType::Int},   Row{MasterVolume, KeyType::Float},
        Row{ControlType, KeyType::Int},   Row{RateUs, KeyType::Int},         Row{PolicyStatus, KeyType::Int},
        Row{OtherGames, KeyType::Int},    Row{SceneToLoad, KeyType::String}, Row{CameraView, KeyType::Int},
        Row{ControlsHint, KeyType::Int},
    };
    for (const Row& r : rows)
        if (r.name == name) { out = r.type; return true; }
    if (numbered(name, "Bus", 0, 5) >= 0 || numbered(name, "LevelBest", 1, kLevelBestLevels) >= 0) {
        out = KeyType::Int;
        return true;
    }
    return false;
}

}  // namespace game::keys
