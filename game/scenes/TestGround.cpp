/*
 * Builds a driving scene entirely in code: ground, painted guides, solid obstacles, a start point,
 * buses, camera and HUD. block() makes the static boxes, and buildTestGround puts them together
 * and then wires the driving objects. The VehicleManagerLocal is created first because the camera
 * and the on-screen controls are attached to it, and the buses are in place before the HUD is
 * built.
 */
#include "game/scenes/TestGround.h"

#include <cmath>
#include <string>

#include "engine/physics/ChaseCamera.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/BusBuilder.h"
#include "game/level/BusTuning.h"
#include "game/scenes/DrivingControls.h"
#include "game/scenes/UiBuild.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec3;

namespace {

// Makes one static box. The mesh and the collider share the same size, so what is seen is what is
// hit; with solid false there is no collider and a vehicle passes through. A null tag leaves the
// object's tag as it was created.
GameObject& block(eng::Scene& s, GameObject* parent, const std::string& name, vec3 centre, vec3 size, Color c,
                  bool solid, const char* tag = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(centre);
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.mesh = eng::meshes::box(size);
    r.material.color = c;
    r.isStatic = true;
    if (solid) o.addComponent<eng::BoxCollider>().size = size;
    if (tag) o.setTag(tag);
    return o;
}

}  // namespace

void buildTestGround(eng::Scene& s, const TestGroundSettings& set) {
    // The ground box is 1 m thick and centred at y = -0.5, which puts its top at y = 0, the level
    // the other heights are counted from.
    const float lot = set.lotSize;
    block(s, nullptr, "Ground", {0, -0.5f, 0}, {lot, 1, lot}, Color(0.33f, 0.34f, 0.36f), true);

    // Painted lanes: the start lane and a turning circle's guide (no colliders).
    GameObject& paint = s.createObject("Markings");
    const Color white(0.9f, 0.9f, 0.88f);
    for (float x : {-2.5f, 2.5f}) block(s, &paint, "Lane Line", {x, 0.005f, -50}, {0.15f, 0.01f, 100}, white, false);
    for (int i = 0; i < 24; ++i) {
        // pi / 12 is 15 degrees, so 24 marks close the circle of radius 12.5 round (-60, -40).
        const float a = float(i) * 3.14159265f / 12.0f;
        block(s, &paint, "Circle Mark", {-60 + 12.5f * std::cos(a), 0.005f, -40 + 12.5f * std::sin(a)},
              {0.6f, 0.01f, 0.6f}, white, false);
    }

    // Obstacles: every tag but "Untagged" is one to the bus scripts.
    GameObject& obstacles = s.createObject("Obstacles");
    const Color concrete(0.62f, 0.6f, 0.56f), orange(0.95f, 0.45f, 0.1f);
    block(s, &obstacles, "Wall", {0, 1.5f, -set.wallDistance}, {60, 3, 1}, concrete, true, "Obstacle");
    // With the default spacing of 14 the cones stand at z = -10, -24 and so on to -80.
    for (int i = 0; i < 6; ++i)
        block(s, &obstacles, "Cone " + std::to_string(i), {18, 0.5f, -10 - set.coneSpacing * float(i)},
              {0.6f, 1.0f, 0.6f}, orange, true, "Obstacle");
    block(s, &obstacles, "Parked Coach", {-14, 1.6f, -30}, {2.6f, 3.2f, 12}, Color(0.3f, 0.45f, 0.7f), true,
          "Obstacle");
    block(s, &obstacles, "Kerb Stone", {8, 0.15f, -60}, {10, 0.3f, 1}, concrete, true, "Obstacle");

    GameObject& starts = s.createObject("StartPoints");
    s.createObject("Start 1", &starts);  // at the origin, facing -Z

    GameObject& busList = s.createObject("Buses");
    auto& controls = busList.addComponent<VehicleManagerLocal>();
    const BusTuningLoad& tunings = busTunings(s.engine());
    for (std::size_t i = 0; i < tunings.buses.size(); ++i)
        buildBus(busList, int(i), tunings.buses[i]).setActive(false);

    GameObject& cam = s.createObject("Main Camera");
    cam.addComponent<eng::Camera>();
    cam.addComponent<eng::ChaseCamera>();
    controls.tarvCam = &cam;

    GameObject& canvas = ui::makeCanvas(s, "HUD");
    buildDrivingControls(canvas, controls, busList);
}

eng::SceneEntry testGroundScene() {
    return {kTestGroundName, [](eng::Scene& s) { buildTestGround(s); }};
}

}  // namespace game
