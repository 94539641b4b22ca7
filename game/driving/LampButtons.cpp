/*
 * Copies the lamp states held by the bus controls onto the buttons' lit overlays in lateUpdate and
 * keeps no state of its own.
 */
#include "game/driving/LampButtons.h"

#include "engine/ui/Widgets.h"
#include "game/driving/VehicleManagerLocal.h"

namespace game {

namespace {
void light(eng::GameObject* lit, bool on, const eng::GameObject* lamps) {
    if (!lit) return;
    lit->setActive(on);
    if (!on) return;
    if (auto* img = lit->getComponent<eng::ui::Image>()) {
        // activeSelf is the lamps' own blink flag: in a dark phase the face stays shown at 0.72
        // grey. Null lamps, as passed for the headlights, mean full brightness.
        const float v = lamps && !lamps->activeSelf() ? 0.72f : 1.0f;
        img->color = eng::Color(v, v, v, 1.0f);
    }
}
}  // namespace

void LampButtons::lateUpdate() {
    if (!controls) return;
    const VehicleManagerLocal& c = *controls;
    light(headLightsLit, c.headLightsStatus, nullptr);
    light(leftIndicatorLit, c.turnLeftIndicatorLightsStatus, c.turnLeftIndicatorLights);
    light(rightIndicatorLit, c.turnRightIndicatorLightsStatus, c.turnRightIndicatorLights);
}

void LampButtons::describe(eng::Describer& d) {
    d.field("controls", controls);
    d.field("headLightsLit", headLightsLit);
    d.field("leftIndicatorLit", leftIndicatorLit);
    d.field("rightIndicatorLit", rightIndicatorLit);
}

}  // namespace game
