/*
 * Turns a vehicle's driver inputs into steering, drive and brakes on a Bullet raycast vehicle, and
 * carries the result back to the wheel objects. Activation only queues the controller; addVehicle
 * builds the Bullet side once the RigidBody has a body in the world, and rec_ links the two until
 * removeVehicle. Around each Bullet step, applyInputs runs before and afterStep after; both use
 * rec_ unchecked, so they are for joined vehicles only. Angles are positive to the right in this
 * class but positive to the left in Bullet, hence the sign changes where they cross.
 */
#include "engine/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace eng {

using namespace physics_detail;

namespace {
// Sizes the springs and the rolling resistance; the world's own gravity is set separately, through
// PhysicsWorld::setGravity.
constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;  // kg/m³
}  // namespace

namespace physics_detail {

// Leaves rec_ null when the object has no body in the world yet, and the getters then report zero
// or false.
void WorldImpl::addVehicle(VehicleController& vc) {
    RigidBody* rb = vc.gameObject().getComponent<RigidBody>();
    auto bit = rb ? bodies.find(rb) : bodies.end();
    if (bit == bodies.end()) {
        // The body joins later and brings the vehicle with it.
        if (!rb)
            scene.engine().log().engine("physics", "VehicleController on \"" + vc.gameObject().name() +
                                                       "\" has no RigidBody on its object; it stays parked");
        return;
    }
    BodyRec& b = *bit->second;
    const VehicleSettings& s = vc.settings;
    const float mass = std::max(rb->mass, 0.001f);

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.suspensionStiffness;
    tuning.m_suspensionCompression = s.dampingCompression;
    tuning.m_suspensionDamping = s.dampingRelaxation;
    // Bullet wants this one in centimetres: 0.2 m becomes 20.
    tuning.m_maxSuspensionTravelCm = s.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = s.frictionSlip;
    // Bullet caps each spring at this force: well above a wheel's share.
    tuning.m_maxSuspensionForce = mass * kGravity * 3.0f;

    auto rec = std::make_unique<VehicleRec>();
    rec->controller = &vc;
    rec->body = &b;
    // The ray caster and the vehicle need each other, so the caster is made first and told of the
    // vehicle afterwards. The record owns both, while the body stays with its BodyRec.
    rec->raycaster = std::make_unique<WheelRaycaster>(world, b.body.get());
    rec->vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), rec->raycaster.get());
    rec->raycaster->setVehicle(rec->vehicle.get());
    btRaycastVehicle& v = *rec->vehicle;
    v.setCoordinateSystem(0, 1, 2);

    // At least 1, so that a vehicle without wheels does not divide by zero below.
    const std::size_t n = std::max<std::size_t>(s.wheels.size(), 1);
    // Static sag of each spring under an even share of the weight.
    const float sag = std::min(kGravity / (float(n) * std::max(s.suspensionStiffness, 0.1f)),
                               s.suspensionRestLength * 0.9f);
    // Longest distance from the pivot line to a steered wheel; ackermann and the easing of the
    // lock both work from it.
    float wheelbase = 0.0f;
    for (const WheelSettings& w : s.wheels) {
        // The hard point is set so that the loaded spring leaves the wheel centre at w.position.
        // With four wheels and stiffness 25 the sag is 9.81 / 100 = 0.098 m, so a 0.3 m spring
        // hangs from 0.202 m above the centre. The centre of mass is subtracted because it is the
        // origin of Bullet's body frame.
        vec3 hard = w.position + vec3(0.0f, s.suspensionRestLength - sag, 0.0f) - rb->centerOfMass;
        btWheelInfo& info = v.addWheel(toBt(hard), btVector3(0, -1, 0), btVector3(1, 0, 0), s.suspensionRestLength,
                                       w.radius, tuning, w.steers);
        // Bullet's tuning struct has no roll influence, so it is set on each wheel.
        info.m_rollInfluence = s.rollInfluence;
        if (w.steers) wheelbase = std::max(wheelbase, std::abs(s.steerPivotZ - w.position.z));
    }
    // The floor covers a vehicle with no steered wheels, or with them on the pivot line, where 0
    // would collapse the turning radius.
    vc.wheelbase_ = std::max(wheelbase, 0.5f);
    world.addAction(&v);
    // Engine force on a wheel does not wake a sleeping body, so the chassis is kept from falling
    // asleep.
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    // Gives the wheels a defined suspension length and pose before the first step casts its rays.
    v.resetSuspension();
    for (int i = 0; i < v.getNumWheels(); ++i) v.updateWheelTransform(i, false);

    // The vehicles map owns the record; rec_ and vehicleOrder only point at it, and must take the
    // pointer before the move empties rec.
    vc.rec_ = rec.get();
    vehicleOrder.push_back(rec.get());
    vehicles[&vc] = std::move(rec);
}

// Also covers a controller switched off before it joined, which is only in the pending list. The
// action leaves the world before the erase destroys the vehicle it points to; a second call finds
// nothing and returns.
void WorldImpl::removeVehicle(VehicleController& vc) {
    std::erase(pendingVehicles, &vc);
    auto it = vehicles.find(&vc);
    if (it == vehicles.end()) return;
    world.removeAction(it->second->vehicle.get());
    std::erase(vehicleOrder, it->second.get());
    vc.rec_ = nullptr;
    vehicles.erase(it);
}

}  // namespace physics_detail

// Joining is left to the world's sync, as the body may not be there yet; leaving happens at once.
void VehicleController::activeChanged(bool on) {
    Behaviour::activeChanged(on);
    if (on) {
        scene().system<PhysicsWorld>().impl().pendingVehicles.push_back(this);
    } else if (auto* w = scene().findSystem<PhysicsWorld>()) {
        w->impl().removeVehicle(*this);
    }
}

float VehicleController::forwardSpeed() const {
    if (!rec_) return 0.0f;
    const btRigidBody& body = *rec_->body->body;
    // Forward is -Z, so it is the negated third column of the basis. Sideways slip drops out in
    // the dot product.
    btVector3 fwd = -body.getWorldTransform().getBasis().getColumn(2);
    return body.getLinearVelocity().dot(fwd);
}

float VehicleController::brakeCapacity() const {
    const RigidBody* rb = gameObject().getComponent<RigidBody>();
    // The same ceiling that applyInputs puts on maxBrakeForce: 12000 kg at 6 m/s² gives 72000 N.
    return (rb ? rb->mass : 0.0f) * settings.brakeDecel;
}

float VehicleController::wheelSteerAngle(std::size_t i) const {
    if (!rec_ || i >= std::size_t(rec_->vehicle->getNumWheels())) return 0.0f;
    return -glm::degrees(rec_->vehicle->getWheelInfo(int(i)).m_steering);
}

bool VehicleController::wheelOnGround(std::size_t i) const {
    // grounded_ is filled by afterStep, so the answer is false until the first step, and the size
    // check covers that time.
    return rec_ && i < grounded_.size() && grounded_[i];
}

float VehicleController::wheelSuspensionLength(std::size_t i) const {
    if (!rec_ || i >= std::size_t(rec_->vehicle->getNumWheels())) return 0.0f;
    return rec_->vehicle->getWheelInfo(int(i)).m_raycastInfo.m_suspensionLength;
}

float VehicleController::ackermann(std::size_t i, float mean) const {
    const WheelSettings& w = settings.wheels[i];
    // Near zero the tangent would send the radius towards infinity, so the wheels are simply set
    // straight.
    if (!w.steers || std::abs(mean) < 1e-4f) return 0.0f;
    const float side = mean > 0 ? 1.0f : -1.0f;  // +1 turning right
    // Radius of the pivot line's centre point about the turning centre.
    const float radius = wheelbase_ / std::tan(glm::radians(std::abs(mean)));
    const float ahead = settings.steerPivotZ - w.position.z;  // forward of the pivot line
    const float across = radius - side * w.position.x;       // from the turning centre
    // Wheels nearer the turning centre turn more. With wheelbase 6 and mean 30° the radius is
    // 10.39, so wheels 1 m right and left of the middle get 32.6° and 27.8° in a right turn. A
    // wheel behind the pivot line has a negative ahead and steers the other way. The floor of 0.1
    // keeps the angle under 90° when the wheel reaches or passes the turning centre.
    return side * glm::degrees(std::atan2(ahead, std::max(across, 0.1f)));
}

// Drive, brake and steering settings are read afresh at each call, while suspension and grip were
// copied by addVehicle. settings.wheels is indexed by Bullet's wheel count, so it must not shrink
// while the vehicle is in the world.
void VehicleController::applyInputs(float dt) {
    btRaycastVehicle& v = *rec_->vehicle;
    btRigidBody& body = *rec_->body->body;
    const VehicleSettings& s = settings;
    const RigidBody& rb = *rec_->body->rb;
    const float mass = std::max(rb.mass, 0.001f);

    // Inputs are clamped here, whatever was written.
    const float st = std::clamp(std::isfinite(steer) ? steer : 0.0f, -1.0f, 1.0f);
    // std::clamp lets NaN through, so anything not finite becomes 0 first; an infinite throttle is
    // therefore no throttle.
    const float th = std::clamp(std::isfinite(throttle) ? throttle : 0.0f, -1.0f, 1.0f);
    const float bk = std::clamp(std::isfinite(brake) ? brake : 0.0f, 0.0f, 1.0f);
    const float hb = std::clamp(std::isfinite(handbrake) ? handbrake : 0.0f, 0.0f, 1.0f);
    applied_[0] = st;
    applied_[1] = th;
    applied_[2] = bk;
    applied_[3] = hb;

    const float speed = forwardSpeed();
    speed_ = speed;

    // Steering: eased at speed so the coach cannot be thrown over.
    float lock = s.steeringLock;
    // Lateral acceleration is speed² × tan(angle) / wheelbase, solved here for the angle. With
    // wheelbase 6 and a limit of 4, 20 m/s allows atan(24 / 400) = 3.4°. Below 1 m/s the easing is
    // skipped, which also avoids dividing by zero.
    if (s.maxLateralAccel > 0.0f && std::abs(speed) > 1.0f)
        lock = std::min(lock, glm::degrees(std::atan(wheelbase_ * s.maxLateralAccel / (speed * speed))));
    const float target = st * lock;
    const float step = s.steeringRate * dt;
    // Moves towards the target by one step's worth at most: 70°/s over 0.02 s is 1.4°, so full
    // lock of 35° takes 25 steps.
    steerAngle_ += std::clamp(target - steerAngle_, -step, step);
    for (int i = 0; i < v.getNumWheels(); ++i) v.setSteeringValue(-glm::radians(ackermann(std::size_t(i), steerAngle_)), i);

    // Drive: full force until the last 10 % of the top speed in the
    // direction pushed; pushing against the motion always gets it all.
    const float top = th >= 0 ? s.topSpeed : s.reverseTopSpeed;
    const float along = th >= 0 ? speed : -speed;
    // With a top speed of 25, the factor is 1 up to 22.5 m/s, 0.4 at 24 and 0 from 25 on. A top
    // speed of 0 or less means no fade at all.
    const float taper = (along <= 0 || top <= 0) ? 1.0f : std::clamp((1.0f - along / top) / 0.1f, 0.0f, 1.0f);
    const float drive = th * s.engineForce * taper;

    const float service = bk * std::clamp(maxBrakeForce, 0.0f, mass * s.brakeDecel);
    const float parking = hb * mass * s.handbrakeDecel;
    // Goes in with the brakes below, so it slows a coasting vehicle but cannot push it backwards.
    const float rolling = s.rollingResistance * mass * kGravity;

    const int n = v.getNumWheels();
    int driven = 0;
    for (const WheelSettings& w : s.wheels) driven += w.driven ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        const float e = (driven > 0 && s.wheels[std::size_t(i)].driven) ? drive / float(driven) : 0.0f;
        const float b = (service + parking + rolling) / float(n);
        // Bullet ignores a wheel's brake while its engine force is non-zero, so the smaller is
        // taken off the larger here. At 7000 N of drive and 353 N of braking the wheel gets 6647
        // N. The other value is set to 0 because Bullet keeps the last one it was given.
        if (b >= std::abs(e)) {
            v.applyEngineForce(0, i);
            v.setBrake(b * dt, i);  // Bullet takes the brake as an impulse per step
        } else {
            v.applyEngineForce(e - std::copysign(b, e), i);
            v.setBrake(0, i);
        }
    }

    // Air drag, on the ground plane.
    btVector3 vel = body.getLinearVelocity();
    vel.setY(0);
    const float vlen = vel.length();
    // Multiplying the velocity by its own length makes the drag grow with the square of the speed:
    // 1440 N at 20 m/s with a drag area of 6.
    if (vlen > 0.5f) body.applyCentralForce(-vel * (0.5f * kAirDensity * s.dragArea * vlen));
}

// Runs after the body's pose was written back, since the wheels' rotation starts from the object's
// transform. reset calls it too, to place the wheels without a step.
void VehicleController::afterStep() {
    btRaycastVehicle& v = *rec_->vehicle;
    speed_ = forwardSpeed();
    const quat bodyRot = gameObject().transform().rotation();
    grounded_.resize(std::size_t(v.getNumWheels()));
    // The wheels share a parent, as a rule: its frame is worked out once.
    const GameObject* frameOf = nullptr;
    mat4 toParent(1.0f);
    quat fromParent(1.0f, 0.0f, 0.0f, 0.0f);
    // Where the step left the chassis: each wheel hangs from its hard point
    // along its suspension. (Bullet's own wheel placement also builds the
    // axle frames, which the next step builds again before it uses them.)
    const btTransform& chassis = rec_->body->body->getWorldTransform();
    // A parked vehicle's wheels stay where they were placed: nothing to do
    // while neither the chassis nor any wheel moved.
    std::array<float, 12> frame{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame[std::size_t(r * 3 + c)] = chassis.getBasis()[r][c];
    for (int c = 0; c < 3; ++c) frame[std::size_t(9 + c)] = chassis.getOrigin()[c];
    // The size is compared before the resize below, so the first call after a change in wheel
    // count places the wheels.
    bool still = placed_.size() == std::size_t(v.getNumWheels()) && placedChassis_ == frame;
    placed_.resize(std::size_t(v.getNumWheels()));
    // Goes through all wheels even once one has moved, so that placed_ is complete for the next
    // comparison.
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        const WheelPose now{w.m_raycastInfo.m_suspensionLength, w.m_steering, w.m_rotation};
        still = still && placed_[std::size_t(i)] == now;
        placed_[std::size_t(i)] = now;
    }
    placedChassis_ = frame;
    // Refreshed before the early return, as contact can change while the poses do not.
    for (int i = 0; i < v.getNumWheels(); ++i) grounded_[std::size_t(i)] = v.getWheelInfo(i).m_raycastInfo.m_isInContact;
    // The object list is compared as well, so a wheel object swapped in on a parked vehicle still
    // gets placed.
    if (still && placedWheels_ == wheels) return;
    placedWheels_ = wheels;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        if (std::size_t(i) >= wheels.size() || !wheels[std::size_t(i)]) continue;
        GameObject& wheel = *wheels[std::size_t(i)];
        const vec3 at = toGlm(chassis * w.m_chassisConnectionPointCS +
                              chassis.getBasis() * w.m_wheelDirectionCS * w.m_raycastInfo.m_suspensionLength);
        // Read from the right: spin about the axle, then steer about the upright axis, then turn
        // with the body. Any other order would tilt the axle as the wheel spins.
        const quat turned =
            bodyRot * glm::angleAxis(w.m_steering, vec3(0, 1, 0)) * glm::angleAxis(w.m_rotation, vec3(1, 0, 0));
        const GameObject* parent = wheel.parent();
        if (parent && parent != frameOf) {
            frameOf = parent;
            toParent = parent->transform().worldToLocal();
            fromParent = glm::inverse(parent->transform().rotation());
        }
        Transform& t = wheel.transform();
        t.setLocalPosition(parent ? vec3(toParent * vec4(at, 1.0f)) : at);
        t.setLocalRotation(glm::normalize(parent ? fromParent * turned : turned));
    }
}

// The four inputs stay as written, so a throttle still held acts again at the next step.
void VehicleController::reset() {
    steerAngle_ = 0.0f;
    if (!rec_) return;
    BodyRec& b = *rec_->body;
    WorldImpl& w = scene().findSystem<PhysicsWorld>()->impl();
    Transform& t = gameObject().transform();

    vec3 fwd = t.forward();
    fwd.y = 0;
    // Keeps the heading and drops pitch and roll. A vehicle pointing straight up or down has no
    // heading left and gets yaw 0.
    float yaw = glm::length(fwd) > 1e-4f ? std::atan2(-fwd.x, -fwd.z) : 0.0f;
    quat upright = glm::angleAxis(yaw, vec3(0, 1, 0));
    vec3 at = t.position();
    // From 4 m above, a 12 m ray finds ground down to 8 m below the vehicle; a miss leaves the
    // height as it was.
    if (auto hit = w.raycast(at + vec3(0, 4, 0), vec3(0, -1, 0), 12.0f, b.body.get())) at.y = hit->point.y + 0.05f;
    t.setRotation(upright);
    t.setPosition(at);

    const RigidBody& rb = *b.rb;
    // The body's origin is its centre of mass, so the offset is turned and added to the object's
    // position.
    btTransform frame = pose(t.position() + upright * rb.centerOfMass, upright);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    // Read back after the transform was set, so the record matches the pose just given to the
    // body.
    b.writtenPos = t.localPosition();
    b.writtenRot = t.localRotation();
    b.written = true;
    btRaycastVehicle& v = *rec_->vehicle;
    v.resetSuspension();
    for (int i = 0; i < v.getNumWheels(); ++i) {
        v.setSteeringValue(0, i);
        // Without this the wheels would carry on spinning at their old rate.
        v.getWheelInfo(i).m_deltaRotation = 0;
    }
    w.placeTriggers(b);
    afterStep();
}

void VehicleController::describe(Describer& d) {
    d.field("steer", steer);
    d.field("throttle", throttle);
    d.field("brake", brake);
    d.field("handbrake", handbrake);
    d.field("maxBrakeForce", maxBrakeForce);
    // Shows speed_, the copy kept by applyInputs and afterStep, because the field needs an address
    // to read from.
    FieldRef speed(FieldRef::Kind::Float, &speed_);
    speed.readOnly = true;
    d.field("forwardSpeed", speed);
    d.op("reset", [this] { reset(); });
}

}  // namespace eng
