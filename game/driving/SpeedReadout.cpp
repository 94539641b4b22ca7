/*
 * Looks up the selected bus's controller once at start, then writes its speed to the HUD text at
 * each update; a bus selected later is not picked up.
 */
#include "game/driving/SpeedReadout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/VehicleController.h"
#include "engine/platform/KeyStore.h"
#include "game/state/Keys.h"

namespace game {

std::string SpeedReadout::kmh(float metresPerSecond) {
    if (!std::isfinite(metresPerSecond)) return "0";
    // Capped before rounding, so the int cast can't overflow: -11.7 m/s gives 42.12 and shows 42,
    // while 300 m/s gives 1080 and shows 999.
    return std::to_string(int(std::lround(std::min(std::abs(metresPerSecond) * 3.6f, 999.0f))));
}

void SpeedReadout::start() {
    if (!busses) return;
    const int index = engine().store().getInt(keys::BusSelected);
    eng::GameObject* bus = index >= 0 ? busses->child(std::size_t(index)) : nullptr;
    if (!bus) bus = busses->child(0);  // the level drives bus 0 for a bad index
    car_ = bus ? bus->getComponent<eng::VehicleController>() : nullptr;
}

void SpeedReadout::update() {
    if (text) text->text = kmh(car_ ? car_->forwardSpeed() : 0.0f);
}

void SpeedReadout::describe(eng::Describer& d) {
    d.field("busses", busses);
    d.field("text", text);
}

}  // namespace game
