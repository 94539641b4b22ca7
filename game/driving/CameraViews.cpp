#include "game/driving/CameraViews.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/content/Models.h"
#include "game/level/BusGeometry.h"
#include "game/level/BusRecords.h"
#include "game/state/Keys.h"

namespace game {

namespace {

// The two chase views: how far behind and how high the camera rides, where
// it looks (ahead of the bus, so the road it is about to take fills the
// view), the pivot of its boom above the roof.
struct ChaseView {
    float distance, height, lookHeight, lookAhead, overRoof;
};
constexpr ChaseView kChase{13.0f, 7.2f, 1.2f, 5.0f, 0.9f};
constexpr ChaseView kHighChase{14.0f, 13.5f, 0.0f, 7.0f, 0.9f};

constexpr float kMirrorYaw = 8.0f;       // degrees out from straight back

void mirrorAt(eng::Camera* m, eng::vec3 at, float side) {
    if (!m) return;
    eng::Transform& t = m->gameObject().transform();
    t.setLocalPosition(at);
    // Straight back, turned a little outwards and down.
    t.setLocalEulerAngles({-4.0f, 180.0f + side * kMirrorYaw, 0.0f});
}

// The record of a bus of the level's list (its children in roster order);
// null for a bus built elsewhere.
const models::CoachSpec* modelOf(eng::Engine& engine, const eng::GameObject& b) {
    if (!b.parent()) return nullptr;
    const BusRecord* r = busRecord(engine, int(b.siblingIndex()));
    return r ? &r->model : nullptr;
}

}  // namespace

eng::GameObject* CameraViews::bus() const {
    auto* chase = camera ? camera->gameObject().getComponent<eng::ChaseCamera>() : nullptr;
    return chase && chase->target ? &chase->target->gameObject() : nullptr;
}

void CameraViews::start() {
    eng::KeyStore& store = engine().store();
    int v = store.getInt(keys::CameraView);
    if (v < 0 || v >= kViews) {
        engine().log().engine("settings", "stored CameraView " + std::to_string(v) +
                                              " is not a view (0 chase, 1 high chase, 2 driver's seat): the chase view");
        v = Chase;
    }
    show(v);
}

void CameraViews::next() {
    show((view_ + 1) % kViews);
    engine().store().setInt(keys::CameraView, view_);
}

void CameraViews::show(int v) {
    view_ = std::clamp(v, 0, kViews - 1);
    if (!camera) return;
    auto* chase = camera->gameObject().getComponent<eng::ChaseCamera>();
    const bool seated = view_ == DriversSeat;
    if (chase) chase->setEnabled(!seated);
    if (cab) cab->setActive(seated);
    for (eng::Camera* m : {mirrorLeft, mirrorRight})
        if (m) m->setEnabled(seated);
    camera->cullMask = seated ? ~(1u << models::kShellLayer) : ~0u;
    camera->nearPlane = seated ? 0.08f : 0.3f;
    if (seated) {
        seat();
        return;
    }
    if (!chase) return;
    const ChaseView& c = view_ == HighChase ? kHighChase : kChase;
    const eng::GameObject* b = bus();
    const float roof = b ? busGeometry(*b, nullptr).roof() : 3.2f;
    chase->distance = c.distance;
    chase->height = c.height;
    chase->lookHeight = c.lookHeight;
    chase->lookAhead = c.lookAhead;
    chase->pivotHeight = roof + c.overRoof;
    chase->snap();
}

void CameraViews::buildCab(const eng::GameObject& b) {
    if (!cab || cabFor_ == &b) return;
    cabFor_ = &b;
    models::DriverSeat s;
    if (const models::CoachSpec* model = modelOf(engine(), b)) {
        s = models::driverSeat(*model);
    } else {
        // Not a coach of the roster: a seat on its box, as a city bus has it.
        const BusGeometry g = busGeometry(b, nullptr);
        models::CoachSpec box;
        box.length = g.length;
        box.width = g.width;
        box.height = g.roof();
        s = models::driverSeat(box);
        s.eye += eng::vec3(g.centre.x, 0.0f, g.centre.z);
    }
    eye_ = s.eye;
    pitch_ = s.pitch;
    models::buildCab(*cab, s.cab);  // for this coach (a restart may bring another)
    mirrorAt(mirrorLeft, models::cabMirror(s.cab, -1.0f) + eng::vec3(0.05f, 0, 0.15f), -1.0f);
    mirrorAt(mirrorRight, models::cabMirror(s.cab, 1.0f) + eng::vec3(-0.05f, 0, 0.15f), 1.0f);
}

void CameraViews::seat() {
    eng::GameObject* b = bus();
    if (!b || !camera) return;
    buildCab(*b);
    eng::Transform& t = camera->gameObject().transform();
    t.setPosition(b->transform().transformPoint(eye_));
    t.setRotation(b->transform().rotation() * eng::quatFromEulerDegrees({pitch_, 0, 0}));
}

void CameraViews::lateUpdate() {
    if (view_ == DriversSeat) seat();
}

void CameraViews::describe(eng::Describer& d) {
    eng::FieldRef v{eng::FieldRef::Kind::Int, &view_};
    v.readOnly = true;
    d.field("view", std::move(v));
    d.field("camera", camera);
    d.field("cab", cab);
    d.field("mirrorLeft", mirrorLeft);
    d.field("mirrorRight", mirrorRight);
    d.op("next", [this] { next(); });
}

}  // namespace game
