/*
 * Checks how transforms convert between local and world frames through parents, with angles in
 * degrees and forward along -Z. Single placements and rotations are compared with values worked
 * out by hand, then a hierarchy three levels deep goes through a series of changes. World frames
 * are read before and after each change there, so one that was kept too long shows up as a wrong
 * position.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {
void expectNear(vec3 a, vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Transform, WorldAndLocalThroughParents) {
    testing_support::EngineFixture f;
    f.addScene("A");
    f.engine.loadSceneNow(0);
    Scene& s = f.engine.activeScene();
    GameObject& p = s.createObject("p");
    p.transform().setLocalPosition({10, 0, 0});
    p.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& c = p.addChild("c");
    c.transform().setLocalPosition({0, 0, -2});  // two metres ahead of the parent
    // Yaw 90 turns forward (-Z) to -X.
    expectNear(p.transform().forward(), {-1, 0, 0});
    // The parent's yaw turns the offset (0, 0, -2) into (-2, 0, 0), and 10 - 2 = 8.
    expectNear(c.transform().position(), {8, 0, 0});
    c.transform().setPosition({10, 5, 0});
    // The offset from the parent is straight up, along the axis of its yaw, so the turn leaves it
    // as it is.
    expectNear(c.transform().localPosition(), {0, 5, 0});
    // With true the world place is kept and the local one recomputed; the last step of the
    // hierarchy test passes false and keeps the local one.
    c.setParent(nullptr, true);
    expectNear(c.transform().position(), {10, 5, 0});
}

TEST(Transform, LookAtAndEulerRoundTrip) {
    testing_support::EngineFixture f;
    f.addScene("A");
    f.engine.loadSceneNow(0);
    GameObject& o = f.engine.activeScene().createObject("o");
    o.transform().setPosition({1, 0, 1});
    o.transform().lookAt({1, 0, 11});
    expectNear(o.transform().forward(), {0, 0, 1});
    for (vec3 e : {vec3(0, 0, 30), vec3(10, 20, 30), vec3(0, 270, 0), vec3(350, 45, 5)}) {
        o.transform().setLocalEulerAngles(e);
        quat q = o.transform().localRotation();
        o.transform().setLocalEulerAngles(o.transform().localEulerAngles());
        quat back = o.transform().localRotation();
        // q and -q are the same rotation, hence the absolute value. The angles themselves are not
        // compared, since different triples can describe one rotation, such as 350 and -10
        // degrees.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
    o.transform().setLocalEulerAngles({0, 0, 0});
    o.transform().rotate({0, -90, 0});
    expectNear(o.transform().forward(), {1, 0, 0});
}

TEST(Transform, WorldFrameFollowsEveryChangeAbove) {
    // The world frame is kept between reads: each kind of change above an
    // object must reach it, however deep, whatever was read before.
    testing_support::EngineFixture f;
    f.addScene("A");
    f.engine.loadSceneNow(0);
    Scene& s = f.engine.activeScene();
    GameObject& top = s.createObject("top");
    GameObject& mid = top.addChild("mid");
    GameObject& leaf = mid.addChild("leaf");
    GameObject& other = s.createObject("other");
    other.transform().setLocalPosition({0, 100, 0});
    leaf.transform().setLocalPosition({1, 0, 0});
    struct Step {
        const char* what;
        std::function<void()> change;
        vec3 leafAt;
    };
    // The steps add up, so their order matters. Once mid has turned 180 degrees under a top scaled
    // by 2 at x = 5, moving the leaf to the world origin gives it the local x 5 / 2 = 2.5. Under
    // the unscaled other, mid keeps its turn, so the leaf lands at -2.5, 100 up.
    const Step steps[] = {
        {"start", [] {}, {1, 0, 0}},
        {"top moves", [&] { top.transform().setPosition({5, 0, 0}); }, {6, 0, 0}},
        {"mid turns", [&] { mid.transform().setLocalEulerAngles({0, 90, 0}); }, {5, 0, -1}},
        // Set to what they already are: nothing moves, and the real changes
        // after these still reach the leaf.
        {"top set where it stands", [&] { top.transform().setLocalPosition(top.transform().localPosition()); }, {5, 0, -1}},
        {"mid set to its own turn", [&] { mid.transform().setRotation(mid.transform().rotation()); }, {5, 0, -1}},
        {"top set to its own size", [&] { top.transform().setLocalScale(top.transform().localScale()); }, {5, 0, -1}},
        {"top scales", [&] { top.transform().setLocalScale(vec3(2)); }, {5, 0, -2}},
        {"mid rotates about itself", [&] { mid.transform().rotate({0, 90, 0}); }, {3, 0, 0}},
        {"leaf moves in the world", [&] { leaf.transform().setPosition({0, 0, 0}); }, {0, 0, 0}},
        {"mid changes parent", [&] { mid.setParent(&other, false); }, {-2.5f, 100, 0}},
    };
    for (const Step& st : steps) {
        // Makes the kept frames current, so a change that fails to mark them stale is caught in
        // its own step.
        mid.transform().position();  // read between changes
        mid.transform().worldToLocal();
        leaf.transform().worldToLocal();
        st.change();
        expectNear(leaf.transform().position(), st.leafAt);
        expectNear(leaf.transform().transformPoint({0, 0, 0}), st.leafAt);
        // The inverse (kept too) takes the leaf's world point back home.
        expectNear(leaf.transform().inverseTransformPoint(st.leafAt), {0, 0, 0});
        expectNear(vec3(mid.transform().worldToLocal() * vec4(leaf.transform().position(), 1.0f)),
                   leaf.transform().localPosition());
        // The matrix's x axis carries the scale, so it is divided out before the comparison with
        // the pure rotation. One factor is enough because the scale here is uniform.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(leaf.transform().rotation() * vec3(1, 0, 0),
                                               vec3(leaf.transform().localToWorld() * vec4(1, 0, 0, 0)) /
                                                   leaf.transform().lossyScale().x,
                                               1e-4f)))
            << st.what;
    }
}
