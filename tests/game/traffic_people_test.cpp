// People on the fixture town's pavements: they wait at the kerb until the
// lights let them cross, stand for the bus standing on their crossing
// (and, kept waiting, go back the way they came), step back from it when
// it touches them, and the same seed walks the same people.

#include <gtest/gtest.h>

#include <cmath>

#include "game/traffic/People.h"

using namespace game;
using namespace game::traffic;
using eng::vec3;

namespace {

constexpr float kDt = 0.02f;

struct Town {
    Town() {
        city.blocksEast = 2;
        city.blocksSouth = 2;
        city.blockPitch = 200;
    }
    CityData city;
    StreetGraph graph{city};
    Signals signals{graph};
    People people{graph, signals, 3};
    double t = 0;

    // The crossing over the east leg of the middle junction, and a
    // pavement walk that ends at its north-east corner.
    int crossing() const {
        for (std::size_t e = 0; e < graph.walkEdges().size(); ++e) {
            const WalkEdge& w = graph.walkEdges()[e];
            if (w.crossing && w.junction == graph.junctionIndex(1, 1) && w.leg == Heading::East) return int(e);
        }
        return -1;
    }
    void step(const BusFootprint& bus = {}, int n = 1) {
        for (int i = 0; i < n; ++i) {
            t += kDt;
            people.step(kDt, t, bus, vec3(200, 0, 200));
        }
    }
    // Puts someone at the kerb of the crossing, waiting for the lights.
    int atKerb() {
        const int edge = crossing();
        const int who = people.spawn(0, 0.0f, 1);
        Person& p = const_cast<Person&>(people.people()[std::size_t(who)]);
        p.edge = edge;
        p.from = graph.walkEdges()[std::size_t(edge)].a;
        p.u = 0;
        p.crossing = true;
        p.waiting = true;
        p.steppedAt = t;
        return who;
    }
};

}  // namespace

TEST(TrafficPeople, WaitAtTheKerbUntilTheLightsLetThemCross) {
    // Run the clock to where the crossing's traffic has just gone red.
    Town w;
    const WalkEdge& e = w.graph.walkEdges()[std::size_t(w.crossing())];
    while (w.signals.walk(e, w.t + 0.5)) w.t += kDt;
    while (!w.signals.walk(e, w.t + 3.0)) w.t += kDt;
    // Now the walk signal comes in three seconds; the person is there before.
    const int who = w.atKerb();
    int crossedAt = -1;
    for (int i = 0; i < 60 * 30; ++i) {
        w.step();
        const Person& p = w.people.people()[std::size_t(who)];
        if (p.crossing && !p.waiting && crossedAt < 0) {
            crossedAt = i;
            EXPECT_TRUE(w.signals.walk(e, w.t)) << "stepped out without the lights";
        }
    }
    ASSERT_GE(crossedAt, 0) << "never crossed";
    EXPECT_GT(crossedAt, 100) << "crossed before the walk signal";
}

TEST(TrafficPeople, StandForTheBusOnTheCrossingThenGoBack) {
    Town w;
    const int edge = w.crossing();
    const WalkEdge& e = w.graph.walkEdges()[std::size_t(edge)];
    while (!w.signals.walk(e, w.t)) w.t += kDt;
    const int who = w.people.spawn(0, 0.0f, 2);
    Person& p = const_cast<Person&>(w.people.people()[std::size_t(who)]);
    p.edge = edge;
    p.from = e.a;
    p.u = 3.0f;
    p.crossing = true;
    p.waiting = false;
    p.steppedAt = w.t;
    // The bus stands across the crossing, its side a metre and a half ahead of them.
    const vec3 here = w.people.position(p), ahead = w.people.facing(p);
    BusFootprint bus;
    bus.present = true;
    bus.centre = vec3(here.x, 0, here.z) + ahead * 2.8f;
    bus.forward = vec3(-ahead.z, 0, ahead.x);
    const float before = p.u;
    w.step(bus, 50);
    EXPECT_NEAR(p.u, before, 0.05f) << "walked into the bus";
    // Kept waiting, they turn back to the kerb they came from.
    w.step(bus, 150);
    EXPECT_EQ(p.from, e.b) << "still facing the bus";
}

TEST(TrafficPeople, StepBackWhenTheBusTouchesThem) {
    Town w;
    const int who = w.people.spawn(0, 50.0f, 0);
    const Person& p = w.people.people()[std::size_t(who)];
    const vec3 at = w.people.position(p), f = w.people.facing(p);
    BusFootprint bus;
    bus.present = true;
    bus.centre = vec3(at.x, 0, at.z) + f * 7.0f;  // ahead of them
    bus.forward = f;
    const float u = p.u;
    w.people.touched(who, bus, w.t);
    EXPECT_LT(p.u, u - 1.0f) << "they should step back, away from the bus";
    const float back = p.u;
    w.step({}, 60);  // and stand a moment
    EXPECT_NEAR(p.u, back, 0.01f);
    w.step({}, 200);
    EXPECT_GT(p.u, back + 1.0f) << "then walk on";
}

TEST(TrafficPeople, TheSameSeedWalksTheSamePeople) {
    auto run = [](unsigned seed) {
        CityData city;
        city.blocksEast = 2;
        city.blocksSouth = 2;
        StreetGraph g(city);
        Signals sig(g);
        People people(g, sig, seed);
        for (std::size_t e = 0; e < g.walkEdges().size(); e += 2) people.spawn(int(e), 40.0f, int(e % 7));
        double t = 0;
        for (int i = 0; i < 4000; ++i) {
            t += kDt;
            people.step(kDt, t, {}, vec3(200, 0, 200));
        }
        std::vector<float> out;
        for (const Person& p : people.people()) {
            const vec3 at = people.position(p);
            out.insert(out.end(), {at.x, at.z});
        }
        return out;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(TrafficPeople, DriversSeeWhoIsOnTheCrossingNow) {
    // The walkers the cars look at: the person on the crossing, where they
    // are, while they cross, and nobody once they are over.
    Town w;
    const WalkEdge& e = w.graph.walkEdges()[std::size_t(w.crossing())];
    while (!w.signals.walk(e, w.t)) w.t += kDt;
    const int who = w.atKerb();
    const Person& p = w.people.people()[std::size_t(who)];
    bool seen = false, over = false;
    for (int i = 0; i < 60 * 20 && !over; ++i) {
        w.step();
        const bool crossing = p.crossing && !p.waiting;
        if (crossing) {
            ASSERT_EQ(w.people.walkers().size(), 1u);
            EXPECT_LT(glm::distance(w.people.walkers()[0].position, w.people.position(p)), 0.01f);
            seen = true;
        } else if (seen) {
            over = true;
        }
    }
    ASSERT_TRUE(seen) << "never crossed";
    EXPECT_TRUE(over) << "still on the crossing";
    EXPECT_TRUE(w.people.walkers().empty()) << "still seen on the crossing once over";
}
