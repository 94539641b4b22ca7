// The coach on its raycast wheels: what a driver must be able to count on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/VehicleStandardInput.h"
#include "game/level/BusColliderController.h"
#include "game/driving/BumpSound.h"
#include "game/scenes/BusBuilder.h"
#include "game/level/BusTuning.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// The file is loaded once, on the first call, and the reference stays valid until the program
// ends. The check runs on every call, so each test that uses a bad file reports it.
const std::vector<game::BusTuning>& tunings() {
    static const game::BusTuningLoad load = game::loadBusTunings(std::string(TD_SOURCE_DATA_DIR) + "/buses.json");
    EXPECT_TRUE(load.ok()) << load.error;
    return load.buses;
}

// Hears the bus's bumps.
struct BumpLog : Behaviour {
    std::string_view className() const override { return "BumpLog"; }
    // Names are kept in the order of contact, repeats included. Solid things arrive here too: the
    // thin wall test looks for "Wall" in this list.
    void onTriggerEnter(Collider& other) override { bumps.push_back(other.gameObject().name()); }
    std::vector<std::string> bumps;
};

// One bus on a long flat lot, facing -Z, its input component off so the
// test drives the controller itself.
struct BusLot {
    // The scene builder captures the constructor's parameters by reference, so the scene has to be
    // loaded before the constructor returns. Loading it again later would read parameters that are
    // gone.
    explicit BusLot(int busIndex, float wallAhead = 0.0f) {
        f.addScene("Lot", [&](Scene& s) {
            GameObject& ground = s.createObject("Ground");
            // Centred half a metre down and one metre thick, the ground has its top at y = 0. It
            // runs from z = 100 behind the bus to z = -3100 ahead, room enough for the long top
            // speed runs.
            ground.transform().setPosition({0, -0.5f, -1500});
            ground.addComponent<BoxCollider>().size = {3000, 1, 3200};
            if (wallAhead > 0) {
                GameObject& wall = s.createObject("Wall");
                wall.setTag("Obstacle");
                wall.transform().setPosition({0, 2, -wallAhead});
                // The wall is 0.3 m thick and centred on its distance: for 60 m its faces lie at z
                // = -59.85 and z = -60.15.
                wall.addComponent<BoxCollider>().size = {30, 4, 0.3f};
            }
            GameObject& list = s.createObject("Buses");
            bus = &game::buildBus(list, busIndex, tunings()[std::size_t(busIndex)]);
            bus->getComponent<game::VehicleStandardInput>()->setEnabled(false);
            bumps = &bus->addComponent<BumpLog>();
        });
        f.engine.loadSceneNow(0);
        vc = bus->getComponent<VehicleController>();
        rb = bus->getComponent<RigidBody>();
        length = tunings()[std::size_t(busIndex)].look.length;
    }
    void steps(int n) {
        // Each frame is given exactly one fixed step of time, so a count of frames is a count of
        // physics steps.
        for (int i = 0; i < n; ++i) f.engine.frame(Engine::kFixedStep);
    }
    // Rounded and not truncated, because a quotient such as 49.999 would otherwise lose a step. At
    // 0.02 s a step, one second is 50 steps.
    void seconds(float s) { steps(int(std::lround(s / Engine::kFixedStep))); }
    // Sets all four inputs at once, and they stay until the next call. An argument left out goes
    // to zero, so drive(1) also releases both brakes and straightens the wheels.
    void drive(float throttle, float steer = 0, float brake = 0, float handbrake = 0) {
        vc->throttle = throttle;
        vc->steer = steer;
        vc->brake = brake;
        vc->handbrake = handbrake;
    }
    // Drives straight until the speed is reached (at most 60 s).
    void speedUpTo(float speed) {
        // Full throttle is still on when this returns, so callers set their own inputs next.
        // Reaching the time limit isn't reported; a bus that is too slow simply carries on at the
        // speed it has.
        drive(1);
        for (int i = 0; i < 3000 && vc->forwardSpeed() < speed; ++i) steps(1);
    }
    Transform& t() { return bus->transform(); }
    // The cosine of the tilt: 1 is upright and 0 is lying on its side. A limit of 0.999 allows
    // about 2.6 degrees, 0.95 about 18.
    float up() { return glm::dot(t().up(), vec3(0, 1, 0)); }

    // Holds the engine with the scene in it. The pointers below own nothing and are good only as
    // long as this lives.
    EngineFixture f;
    GameObject* bus = nullptr;
    VehicleController* vc = nullptr;
    RigidBody* rb = nullptr;
    BumpLog* bumps = nullptr;
    float length = 12;
};

// Speeds in the controller are in metres per second: kmh(36) is 10.
constexpr float kmh(float v) { return v / 3.6f; }

}  // namespace

TEST(BusPhysics, DataFileHoldsSixDifferentBuses) {
    ASSERT_EQ(tunings().size(), 6u);
    // Only neighbours are compared. For top speed that proves a strict rise over all six; for
    // length it proves just that no bus matches the one before it.
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_GT(tunings()[i].vehicle.topSpeed, tunings()[i - 1].vehicle.topSpeed) << "bus " << i;
        EXPECT_NE(tunings()[i].look.length, tunings()[i - 1].look.length) << "bus " << i;
    }
}

TEST(BusPhysics, SettlesOnItsWheelsUpright) {
    for (int b = 0; b < 6; ++b) {
        BusLot lot(b);
        lot.seconds(3);
        EXPECT_NEAR(lot.t().position().y, 0.0f, 0.08f) << "bus " << b;
        EXPECT_GT(lot.up(), 0.999f) << "bus " << b;
        // Taken after three seconds of settling, so the next check measures leftover creep or
        // bounce and not the first drop onto the springs.
        const vec3 at = lot.t().position();
        lot.seconds(1);
        EXPECT_LT(glm::distance(lot.t().position(), at), 0.005f) << "bus " << b << " still moves";
        for (std::size_t w = 0; w < lot.vc->settings.wheels.size(); ++w)
            EXPECT_TRUE(lot.vc->wheelOnGround(w)) << "bus " << b << " wheel " << w;
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(lot.bumps->bumps.empty()) << "bus " << b << " bumped " << lot.bumps->bumps.front();
        // The drawn wheels hang where the bus's settings put them, standing
        // and at speed.
        for (bool moving : {false, true}) {
            // The first pass looks at the standing bus, and the second speeds the same bus up
            // before it looks again.
            if (moving) lot.speedUpTo(kmh(60));
            for (std::size_t w = 0; w < lot.vc->wheels.size(); ++w) {
                const WheelSettings& ws = lot.vc->settings.wheels[w];
                // Brought into the bus's own space, where the distance it has driven drops out and
                // only the wheel's offset from its setting remains.
                const vec3 inBus = lot.t().inverseTransformPoint(lot.vc->wheels[w]->transform().position());
                EXPECT_LT(glm::distance(inBus, ws.position), 0.1f) << "bus " << b << " wheel " << w << " moving " << moving;
            }
        }
    }
}

TEST(BusPhysics, AcceleratesToItsTopSpeedFasterBusesFirst) {
    // Garage bars: speed .25 .45 .6 .8 .85 .95, acceleration .4 .5 .6 .7 .75 .7.
    const float expectedTopKmh[6] = {50, 61, 70, 81, 84, 90};
    float timeTo30[6] = {};
    for (int b = 0; b < 6; ++b) {
        BusLot lot(b);
        lot.seconds(1);
        lot.drive(1);
        int steps = 0;
        // The cap of 6000 steps is 120 s, so a bus that never reaches 30 km/h gives a large time
        // and not an endless loop.
        while (lot.vc->forwardSpeed() < kmh(30) && steps < 6000) {
            lot.steps(1);
            ++steps;
        }
        timeTo30[b] = float(steps) * float(Engine::kFixedStep);
        // The extra run lets the speed level off before it is compared. The 5 % band means 47.5 to
        // 52.5 km/h for bus 0.
        lot.seconds(80);
        const float top = lot.vc->forwardSpeed() * 3.6f;
        EXPECT_NEAR(top, expectedTopKmh[b], expectedTopKmh[b] * 0.05f) << "bus " << b;
        EXPECT_GT(lot.up(), 0.995f) << "bus " << b;
        EXPECT_LT(std::abs(lot.t().position().x), 1.0f) << "bus " << b << " drifted sideways";
    }
    // The last bus is left out of the chain because its acceleration, .7, is below the .75 of bus
    // 4. It is compared with bus 2, at .6, instead.
    for (int b = 1; b < 5; ++b) EXPECT_LT(timeTo30[b], timeTo30[b - 1]) << "bus " << b;
    EXPECT_LT(timeTo30[5], timeTo30[2]);
    EXPECT_GT(timeTo30[0], 8.0f);   // a coach, not a sports car
    EXPECT_LT(timeTo30[4], 8.0f);
}

TEST(BusPhysics, BrakesByForceHandbrakeAndItsClamp) {
    // From 40 km/h, the speed lost in 1 s under each braking input.
    struct Case { const char* what; float maxBrakeForce, brake, handbrake, minLoss, maxLoss; };
    // This bus can brake at 5 m/s², so a full stop input should take about 5 m/s off in one
    // second, hence the band from 4.0 to 5.5. The weak force and the negative input must both
    // leave little more than rolling losses.
    const Case cases[] = {
        {"brake pedal released: 800 N is a light drag", 800, 1, 0, 0.0f, 0.35f},
        {"brake pedal held: 300000 N, capped at the brakes' capacity", 300000, 1, 0, 4.0f, 5.5f},
        {"written -1: clamped to no brake", 300000, -1, 0, 0.0f, 0.35f},
        {"handbrake", 800, 0, 1, 4.0f, 5.5f},
    };
    for (const Case& c : cases) {
        BusLot lot(2);  // brakes at 5 m/s²
        lot.seconds(1);
        lot.speedUpTo(kmh(40));
        // 40 km/h is about 11 m/s, so even the hardest case is still rolling after the second and
        // the loss isn't cut short by a standstill.
        const float before = lot.vc->forwardSpeed();
        lot.vc->maxBrakeForce = c.maxBrakeForce;
        lot.drive(0, 0, c.brake, c.handbrake);
        lot.seconds(1);
        const float loss = before - lot.vc->forwardSpeed();
        EXPECT_GE(loss, c.minLoss) << c.what;
        EXPECT_LE(loss, c.maxLoss) << c.what;
        EXPECT_GT(lot.up(), 0.99f) << c.what;
    }
}

TEST(BusPhysics, BrakesToAStandstillAndTheHandbrakeHoldsIt) {
    BusLot lot(5);
    lot.seconds(1);
    lot.speedUpTo(kmh(60));
    lot.drive(0, 0, 0, 1);
    lot.seconds(6);
    EXPECT_NEAR(lot.vc->forwardSpeed(), 0.0f, 0.02f);
    // The ten seconds that follow catch a slow creep, which a speed reading close to zero could
    // hide.
    const vec3 stood = lot.t().position();
    lot.seconds(10);
    EXPECT_LT(glm::distance(lot.t().position(), stood), 0.01f);
    EXPECT_GT(lot.up(), 0.999f);
}

TEST(BusPhysics, ReversesAtWalkingPace) {
    BusLot lot(3);
    lot.seconds(1);
    lot.drive(-1);
    lot.seconds(12);
    // 15 km/h is 4.17 m/s, and the 8 % band allows about 0.33 m/s either side.
    EXPECT_NEAR(lot.vc->forwardSpeed(), -kmh(15), kmh(15) * 0.08f);
    EXPECT_GT(lot.t().position().z, 20.0f);  // backwards is +Z
}

TEST(BusPhysics, TurningCircleFitsCityJunctions) {
    // Kerb-to-kerb diameter swept by the outer front tyre at walking pace.
    struct Case { int bus; float minDiameter, maxDiameter; };
    const Case cases[] = {{0, 17, 21}, {1, 19.5f, 23}, {2, 22, 25}, {3, 22, 25}, {4, 22, 25}, {5, 22.5f, 26}};
    for (const Case& c : cases) {
        BusLot lot(c.bus);
        lot.seconds(1);
        GameObject* outerFront = lot.bus->child(game::buschild::Wheels)->child(0);  // left, turning right
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int i = 0; i < 2500; ++i) {
            const float v = lot.vc->forwardSpeed();
            // Throttle is given only below 2.5 m/s and the bus coasts above it, which holds about
            // 9 km/h without a speed controller.
            lot.drive(v < 2.5f ? 0.4f : 0.0f, 1.0f);
            lot.steps(1);
            // The first 10 s are dropped, because the path before full lock is wider than the
            // circle. The 40 s left cover about 100 m, more than one lap of the widest allowed
            // circle (26 m across, 82 m round).
            if (i < 500) continue;  // lock reached, speed steady
            const vec3 p = outerFront->transform().position();
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
        }
        // The extents along x and z are averaged to even out a path that isn't quite round. The
        // wheel's centre was tracked, so half a tyre is added on each side: extents of 20.0 and
        // 20.2 give 20.1 + 0.32 = 20.42 m.
        const float diameter = 0.5f * ((maxX - minX) + (maxZ - minZ)) + 0.32f;  // plus the tyre's width
        EXPECT_GE(diameter, c.minDiameter) << "bus " << c.bus;
        EXPECT_LE(diameter, c.maxDiameter) << "bus " << c.bus;
        EXPECT_GT(lot.up(), 0.99f) << "bus " << c.bus;
    }
}

TEST(BusPhysics, FullLockAtTopSpeedDoesNotTipIt) {
    for (int b : {4, 5}) {  // the tall one and the fast one
        BusLot lot(b);
        lot.seconds(1);
        // Slightly below top speed, since the last few per cent come slowly and might use up the
        // whole time limit.
        lot.speedUpTo(lot.vc->settings.topSpeed * 0.95f);
        float lowest = 1;
        for (int i = 0; i < 300; ++i) {
            lot.drive(1, i < 150 ? 1.0f : -1.0f);  // a swerve right, then left
            lot.steps(1);
            // The worst moment of the swerve is kept, as a bus that leaned far over and fell back
            // would look fine at the end.
            lowest = std::min(lowest, lot.up());
        }
        EXPECT_GT(lowest, 0.95f) << "bus " << b;
        for (std::size_t w = 0; w < lot.vc->settings.wheels.size(); ++w)
            EXPECT_TRUE(lot.vc->wheelOnGround(w)) << "bus " << b << " wheel " << w;
    }
}

TEST(BusPhysics, StopsAtAThinWallAtTopSpeedAndFeelsIt) {
    BusLot lot(5, 60.0f);
    lot.seconds(1);
    // The speed is set directly because 60 m is too short a run-up. At about 25 m/s the bus covers
    // 0.5 m in a step, more than the wall's thickness, so a test for overlap at each step's end
    // could miss the wall altogether.
    lot.rb->setVelocity(lot.t().forward() * lot.vc->settings.topSpeed);
    lot.drive(1);
    float frontmost = 0;
    for (int i = 0; i < 300; ++i) {
        lot.steps(1);
        // Forward is -Z, so the smallest z is the furthest the nose ever got, even if the bus
        // bounced back afterwards.
        frontmost = std::min(frontmost, lot.t().position().z - lot.length * 0.5f);
    }
    EXPECT_GT(frontmost, -60.15f - 0.25f);  // never through the wall's far face
    EXPECT_LT(frontmost, -59.0f);          // it did reach the wall
    EXPECT_NE(std::find(lot.bumps->bumps.begin(), lot.bumps->bumps.end(), "Wall"), lot.bumps->bumps.end());
}

// A knock on a wall is heard, louder the faster the bus was going; the
// stop and fuel zones are not solid and make no sound.
TEST(BumpSound, AKnockSoundsLouderTheFasterAndTheZonesAreSilent) {
    // Filled in the order of the speeds: the slow knock first, the fast one second.
    std::vector<float> volumes;
    for (float speed : {1.5f, 14.0f}) {
        SCOPED_TRACE(speed);
        BusLot lot(0, 20.0f);
        auto* bump = lot.bus->getComponent<game::BumpSound>();
        ASSERT_TRUE(bump && bump->sound);
        lot.seconds(1);
        EXPECT_EQ(bump->sound->playCount(), 0u) << "nothing touched yet";
        lot.rb->setVelocity(lot.t().forward() * speed);
        // The slow run gets just enough throttle to keep rolling to the wall; full throttle would
        // turn it into a fast one over the 20 m.
        lot.drive(speed > 5 ? 1.0f : 0.2f);
        for (int i = 0; i < 1500 && bump->sound->playCount() == 0; ++i) lot.steps(1);
        ASSERT_EQ(bump->sound->playCount(), 1u) << "the wall was heard";
        // Read in the very step the first knock sounds, before a second touch could set another
        // volume.
        volumes.push_back(bump->sound->volume);
        lot.seconds(2);  // pressed against it: one knock, not a rattle
        EXPECT_LE(bump->sound->playCount(), 2u);

        GameObject& zone = lot.f.engine.activeScene().createObject("Zone");
        zone.setTag(game::zonetag::Pick);
        auto& box = zone.addComponent<BoxCollider>();
        box.isTrigger = true;
        // One or two knocks may have been counted by now, so the zone is judged by the change and
        // not by the total.
        const unsigned before = bump->sound->playCount();
        lot.seconds(1);
        // Called directly, so the check doesn't depend on the bus actually touching the zone.
        bump->onTriggerEnter(box);
        EXPECT_EQ(bump->sound->playCount(), before) << "a stop's zone is not a knock";
    }
    EXPECT_GE(volumes[0], 0.25f);
    EXPECT_GT(volumes[1], volumes[0] + 0.3f);
}

TEST(BusPhysics, ResetStandsItUprightAtRestWhereItIs) {
    BusLot lot(1);
    lot.seconds(1);
    lot.t().setPosition({30, 1.5f, -40});
    lot.t().setEulerAngles({0, 60, 100});  // on its side
    // One step runs with the bus tipped over before the reset.
    lot.steps(1);
    lot.vc->reset();
    // These checks come before any further step, so they show what reset itself does: upright, no
    // speed, same x and z. The two seconds after them show that the bus then comes down onto its
    // wheels and stays there.
    EXPECT_GT(lot.up(), 0.9999f);
    EXPECT_NEAR(lot.t().position().x, 30.0f, 1e-3f);
    EXPECT_NEAR(lot.t().position().z, -40.0f, 1e-3f);
    EXPECT_LT(glm::length(lot.rb->velocity()), 1e-4f);
    lot.seconds(2);
    EXPECT_GT(lot.up(), 0.999f);
    EXPECT_NEAR(lot.t().position().x, 30.0f, 0.05f);
    EXPECT_NEAR(lot.t().position().y, 0.0f, 0.08f);
}

TEST(BusPhysics, InputsAreClampedAtEveryStep) {
    BusLot lot(0);
    struct Case { float steer, throttle, brake, handbrake; float s, t, b, h; };
    // Each row holds the four inputs and then the four values expected, both in the order steer,
    // throttle, brake, handbrake. Steer and throttle are limited to -1..1, the brakes to 0..1. NaN
    // needs its own row because it compares false with everything, so a plain clamp would let it
    // through; it must become 0.
    const Case cases[] = {
        {3, 5, 2, 9, 1, 1, 1, 1},
        {-3, -5, -1, -1, -1, -1, 0, 0},
        {NAN, NAN, NAN, NAN, 0, 0, 0, 0},
        {0.25f, -0.5f, 0.5f, 0.75f, 0.25f, -0.5f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        // drive takes the throttle first and the steer second, the reverse of the table's order.
        lot.drive(c.throttle, c.steer, c.brake, c.handbrake);
        lot.steps(1);
        EXPECT_EQ(lot.vc->appliedSteer(), c.s);
        EXPECT_EQ(lot.vc->appliedThrottle(), c.t);
        EXPECT_EQ(lot.vc->appliedBrake(), c.b);
        EXPECT_EQ(lot.vc->appliedHandbrake(), c.h);
    }
}

TEST(EngineAudio, GearAndRpmFollowTheRoadAndThePitchAndLoudnessFollowTheEngine) {
    BusLot lot(3);
    auto* audio = lot.bus->getComponent<EngineAudio>();
    auto* sound = audio->engineSound;
    ASSERT_TRUE(sound);
    // The component starts switched off, as the last test shows, so its readouts need this before
    // they follow the bus.
    audio->setEnabled(true);
    lot.seconds(2);
    EXPECT_EQ(audio->gear, 0) << "standing";
    EXPECT_NEAR(audio->rpm, audio->idleRpm, 20.0f);
    const float idlePitch = sound->pitch;
    EXPECT_NEAR(sound->volume, audio->minVolume, 0.02f) << "idling is the quietest";

    lot.drive(1);
    lot.seconds(1);
    const float pulling = sound->volume;
    EXPECT_GT(pulling, audio->minVolume + 0.1f) << "pulling away is louder than idling";
    int lastGear = 0, shifts = 0;
    for (int i = 0; i < 60 * 50; ++i) {  // 60 s
        lot.steps(1);
        ASSERT_GE(audio->rpm, audio->idleRpm - 1.0f);
        ASSERT_LE(audio->rpm, audio->maxRpm + 1.0f);
        ASSERT_GE(audio->gear, lastGear) << "no downshift under full throttle on the flat";
        // A change of gear adds one. As the gear isn't allowed to fall during this run, the sum
        // counts upshifts.
        shifts += audio->gear != lastGear;
        lastGear = audio->gear;
    }
    // Gear 0 is standing and -1 is reverse, so the forward gears count from 1 and the top one
    // equals the number of gear speeds.
    EXPECT_EQ(lastGear, int(audio->gearTopSpeeds.size())) << "top gear at top speed";
    EXPECT_GE(shifts, 4);
    EXPECT_GT(sound->pitch, idlePitch);
    EXPECT_LE(sound->volume, audio->maxVolume);
    const float flatOut = sound->volume;
    lot.drive(0);
    lot.seconds(1);
    EXPECT_LT(sound->volume, flatOut - 0.1f) << "off the throttle the engine quietens";

    // Disabled (engine off) it keeps its last readouts.
    audio->setEnabled(false);
    // Taken after the switch-off and before the braking. Five seconds on the brakes from top speed
    // would change both readings if the component were still working.
    const int gear = audio->gear;
    const float rpm = audio->rpm;
    lot.drive(0, 0, 1);
    lot.seconds(5);
    EXPECT_EQ(audio->gear, gear);
    EXPECT_EQ(audio->rpm, rpm);

    audio->setEnabled(true);
    lot.drive(-1);
    // Waits, for 10 s at most, until the bus really rolls backwards, since the gear is expected to
    // follow its motion and not just the throttle.
    for (int i = 0; i < 500 && lot.vc->forwardSpeed() > -1.0f; ++i) lot.steps(1);
    EXPECT_EQ(audio->gear, -1) << "reversing";
}

TEST(EngineAudio, PlayAndStopOnlyTheEngineSound) {
    BusLot lot(0);
    auto* audio = lot.bus->getComponent<EngineAudio>();
    // Called while the component is disabled: the sound must start anyway, and starting it must
    // not switch the component on.
    audio->PlayEngineSound();
    EXPECT_TRUE(audio->engineSound->isPlaying());
    EXPECT_FALSE(audio->enabled()) << "the switch is the bus controls' business";
    audio->StopEngineSound();
    EXPECT_FALSE(audio->engineSound->isPlaying());
}
