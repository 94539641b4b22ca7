/*
 * Only the exact names change the path; a bad one keeps it.
 */
#include "game/driving/InputPath.h"

namespace game {

bool InputPath::set(std::string_view name) {
    if (name == "touch") current = Touch;
    else if (name == "axes") current = Axes;
    else return false;
    return true;
}

}  // namespace game
