// The 3D world in a real window: a street of the game's models draws in few
// calls at every quality level, and the bus's lamps visibly light.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/WorldRenderer.h"
#include "game/scenes/ModelMotion.h"
#include "game/scenes/Models.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

using namespace eng;
namespace m = game::models;

// A street as the level shows it: road and junction, buildings, trees and
// furniture, a stop with its marker, the fuel station, parked cars, the
// coach with passengers at the stop.
struct Street {
    GameObject* coach = nullptr;
    GameObject* camera = nullptr;
    std::vector<GameObject*> passengers;
};

void buildStreet(Scene& s, Street& out, int busIndex) {
    m::buildGround(s.createObject("Ground"), {600, 600});
    GameObject& road = s.createObject("Road");
    m::buildRoad(road, 240.0f);
    road.transform().setLocalPosition({0, 0, -60});
    GameObject& cross = s.createObject("Cross road");
    m::buildRoad(cross, 200.0f);
    cross.transform().setLocalPosition({0, 0, -196});
    cross.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& junction = s.createObject("Junction");
    m::buildJunction(junction);
    junction.transform().setLocalPosition({0, 0, -186});
    for (int i = 0; i < 16; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject& b = s.createObject("Building");
            m::BuildingStyle st;
            st.seed = i * 2 + (side > 0);
            st.floors = 3 + (i * 7 + int(side > 0) * 3) % 6;
            st.width = 13.0f + float((i * 3) % 4) * 2.0f;
            b.transform().setLocalPosition({side * 20.0f, 0, 40.0f - float(i) * 16.5f});
            b.transform().setLocalEulerAngles({0, side > 0 ? 90.0f : -90.0f, 0});
            m::buildBuilding(b, st);
            GameObject& t = s.createObject("Tree");
            t.transform().setLocalPosition({side * 9.5f, 0.14f, 48.0f - float(i) * 16.5f});
            m::buildTree(t, i + (side > 0 ? 3 : 0));
            GameObject& l = s.createObject("Lamp");
            l.transform().setLocalPosition({side * 7.0f, 0.14f, 40.0f - float(i) * 16.5f});
            l.transform().setLocalEulerAngles({0, side > 0 ? -90.0f : 90.0f, 0});
            m::buildStreetLamp(l);
        }
        if (i % 3 == 0) {
            GameObject& car = s.createObject("Parked car");
            car.transform().setLocalPosition({-4.6f, 0, 30.0f - float(i) * 16.0f});
            m::buildParkedCar(car, i);
        }
    }
    GameObject& stop = s.createObject("Bus stop");
    stop.transform().setLocalPosition({8.4f, 0.0f, -20.0f});
    stop.transform().setLocalEulerAngles({0, -90.0f, 0});
    m::buildBusStop(stop);
    GameObject& marker = s.createObject("Marker");
    marker.transform().setLocalPosition({3.0f, 0.0f, -22.0f});
    m::buildStopMarker(marker, m::MarkerKind::PickUp);
    for (int i = 0; i < 4; ++i) {
        GameObject& p = s.createObject("Passenger");
        p.transform().setLocalPosition({8.0f + float(i % 2) * 0.9f, 0.18f, -18.5f - float(i) * 1.1f});
        p.transform().setLocalEulerAngles({0, -90.0f, 0});
        m::buildPassenger(p, i);
        out.passengers.push_back(&p);
    }
    GameObject& station = s.createObject("Fuel station");
    station.transform().setLocalPosition({-30.0f, 0.0f, -120.0f});
    m::buildFuelStation(station);
    for (auto [x, z] : {std::pair{7.5f, -8.0f}, std::pair{7.5f, -30.0f}}) {
        GameObject& b = s.createObject("Bench");
        b.transform().setLocalPosition({x, 0.14f, z});
        b.transform().setLocalEulerAngles({0, -90.0f, 0});
        m::buildBench(b);
    }
    GameObject& coach = s.createObject("Coach");
    m::buildCoach(coach, busIndex);
    coach.transform().setLocalPosition({3.0f, 0.0f, -10.0f});
    out.coach = &coach;
    GameObject& arrow = s.createObject("Arrow");
    arrow.transform().setLocalPosition({3.0f, 5.2f, -10.0f});
    m::buildArrowModel(arrow);
    // A chase view from behind and above the coach.
    GameObject& cam = s.createObject("Camera");
    cam.transform().setLocalPosition({3.0f, 6.5f, 8.0f});
    cam.transform().lookAt({3.0f, 1.8f, -12.0f});
    cam.addComponent<Camera>().depth = 1;
    out.camera = &cam;
}

class WindowWorld : public WindowFixture {
protected:
    Street street;
    void loadStreet(int busIndex = 0) {
        engine().setBuildList({{"Street", [this, busIndex](Scene& s) { buildStreet(s, street, busIndex); }}});
        engine().loadSceneNow(0);
        frames(3);
    }
    // Where a world point lands on the screen (origin bottom-left).
    vec2 project(vec3 p) {
        const Transform& t = street.camera->transform();
        mat4 view = glm::inverse(glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
        auto* cam = street.camera->getComponent<Camera>();
        mat4 proj = glm::perspective(glm::radians(cam->fieldOfView), float(window->width()) / float(window->height()),
                                     cam->nearPlane, cam->farPlane);
        vec4 c = proj * view * vec4(p, 1.0f);
        vec2 ndc = vec2(c) / c.w;
        return (ndc * 0.5f + 0.5f) * vec2(float(window->width()), float(window->height()));
    }
};

TEST_F(WindowWorld, AStreetViewDrawsInFewCallsAtEveryQualityLevel) {
    open(1280, 720);
    loadStreet();
    for (int q = 0; q < QualitySettings::kLevels; ++q) {
        SCOPED_TRACE("quality " + std::to_string(q));
        engine().system<QualitySettings>().set(q, true);
        frames(2);
        Pixels p = grab();
        keep("street-q" + std::to_string(q));
        const auto& st = window->world().stats();
        // Hundreds of static props merge into a few area batches.
        EXPECT_LE(st.cellsDrawn, 12);
        EXPECT_LT(st.drawCalls, 160);
        EXPECT_GT(st.triangles, 10000);
        // Sky at the top, the street below: a real picture.
        EXPECT_GT(p.distinctColours(), 60);
        auto top = p.mean(0, p.h - 20, p.w, p.h);
        auto coach = p.mean(p.w * 2 / 5, p.h / 4, p.w * 3 / 5, p.h / 2);
        EXPECT_GT(distance(top, coach), 40.0f);
    }
}

TEST_F(WindowWorld, EachCoachIsDrawnAndItsLampsVisiblyLight) {
    open(1280, 720);
    for (int bus = 0; bus < m::kCoachCount; ++bus) {
        SCOPED_TRACE("coach " + std::to_string(bus));
        loadStreet(bus);
        // Look at the coach's tail: brake lights and indicators.
        const auto& spec = m::coachSpec(bus);
        vec3 rear = street.coach->transform().transformPoint({spec.width * 0.5f - 0.25f, 1.0f, spec.length * 0.5f});
        frames(2);
        vec2 at = project(rear);
        Pixels off = grab();
        street.coach->child(7)->setActive(true);  // brake lights
        frames(2);
        Pixels on = grab();
        keep("coach-" + std::to_string(bus));
        int x = int(at.x), y = int(at.y);
        auto before = off.mean(x - 3, y - 3, x + 4, y + 4), after = on.mean(x - 3, y - 3, x + 4, y + 4);
        EXPECT_GT(after[0], before[0] + 25.0f) << "brake light at " << x << "," << y;
        EXPECT_GT(after[0], after[2] + 60.0f) << "a brake light glows red";
    }
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// The garage's view: each coach turned three-quarters to the camera.
TEST_F(WindowWorld, EveryCoachFillsTheGarageView) {
    open(1280, 720);
    engine().system<QualitySettings>().set(4, true);
    for (int bus = 0; bus < m::kCoachCount; ++bus) {
        SCOPED_TRACE("coach " + std::to_string(bus));
        engine().setBuildList({{"Garage", [bus](Scene& s) {
                                    m::buildGround(s.createObject("Floor"), {80, 80}, Color(0.55f, 0.56f, 0.6f));
                                    GameObject& c = s.createObject("Coach");
                                    m::buildCoach(c, bus);
                                    c.transform().setLocalEulerAngles({0, -25.0f, 0});
                                    c.child(6)->setActive(true);
                                    c.child(9)->child(1)->setActive(true);
                                    c.child(2)->getComponent<Animator>()->setBool("DoorOpen", true);
                                    GameObject& cam = s.createObject("Camera");
                                    cam.transform().setLocalPosition({12.5f, 3.0f, -3.0f});
                                    cam.transform().lookAt({0.0f, 1.5f, 0.0f});
                                    cam.addComponent<Camera>().fieldOfView = 50.0f;
                                }}});
        engine().loadSceneNow(0);
        frames(60);
        Pixels p = grab();
        keep("garage-" + std::to_string(bus));
        auto sky = p.mean(0, p.h - 10, p.w, p.h);
        auto middle = p.mean(p.w * 2 / 5, p.h * 2 / 5, p.w * 3 / 5, p.h * 3 / 5);
        EXPECT_GT(distance(sky, middle), 30.0f);
    }
}

}  // namespace
}  // namespace window_test
