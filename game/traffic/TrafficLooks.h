#pragma once

// What the traffic looks like: the cars (one instanced mesh per body type,
// a coarse one afar), their lamps that light (brake lamps while they brake
// or stand, indicators as they turn, hazards after a knock), the lit lamp
// of every signal head near the camera, and the people (jointed figures
// close by, simpler ones further off). Filled once a frame, and only when
// something draws: a run without a window pays nothing for it.

#include <vector>

#include "engine/core/GameObject.h"
#include "game/traffic/Cars.h"
#include "game/traffic/People.h"
#include "game/traffic/Signals.h"
#include "game/traffic/StreetGraph.h"

namespace eng {
class InstancedRenderer;
}

namespace game::traffic {

class TrafficLooks {
public:
    // Makes its drawing objects under root.
    TrafficLooks(eng::GameObject& root, const StreetGraph& graph, const Signals& signals);

    // t: the traffic's clock now; camera: where the view is.
    void update(const Cars& cars, const People& people, double t, eng::vec3 camera);

    float peopleNear = 30.0f;  // m: jointed figures within it
    float signalsWithin = 320.0f;

private:
    void people(const People& people, double t, eng::vec3 camera);
    const StreetGraph& graph_;
    const Signals& signals_;
    eng::InstancedRenderer* bodies_[kCarBodies] = {};
    eng::InstancedRenderer* lamps_ = nullptr;
    eng::InstancedRenderer* signalLamps_ = nullptr;
    eng::InstancedRenderer* farPeople_ = nullptr;
    eng::GameObject* root_ = nullptr;
    std::vector<eng::GameObject*> nearPeople_;  // jointed figures, one for each of the nearest
    std::vector<int> nearIds_;                 // who each stands for (-1 nobody)
    std::vector<std::pair<float, int>> order_;  // scratch
};

}  // namespace game::traffic
