#include "game/scenes/BusBuilder.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/driving/BumpSound.h"
#include "game/content/Models.h"
#include "game/content/Sounds.h"

namespace game {

using eng::GameObject;

GameObject& buildBus(GameObject& parent, int busIndex, const BusTuning& t) {
    const BusLook& l = t.look;
    const float W = l.width, L = l.length, H = l.height;
    constexpr float kFloor = 0.34f;  // the model's underside above the road, m

    GameObject& bus = parent.addChild("Bus " + std::to_string(busIndex));
    // The coach's model: body, wheels, door, the two cut-scene cameras,
    // the passengers' path, the lamp groups (hidden), in the child order of
    // buschild::.
    models::buildCoach(bus, busIndex);
    for (std::size_t c : {buschild::DoorCamera, buschild::PassengersCamera})
        bus.child(c)->getComponent<eng::Camera>()->depth = 1;  // over the chase camera while enabled
    // The shell is left out by a camera in the driver's seat (the cab
    // stands in for it there); its mirrors' views still show it.
    std::vector<eng::MeshRenderer*> shell;
    bus.child(buschild::Body)->getComponentsInChildren(shell, true);
    for (eng::MeshRenderer* r : shell) r->layer = models::kShellLayer;
    bus.child(buschild::PassengerPath)->transform().setLocalPosition(models::doorStep(busIndex));
    std::vector<GameObject*> wheels;
    GameObject& wheelGroup = *bus.child(buschild::Wheels);
    for (std::size_t i = 0; i < wheelGroup.childCount(); ++i) wheels.push_back(wheelGroup.child(i));

    // The root's components.
    auto& body = bus.addComponent<eng::RigidBody>();
    body.mass = t.mass;
    body.centerOfMass = t.centreOfMass;
    body.continuous = true;  // no tunnelling through thin walls at speed
    body.ccdRadius = 0.5f;
    body.angularDamping = 0.1f;

    auto& chassis = bus.addComponent<eng::BoxCollider>();
    chassis.size = {W, H - kFloor, L};
    chassis.center = {0, (H + kFloor) * 0.5f, 0};
    auto& detector = bus.addComponent<eng::BoxCollider>();
    detector.isTrigger = true;
    detector.size = {W + 0.3f, H - kFloor + 0.2f, L + 0.3f};
    detector.center = chassis.center;

    auto& vc = bus.addComponent<eng::VehicleController>();
    vc.settings = t.vehicle;
    vc.wheels = wheels;
    vc.maxBrakeForce = t.mass * t.vehicle.brakeDecel;  // a firm brake until the brake pedal says otherwise

    auto& sound = bus.addComponent<eng::AudioSource>();
    sound.clip = sounds::EngineLoop;
    sound.loop = true;
    auto& audio = bus.addComponent<eng::EngineAudio>();
    audio.engineSound = &sound;
    // Leaves headroom for the starter, the door and the clicks on top.
    audio.minVolume = 0.3f;
    audio.maxVolume = 0.65f;
    sound.volume = audio.minVolume;
    audio.idleRpm = t.idleRpm;
    audio.maxRpm = t.maxRpm;
    audio.gearTopSpeeds = t.gearTopSpeeds;
    audio.reverseTopSpeed = t.vehicle.reverseTopSpeed;
    audio.setEnabled(false);  // the engine is off until the engine button

    auto& knock = bus.addChild("Bump Sound").addComponent<eng::AudioSource>();
    knock.clip = sounds::Bump;
    bus.addComponent<BumpSound>().sound = &knock;

    bus.addComponent<VehicleStandardInput>();
    bus.addComponent<SteeringWheel>();
    return bus;
}

}  // namespace game
