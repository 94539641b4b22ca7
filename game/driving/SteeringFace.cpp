/*
 * Chooses the steering control to show and feeds the device's lean to DriverIntent. start() reads
 * the stored choice; update() works out the wanted face from it, from forceWheel_ and from the
 * motion sensor, and show() switches the objects when that face changes. Under the tilt face the
 * lean is sent on; otherwise it is cleared.
 */
#include "game/driving/SteeringFace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/driving/DriverIntent.h"
#include "game/state/Keys.h"

namespace game {

namespace {
void setActive(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

float SteeringFace::leanOf(eng::vec3 up) {
    // Right side down: the screen's x axis points a little down, so up, as
    // the device feels it, leans towards -x.
    if (glm::length(up) < 1e-3f) return 0.0f;
    // hypot is never negative, so the result stays within ±90° however the device is pitched: up
    // (-0.5, 0.866, 0) gives 30°.
    return glm::degrees(std::atan2(-up.x, std::hypot(up.y, up.z)));
}

void SteeringFace::start() {
    controlType = engine().store().getInt(keys::ControlType);
    if (controlType < 0 || controlType > 2) {
        // The main menu stores it back; here the wheel stands in.
        engine().log().engine("driving", "stored ControlType " + std::to_string(controlType) +
                                             " is not 0..2: steering with the wheel");
        controlType = 0;
    }
    update();
}

void SteeringFace::useWheel() {
    forceWheel_ = true;
    update();
}

void SteeringFace::update() {
    const std::optional<eng::vec3>& up = engine().input().motion();
    Face want = forceWheel_ ? Face::Wheel : Face(controlType);
    if (want == Face::Tilt && !up) want = Face::Buttons;
    // face_ starts as Wheel, so without shown_ a wheel choice would never reach show() and the
    // objects would keep their scene state.
    if (!shown_ || want != face_) show(want);
    if (!intent) return;
    // Sent as a share of full lock: 15° of lean against 30 gives 0.5. The test above zero also
    // guards the division.
    if (face_ == Face::Tilt && up && tiltForFullLock > 0.0f) intent->setLean(leanOf(*up) / tiltForFullLock);
    else intent->setLean(std::nullopt);
}

void SteeringFace::show(Face f) {
    face_ = f;
    shown_ = true;
    setActive(wheel, f != Face::Buttons);
    setActive(tiltMark, f == Face::Tilt);
    setActive(buttons, f == Face::Buttons);
}

void SteeringFace::onDisable() {
    // Hidden (a cut-scene): nobody steers.
    if (intent) intent->setLean(std::nullopt);
}

void SteeringFace::describe(eng::Describer& d) {
    d.field("wheel", wheel);
    d.field("buttons", buttons);
    d.field("tiltMark", tiltMark);
    d.field("intent", intent);
    d.field("tiltForFullLock", tiltForFullLock);
    d.readOnly("controlType", controlType);
    faceView_ = int(face_);
    d.readOnly("face", faceView_);
}

}  // namespace game
