// The fuel pump's nozzle and hose, and the motion that carries it to a bus.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"

namespace game::models {

namespace {
const Color kHose{0.08f, 0.08f, 0.09f};
constexpr float kSag = 0.45f;  // m the hose hangs below the line between its ends
}  // namespace

void buildFuelNozzle(eng::GameObject& nozzle) {
    eng::GameObject& gun = nozzle.addChild("Nozzle");
    eng::MeshBuilder mb;
    // A grip, a trigger guard and the spout, pointing along -Z (into the filler).
    mb.box({0, 0, 0.14f}, {0.09f, 0.2f, 0.24f}, {0.2f, 0.75f, 0.3f});
    mb.box({0, -0.09f, 0.18f}, {0.06f, 0.04f, 0.18f}, {0.1f, 0.1f, 0.1f});
    mb.cylinderAlong({0, 0.05f, -0.1f}, {0, 0, 1}, 0.03f, 0.3f, 8, {0.8f, 0.81f, 0.83f});
    auto& r = gun.addComponent<eng::MeshRenderer>();
    r.mesh = mb.build("fuel nozzle");
    r.material.flatShaded = false;
    eng::MeshBuilder hose;
    hose.cylinderAlong({0, 0, 0.5f}, {0, 0, 1}, 0.04f, 1.0f, 8, kHose);
    auto mesh = hose.build("fuel hose");
    for (const char* name : {"Hose in", "Hose out"}) {
        auto& h = nozzle.addChild(name).addComponent<eng::MeshRenderer>();
        h.mesh = mesh;
        h.material.flatShaded = false;
    }
    nozzle.addComponent<FuelNozzle>();
}

void FuelNozzle::reach(eng::vec3 filler) {
    filler_ = filler;
    reaching_ = true;
    // From the nearest pump: the one whose holster is closest to the filler.
    float best = 1e30f;
    for (std::size_t i = 0; i < holsters.size(); ++i) {
        const eng::GameObject* parent = gameObject().parent();
        const eng::vec3 at = parent ? parent->transform().transformPoint(holsters[i]) : holsters[i];
        const float d = glm::length(at - filler);
        if (d < best) {
            best = d;
            holster_ = i;
        }
    }
}

void FuelNozzle::putBack() { reaching_ = false; }

eng::vec3 FuelNozzle::pump() const {
    if (holsters.empty()) return gameObject().transform().position();
    const eng::GameObject* parent = gameObject().parent();
    return parent ? parent->transform().transformPoint(holsters[holster_]) : holsters[holster_];
}

void FuelNozzle::update() {
    const float step = float(engine().deltaTime()) / std::max(reachSeconds, 0.01f);
    reach_ = std::clamp(reach_ + (reaching_ ? step : -step), 0.0f, 1.0f);
    place();
}

void FuelNozzle::place() {
    eng::GameObject* gun = gameObject().child(0);
    eng::GameObject* in = gameObject().child(1);
    eng::GameObject* out = gameObject().child(2);
    if (!gun || !in || !out) return;
    const eng::vec3 base = pump();
    // The pump end of the hose is fixed low on the pump; the nozzle rises
    // out of its holster and swings across in an arc.
    const eng::vec3 hoseRoot = base + eng::vec3(0, -0.5f, 0);
    const float t = reach_ * reach_ * (3.0f - 2.0f * reach_);
    const eng::vec3 target = reaching_ || reach_ > 0.0f ? filler_ : base;
    eng::vec3 at = base + (target - base) * t + eng::vec3(0, 0.35f * std::sin(t * 3.14159f), 0);
    eng::vec3 dir = reach_ > 0.01f ? target - base : eng::vec3(0, -1, 0.001f);
    dir.y = std::min(dir.y, 0.0f) - 0.15f;  // the spout dips into the filler
    gun->transform().setPosition(at);
    gun->transform().setRotation(glm::quatLookAt(glm::normalize(dir), eng::vec3(0, 1, 0)));
    // The hose: from the pump, down into a sag, up to the grip's back.
    const eng::vec3 grip = gun->transform().transformPoint({0, -0.05f, 0.22f});
    eng::vec3 mid = (hoseRoot + grip) * 0.5f;
    mid.y = std::min(hoseRoot.y, grip.y) - kSag * (0.3f + 0.7f * t);
    auto span = [](eng::GameObject& seg, eng::vec3 a, eng::vec3 b) {
        const eng::vec3 d = b - a;
        const float len = std::max(glm::length(d), 0.01f);
        seg.transform().setPosition(a);
        // Its +Z runs from a to b.
        seg.transform().setRotation(glm::quatLookAt(-d / len, eng::vec3(0, 1, 0)));
        seg.transform().setLocalScale({1, 1, len});
    };
    span(*in, hoseRoot, mid);
    span(*out, mid, grip);
}

}  // namespace game::models
