#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;
namespace physics_detail {
struct WorldImpl;
struct VehicleRec;
}  // namespace physics_detail

// One wheel of a vehicle: where it sits and what it does.
struct WheelSettings {
    // Wheel centre with the bus standing loaded on level ground, in the
    // vehicle's frame (origin on the road under the bus, forward -Z).
    vec3 position{0.0f};
    float radius = 0.5f;   // m
    bool steers = false;   // turned by the steering (front axle, tag axle)
    bool driven = false;   // takes the engine's force
};

// One vehicle's tuning (data/buses.json holds the buses'). Read when the
// vehicle joins the physics world.
struct VehicleSettings {
    float engineForce = 14000.0f;       // N at the tyres, whole vehicle, full throttle
    float topSpeed = 25.0f;             // m/s forward; the drive fades out over its last 10 %
    float reverseTopSpeed = 4.5f;       // m/s
    float steeringLock = 35.0f;         // degrees, front wheels (mean) at full steer
    float steeringRate = 70.0f;         // degrees per second the front wheels turn at most
    float maxLateralAccel = 4.0f;       // m/s²; the lock is eased at speed to stay under it (0: never)
    float steerPivotZ = 0.0f;           // m; the turning centre lies on this cross line (the rear axle)
    float brakeDecel = 6.0f;            // m/s²: what the service brake can do at most
    float handbrakeDecel = 6.0f;        // m/s²: the handbrake at full pull
    float rollingResistance = 0.012f;   // share of the weight
    float dragArea = 6.0f;              // m², drag coefficient × frontal area
    float suspensionRestLength = 0.3f;  // m, spring length unloaded
    float suspensionTravel = 0.2f;      // m of compression below the unloaded length
    float suspensionStiffness = 25.0f;  // N/m per kg of vehicle, per wheel
    float dampingCompression = 2.2f;    // N·s/m per kg of vehicle, per wheel
    float dampingRelaxation = 2.8f;
    float frictionSlip = 1.0f;          // tyre grip coefficient
    float rollInfluence = 0.08f;        // 0: cornering forces do not roll the body; 1: fully
    std::vector<WheelSettings> wheels;
};

// A vehicle on raycast wheels, on the RigidBody of its own object. The
// driver input writes the four inputs at every physics step; they are
// clamped here at every step (steer and throttle to -1..1, brake and
// handbrake to 0..1), so a written -1 brake is no brake.
//
// Braking: maxBrakeForce is the service brake's total force in newtons at
// brake input 1, shared by all wheels, and at most mass × brakeDecel. A
// brake pedal that writes 800 thus gives a light drag (800 N slows a 12 t
// coach by 0.07 m/s²) and 300000 a firm stop at the bus's full brakeDecel.
// The handbrake adds mass × handbrakeDecel × handbrake on all wheels and
// holds the vehicle at rest. Where a wheel's braking outweighs its drive,
// it brakes; otherwise the drive is reduced by the braking.
//
// Steering: steer +1 is full right. The front wheels follow at most at
// steeringRate, with Ackermann angles about the turning centre on the
// steerPivotZ line; a tag axle behind that line steers against them.
class VehicleController : public Behaviour {
public:
    std::string_view className() const override { return "VehicleController"; }

    VehicleSettings settings;
    // One object per settings.wheels entry (null entries are skipped); each
    // is placed after every step: suspension, steer angle, spin.
    std::vector<GameObject*> wheels;

    float steer = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float maxBrakeForce = 800.0f;  // N, see above

    // The body's velocity along its own forward, m/s, positive forward.
    float forwardSpeed() const;
    // Upright where it stands (on the ground below it), at rest, wheels
    // straight. Between steps, at once.
    void reset();

    bool inWorld() const { return rec_ != nullptr; }
    // The inputs as applied in the last step (after clamping).
    float appliedSteer() const { return applied_[0]; }
    float appliedThrottle() const { return applied_[1]; }
    float appliedBrake() const { return applied_[2]; }
    float appliedHandbrake() const { return applied_[3]; }
    // Per wheel, after the last step.
    float wheelSteerAngle(std::size_t i) const;  // degrees, positive right
    bool wheelOnGround(std::size_t i) const;
    float wheelSuspensionLength(std::size_t i) const;  // m
    // Total force the brakes can give at input 1 (mass × brakeDecel), N.
    float brakeCapacity() const;

    void describe(Describer& d) override;

protected:
    void activeChanged(bool on) override;

private:
    friend struct physics_detail::WorldImpl;
    void applyInputs(float dt);
    void afterStep();
    float ackermann(std::size_t wheel, float meanAngleDeg) const;

    physics_detail::VehicleRec* rec_ = nullptr;
    float steerAngle_ = 0.0f;  // mean front wheel angle now, degrees
    float wheelbase_ = 1.0f;
    float speed_ = 0.0f;
    float applied_[4] = {0, 0, 0, 0};
    std::vector<char> grounded_;  // per wheel, as the last step's rays found it
    // What the wheels were last placed from, to leave a parked vehicle be.
    struct WheelPose {
        float suspension = -1, steering = 0, rotation = 0;
        bool operator==(const WheelPose&) const = default;
    };
    std::vector<WheelPose> placed_;
    std::vector<GameObject*> placedWheels_;
    std::array<float, 12> placedChassis_{};  // basis rows, then origin
};

}  // namespace eng
