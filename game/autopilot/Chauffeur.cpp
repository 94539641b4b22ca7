#include "game/autopilot/Chauffeur.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/SteeringWheel.h"

namespace game::autopilot {

using eng::vec3;

namespace {
constexpr int kRacePointer = -301, kWheelPointer = -303;  // apart from mice, fingers and the keyboard's
constexpr float kStopDecel = 1.2f;  // m/s² the approach to the end plans for

vec3 ground(vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

vec3 groundForward(const eng::GameObject& bus) {
    const vec3 f = ground(bus.transform().forward());
    const float l = glm::length(f);
    return l > 1e-5f ? f / l : vec3(0, 0, -1);
}

Chauffeur::Chauffeur(eng::Engine& engine)
    : engine_(engine), raceFinger_(engine, kRacePointer), wheel_(engine, kWheelPointer) {}

void Chauffeur::setPath(std::vector<PathPoint> path) {
    path_ = std::move(path);
    progress_ = 0;
    stuckFor_ = 0;
}

void Chauffeur::race(const BusControls& c, bool held) {
    if (held == raceFinger_.down()) return;
    if (held) raceFinger_.press(screenCentre(engine_, *c.racePedal));
    else raceFinger_.release();
}

void Chauffeur::steerTo(const BusControls& c, float steer, float dt) {
    wheel_.turnTo(*c.wheel, std::clamp(steer, -1.0f, 1.0f) * c.wheel->maximumSteeringAngle, wheelRate * dt);
}

void Chauffeur::releaseAll() {
    raceFinger_.release();
    wheel_.release();
}

void Chauffeur::lift() {
    raceFinger_.lift();
    wheel_.lift();
}

Chauffeur::Step Chauffeur::follow(const BusControls& c, float dt, float stopIn) {
    if (path_.empty()) return Step::OffPath;
    const eng::VehicleSettings& set = c.vehicle->settings;
    const vec3 centre = ground(c.bus->transform().position());
    const vec3 fwd = groundForward(*c.bus);
    const vec3 right = glm::cross(fwd, vec3(0, 1, 0));
    const float v = c.vehicle->forwardSpeed();

    // Where along the path the bus is: the nearest point not far past the last.
    // Squared distances sift the points (a nearer one is nearer squared
    // too); the root is taken only for a point that may be nearer.
    float best = std::numeric_limits<float>::infinity(), bestSquared = best;
    const std::size_t last = std::min(path_.size(), progress_ + 80);
    for (std::size_t i = progress_; i < last; ++i) {
        const vec3 off = path_[i].position - centre;
        const float squared = glm::dot(off, off);
        if (squared >= bestSquared) continue;
        const float d = std::sqrt(squared);
        if (d < best) {
            best = d;
            bestSquared = squared;
            progress_ = i;
        }
    }
    if (best > offPathDistance) return Step::OffPath;

    const vec3 end = path_.back().position;
    const vec3 endDir = path_.size() >= 2 ? glm::normalize(end - path_[path_.size() - 2].position) : fwd;
    // How far to go: along the path, and on the last metres past the end's line.
    const bool nearEnd = progress_ + 4 >= path_.size();
    const float toEnd = nearEnd ? glm::dot(end - centre, endDir) : path_.back().distance - path_[progress_].distance;
    if (toEnd < 0.4f && nearEnd) {
        race(c, false);
        return Step::Arrived;
    }

    // Pure pursuit from the rear axle, the line the bus turns about.
    const vec3 pivot = centre - fwd * set.steerPivotZ;
    // Short: a coach that cuts its corners or sways out of a bay puts its
    // nose into the other lane, where the traffic is.
    const float lookahead = std::clamp(2.5f + 0.5f * std::abs(v), 4.5f, 10.0f);
    vec3 aim = end + endDir * lookahead;
    for (std::size_t i = progress_; i < path_.size(); ++i)
        if (glm::distance(pivot, path_[i].position) >= lookahead) {
            aim = path_[i].position;
            break;
        }
    const vec3 local = aim - pivot;
    const float alpha = std::atan2(glm::dot(local, right), glm::dot(local, fwd));
    float frontZ = 0;
    for (const eng::WheelSettings& w : set.wheels)
        if (w.steers) frontZ = std::min(frontZ, w.position.z);
    const float wheelbase = std::max(1.0f, set.steerPivotZ - frontZ);
    const float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / std::max(glm::length(local), 1.0f));
    steerTo(c, glm::degrees(delta) / std::max(1.0f, set.steeringLock), dt);

    // The pedal: the speed allowed a moment ahead, and one that still stops at the end.
    std::size_t ahead = progress_;
    while (ahead + 1 < path_.size() && path_[ahead].distance - path_[progress_].distance < std::abs(v) * 0.5f + 1.0f)
        ++ahead;
    float target =
        std::min(path_[ahead].speed, std::sqrt(2.0f * kStopDecel * std::max(0.0f, toEnd - 0.3f)) + 0.2f);
    // Held up: it may roll only as far as it can still stop.
    if (stopIn < 1e8f) target = stopIn < 0.3f ? 0.0f : std::min(target, std::sqrt(2.0f * kStopDecel * (stopIn - 0.3f)));
    // A wide band: each press and release is a touch of the screen, and
    // released the bus stands on its handbrake at once.
    if (target <= 0.0f) race(c, false);
    else if (v < target - 0.5f) race(c, true);
    else if (v > target + 0.1f) race(c, false);

    stuckFor_ = raceFinger_.down() && std::abs(v) < 0.3f ? stuckFor_ + dt : 0.0f;
    if (stuckFor_ > stuckSeconds) {
        race(c, false);
        stuckFor_ = 0;
        return Step::Stuck;
    }
    return Step::Driving;
}

void Chauffeur::startBackOff(const BusControls& c) {
    race(c, false);
    backTime_ = 0;
    backFrom_ = ground(c.bus->transform().position());
}

bool Chauffeur::backOff(const BusControls& c, float dt, float seconds, float distance) {
    backTime_ += dt;
    if (backTime_ > seconds || glm::distance(ground(c.bus->transform().position()), backFrom_) > distance) {
        race(c, false);
        return true;
    }
    steerTo(c, 0.0f, dt);
    race(c, true);
    return false;
}

}  // namespace game::autopilot
