/*
 * Decides once a frame what the driver bot does next, and does it through scripted taps and the
 * chauffeur's hold on pedal and wheel. think() first binds to the level's objects, then deals with
 * whatever keeps the bus from driving (level over, panels, pause, cut-scene, engine off), and only
 * then runs the current phase. plan() turns the objective into a path and enters Drive; drive()
 * leads on to Arrived or Reverse, and both come back through plan(). The bound pointers are kept
 * from frame to frame, so sceneChanged() has to be called when a scene load takes those objects
 * away.
 */
#include "game/autopilot/DriverBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/Assets.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SteeringFace.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/level/FillBar.h"
#include "game/level/GamePlay.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"
#include "game/traffic/Traffic.h"

namespace game::autopilot {

using eng::vec3;
using G = GameConstantLocal;

namespace {
// The bot's pointer ids, apart from the mouse, fingers and the keyboard's.
constexpr int kTapPointer = -302;
constexpr float kTapInterval = 0.4f;  // s between taps on one control, so a slow handler is not tapped twice
constexpr int kEyeEvery = 3;          // frames between looks at the traffic

bool shown(const eng::GameObject* o) { return o && o->activeInHierarchy(); }

// The first button under a panel: the mission panel's OK, the house ad's close.
eng::ui::Button* buttonNamed(eng::GameObject& root, std::string_view name) {
    // Depth first, the root included. A match on the name without a Button does not end the
    // search; it goes on into the children.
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
    // Counts entries, not obstacles: touching the same one again after leaving it adds another.
    // The stop and fuel zones are triggers the bus has to enter, so they are left out.
    void onTriggerEnter(eng::Collider& other) override {
        const std::string& tag = other.gameObject().tag();
        if (tag != "Untagged" && tag != "PassengersPick" && tag != "PassengersDrop" && tag != "FillGas") {
            ++count;
            if (trace) {
                const eng::vec3 p = gameObject().transform().position();
                char where[96];
                std::snprintf(where, sizeof where, " (t %.1f s, at %.1f %.1f)", engine().time(), p.x, p.z);
                engine().log().engine("autopilot", "touched a " + tag + where);
            }
        }
    }
    int count = 0;
    bool trace = false;
};

// A failed load does not escape: content_ stays null, and bind() puts the kept error text in the
// status.
DriverBot::DriverBot(eng::Engine& engine, BotSettings settings)
    : engine_(engine), s_(settings), chauffeur_(engine), tapFinger_(engine, kTapPointer) {
    const eng::Assets* assets = engine.service<eng::Assets>();
    try {
        content_ = std::make_unique<LevelContent>(loadLevelContent(assets ? assets->root : std::string("data")));
    } catch (const std::exception& e) {
        contentError_ = e.what();
    }
}

DriverBot::~DriverBot() = default;

int DriverBot::contacts() const { return bumps_ ? bumps_->count : 0; }

// Uses lift(), not release(): the pressed controls are gone, so the fingers forget them and send
// no pointer up. Clearing gp_ makes the next think() bind again, and eyeFrames_ at 0 makes the
// first trafficHold() look at once.
void DriverBot::sceneChanged() {
    chauffeur_.lift();
    tapFinger_.lift();
    gp_ = nullptr;
    keys_ = nullptr;
    vm_ = nullptr;
    c_ = {};
    bumps_ = nullptr;
    traffic_ = nullptr;
    eye_.reset();
    eyeHold_ = 1e9f;
    eyeFrames_ = 0;
    phase_ = Phase::Setup;
    chauffeur_.setPath({});
    objectiveSeen_ = -1;
    say("waiting for the level");
}

// Called every frame with the same words, so only a change gets through. The status is kept even
// with trace off; the log line also needs a bound bus for its place and speed.
void DriverBot::say(std::string what) {
    if (what == status_) return;
    status_ = std::move(what);
    if (!s_.trace || !c_.bus) return;
    const vec3 p = c_.bus->transform().position();
    char where[96];
    std::snprintf(where, sizeof where, " (t %.1f s, at %.1f %.1f, %.1f m/s)", engine_.time(), p.x, p.z,
                  c_.vehicle->forwardSpeed());
    engine_.log().engine("autopilot", status_ + where);
}

void DriverBot::releaseAll() {
    chauffeur_.releaseAll();
    tapFinger_.release();
}

// gp_ doubles as the mark of being bound. Each failure after it is set clears it again, so the
// next frame retries, and c_ is filled only once every control has been found.
bool DriverBot::bind() {
    if (gp_) return true;
    if (!content_) {
        say("no city data: " + contentError_);
        return false;
    }
    gp_ = engine_.findObjectOfType<GamePlay>();
    keys_ = engine_.findObjectOfType<DrivingKeys>();
    vm_ = engine_.findObjectOfType<VehicleManagerLocal>();
    if (!gp_ || !keys_ || !vm_ || !gp_->targetObjectiveScript) {
        gp_ = nullptr;
        return false;
    }
    BusControls c;
    c.bus = vm_->gameObject().child(std::size_t(std::max(0, engine_.store().getInt(keys::BusSelected))));
    c.vehicle = c.bus ? c.bus->getComponent<eng::VehicleController>() : nullptr;
    c.wheel = c.bus ? c.bus->getComponent<SteeringWheel>() : nullptr;
    c.racePedal = keys_->racePedal ? &keys_->racePedal->gameObject() : nullptr;
    c.gearLever = keys_->gearButton ? &keys_->gearButton->gameObject() : nullptr;
    if (!c.vehicle || !c.wheel || !c.wheel->UI_Element || !c.racePedal || !c.gearLever || !keys_->engineButton) {
        gp_ = nullptr;
        say("the level has no bus or driving controls to work");
        return false;
    }
    c_ = c;
    // Added after the last check, so failed tries do not pile up counters on the bus.
    bumps_ = &c.bus->addComponent<BumpCounter>();
    bumps_->trace = s_.trace;
    traffic_ = engine_.findObjectOfType<Traffic>();
    // It drives with the wheel, whichever control the settings chose.
    if (auto* face = engine_.findObjectOfType<SteeringFace>()) face->useWheel();
    return true;
}

bool DriverBot::controlsShown() const {
    return shown(c_.racePedal) && shown(&c_.wheel->UI_Element->gameObject()) && shown(c_.gearLever);
}

// A tap during the cooldown is dropped, not queued; callers simply ask again each frame. The
// cooldown is shared by all controls.
void DriverBot::tap(eng::GameObject& control) {
    if (tapCooldown_ > 0) return;
    tapFinger_.tap(screenCentre(engine_, control));
    tapCooldown_ = kTapInterval;
}

// Changing gear takes several frames: let the pedal go, wait until the bus is below 0.5 m/s, tap
// the lever, and return true only when G::Race has the asked direction. Callers must do nothing
// else until then.
bool DriverBot::gearTo(int direction) {
    if (G::Race == direction) return true;
    chauffeur_.race(c_, false);
    if (std::abs(c_.vehicle->forwardSpeed()) < 0.5f) tap(*c_.gearLever);
    return false;
}

void DriverBot::think() {
    const float dt = float(engine_.deltaTime());
    // Unscaled time, so the cooldown still runs out when the time scale is 0.
    tapCooldown_ = std::max(0.0f, tapCooldown_ - float(engine_.unscaledDeltaTime()));
    if (!bind()) return;

    if (G::LevelCleared || G::timesup) {
        if (phase_ != Phase::Finished) releaseAll();
        phase_ = Phase::Finished;
        if (G::LevelCleared && !G::timesup) say("cleared");  // at time up, what it was doing stays
        if (shown(gp_->localAd))
            if (auto* close = buttonNamed(*gp_->localAd, "Close")) tap(close->gameObject());
        return;
    }
    if (shown(gp_->missionScreen)) {
        say("reading the mission");
        if (auto* ok = buttonNamed(*gp_->missionScreen, "OK")) tap(ok->gameObject());
        return;
    }
    if (shown(gp_->pauseMenu) || engine_.timeScale() == 0.0) {
        say("paused");
        return;
    }
    if (!controlsShown()) {
        // A cut-scene: hands off until the controls come back.
        chauffeur_.lift();
        // Leaving Drive or Arrived here makes the check below plan afresh once the controls
        // return, even if the objective is still the same.
        phase_ = Phase::CutScene;
        say("watching the cut-scene");
        return;
    }
    if (!vm_->engineStart) {
        say("starting the engine");
        tap(keys_->engineButton->gameObject());
        return;
    }
    const int current = gp_->targetObjectiveScript->count;
    if (current != objectiveSeen_ || phase_ == Phase::Setup || phase_ == Phase::CutScene) {
        nudges_ = 0;
        objectiveSeen_ = current;
        plan(s_.standAhead);
    }
    // A sign of life in the trace each time the clock passes a multiple of 10 s: at 20.01 s with
    // dt 0.02 the floors are 2 and 1. The status is cleared first because say() ignores a repeat.
    if (s_.trace && std::floor(engine_.time() / 10.0) != std::floor((engine_.time() - dt) / 10.0)) {
        const std::string now = status_;
        status_.clear();
        say(now);
    }
    switch (phase_) {
    case Phase::Drive: drive(dt); break;
    case Phase::Arrived: arrived(dt); break;
    case Phase::Reverse: reverse(dt); break;
    default: break;
    }
}

// Always gives a place: the nearest stop or fuel station whose kerb point is within 50 m, or else
// one worked out from the street grid. plan() relies on this when it dereferences the result.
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
    // Not a place of the data: the kerb of the nearest street, on the side it lies.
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

// Every drive starts here, from where the bus stands now. It also restarts the phase clock and the
// fill memory, so arrived() judges the bar afresh.
void DriverBot::plan(float standAhead) {
    eng::Transform* target = gp_->targetObjectiveScript->Objective();
    phaseTime_ = 0;
    lastFill_ = -1;
    if (!target) {
        chauffeur_.setPath({});
        say("the level has no objective");
        phase_ = Phase::Finished;
        return;
    }
    const StreetPlace bay = *bayOf(target->position());
    // The objective marks where to stand; stop with the bus's middle on it.
    const CityData& city = content_->city;
    // How far the objective lies past the bay's point, along its heading. Half a bay length or
    // more is ignored: in a 20 m bay, 4 m shifts the stop by 4, but 12 m leaves it alone.
    const float marked = glm::dot(target->position() - city.point(bay, city.kerbLaneOffset()), forwardOf(bay.heading));
    standAhead_ = standAhead + (std::abs(marked) < city.bayLength / 2 ? marked : 0.0f);
    chauffeur_.setPath(planToBay(city, c_.bus->transform().position(), groundForward(*c_.bus), bay, standAhead_,
                                 s_.style));
    const bool routed = !chauffeur_.path().empty();
    phase_ = routed ? Phase::Drive : Phase::Finished;
    say(routed ? "driving to objective " + std::to_string(objectiveSeen_ + 1) : "no route to the objective");
}

// Metres the bus may still go; 1e9 means no limit. The look is made on every third call, and
// between looks the distance driven is taken off: 10 m at 6 m/s with dt 0.02 becomes 9.88. Rolling
// backwards does not lengthen it.
float DriverBot::trafficHold(float dt) {
    if (!traffic_ || !traffic_->graph()) return 1e9f;
    const float v = c_.vehicle->forwardSpeed();
    if (--eyeFrames_ <= 0) {
        eyeFrames_ = kEyeEvery;
        const traffic::BusFootprint& bus = traffic_->bus();
        eyeHold_ = eye_.holdAt(*traffic_, chauffeur_.path(), chauffeur_.progress(), v, bus.halfLength, bus.halfWidth);
    } else if (eyeHold_ < 1e8f) {
        eyeHold_ -= std::max(0.0f, v) * dt;  // what it has driven since it looked
    }
    return eyeHold_;
}

bool DriverBot::startReverse() {
    reverseRoom_ = s_.reverseDistance;
    if (traffic_ && traffic_->graph()) {
        const traffic::BusFootprint& bus = traffic_->bus();
        reverseRoom_ = eye_.roomBehind(*traffic_, bus.centre, bus.forward, bus.halfLength, bus.halfWidth, s_.reverseDistance);
    }
    // roomBehind() already takes off half the bus and a 3 m gap: with a half length of 5 m, a car
    // seen 9 m behind the centre leaves 1 m, too little to start.
    if (reverseRoom_ < 1.5f) {
        // Something close behind: stay, and try the way ahead again.
        say("boxed in, waiting");
        plan(standAhead_ - s_.standAhead > 0 ? standAhead_ : s_.standAhead);
        return false;
    }
    phase_ = Phase::Reverse;
    phaseTime_ = 0;
    chauffeur_.startBackOff(c_);
    ++reversals_;
    say("backing off");
    return true;
}

void DriverBot::drive(float dt) {
    // The bar is full: the doors are about to open and the controls to go
    // for the cut-scene. A pedal held as they go would stay held after it.
    eng::GameObject* bar = shown(gp_->busStopBar) ? gp_->busStopBar : shown(gp_->gasFillingBar) ? gp_->gasFillingBar : nullptr;
    if (const eng::ui::Image* fill = fillImageOf(bar); fill && fill->fillAmount >= 0.999f) {
        chauffeur_.releaseAll();
        return;
    }
    if (!gearTo(1)) return;
    // Comes before the uses of eye_ below, since this call is what refreshes its deadlock flag and
    // reason.
    const float hold = trafficHold(dt);
    // Face to face with a car that waits for the bus: the bus gives way.
    deadlock_ = eye_.deadlocked() && std::abs(c_.vehicle->forwardSpeed()) < 0.3f ? deadlock_ + dt : 0.0f;
    // Three unbroken seconds; one frame of moving or of no deadlock starts the count again. It is
    // zeroed here so that a refused reverse waits another three.
    if (deadlock_ > 3.0f) {
        deadlock_ = 0;
        chauffeur_.releaseAll();
        if (startReverse()) return;
    }
    const Chauffeur::Step step = chauffeur_.follow(c_, dt, hold);
    if (hold < 1e8f && !eye_.reason().empty() && std::abs(c_.vehicle->forwardSpeed()) < 0.5f) say(eye_.reason());
    else if (status_ != "driving to objective " + std::to_string(objectiveSeen_ + 1) && step == Chauffeur::Step::Driving)
        say("driving to objective " + std::to_string(objectiveSeen_ + 1));
    switch (step) {
    case Chauffeur::Step::Driving: break;
    case Chauffeur::Step::Arrived:
        phase_ = Phase::Arrived;
        phaseTime_ = 0;
        say("stopping at objective " + std::to_string(objectiveSeen_ + 1));
        break;
    case Chauffeur::Step::OffPath: plan(s_.standAhead); break;  // thrown off the line: start again from here
    // The result can be ignored: if there is no room, startReverse() has already planned again.
    case Chauffeur::Step::Stuck: startReverse(); break;
    }
}

void DriverBot::arrived(float dt) {
    chauffeur_.releaseAll();
    // The patience clock does not run until the bus is at rest.
    if (std::abs(c_.vehicle->forwardSpeed()) > 0.2f) return;
    eng::GameObject* bar = shown(gp_->busStopBar) ? gp_->busStopBar : shown(gp_->gasFillingBar) ? gp_->gasFillingBar : nullptr;
    const eng::ui::Image* fill = fillImageOf(bar);
    const float now = fill ? fill->fillAmount : -1.0f;
    // Any rise in the fill restarts the clock. No bar counts as -1, so a bar that appears empty,
    // going from -1 to 0, is progress too.
    if (now > lastFill_ + 1e-4f) phaseTime_ = 0;
    else phaseTime_ += dt;
    lastFill_ = now;
    say("waiting for the bar at objective " + std::to_string(objectiveSeen_ + 1));
    if (phaseTime_ > s_.barPatience) {
        // Not filling where it stands: move up the bay a little, or go round again.
        ++nudges_;
        if (nudges_ <= 3) {
            // Tries 3, 6 and then 9 m further on, each a new short drive; the fourth failure backs
            // off instead.
            plan(s_.standAhead + 3.0f * float(nudges_));
        } else {
            nudges_ = 0;
            standAhead_ = s_.standAhead;
            startReverse();
        }
    }
}

// The lever has to show reverse before backOff() runs. Once that reports it is done, plan() starts
// from the new position, and drive() puts the lever forward again.
void DriverBot::reverse(float dt) {
    if (!gearTo(-1)) return;
    if (chauffeur_.backOff(c_, dt, s_.reverseSeconds, reverseRoom_)) {
        phase_ = Phase::Drive;
        plan(s_.standAhead);
    }
}

}  // namespace game::autopilot
