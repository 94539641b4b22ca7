/*
 * Derives every light from game time alone: phaseTime() places t in the junction's cycle, light()
 * and secondsLeft() read the same split of that cycle, and walk() combines the two. signalHead()
 * separately works out where the head stands.
 */
#include "game/traffic/Signals.h"

#include <cmath>

namespace game::traffic {

SignalHead signalHead(const CityData& city, eng::vec3 centre, Heading arriving) {
    const eng::vec3 f = forwardOf(arriving), r = rightOf(arriving);
    SignalHead h;
    h.pole = centre - f * (kCrossing + kCrossingWidth * 0.5f + 1.0f) + r * (city.kerbOffset() + 0.5f) +
             eng::vec3(0, city.kerbHeight, 0);
    h.position = h.pole + eng::vec3(0, 3.6f, 0) - r * 0.25f;
    h.facing = -f;
    return h;
}

float Signals::phaseTime(int junction, double t) const {
    const double c = double(t_.cycle());
    // fmod keeps the sign of its first operand, so a negative time is lifted by one cycle below.
    const double x = std::fmod(t + double(graph_.junctions()[std::size_t(junction)].offset), c);
    return float(x < 0 ? x + c : x);
}

Light Signals::light(int junction, Heading arriving, double t) const {
    if (!graph_.junctions()[std::size_t(junction)].signalled) return Light::Green;
    const bool ns = arriving == Heading::North || arriving == Heading::South;
    const float half = t_.green + t_.amber + t_.allRed;
    float x = phaseTime(junction, t);
    // With the default 16 s halves, x = 20 becomes 4 (green) and x = 5 becomes 21 (red).
    if (!ns) x = x >= half ? x - half : x + half;  // the east-west phase is the second half
    if (x < t_.green) return Light::Green;
    if (x < t_.green + t_.amber) return Light::Amber;
    return Light::Red;
}

float Signals::secondsLeft(int junction, Heading arriving, double t) const {
    if (!graph_.junctions()[std::size_t(junction)].signalled) return 1e9f;
    const bool ns = arriving == Heading::North || arriving == Heading::South;
    const float half = t_.green + t_.amber + t_.allRed;
    float x = phaseTime(junction, t);
    if (!ns) x = x >= half ? x - half : x + half;
    if (x < t_.green) return t_.green - x;
    if (x < t_.green + t_.amber) return t_.green + t_.amber - x;
    // Red lasts through the other direction's half: at x = 14.5 of 32 s, 17.5 s remain.
    return 2 * half - x;
}

bool Signals::walk(const WalkEdge& crossing, double t) const {
    if (!crossing.crossing) return true;
    // People walk alongside the traffic that has green.
    const Heading alongside = crossing.walkedEastWest() ? Heading::East : Heading::North;
    if (light(crossing.junction, alongside, t) != Light::Green) return false;
    // Green minus what is left is the time since it began: 9 s left of 12 means 3 s in, within the
    // default 6.
    return t_.green - secondsLeft(crossing.junction, alongside, t) < t_.walk;
}

}  // namespace game::traffic
