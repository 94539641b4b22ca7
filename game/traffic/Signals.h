#pragma once

// The traffic lights: every junction of three or four legs runs the same
// two-phase cycle, north-south then east-west, each green, amber, then a
// moment of red both ways, started at its own offset. People cross a leg
// while the traffic alongside their crossing has green (its first part).
// A pure function of game time: nothing to step, nothing to save.

#include "game/level/CityData.h"
#include "game/traffic/StreetGraph.h"

namespace game::traffic {

enum class Light : unsigned char { Green, Amber, Red };

struct SignalTiming {
    float green = 12.0f;  // s
    float amber = 2.5f;   // s
    float allRed = 1.5f;  // s, both ways red before the other way goes
    float walk = 6.0f;    // s from the start of the green in which people may step out
    float cycle() const { return 2 * (green + amber + allRed); }
};

// Where the signal head for traffic arriving at a junction stands: on a
// pole at the right-hand kerb before the crossing, facing the drivers.
// position: the middle of the head (three lamps stacked, red on top).
struct SignalHead {
    eng::vec3 pole{0.0f};      // foot of the pole, on the pavement
    eng::vec3 position{0.0f};  // the head's middle
    eng::vec3 facing{0.0f};    // the way its lamps look
};
inline constexpr float kSignalLampPitch = 0.3f;  // m between the lamps' middles
SignalHead signalHead(const CityData& city, eng::vec3 junctionCentre, Heading arriving);

class Signals {
public:
    Signals(const StreetGraph& graph, SignalTiming timing = {}) : graph_(graph), t_(timing) {}

    // The light that traffic arriving at junction j travelling heading h
    // sees at game time t. Unsignalled junctions are always green.
    Light light(int junction, Heading arriving, double t) const;
    // Seconds until that light changes (for drawing and planning).
    float secondsLeft(int junction, Heading arriving, double t) const;
    // Whether people may step onto the crossing of an edge now.
    bool walk(const WalkEdge& crossing, double t) const;
    const SignalTiming& timing() const { return t_; }

private:
    // Seconds into the junction's cycle; the north-south phase comes first.
    float phaseTime(int junction, double t) const;
    const StreetGraph& graph_;
    SignalTiming t_;
};

}  // namespace game::traffic
