/*
 * Projects the position of its own object through the main camera to place the label, then writes
 * the distance from there to the target. Whether to show is settled first, so a hidden label is
 * neither moved nor rewritten.
 */
#include "game/level/ObjectiveDistance.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/level/TargetObjectives.h"
#include "game/state/GameConstantLocal.h"

namespace game {

std::string ObjectiveDistance::metres(float distance) {
    // A NaN, infinite or negative distance reads "0 m".
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    return std::to_string(long(std::lround(std::min(distance, 99999.0f)))) + " m";
}

void ObjectiveDistance::onDisable() {
    // The label is an object of its own and would otherwise stay on the screen without the arrow.
    if (label) label->setActive(false);
}

void ObjectiveDistance::lateUpdate() {
    if (!label) return;
    eng::Transform* target = tObjectives ? tObjectives->Objective() : nullptr;
    eng::Camera* cam = eng::Camera::main(engine());
    // Not under the objectives card nor once the level is decided.
    bool show = target && cam && !GameConstantLocal::isEnd && (!hudShown || hudShown->activeInHierarchy());
    eng::vec2 at{0.0f};
    const eng::vec3 here = gameObject().transform().position();
    if (show) {
        // Where the arrow stands on the screen.
        const eng::vec2 screen = engine().input().screenSize();
        const eng::Transform& ct = cam->gameObject().transform();
        const eng::vec3 v = glm::inverse(ct.rotation()) * (here - ct.position());
        const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
        const float t = std::tan(cam->verticalFov(aspect) * 0.5f);
        // The camera looks along -Z, so z = -10 is 10 m ahead. Nearer than half a metre or behind,
        // the division below would blow up or mirror the point.
        show = v.z < -0.5f && t > 0.0f;
        if (show) {
            const eng::vec2 ndc(v.x / (-v.z * t * aspect), v.y / (-v.z * t));
            // The screen ends at 1; the extra tenth lets the label slide out past the edge.
            show = std::abs(ndc.x) < 1.1f && std::abs(ndc.y) < 1.1f;
            at = (ndc * 0.5f + 0.5f) * screen;
        }
    }
    if (label->activeSelf() != show) label->setActive(show);
    if (!show) return;
    if (auto* rt = label->getComponent<eng::ui::RectTransform>()) {
        const float s = rt->scaleFactor(engine().input().screenSize());
        // Pixels to canvas units: at a scale of 2, pixel 960 becomes 480.
        if (s > 0.0f) rt->anchoredPosition = at / s - eng::vec2(0.0f, below);
    }
    const eng::vec3 there = target->position();
    // Measured on the ground plane, so the height of the arrow adds nothing: 30 m in x and 40 m in
    // z read "50 m".
    if (text) text->text = metres(glm::length(eng::vec2(there.x - here.x, there.z - here.z)));
}

void ObjectiveDistance::describe(eng::Describer& d) {
    d.field("tObjectives", tObjectives);
    d.field("label", label);
    d.field("text", text);
    d.field("hudShown", hudShown);
    d.field("below", below);
}

}  // namespace game
