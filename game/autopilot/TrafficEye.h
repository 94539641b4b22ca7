#pragma once

// What the driver bot sees of the traffic on its way: the first car or
// person in the bus's path, the light of the junction it comes to, and
// oncoming cars when it turns left there. It keeps to the lights as the
// cars do, waits behind what is ahead, and gives way turning left.

#include <string>
#include <vector>

#include "game/autopilot/DrivePath.h"

namespace game {
class Traffic;
}

namespace game::autopilot {

class TrafficEye {
public:
    // How far the bus's front may still go before it has to stand (a large
    // number when nothing holds it). path from the point the bus is at.
    float holdAt(const Traffic& traffic, const std::vector<PathPoint>& path, std::size_t progress, float speed,
                 float halfLength, float halfWidth);
    // Metres free behind the bus (to back off into).
    float roomBehind(const Traffic& traffic, eng::vec3 centre, eng::vec3 forward, float halfLength, float halfWidth,
                     float want) const;
    // What holds it, in words ("" when nothing).
    const std::string& reason() const { return reason_; }
    // Held by a car that stands there for the bus: one of them has to give
    // way, and the bus can back off.
    bool deadlocked() const { return deadlocked_; }
    void reset() { committed_ = -1; }

private:
    int committed_ = -1;  // the junction it is crossing, past its stop line
    std::string reason_;
    bool deadlocked_ = false;
    std::vector<eng::vec3> points_;
};

}  // namespace game::autopilot
