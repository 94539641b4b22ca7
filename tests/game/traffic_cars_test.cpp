// The traffic's rules on a small fixture town of two by two blocks: a car
// stops at red and goes at green, waits at green for someone on the
// crossing, keeps its gap behind the bus standing in its lane, goes round
// the bus standing at a stop, never runs into the car ahead, and the same
// seed gives the same cars after the same steps.

#include <gtest/gtest.h>

#include <cmath>

#include "game/traffic/Cars.h"

using namespace game;
using namespace game::traffic;
using eng::vec3;

namespace {

CityData town() {
    CityData c;
    c.blocksEast = 2;
    c.blocksSouth = 2;
    c.blockPitch = 200;
    return c;
}

constexpr float kDt = 0.02f;

struct Town {
    CityData city = town();
    StreetGraph graph{city};
    Signals signals{graph};
    Cars cars{graph, signals, 7};
    double t = 0;
    std::vector<Walker> nobody;

    // The northbound lane of the middle street, from the south edge to the middle junction.
    int northLane() const {
        return graph.linkOf({true, 1, 1, 100, Heading::North});
    }
    int middle() const { return graph.junctionIndex(1, 1); }
    // The focus (where cars step every time) is the bus, as in a game; with
    // no bus, the middle junction's south stop line, where these tests look.
    void step(const BusFootprint& bus = {}, int n = 1) {
        for (int i = 0; i < n; ++i) {
            t += kDt;
            cars.step(kDt, t, bus, nobody, bus.present ? bus.centre : vec3(200, 0, 215));
        }
    }
    // Steps until the northbound light at the middle junction shows `want`.
    void until(Light want) {
        for (int i = 0; i < 10000 && signals.light(middle(), Heading::North, t) != want; ++i) step();
    }
};

// The bus standing in a lane `ahead` metres along it, `across` metres to
// the lane's right (its kerb side), facing the lane's way.
BusFootprint busOn(const StreetGraph& g, int link, float along, float across) {
    BusFootprint b;
    b.present = true;
    const Pose p = g.linkPose(link, along, across);
    b.centre = p.position;
    b.forward = p.forward;
    b.halfLength = 6.0f;
    b.halfWidth = 1.275f;
    return b;
}

}  // namespace

TEST(TrafficCars, StopsAtRedAndGoesAtGreen) {
    Town w;
    w.until(Light::Red);
    const int lane = w.northLane();
    const float length = w.graph.links()[std::size_t(lane)].length;
    const int car = w.cars.spawn(lane, length - 60, CarBody::Saloon, 0, 11.0f);
    ASSERT_GE(car, 0);
    // Red: the car comes to a stand with its front at the stop line.
    for (int i = 0; i < 2000 && w.signals.light(w.middle(), Heading::North, w.t) == Light::Red; ++i) w.step();
    ASSERT_NE(w.signals.light(w.middle(), Heading::North, w.t), Light::Red) << "the red lasted too long to test";
    const Car& c = w.cars.cars()[std::size_t(car)];
    EXPECT_FALSE(c.onMovement);
    EXPECT_LT(c.v, 0.05f);
    EXPECT_LE(c.s + c.halfLength, length + 0.01f);
    EXPECT_GT(c.s + c.halfLength, length - 3.0f) << "it should wait at the line, not short of it";
    // Green: it crosses the junction within a few seconds.
    w.step({}, 400);
    EXPECT_TRUE(c.onMovement || c.lane != lane);
}

TEST(TrafficCars, WaitsAtGreenForSomeoneOnTheCrossingThenGoes) {
    Town w;
    w.until(Light::Red);
    w.until(Light::Green);  // the start of a green
    const int lane = w.northLane();
    const float length = w.graph.links()[std::size_t(lane)].length;
    const int car = w.cars.spawn(lane, length - 40, CarBody::Hatchback, 2, 11.0f);
    ASSERT_GE(car, 0);
    const Car& c = w.cars.cars()[std::size_t(car)];
    // Someone on the crossing right where the car's way into the junction begins.
    const Link& l = w.graph.links()[std::size_t(lane)];
    const Movement& m = w.graph.movements()[std::size_t(l.movements[std::size_t(c.next)])];
    const std::vector<Walker> walker{{m.at(3.0f).position, w.middle(), l.right}};
    // Eight seconds: alone it would have crossed in five.
    for (int i = 0; i < 400; ++i) {
        w.t += kDt;
        w.cars.step(kDt, w.t, {}, walker, vec3(200, 0, 215));
    }
    ASSERT_EQ(w.signals.light(w.middle(), Heading::North, w.t), Light::Green) << "the green ended too soon to test";
    EXPECT_FALSE(c.onMovement) << "it drove into someone on the crossing";
    EXPECT_LE(c.s + c.halfLength, length + 0.01f) << "over the stop line";
    EXPECT_LT(c.v, 1.0f) << "it should be all but standing at the line";
    // Once they are across, it goes on the same green.
    for (int i = 0; i < 150 && !c.onMovement; ++i) w.step();
    EXPECT_TRUE(c.onMovement || c.lane != lane);
}

TEST(TrafficCars, KeepsItsGapBehindTheStandingBus) {
    Town w;
    w.until(Light::Red);
    w.until(Light::Green);  // a green just begun
    const int lane = w.northLane();
    const BusFootprint bus = busOn(w.graph, lane, 120, 0);
    const int car = w.cars.spawn(lane, 40, CarBody::Van, 1, 12.0f);
    ASSERT_GE(car, 0);
    float closest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        w.step(bus);
        const Car& c = w.cars.cars()[std::size_t(car)];
        closest = std::min(closest, (120 - bus.halfLength) - (c.s + c.halfLength));
    }
    const Car& c = w.cars.cars()[std::size_t(car)];
    EXPECT_LT(c.v, 0.05f);
    EXPECT_GE(closest, 1.5f) << "bumper to bumper with the bus";
    EXPECT_LT(closest, 6.0f) << "it should queue up close behind";
}

TEST(TrafficCars, GoesRoundTheBusStandingAtAStop) {
    Town w;
    w.until(Light::Red);
    w.until(Light::Green);  // a green just begun
    const int lane = w.northLane();
    // Half in the kerb lane, half in the traffic lane, as a bus pulling in.
    const BusFootprint bus = busOn(w.graph, lane, 100, 1.5f);
    const int car = w.cars.spawn(lane, 30, CarBody::Hatchback, 2, 11.0f);
    ASSERT_GE(car, 0);
    bool wentRound = false;
    float closest = 1e9f;
    for (int i = 0; i < 2000; ++i) {
        w.step(bus);
        const Car& c = w.cars.cars()[std::size_t(car)];
        if (!c.alive) break;
        wentRound = wentRound || c.goingRound;
        if (!c.onMovement && c.lane == lane) {
            const Pose p = w.cars.pose(c);
            // Its corners stay off the bus.
            for (float a : {-c.halfLength, c.halfLength})
                for (float b : {-c.halfWidth, c.halfWidth}) {
                    const vec3 corner = p.position + p.forward * a + vec3(-p.forward.z, 0, p.forward.x) * b;
                    if (bus.covers(corner, 0.0f)) closest = 0;
                }
        }
        if (c.lane != lane) break;
    }
    const Car& c = w.cars.cars()[std::size_t(car)];
    EXPECT_TRUE(wentRound);
    EXPECT_NE(c.lane, lane) << "it should be past the bus and on its way (at s " << c.s << ")";
    EXPECT_NE(closest, 0.0f) << "it touched the bus";
}

TEST(TrafficCars, FollowersNeverRunIntoTheCarAhead) {
    Town w;
    const int lane = w.northLane();
    for (float s : {20.0f, 45.0f, 70.0f, 95.0f, 120.0f}) w.cars.spawn(lane, s, CarBody::Saloon, 0, 13.0f);
    float worst = 1e9f;
    for (int i = 0; i < 6000; ++i) {
        w.step();
        for (std::size_t l = 0; l < w.graph.links().size(); ++l) {
            const auto& q = w.cars.onLink(int(l));
            for (std::size_t k = 1; k < q.size(); ++k) {
                const Car& a = w.cars.cars()[std::size_t(q[k - 1])];
                const Car& b = w.cars.cars()[std::size_t(q[k])];
                worst = std::min(worst, (a.s - a.halfLength) - (b.s + b.halfLength));
            }
        }
    }
    EXPECT_GT(worst, 0.5f);
    EXPECT_EQ(w.cars.count(), 5);
}

TEST(TrafficCars, TheSameSeedDrivesTheSameCars) {
    auto run = [](unsigned seed) {
        CityData city = town();
        StreetGraph g(city);
        Signals sig(g);
        Cars cars(g, sig, seed);
        for (std::size_t l = 0; l < g.links().size(); l += 3) cars.spawn(int(l), 60, CarBody(l % 4), int(l % 5), 10.0f + float(l % 4));
        double t = 0;
        std::vector<Walker> nobody;
        for (int i = 0; i < 3000; ++i) {
            t += kDt;
            cars.step(kDt, t, {}, nobody, vec3(0));
        }
        std::vector<float> out;
        for (const Car& c : cars.cars()) {
            const Pose p = cars.pose(c);
            out.insert(out.end(), {p.position.x, p.position.z, c.v});
        }
        return out;
    };
    const auto a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(TrafficCars, FarCarsStepSeldomYetAreDrawnGlidingOverTheLine) {
    // Steps taken far from the car (the bus elsewhere): it steps a few
    // times a second, and where it is drawn in between goes on along its
    // way, over the stop line into the junction, never standing at the
    // line and then leaping.
    Town w;
    w.until(Light::Red);
    w.until(Light::Green);  // a green just begun
    const int lane = w.northLane();
    const float length = w.graph.links()[std::size_t(lane)].length;
    const int i = w.cars.spawn(lane, length - 25.0f, CarBody::Saloon, 0, 10.0f);
    ASSERT_GE(i, 0);
    const Car& c = w.cars.cars()[std::size_t(i)];
    const vec3 far(5000, 0, 5000);
    int steps = 0;
    float worst = 0;
    vec3 last = w.cars.poseAt(c, w.t).position;
    for (int k = 0; k < 250; ++k) {
        w.t += kDt;
        const double before = c.steppedAt;
        w.cars.step(kDt, w.t, {}, w.nobody, far);
        if (c.steppedAt != before) ++steps;
        const vec3 p = w.cars.poseAt(c, w.t).position;
        worst = std::max(worst, glm::distance(p, last));
        last = p;
    }
    EXPECT_TRUE(c.onMovement || c.lane != lane) << "never crossed the line";
    EXPECT_LE(steps, 250 / 8) << "stepped as often as a car beside the bus";
    EXPECT_GE(steps, 250 / 30);
    EXPECT_LT(worst, 12.0f * kDt + 0.3f) << "a jump in where it is drawn";
    // Beside the focus, from its next step on, every step.
    for (int k = 0; k < 30; ++k) {
        w.t += kDt;
        w.cars.step(kDt, w.t, {}, w.nobody, c.position);
    }
    for (int k = 0; k < 5; ++k) {
        w.t += kDt;
        w.cars.step(kDt, w.t, {}, w.nobody, c.position);
        EXPECT_DOUBLE_EQ(c.steppedAt, w.t) << "a car by the bus stepped late";
    }
}

TEST(TrafficCars, KnowsWhenOnlyTheBusKeepsItAtTheLine) {
    // The bus's driver, turning across the car, may go when the car waits
    // for the bus alone (else each waits for the other for ever); a car
    // held by its light is not waiting for the bus.
    Town w;
    w.until(Light::Red);
    const int lane = w.northLane();
    const float length = w.graph.links()[std::size_t(lane)].length;
    const int i = w.cars.spawn(lane, length - 30, CarBody::Saloon, 0, 10.0f);
    ASSERT_GE(i, 0);
    const Car& c = w.cars.cars()[std::size_t(i)];
    w.step({}, 400);
    ASSERT_EQ(w.signals.light(w.middle(), Heading::North, w.t), Light::Red) << "the red ended too soon to test";
    EXPECT_LT(c.v, 0.05f);
    EXPECT_FALSE(c.heldForBus) << "it waits for the red, not the bus";
    w.until(Light::Green);
    // The bus stands across the junction, turning.
    BusFootprint bus;
    bus.present = true;
    bus.centre = w.graph.junctions()[std::size_t(w.middle())].centre + vec3(4, 0, -3);
    bus.forward = glm::normalize(vec3(1, 0, -1));
    w.step(bus, 100);
    EXPECT_FALSE(c.onMovement) << "it drove into the junction the bus is in";
    EXPECT_TRUE(c.heldForBus);
    // The bus gone, it goes on the same green.
    w.step({}, 250);
    EXPECT_TRUE(c.onMovement || c.lane != lane);
    EXPECT_FALSE(c.heldForBus);
}
