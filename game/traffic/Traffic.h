#pragma once

// The traffic's scene script: the cars on the streets and the people on
// the pavements round the player's bus, the lights they obey, and their
// few physical bodies. Cars and people are simulated cheaply (Cars,
// People); only those close to the bus get a body, a kinematic one that
// meets the bus and nothing else, tagged "Car" or "Pedestrian": the bus
// touching one is a contact like any tagged obstacle. A car the bus
// touches stands with its hazards flashing and drives on once clear; a
// person steps back.
//
// The city is kept populated round the bus only: cars that drift far off
// are taken away and new ones come in where the bus cannot see them.
// `spawnMovingCars` 0 (game-wide) leaves the streets empty.
//
// Fields: `cars` (cars on the streets now) and `pedestrians` (people
// walking now), read only.

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/level/CityData.h"
#include "game/traffic/Cars.h"
#include "game/traffic/People.h"
#include "game/traffic/Signals.h"
#include "game/traffic/StreetGraph.h"

namespace eng {
class RigidBody;
class BoxCollider;
class CapsuleCollider;
}  // namespace eng

namespace game::traffic {
class TrafficLooks;
}

namespace game {

namespace traffictag {
inline constexpr const char* Car = "Car";
inline constexpr const char* Pedestrian = "Pedestrian";
}  // namespace traffictag

struct TrafficSettings {
    float carsKeep = 330.0f;       // m round the bus that has cars
    float carsEnterFrom = 190.0f;  // m: new cars come in at least this far off
    float peopleKeep = 170.0f;
    float peopleEnterFrom = 110.0f;
    // A car or person gets a body once it is within the bus's half length
    // and this much of its centre (room for what both can cover before the
    // next look, kBodiesEvery steps), and loses it bodyKeep metres further.
    float carBodyReach = 5.5f;
    float personBodyReach = 3.5f;
    float bodyKeep = 4.0f;
    int carBodies = 6;
    int personBodies = 6;
};

class Traffic : public eng::Behaviour {
public:
    std::string_view className() const override { return "Traffic"; }
    Traffic();

    // Set by the level scene's builder.
    eng::GameObject* busList = nullptr;  // the level's buses; the active one is the player's
    const CityData* city = nullptr;
    int carsWanted = 40;         // cars kept round the bus
    int pedestriansWanted = 30;  // people kept round the bus
    unsigned seed = 1;
    TrafficSettings settings;

    // Read only.
    int cars = 0;         // cars on the streets now
    int pedestrians = 0;  // people walking now

    void describe(eng::Describer& d) override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;
    ~Traffic() override;

    // What the driver bot and the tests look at.
    const traffic::StreetGraph* graph() const { return graph_.get(); }
    const traffic::Signals* signals() const { return signals_.get(); }
    const traffic::Cars* carTraffic() const { return cars_.get(); }
    traffic::Cars* carTraffic() { return cars_.get(); }
    const traffic::People* people() const { return people_.get(); }
    traffic::People* people() { return people_.get(); }
    const traffic::BusFootprint& bus() const { return bus_; }
    eng::GameObject* busObject() const { return busObject_; }
    // How far along a line of points (from the first) the first car or
    // person stands within `halfWidth` of it; a large number when none.
    struct InTheWay {
        float distance = 1e9f;
        bool waitsForBus = false;  // a car that stands there for the bus
        bool person = false;
        eng::vec3 at{0.0f};        // where it is
    };
    InTheWay inTheWay(const std::vector<eng::vec3>& points, float halfWidth, float reach) const;
    float clearAlong(const std::vector<eng::vec3>& points, float halfWidth, float reach) const {
        return inTheWay(points, halfWidth, reach).distance;
    }
    // Whether traffic coming the other way lets a left turn go at a junction.
    bool oncomingClear(int junction, Heading arriving) const;
    // Whether a car that came in another way is still in the middle of a junction.
    bool junctionBusy(int junction, Heading arriving) const;
    traffic::Light light(int junction, Heading arriving) const;
    // The traffic's clock: game time since the level started (the same
    // level plays the same whatever came before it).
    double now() const;
    float secondsOfLight(int junction, Heading arriving) const;

    // The bodies' contacts (TrafficBody calls these).
    void bodyTouched(int slot, bool on);

private:
    struct Body {
        eng::GameObject* object = nullptr;
        eng::RigidBody* rb = nullptr;
        bool person = false;
        int index = -1, id = -1;  // the car or person it stands for
        bool touching = false;
        eng::vec3 placedAt{0.0f}, placedFacing{0.0f};  // the pose last given to its transform
    };
    void findBus();
    // Keeps cars and people round centre: away with who went too far,
    // newcomers out of the bus's sight (anywhere at the start).
    void fill(eng::vec3 centre, bool initial);
    void placeBodies(double t);
    void spawnCar(eng::vec3 centre, float fromDistance, float toDistance, bool hidden);
    void spawnPerson(eng::vec3 centre, float fromDistance, float toDistance);
    bool seenFromBus(eng::vec3 p) const;

    std::unique_ptr<traffic::StreetGraph> graph_;
    std::unique_ptr<traffic::Signals> signals_;
    std::unique_ptr<traffic::Cars> cars_;
    std::unique_ptr<traffic::People> people_;
    std::unique_ptr<traffic::TrafficLooks> looks_;  // made once something draws
    eng::GameObject* bodiesRoot_ = nullptr;
    std::vector<Body> bodies_;
    // The lanes or walks where newcomers may come in: those reaching into the
    // band round the centre, widened by kCandidateSlack so that the list
    // holds while the bus goes that far (each try checks its own spot).
    static constexpr float kCandidateSlack = 10.0f;
    struct Candidates {
        std::vector<int> candidates;
        eng::vec3 at{0.0f};
        float from = 0, to = 0;
        bool valid = false;
        // Whether the list must be made again for this band (it is then cleared).
        bool stale(eng::vec3 centre, float fromDistance, float toDistance);
    };
    Candidates carCandidates_, personCandidates_;
    traffic::BusFootprint bus_;
    eng::GameObject* busObject_ = nullptr;
    eng::RigidBody* busBody_ = nullptr;  // busObject_'s
    std::uint64_t steps_ = 0;
    bool on_ = true;
    bool filled_ = false;
    double startedAt_ = 0;
};

}  // namespace game
