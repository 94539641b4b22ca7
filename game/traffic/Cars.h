#pragma once

// The city's moving cars: kinematic movers on the street graph, no physics.
// Each keeps its lane and its distance (a car-following law: it speeds up
// towards its cruising speed and brakes for what is ahead so as to keep a
// time gap), stops at red, turns at junctions, yields when it turns left
// across oncoming traffic, never enters a junction it cannot leave, and
// treats the player's bus and people on the crossings as things to stop
// for. A car stuck behind the bus standing still goes round it through the
// other lane when that is free.
//
// Deterministic: the same seed, the same calls, the same cars.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/CarShapes.h"
#include "game/traffic/Signals.h"
#include "game/traffic/StepRing.h"
#include "game/traffic/StreetGraph.h"

namespace game::traffic {

using models::CarBody;
using models::CarSize;
using models::kCarBodies;
using models::kCarSizes;

// The player's bus as traffic sees it: a box on the road and its motion.
struct BusFootprint {
    bool present = false;
    eng::vec3 centre{0.0f};
    eng::vec3 forward{0.0f, 0.0f, -1.0f};
    float halfLength = 6.0f, halfWidth = 1.3f;
    eng::vec3 velocity{0.0f};
    float speed() const { return glm::length(velocity); }
    // Whether p (on the road) lies within margin of the box, the box
    // stretched ahead by where it will be within `ahead` seconds.
    bool covers(eng::vec3 p, float margin, float ahead = 0.0f) const;
};

// Someone on a crossing, as drivers see them.
struct Walker {
    eng::vec3 position{0.0f};
    int junction = -1;
    eng::vec3 across{1.0f, 0.0f, 0.0f};  // the way the crossing runs
};

struct Car {
    int id = 0;                 // stable while it lives (the renderer and the bodies follow it)
    int lane = -1;              // a link, or a movement when onMovement
    bool onMovement = false;
    float s = 0, v = 0;         // m along the lane, m/s
    float lateral = 0;          // m to the right of the lane's line (negative: going round)
    float accel = 0;            // m/s², last step
    float cruise = 11.0f;       // m/s
    Turn next = Turn::Straight; // at the end of its link
    CarBody body = CarBody::Saloon;
    std::uint8_t paint = 0;
    float halfLength = 2.3f, halfWidth = 0.9f;
    float waitedForBus = 0;     // s stopped behind the standing bus
    float waitedAtLine = 0;     // s at the front, stopped, the light green
    bool waitsForBus = false;   // stands because the bus is in its way
    bool heldForBus = false;    // at the front of its lane, kept from the junction by the bus alone
    float stoodFor = 0;         // s since it last moved
    bool goingRound = false;
    float roundLateral = 0;     // m, where it drives while going round
    float entryLateral = 0;     // m to the side as it crossed the stop line
    float passBusUntil = 0;     // s along the link where it may come back in
    double hazardsUntil = -1;   // game time; the car stands while the bus touches it
    double stillUntil = -1;
    double steppedAt = 0;       // game time of its last step (far cars step less often)
    eng::vec3 position{0.0f};   // where its last step left it
    eng::vec3 forward{0.0f, 0.0f, -1.0f};
    bool alive = false;

    bool braking() const { return accel < -0.6f || v < 0.05f; }
    // The turn it signals now (Straight: none).
    Turn indicating(const StreetGraph& g) const;
};

struct CarsSettings {
    float accel = 1.6f;          // m/s², the car-following law's
    float comfortBrake = 2.8f;   // m/s²
    float maxBrake = 9.0f;       // m/s², at worst
    float minGap = 2.5f;         // m, bumper to bumper at rest
    float timeGap = 1.3f;        // s
    float rightTurnSpeed = 5.5f; // m/s
    float leftTurnSpeed = 7.0f;  // m/s
    float busMargin = 0.8f;      // m kept beside the bus
    float goRoundAfter = 2.5f;   // s stopped behind the standing bus before going round
    // How often a car steps, by its distance from the focus (the bus): every
    // step where it may meet the bus; less often further off, where only the
    // lights and the cars round it matter (drawn in between along its way by
    // poseAt()). Beyond the last, every farEvery steps.
    std::array<StepRate, 4> rates{{{20.0f, 1}, {60.0f, 4}, {150.0f, 8}, {240.0f, 15}}};
    int farEvery = 25;
};

class Cars {
public:
    Cars(const StreetGraph& graph, const Signals& signals, unsigned seed, CarsSettings settings = {});

    // Puts a car on a link (s along it); -1 if there is no room there.
    int spawn(int link, float s, CarBody body, int paint, float cruise);
    void remove(int index);

    // One step of dt seconds at game time t (the time after the step).
    // focus: where cars step every time (the bus, the camera).
    void step(float dt, double t, const BusFootprint& bus, const std::vector<Walker>& walkers, eng::vec3 focus);

    const std::vector<Car>& cars() const { return cars_; }
    std::vector<Car>& cars() { return cars_; }
    int count() const { return alive_; }
    Pose pose(const Car& c) const;
    // Where a car will be drawn at time t (far cars step less often).
    Pose poseAt(const Car& c, double t) const;
    // The car of an id, or null.
    const Car* byId(int id) const;
    int indexOfId(int id) const;

    // The bus touched a car: it stands with its hazards flashing while the
    // bus stays against it, and a moment more.
    void touched(int index, double t);

    // Whether a lane has room at s for a car of that length.
    bool roomAt(int link, float s, float halfLength) const;
    const std::vector<int>& onLink(int link) const { return linkCars_[std::size_t(link)]; }
    const std::vector<int>& onMovement(int m) const { return moveCars_[std::size_t(m)]; }
    std::uint32_t random();
    float random(float lo, float hi);

private:
    struct Ahead {
        float gap = 1e9f;       // m, bumper to bumper
        float speed = 0;        // of what is there
        bool bus = false;
    };
    void stepCar(int index, float dt, double t, const BusFootprint& bus, const std::vector<Walker>& walkers);
    Ahead ahead(int index, double t, const BusFootprint& bus, const std::vector<Walker>& walkers);
    // Whether the first car of a link may cross the junction at its end now.
    // forBus: set when it may not only because of the bus.
    bool mayEnter(const Car& c, double t, const BusFootprint& bus, const std::vector<Walker>& walkers,
                  bool* forBus = nullptr) const;
    bool leftTurnClear(const Car& c, int movement, const BusFootprint& bus) const;
    bool exitHasRoom(int movement, float halfLength) const;
    // Along a movement (from u) then its exit's first metres: the gap to the
    // first point the bus or a walker blocks.
    float pathBlocked(int movement, float from, float halfWidth, const BusFootprint& bus,
                      const std::vector<Walker>& walkers, float limit) const;
    void chooseNext(Car& c);
    void leave(std::vector<int>& lane, int index);

    const StreetGraph& g_;
    const Signals& signals_;
    CarsSettings s_;
    std::uint64_t rng_;
    std::vector<Car> cars_;
    std::vector<int> free_;
    std::vector<std::vector<int>> linkCars_;  // front (furthest along) first
    std::vector<std::vector<int>> moveCars_;
    std::vector<std::vector<int>> into_;      // movements leading into each link
    std::vector<std::vector<int>> junctionMoves_;
    std::vector<int> goingRound_;             // per link: cars on it going round the bus
    StepRing due_;
    int alive_ = 0, nextId_ = 1;
    std::uint64_t steps_ = 0;
    double lastT_ = 0;
};

}  // namespace game::traffic
