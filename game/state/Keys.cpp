#include "game/state/Keys.h"

#include <array>
#include <charconv>

namespace game::keys {

std::string Bus(int busIndex) { return "Bus" + std::to_string(busIndex); }

bool keyType(std::string_view name, KeyType& out) {
    struct Row { std::string_view name; KeyType type; };
    static constexpr std::array rows{
        Row{CurrentCash, KeyType::Int},   Row{StartingReward, KeyType::Int}, Row{Levels, KeyType::Int},
        Row{BusSelected, KeyType::Int},   Row{GraphicLevel, KeyType::Int},   Row{MasterVolume, KeyType::Float},
        Row{ControlType, KeyType::Int},   Row{RateUs, KeyType::Int},         Row{PolicyStatus, KeyType::Int},
        Row{OtherGames, KeyType::Int},    Row{SceneToLoad, KeyType::String}, Row{CameraView, KeyType::Int},
    };
    for (const Row& r : rows)
        if (r.name == name) { out = r.type; return true; }
    if (name.size() > 3 && name.starts_with("Bus")) {
        int n = -1;
        auto digits = name.substr(3);
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && p == digits.data() + digits.size() && n >= 0 && n <= 5) {
            out = KeyType::Int;
            return true;
        }
    }
    return false;
}

}  // namespace game::keys
