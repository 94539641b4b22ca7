#include "game/autopilot/DriverBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Assets.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/level/FillBar.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game::autopilot {

using eng::vec3;
using G = GameConstantLocal;

namespace {
// The bot's pointer ids, apart from the mouse, fingers and the keyboard's.
constexpr int kRacePointer = -301, kTapPointer = -302, kWheelPointer = -303;
constexpr float kTapInterval = 0.4f;  // s between taps on one control, so a slow handler is not tapped twice

bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

vec3 flat(vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : vec3(0, 0, -1);
}

// The first button under a panel: the mission panel's OK, the house ad's close.
eng::ui::Button* buttonNamed(eng::GameObject& root, std::string_view name) {
    if (root.name() == name)
        if (auto* b = root.getComponent<eng::ui::Button>()) return b;
    for (auto& c : root.children())
        if (auto* b = buttonNamed(*c, name)) return b;
    return nullptr;
}
}  // namespace

// Counts the bus's touches of tagged obstacles, as the passengers feel them.
class BumpCounter : public eng::Behaviour {
public:
    std::string_view className() const override { return "BumpCounter"; }
    void onTriggerEnter(eng::Collider& other) override {
        const std::string& tag = other.gameObject().tag();
        if (tag != "Untagged" && tag != "PassengersPick" && tag != "PassengersDrop" && tag != "FillGas") ++count;
    }
    int count = 0;
};

DriverBot::DriverBot(eng::Engine& engine, BotSettings settings)
    : engine_(engine),
      s_(settings),
      raceFinger_(engine, kRacePointer),
      tapFinger_(engine, kTapPointer),
      wheelHand_(engine, kWheelPointer) {
    const eng::Assets* assets = engine.service<eng::Assets>();
    try {
        content_ = std::make_unique<LevelContent>(loadLevelContent(assets ? assets->root : std::string("data")));
    } catch (const std::exception& e) {
        contentError_ = e.what();
    }
}

DriverBot::~DriverBot() = default;

int DriverBot::contacts() const { return bumps_ ? bumps_->count : 0; }

void DriverBot::sceneChanged() {
    raceFinger_.lift();
    tapFinger_.lift();
    wheelHand_.lift();
    gp_ = nullptr;
    keys_ = nullptr;
    vm_ = nullptr;
    bus_ = nullptr;
    vc_ = nullptr;
    wheel_ = nullptr;
    bumps_ = nullptr;
    phase_ = Phase::Setup;
    path_.clear();
    objectiveSeen_ = -1;
    status_ = "waiting for the level";
}

void DriverBot::releaseAll() {
    raceFinger_.release();
    tapFinger_.release();
    wheelHand_.release();
}

bool DriverBot::bind() {
    if (gp_) return true;
    if (!content_) {
        status_ = "no city data: " + contentError_;
        return false;
    }
    gp_ = engine_.findObjectOfType<GamePlay>();
    keys_ = engine_.findObjectOfType<DrivingKeys>();
    vm_ = engine_.findObjectOfType<VehicleManagerLocal>();
    if (!gp_ || !keys_ || !vm_ || !gp_->targetObjectiveScript) {
        gp_ = nullptr;
        return false;
    }
    bus_ = vm_->gameObject().child(std::size_t(std::max(0, engine_.store().getInt(keys::BusSelected))));
    vc_ = bus_ ? bus_->getComponent<eng::VehicleController>() : nullptr;
    wheel_ = bus_ ? bus_->getComponent<SteeringWheel>() : nullptr;
    if (!vc_ || !wheel_ || !keys_->racePedal || !keys_->engineButton || !keys_->gearButton) {
        gp_ = nullptr;
        status_ = "the level has no bus or driving controls to work";
        return false;
    }
    bumps_ = &bus_->addComponent<BumpCounter>();
    return true;
}

bool DriverBot::controlsShown() const {
    return shown(&keys_->racePedal->gameObject()) && shown(wheel_->UI_Element ? &wheel_->UI_Element->gameObject() : nullptr);
}

vec3 DriverBot::pivot() const {
    // The rear axle: the line the bus turns about.
    return bus_->transform().position() + flat(bus_->transform().forward()) * -vc_->settings.steerPivotZ;
}

void DriverBot::race(bool held) {
    if (held == raceFinger_.down()) return;
    if (held) raceFinger_.press(screenCentre(engine_, keys_->racePedal->gameObject()));
    else raceFinger_.release();
}

void DriverBot::steerTo(float steer, float dt) {
    wheelHand_.turnTo(*wheel_, std::clamp(steer, -1.0f, 1.0f) * wheel_->maximumSteeringAngle, s_.wheelRate * dt);
}

void DriverBot::think() {
    const float dt = float(engine_.deltaTime());
    tapCooldown_ = std::max(0.0f, tapCooldown_ - float(engine_.unscaledDeltaTime()));
    if (!bind()) return;
    auto tap = [this](eng::GameObject& control) {
        if (tapCooldown_ > 0) return;
        tapFinger_.tap(screenCentre(engine_, control));
        tapCooldown_ = kTapInterval;
    };

    if (G::LevelCleared || G::timesup) {
        if (phase_ != Phase::Finished) releaseAll();
        phase_ = Phase::Finished;
        status_ = G::timesup ? "time up" : "cleared";
        if (shown(gp_->localAd))
            if (auto* close = buttonNamed(*gp_->localAd, "Close")) tap(close->gameObject());
        return;
    }
    if (shown(gp_->missionScreen)) {
        status_ = "reading the mission";
        if (auto* ok = buttonNamed(*gp_->missionScreen, "OK")) tap(ok->gameObject());
        return;
    }
    if (shown(gp_->pauseMenu) || engine_.timeScale() == 0.0) {
        status_ = "paused";
        return;
    }
    if (!controlsShown()) {
        // A cut-scene: hands off until the controls come back.
        raceFinger_.lift();
        wheelHand_.lift();
        phase_ = Phase::CutScene;
        status_ = "watching the cut-scene";
        return;
    }
    if (!vm_->engineStart) {
        status_ = "starting the engine";
        tap(keys_->engineButton->gameObject());
        return;
    }
    const int current = gp_->targetObjectiveScript->count;
    if (current != objectiveSeen_ || phase_ == Phase::Setup || phase_ == Phase::CutScene) {
        nudges_ = 0;
        objectiveSeen_ = current;
        plan(s_.standAhead);
    }
    switch (phase_) {
    case Phase::Drive: drive(dt); break;
    case Phase::Arrived: arrived(dt); break;
    case Phase::Reverse: reverse(dt); break;
    default: break;
    }
}

std::optional<StreetPlace> DriverBot::bayOf(vec3 p) const {
    const CityData& c = content_->city;
    std::optional<StreetPlace> best;
    float bestDist = 50.0f;
    auto consider = [&](const StreetPlace& place) {
        const float d = glm::distance(c.point(place, c.kerbLaneOffset()), vec3(p.x, 0, p.z));
        if (d < bestDist) {
            bestDist = d;
            best = place;
        }
    };
    for (const CityStop& s : c.stops) consider(s.place);
    if (c.fuelStation) consider(*c.fuelStation);
    if (best) return best;
    // Not a place of the data: the kerb of the nearest street, the side it lies on.
    StreetPlace s;
    const float dx = p.x - std::round(p.x / c.blockPitch) * c.blockPitch;
    const float dz = p.z - std::round(p.z / c.blockPitch) * c.blockPitch;
    s.northSouth = std::abs(dx) <= std::abs(dz);
    const float along = s.northSouth ? p.z : p.x;
    s.line = std::clamp(int(std::lround((s.northSouth ? p.x : p.z) / c.blockPitch)), 0, c.lines(s.northSouth) - 1);
    s.segment = std::clamp(int(std::floor(along / c.blockPitch)), 0, c.segments(s.northSouth) - 1);
    s.at = along - float(s.segment) * c.blockPitch;
    s.heading = s.northSouth ? (dx > 0 ? Heading::North : Heading::South) : (dz > 0 ? Heading::East : Heading::West);
    return s;
}

void DriverBot::plan(float standAhead) {
    eng::Transform* target = gp_->targetObjectiveScript->Objective();
    path_.clear();
    progress_ = 0;
    stuckFor_ = phaseTime_ = 0;
    lastFill_ = -1;
    if (!target) {
        status_ = "the level has no objective";
        phase_ = Phase::Finished;
        return;
    }
    const std::optional<StreetPlace> bay = bayOf(target->position());
    standAhead_ = standAhead;
    path_ = planToBay(content_->city, bus_->transform().position(), bus_->transform().forward(), *bay, standAhead,
                      s_.style);
    phase_ = path_.empty() ? Phase::Finished : Phase::Drive;
    status_ = path_.empty() ? "no route to the objective" : "driving to objective " + std::to_string(objectiveSeen_ + 1);
}

void DriverBot::drive(float dt) {
    if (G::Race != 1) {
        race(false);
        if (tapCooldown_ <= 0) {
            tapFinger_.tap(screenCentre(engine_, keys_->gearButton->gameObject()));
            tapCooldown_ = kTapInterval;
        }
        return;
    }
    const vec3 centre = bus_->transform().position();
    const vec3 fwd = flat(bus_->transform().forward());
    const vec3 right = glm::cross(fwd, vec3(0, 1, 0));
    const float v = vc_->forwardSpeed();

    // Where along the path the bus is: the nearest point a little ahead of the last.
    float bestD = std::numeric_limits<float>::infinity();
    const std::size_t from = progress_, to = std::min(path_.size(), progress_ + 80);
    for (std::size_t i = from; i < to; ++i) {
        const float d = glm::distance(vec3(centre.x, 0, centre.z), path_[i].position);
        if (d < bestD) {
            bestD = d;
            progress_ = i;
        }
    }
    if (bestD > 8.0f) {
        plan(standAhead_);  // thrown off the line: start again from here
        return;
    }
    const vec3 end = path_.back().position;
    const vec3 endDir = path_.size() >= 2 ? flat(end - path_[path_.size() - 2].position) : fwd;
    const float toEnd = glm::dot(end - vec3(centre.x, 0, centre.z), endDir);
    if (toEnd < 0.4f && progress_ + 3 >= path_.size()) {
        race(false);
        phase_ = Phase::Arrived;
        phaseTime_ = 0;
        status_ = "stopping at objective " + std::to_string(objectiveSeen_ + 1);
        return;
    }

    // Pure pursuit from the rear axle.
    const vec3 p = pivot();
    const float lookahead = std::clamp(4.0f + 0.8f * std::abs(v), 6.0f, 14.0f);
    vec3 aim = end + endDir * lookahead;
    for (std::size_t i = progress_; i < path_.size(); ++i)
        if (glm::distance(vec3(p.x, 0, p.z), path_[i].position) >= lookahead) {
            aim = path_[i].position;
            break;
        }
    const vec3 local = aim - vec3(p.x, 0, p.z);
    const float alpha = std::atan2(glm::dot(local, right), glm::dot(local, fwd));
    float frontZ = 0;
    for (const auto& w : vc_->settings.wheels)
        if (w.steers) frontZ = std::min(frontZ, w.position.z);
    const float wheelbase = std::max(1.0f, vc_->settings.steerPivotZ - frontZ);
    const float delta = std::atan(2.0f * wheelbase * std::sin(alpha) / std::max(glm::length(local), 1.0f));
    steerTo(glm::degrees(delta) / std::max(1.0f, vc_->settings.steeringLock), dt);

    // The pedal: speed allowed a moment ahead, and what still lets the bus stop at the end.
    std::size_t ahead = progress_;
    while (ahead + 1 < path_.size() && path_[ahead].distance - path_[progress_].distance < std::abs(v) * 0.5f + 1.0f)
        ++ahead;
    float target = path_[ahead].speed;
    target = std::min(target, std::sqrt(2.0f * 1.2f * std::max(0.0f, toEnd - 0.3f)) + 0.2f);
    if (v < target - 0.15f) race(true);
    else if (v > target) race(false);

    if (raceFinger_.down() && std::abs(v) < 0.3f) stuckFor_ += dt;
    else stuckFor_ = 0;
    if (stuckFor_ > s_.stuckSeconds) {
        race(false);
        phase_ = Phase::Reverse;
        phaseTime_ = 0;
        reverseFrom_ = centre;
        ++reversals_;
        status_ = "backing off";
    }
}

void DriverBot::arrived(float dt) {
    race(false);
    wheelHand_.release();
    if (std::abs(vc_->forwardSpeed()) > 0.2f) return;
    eng::GameObject* bar = shown(gp_->busStopBar) ? gp_->busStopBar : shown(gp_->gasFillingBar) ? gp_->gasFillingBar : nullptr;
    const eng::ui::Image* fill = fillImageOf(bar);
    const float now = fill ? fill->fillAmount : -1.0f;
    if (now > lastFill_ + 1e-4f) phaseTime_ = 0;
    else phaseTime_ += dt;
    lastFill_ = now;
    status_ = "waiting for the bar at objective " + std::to_string(objectiveSeen_ + 1);
    if (phaseTime_ > s_.barPatience) {
        // Not filling where it stands: move up the bay a little.
        ++nudges_;
        plan(nudges_ <= 3 ? standAhead_ + 3.0f : s_.standAhead);
        if (nudges_ > 3) {
            phase_ = Phase::Reverse;
            reverseFrom_ = bus_->transform().position();
            nudges_ = 0;
        }
    }
}

void DriverBot::reverse(float dt) {
    phaseTime_ += dt;
    const bool done = phaseTime_ > s_.reverseSeconds ||
                      glm::distance(bus_->transform().position(), reverseFrom_) > s_.reverseDistance;
    const int want = done ? 1 : -1;
    if (G::Race != want) {
        race(false);
        if (std::abs(vc_->forwardSpeed()) < 0.5f && tapCooldown_ <= 0) {
            tapFinger_.tap(screenCentre(engine_, keys_->gearButton->gameObject()));
            tapCooldown_ = kTapInterval;
        }
        return;
    }
    if (done) {
        plan(standAhead_);
        return;
    }
    steerTo(0.0f, dt);
    race(true);
}

}  // namespace game::autopilot
