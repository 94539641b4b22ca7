// A street made of the game's models, as a level shows it.
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/content/Models.h"

namespace game::models {

// Fills the given scene and hands back raw pointers to objects that the scene created, so they
// must not be used after those objects are gone.
DemoStreet buildDemoStreet(eng::Scene& s, int busIndex) {
    DemoStreet out;
    buildGround(s.createObject("Ground"), {600, 600});
    eng::GameObject& road = s.createObject("Road");
    buildRoad(road, 240.0f);
    // A road is centred on its object, so 240 m here runs from z = 60 to z = -180, which is 6 m
    // (half the default road width) before the junction's centre.
    road.transform().setLocalPosition({0, 0, -60});
    eng::GameObject& cross = s.createObject("Cross road");
    buildRoad(cross, 200.0f);
    cross.transform().setLocalPosition({0, 0, -196});
    cross.transform().setLocalEulerAngles({0, 90, 0});
    eng::GameObject& junction = s.createObject("Junction");
    buildJunction(junction);
    junction.transform().setLocalPosition({0, 0, -186});
    for (int i = 0; i < 16; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            eng::GameObject& b = s.createObject("Building");
            BuildingStyle st;
            // Left buildings get even seeds and right ones odd, so no two share one: i = 5 gives
            // 10 and 11.
            st.seed = i * 2 + (side > 0);
            // Gives 3 to 8 floors, with facing buildings always three apart: for i = 4 the left
            // gets 3 + 28 % 6 = 7, the right 3 + 31 % 6 = 4.
            st.floors = 3 + (i * 7 + int(side > 0) * 3) % 6;
            st.width = 13.0f + float((i * 3) % 4) * 2.0f;
            // Pose first, build second: static props are merged into batches where they stand.
            b.transform().setLocalPosition({side * 20.0f, 0, 40.0f - float(i) * 16.5f});
            b.transform().setLocalEulerAngles({0, side > 0 ? 90.0f : -90.0f, 0});
            buildBuilding(b, st);
            eng::GameObject& t = s.createObject("Tree");
            t.transform().setLocalPosition({side * 9.5f, 0.14f, 48.0f - float(i) * 16.5f});
            // The offset of 3 keeps facing trees from sharing a seed.
            buildTree(t, i + (side > 0 ? 3 : 0));
            eng::GameObject& l = s.createObject("Lamp");
            l.transform().setLocalPosition({side * 7.0f, 0.14f, 40.0f - float(i) * 16.5f});
            l.transform().setLocalEulerAngles({0, side > 0 ? -90.0f : 90.0f, 0});
            buildStreetLamp(l);
        }
        if (i % 3 == 0) {
            eng::GameObject& car = s.createObject("Parked car");
            car.transform().setLocalPosition({-4.6f, 0, 30.0f - float(i) * 16.0f});
            buildParkedCar(car, i);
        }
    }
    eng::GameObject& stop = s.createObject("Bus stop");
    stop.transform().setLocalPosition({8.4f, 0.0f, -20.0f});
    stop.transform().setLocalEulerAngles({0, -90.0f, 0});
    buildBusStop(stop);
    eng::GameObject& marker = s.createObject("Marker");
    marker.transform().setLocalPosition({3.0f, 0.0f, -22.0f});
    buildStopMarker(marker, MarkerKind::PickUp);
    for (int i = 0; i < 4; ++i) {
        eng::GameObject& p = s.createObject("Passenger");
        // Two staggered columns: (8.0, -18.5), (8.9, -19.6), (8.0, -20.7), (8.9, -21.8) in x and
        // z.
        p.transform().setLocalPosition({8.0f + float(i % 2) * 0.9f, 0.18f, -18.5f - float(i) * 1.1f});
        p.transform().setLocalEulerAngles({0, -90.0f, 0});
        buildPassenger(p, i);
        out.passengers.push_back(&p);
    }
    eng::GameObject& station = s.createObject("Fuel station");
    station.transform().setLocalPosition({-30.0f, 0.0f, -120.0f});
    buildFuelStation(station);
    for (auto [x, z] : {std::pair{7.5f, -8.0f}, std::pair{7.5f, -30.0f}}) {
        eng::GameObject& b = s.createObject("Bench");
        b.transform().setLocalPosition({x, 0.14f, z});
        b.transform().setLocalEulerAngles({0, -90.0f, 0});
        buildBench(b);
    }
    eng::GameObject& coach = s.createObject("Coach");
    buildCoach(coach, busIndex);
    coach.transform().setLocalPosition({3.0f, 0.0f, -10.0f});
    out.coach = &coach;
    eng::GameObject& arrow = s.createObject("Arrow");
    // The arrow is a separate object, not a child of the coach, so its x and z must be changed
    // together with the coach's.
    arrow.transform().setLocalPosition({3.0f, 5.2f, -10.0f});
    buildArrowModel(arrow, Color(0.2f, 0.95f, 0.35f));
    // A chase view from behind and above the coach.
    eng::GameObject& cam = s.createObject("Camera");
    cam.transform().setLocalPosition({3.0f, 6.5f, 8.0f});
    // Aimed after the camera is placed, since the direction depends on where it stands; it looks
    // down about 13 degrees.
    cam.transform().lookAt({3.0f, 1.8f, -12.0f});
    cam.addComponent<eng::Camera>().depth = 1;
    out.camera = &cam;
    return out;
}

}  // namespace game::models
