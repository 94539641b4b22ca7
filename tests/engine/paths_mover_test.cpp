#include <gtest/gtest.h>

#include "engine/paths/PathMover.h"
#include "engine/paths/WaypointPath.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {
struct Walk : EngineFixture {
    Walk() {
        addScene("Paths", [this](Scene& s) {
            GameObject& holder = s.createObject("Path");
            holder.transform().setLocalPosition({10, 0, 0});
            path = &holder.addComponent<WaypointPath>();
            // An L: 4 m north, then 3 m east (in the holder's frame).
            path->points = {{0, 0, 0}, {0, 0, -4}, {3, 0, -4}};
            GameObject& walker = s.createObject("Walker");
            walker.transform().setLocalPosition({10, 0, 2});
            mover = &walker.addComponent<PathMover>();
            mover->path = path;
            mover->speed = 2.0f;
            mover->turnRate = 0.0f;
        });
        engine.loadSceneNow(0);
        frames(1);
    }
    vec3 pos() const { return mover->gameObject().transform().position(); }
    WaypointPath* path = nullptr;
    PathMover* mover = nullptr;
};

void expectNear(vec3 a, vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(PathMover, WalksFromWhereItStandsAlongThePathAtItsSpeedAndStopsAtTheEnd) {
    Walk w;
    EXPECT_FLOAT_EQ(w.path->length(), 7.0f);
    w.frames(30);
    expectNear(w.pos(), {10, 0, 2}, 0.0f);  // not started: stands
    w.mover->startMoving();
    w.seconds(1.0);  // 2 m: reaches the first point from 2 m south of it
    expectNear(w.pos(), {10, 0, 0}, 0.04f);
    w.seconds(2.5);  // 5 m more: the corner at 4 m, then 1 m east
    expectNear(w.pos(), {11, 0, -4}, 0.04f);
    EXPECT_TRUE(w.mover->moving());
    w.seconds(5.0);
    expectNear(w.pos(), {13, 0, -4});
    EXPECT_FALSE(w.mover->moving());
    EXPECT_TRUE(w.mover->arrived());
}

TEST(PathMover, FacesTheWayItGoesTurningAtItsRate) {
    Walk w;
    w.mover->startMoving();
    w.seconds(0.5);
    expectNear(w.mover->gameObject().transform().forward(), {0, 0, -1});  // north
    w.seconds(3.0);  // past the corner: east
    expectNear(w.mover->gameObject().transform().forward(), {1, 0, 0});

    // A limited rate turns it over time: 90 degrees at 90 deg/s take a second.
    Walk slow;
    slow.mover->turnRate = 90.0f;
    slow.mover->gameObject().transform().lookAt({10, 0, -100});
    slow.mover->setPath(slow.path);
    slow.path->points = {{0, 0, 2}, {50, 0, 2}};  // straight east from where it stands
    slow.mover->startMoving();
    slow.seconds(0.5);
    const vec3 f = slow.mover->gameObject().transform().forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, -f.z)), 45.0f, 2.0f);
    slow.seconds(1.0);
    expectNear(slow.mover->gameObject().transform().forward(), {1, 0, 0});
}

TEST(PathMover, PathPointsFollowTheirObjectAndTimeStopHoldsTheWalker) {
    Walk w;
    w.path->gameObject().transform().setLocalPosition({20, 0, 0});  // the path moved (a bus drove on)
    w.mover->startMoving();
    w.engine.setTimeScale(0);
    w.seconds(2.0);
    expectNear(w.pos(), {10, 0, 2}, 0.0f);
    w.engine.setTimeScale(1);
    w.seconds(20.0);
    expectNear(w.pos(), {23, 0, -4});
}

TEST(PathMover, WithoutAPathItNeverMoves) {
    Walk w;
    w.mover->setPath(nullptr);
    w.mover->startMoving();
    EXPECT_FALSE(w.mover->moving());
    WaypointPath& empty = w.mover->gameObject().addComponent<WaypointPath>();
    w.mover->setPath(&empty);
    w.mover->startMoving();
    w.seconds(1.0);
    EXPECT_FALSE(w.mover->moving());
    EXPECT_FALSE(w.mover->arrived());
}

// Boarding: people of one group sent along one path queue behind the one
// ahead instead of walking through each other, and go from sight at the end.
TEST(PathMover, SiblingsOnOnePathQueueAndTheHiddenGoAtTheEnd) {
    EngineFixture f;
    std::vector<PathMover*> movers;
    f.addScene("Stop", [&](Scene& s) {
        GameObject& door = s.createObject("Door");
        auto& path = door.addComponent<WaypointPath>();
        path.points = {{0, 0, 0}, {0, 0, -2}};
        GameObject& group = s.createObject("Group");
        for (int i = 0; i < 3; ++i) {
            GameObject& p = group.addChild("P" + std::to_string(i));
            // Side by side 0.3 m apart, the same way from the path's start.
            p.transform().setLocalPosition({0.3f * float(i), 0, 3.0f});
            auto& m = p.addComponent<PathMover>();
            m.setPath(&path);
            m.hideAtEnd = true;
            movers.push_back(&m);
        }
    });
    f.engine.loadSceneNow(0);
    for (auto* m : movers) m->startMoving();
    float closest = 100;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        f.frames(1);
        for (std::size_t a = 0; a < movers.size(); ++a)
            for (std::size_t b = a + 1; b < movers.size(); ++b) {
                if (!movers[a]->gameObject().activeSelf() || !movers[b]->gameObject().activeSelf()) continue;
                if (!movers[a]->moving() || !movers[b]->moving()) continue;
                closest = std::min(closest, glm::length(movers[a]->gameObject().transform().position() -
                                                        movers[b]->gameObject().transform().position()));
            }
    }
    EXPECT_GE(closest, 0.25f) << "no two walked through each other";
    for (auto* m : movers) {
        EXPECT_TRUE(m->arrived());
        EXPECT_FALSE(m->gameObject().activeSelf()) << "gone in at the end";
    }
}
