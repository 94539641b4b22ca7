/*
 * Places the arrow for the current view, then aims it at the objective, asked for afresh each
 * physics step; tObjectives must be set, as it is used unchecked.
 */
#include "game/level/ArrowScript.h"

#include "game/driving/CameraViews.h"
#include "game/level/TargetObjectives.h"

namespace game {

void ArrowScript::fixedUpdate() {
    if (views) {
        const bool seated = views->view() == CameraViews::DriversSeat;
        // Set before lookAt(), because the direction depends on where the arrow stands.
        gameObject().transform().setLocalPosition(seated ? views->seatEye() + fromTheEye : chasePlace);
    }
    target = tObjectives->Objective();
    if (target) gameObject().transform().lookAt(target->position(), {0, 1, 0});
    else gameObject().setActive(false);
}

void ArrowScript::describe(eng::Describer& d) {
    d.field("tObjectives", tObjectives);
    eng::FieldRef t{eng::FieldRef::Kind::Object};
    t.object = [this]() -> eng::GameObject* { return target ? &target->gameObject() : nullptr; };
    d.field("target", std::move(t));
}

}  // namespace game
