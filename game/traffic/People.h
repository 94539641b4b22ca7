#pragma once

// People on the pavements: each walks round a block, keeping to the right
// of the walk, and at a corner goes on round it or crosses the street,
// waiting at the kerb until the lights let them go and the bus is not on
// the crossing. The bus close ahead of them stops them; the bus touching
// them makes them step back.
//
// Deterministic like the cars: the same seed and calls, the same people.

#include <array>
#include <cstdint>
#include <vector>

#include "game/traffic/Cars.h"
#include "game/traffic/Signals.h"
#include "game/traffic/StepRing.h"
#include "game/traffic/StreetGraph.h"

namespace game::traffic {

struct Person {
    int id = 0;
    bool alive = false;
    int edge = -1, from = -1;   // walking along edge, away from node `from`
    float u = 0;                // m along it
    float speed = 1.3f;         // m/s
    float side = 0.5f;          // m to the right of the walk's line
    bool waiting = false;       // at the kerb for the lights
    double stillUntil = -1;     // stands (the bus in the way, or after a bump)
    double steppedAt = 0;
    float walked = 0;           // m in all, for the stride
    float blocked = 0;          // s the bus has stood in their way
    std::uint8_t look = 0;      // which clothes
    eng::vec3 at{0.0f};         // where their last step left them (position())
    eng::vec3 heading{0.0f, 0.0f, -1.0f};  // and the way they face (facing())
    bool onCrossing() const { return !waiting && edge >= 0 && crossing; }
    bool crossing = false;      // the edge is a crossing
};

struct PeopleSettings {
    // How often a person steps by their distance from the focus (the bus):
    // less often where nothing of theirs can meet the bus soon (drawn in
    // between by positionAt()). Beyond the last, every farEvery steps.
    std::array<StepRate, 2> rates{{{16.0f, 2}, {60.0f, 6}}};
    int farEvery = 15;
    float stepBack = 1.2f;       // m a bump sends them back
};

class People {
public:
    People(const StreetGraph& graph, const Signals& signals, unsigned seed, PeopleSettings settings = {});

    int spawn(int edge, float u, int look);
    void remove(int index);
    // cars: to wait at the kerb while one is about to cross their way (may be null).
    void step(float dt, double t, const BusFootprint& bus, eng::vec3 focus, const Cars* cars = nullptr);

    const std::vector<Person>& people() const { return people_; }
    int count() const { return alive_; }
    eng::vec3 position(const Person& p) const;
    eng::vec3 facing(const Person& p) const;
    // Where to draw them at time t.
    eng::vec3 positionAt(const Person& p, double t) const;
    // People on crossings now, for the drivers.
    const std::vector<Walker>& walkers() const { return walkers_; }

    // The bus touched someone: they step back from it.
    void touched(int index, const BusFootprint& bus, double t);
    std::uint32_t random();
    float random(float lo, float hi);

private:
    void stepPerson(Person& p, float dt, double t, const BusFootprint& bus, const Cars* cars);
    // Keeps at and heading up to date after p moved.
    void place(Person& p) const;
    // At the end of an edge: on round the block, or over a crossing.
    void chooseNext(Person& p, int node);
    bool crossingClear(const Person& p, const BusFootprint& bus, const Cars* cars) const;

    const StreetGraph& g_;
    const Signals& signals_;
    PeopleSettings s_;
    std::uint64_t rng_;
    std::vector<Person> people_;
    std::vector<int> free_;
    std::vector<Walker> walkers_;
    bool walkersStale_ = false;
    StepRing due_;
    int alive_ = 0, nextId_ = 1;
    std::uint64_t steps_ = 0;
    double lastT_ = 0;
};

}  // namespace game::traffic
