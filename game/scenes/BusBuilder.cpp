#include "game/scenes/BusBuilder.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleStandardInput.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec3;

namespace {

const Color kGlass{0.10f, 0.13f, 0.17f};
const Color kRubber{0.07f, 0.07f, 0.08f};
const Color kMetal{0.55f, 0.56f, 0.58f};
const Color kDark{0.16f, 0.16f, 0.17f};

GameObject& part(GameObject& parent, const std::string& name, vec3 centre, vec3 size, Color c, float emissive = 0.0f) {
    GameObject& o = parent.addChild(name);
    o.transform().setLocalPosition(centre);
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.mesh = eng::meshes::box(size);
    r.material.color = c;
    r.material.emissive = emissive;
    r.castShadows = emissive == 0.0f;
    return o;
}

GameObject& lampGroup(GameObject& bus, const std::string& name) {
    GameObject& g = bus.addChild(name);
    g.setActive(false);
    return g;
}

// Heights of the body's bands for a style, metres above the road.
struct Bands {
    float floor;        // bottom of the body
    float windowLow;    // bottom of the (lower deck's) windows
    float windowHigh;   // top of them
    float upperLow = 0, upperHigh = 0;  // the upper deck's windows
};

Bands bandsOf(const BusLook& l) {
    switch (l.style) {
    case BusStyle::City: return {0.35f, 1.05f, l.height - 0.45f};
    case BusStyle::Coach: return {0.45f, 1.55f, l.height - 0.5f};
    case BusStyle::DoubleDeck: return {0.4f, 1.0f, 1.95f, 2.45f, l.height - 0.35f};
    }
    return {0.4f, 1.2f, l.height - 0.5f};
}

void buildBody(GameObject& body, const BusLook& l) {
    const float W = l.width, L = l.length, H = l.height;
    const Bands b = bandsOf(l);
    const float front = -L * 0.5f;
    part(body, "Skirt", {0, (b.floor + b.windowLow) * 0.5f, 0}, {W, b.windowLow - b.floor, L}, l.colour);
    part(body, "Windows", {0, (b.windowLow + b.windowHigh) * 0.5f, 0.15f}, {W - 0.04f, b.windowHigh - b.windowLow, L - 0.5f}, kGlass);
    float roofLow = b.windowHigh;
    if (l.style == BusStyle::DoubleDeck) {
        part(body, "Between Decks", {0, (b.windowHigh + b.upperLow) * 0.5f, 0}, {W, b.upperLow - b.windowHigh, L}, l.colour);
        part(body, "Upper Windows", {0, (b.upperLow + b.upperHigh) * 0.5f, 0}, {W - 0.04f, b.upperHigh - b.upperLow, L - 0.1f}, kGlass);
        roofLow = b.upperHigh;
    }
    part(body, "Roof", {0, (roofLow + H) * 0.5f, 0}, {W, H - roofLow, L}, l.colour);
    // Window pillars along both sides.
    const int pillars = int(L / 1.7f);
    for (int i = 0; i <= pillars; ++i) {
        float z = front + 0.9f + (L - 1.4f) * float(i) / float(pillars);
        part(body, "Pillar " + std::to_string(i), {0, (b.windowLow + b.windowHigh) * 0.5f, z},
             {W + 0.01f, b.windowHigh - b.windowLow, 0.12f}, l.colour);
    }
    part(body, "Windscreen", {0, (b.windowLow - 0.15f + H - 0.3f) * 0.5f, front - 0.01f},
         {W - 0.16f, H - 0.3f - (b.windowLow - 0.15f), 0.05f}, kGlass);
    part(body, "Stripe", {0, b.windowLow - 0.16f, 0}, {W + 0.02f, 0.16f, L - 0.3f}, l.trim);
    part(body, "Front Bumper", {0, b.floor + 0.15f, front - 0.05f}, {W + 0.04f, 0.3f, 0.14f}, kDark);
    part(body, "Rear Bumper", {0, b.floor + 0.15f, -front + 0.05f}, {W + 0.04f, 0.3f, 0.14f}, kDark);
    part(body, "Destination Board", {0, H - 0.2f, front - 0.03f}, {W - 0.5f, 0.24f, 0.04f}, kRubber);
    part(body, "Left Mirror", {-(W * 0.5f + 0.22f), 2.1f, front + 0.25f}, {0.08f, 0.45f, 0.25f}, kDark);
    part(body, "Right Mirror", {W * 0.5f + 0.22f, 2.1f, front + 0.25f}, {0.08f, 0.45f, 0.25f}, kDark);
    if (l.style == BusStyle::Coach) {
        part(body, "Luggage Bays", {0, (b.floor + b.windowLow) * 0.5f, 0.3f}, {W + 0.01f, 0.04f, L * 0.55f}, l.trim);
        part(body, "Air Conditioning", {0, H + 0.12f, 0.5f}, {W * 0.6f, 0.24f, 2.6f}, kMetal);
    } else if (l.style == BusStyle::City) {
        part(body, "Rear Door Frame", {W * 0.5f + 0.005f, (b.floor + b.windowHigh) * 0.5f, 0.4f},
             {0.02f, b.windowHigh - b.floor, 1.2f}, kGlass);
    }
}

}  // namespace

GameObject& buildBus(GameObject& parent, int busIndex, const BusTuning& t) {
    const BusLook& l = t.look;
    const float W = l.width, L = l.length, H = l.height;
    const float front = -L * 0.5f, rear = L * 0.5f;
    const Bands bands = bandsOf(l);

    GameObject& bus = parent.addChild("Bus " + std::to_string(busIndex));

    // 0 body
    buildBody(bus.addChild("Body"), l);

    // 1 wheels
    GameObject& wheelGroup = bus.addChild("Wheels");
    std::vector<GameObject*> wheels;
    for (std::size_t i = 0; i < t.vehicle.wheels.size(); ++i) {
        const eng::WheelSettings& w = t.vehicle.wheels[i];
        GameObject& wheel = wheelGroup.addChild("Wheel " + std::to_string(i));
        wheel.transform().setLocalPosition(w.position);
        GameObject& tyre = wheel.addChild("Tyre");
        tyre.transform().setLocalEulerAngles({0, 0, 90});  // the cylinder's axis along the axle
        auto& tr = tyre.addComponent<eng::MeshRenderer>();
        tr.mesh = eng::meshes::cylinder(w.radius, 0.32f, 20);
        tr.material.color = kRubber;
        GameObject& hub = wheel.addChild("Hub");
        hub.transform().setLocalEulerAngles({0, 0, 90});
        auto& hr = hub.addComponent<eng::MeshRenderer>();
        hr.mesh = eng::meshes::cylinder(w.radius * 0.55f, 0.34f, 10);
        hr.material.color = kMetal;
        wheels.push_back(&wheel);
    }

    // 2 door, on the kerb side ahead of the front axle
    const float doorZ = front + 0.85f;
    GameObject& door = bus.addChild("Door");
    door.transform().setLocalPosition({W * 0.5f + 0.01f, bands.floor, doorZ});
    door.addComponent<eng::Animator>().setBool("DoorOpen", false);
    part(door, "Door Panel", {0, (H - 0.6f - bands.floor) * 0.5f, 0}, {0.04f, H - 0.6f - bands.floor, 1.1f}, kGlass);

    // 3, 4 cut-scene cameras
    GameObject& doorCam = bus.addChild("Door Camera");
    doorCam.transform().setLocalPosition({W * 0.5f + 4.5f, 2.3f, doorZ + 3.0f});
    doorCam.transform().lookAt(bus.transform().transformPoint({W * 0.5f, 1.3f, doorZ}));
    doorCam.addComponent<eng::Camera>().setEnabled(false);
    doorCam.getComponent<eng::Camera>()->depth = 1;
    GameObject& inside = bus.addChild("Passengers Camera");
    inside.transform().setLocalPosition({0, bands.windowLow + 0.9f, front + 1.3f});
    inside.transform().lookAt(bus.transform().transformPoint({0, bands.windowLow + 0.4f, rear}));
    inside.addComponent<eng::Camera>().setEnabled(false);
    inside.getComponent<eng::Camera>()->depth = 1;

    // 5 passengers' path
    GameObject& path = bus.addChild("Passenger Path");
    path.transform().setLocalPosition({W * 0.5f + 0.6f, 0, doorZ});

    // 6-9 lamps, hidden
    const Color white{1.0f, 0.97f, 0.86f}, red{1.0f, 0.08f, 0.05f}, amber{1.0f, 0.58f, 0.05f};
    GameObject& head = lampGroup(bus, "Head Lights");
    for (float s : {-1.0f, 1.0f}) part(head, s < 0 ? "Left" : "Right", {s * (W * 0.5f - 0.38f), 0.78f, front - 0.03f}, {0.38f, 0.2f, 0.05f}, white, 1.0f);
    GameObject& brakes = lampGroup(bus, "Brake Lights");
    for (float s : {-1.0f, 1.0f}) part(brakes, s < 0 ? "Left" : "Right", {s * (W * 0.5f - 0.18f), 1.15f, rear + 0.03f}, {0.2f, 0.34f, 0.05f}, red, 1.0f);
    GameObject& reversing = lampGroup(bus, "Reverse Lights");
    for (float s : {-1.0f, 1.0f}) part(reversing, s < 0 ? "Left" : "Right", {s * (W * 0.5f - 0.45f), 0.8f, rear + 0.03f}, {0.16f, 0.14f, 0.05f}, white, 1.0f);
    GameObject& indicators = bus.addChild("Indicators");
    for (float s : {-1.0f, 1.0f}) {
        GameObject& side = lampGroup(indicators, s < 0 ? "Left" : "Right");
        part(side, "Front", {s * (W * 0.5f - 0.12f), 0.78f, front - 0.03f}, {0.16f, 0.2f, 0.05f}, amber, 1.0f);
        part(side, "Rear", {s * (W * 0.5f - 0.18f), 1.5f, rear + 0.03f}, {0.2f, 0.22f, 0.05f}, amber, 1.0f);
        part(side, "Side", {s * (W * 0.5f + 0.02f), bands.floor + 0.5f, front + 1.6f}, {0.04f, 0.1f, 0.22f}, amber, 1.0f);
    }

    // The root's components.
    auto& body = bus.addComponent<eng::RigidBody>();
    body.mass = t.mass;
    body.centerOfMass = t.centreOfMass;
    body.continuous = true;  // no tunnelling through thin walls at speed
    body.ccdRadius = 0.5f;
    body.angularDamping = 0.1f;

    auto& chassis = bus.addComponent<eng::BoxCollider>();
    chassis.size = {W, H - bands.floor, L};
    chassis.center = {0, (H + bands.floor) * 0.5f, 0};
    auto& detector = bus.addComponent<eng::BoxCollider>();
    detector.isTrigger = true;
    detector.size = {W + 0.3f, H - bands.floor + 0.2f, L + 0.3f};
    detector.center = chassis.center;

    auto& vc = bus.addComponent<eng::VehicleController>();
    vc.settings = t.vehicle;
    vc.wheels = wheels;
    vc.maxBrakeForce = t.mass * t.vehicle.brakeDecel;  // a firm brake until the brake pedal says otherwise

    auto& sound = bus.addComponent<eng::AudioSource>();
    sound.clip = "engine";
    sound.loop = true;
    sound.volume = 0.7f;
    auto& audio = bus.addComponent<eng::EngineAudio>();
    audio.engineSound = &sound;
    audio.idleRpm = t.idleRpm;
    audio.maxRpm = t.maxRpm;
    audio.gearTopSpeeds = t.gearTopSpeeds;
    audio.reverseTopSpeed = t.vehicle.reverseTopSpeed;
    audio.setEnabled(false);  // the engine is off until the engine button

    bus.addComponent<VehicleStandardInput>();
    bus.addComponent<SteeringWheel>();
    return bus;
}

}  // namespace game
