/*
 * Each physics step copies the selected bus's gear into the dial's text and turns the needle to z.
 * start() has to find the bus's EngineAudio first: without it the step returns early, and text and
 * needle stay as they are.
 */
#include "game/driving/SpeedoMeter.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/EngineAudio.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace game {

namespace {
// Shows a Transform pointer as the GameObject that owns it. The lambda holds t by reference, so it
// reads the pointer's present value, and the pointer has to outlive the field.
void transformField(eng::Describer& d, std::string_view name, eng::Transform*& t) {
    eng::FieldRef r(eng::FieldRef::Kind::Object);
    r.object = [&t]() -> eng::GameObject* { return t ? &t->gameObject() : nullptr; };
    d.field(name, std::move(r));
}
}  // namespace

void SpeedoMeter::start() {
    if (!busses) return;
    const int index = engine().store().getInt(keys::BusSelected);
    eng::GameObject* bus = index >= 0 ? busses->child(std::size_t(index)) : nullptr;
    if (!bus) return;  // the bus controls report the bad index
    m_Car = bus->getComponent<eng::VehicleController>();
    m_CarAudio = bus->getComponent<eng::EngineAudio>();
}

void SpeedoMeter::fixedUpdate() {
    if (!m_CarAudio) return;
    const int g = m_CarAudio->gear;
    if (gearText) gearText->text = g < 0 ? "R" : std::to_string(g);
    if (GameConstantLocal::raceDown) {
        // Half of maxRpm gives f = 0.5 and z = -85. A maxRpm of 0 counts as no revs instead of
        // dividing by zero.
        const float f = m_CarAudio->maxRpm > 0.0f ? std::clamp(m_CarAudio->rpm / m_CarAudio->maxRpm, 0.0f, 1.0f) : 0.0f;
        z = -(170.0f * f);  // lerp(0, 170, f)
    } else if (z < -20.0f) {
        // From -85 the way back to -20 takes 260 steps. A needle already above -20, such as the
        // initial 0, stays put.
        z += 0.25f;
    }
    if (speedoMeterNeedle_texture) speedoMeterNeedle_texture->setEulerAngles({0.0f, 0.0f, z});
}

void SpeedoMeter::describe(eng::Describer& d) {
    d.field("m_Car", m_Car);
    d.field("m_CarAudio", m_CarAudio);
    d.field("busses", busses);
    transformField(d, "speedoMeter_texture", speedoMeter_texture);
    transformField(d, "speedoMeterNeedle_texture", speedoMeterNeedle_texture);
    d.field("speedText", speedText);
    d.field("gearText", gearText);
    d.field("z", z);
}

}  // namespace game
