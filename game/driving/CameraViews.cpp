#include "game/driving/CameraViews.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/content/Models.h"
#include "game/level/BusGeometry.h"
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

constexpr float kSeatFromLeft = 0.68f;   // m from the coach's left side to the driver's eye
constexpr float kEyeBelowRoof = 0.85f;   // m, a city bus; a tall coach's driver sits lower than its roof
constexpr float kEyeHighest = 2.35f;     // m above the road
constexpr float kEyeBehindFront = 1.75f; // m behind the front bumper
constexpr float kSeatPitch = -6.0f;      // degrees: the eye looks a little down the road
constexpr float kMirrorYaw = 8.0f;       // degrees out from straight back

void mirrorAt(eng::Camera* m, eng::vec3 at, float side) {
    if (!m) return;
    eng::Transform& t = m->gameObject().transform();
    t.setLocalPosition(at);
    // Straight back, turned a little outwards and down.
    t.setLocalEulerAngles({-4.0f, 180.0f + side * kMirrorYaw, 0.0f});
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
    const eng::GameObject* door = b.childCount() > 2 ? b.child(2) : nullptr;
    const BusGeometry g = busGeometry(b, door);
    const float left = g.centre.x - g.width * 0.5f;
    eye_ = {left + kSeatFromLeft, std::min(g.roof() - kEyeBelowRoof, kEyeHighest), g.front() + kEyeBehindFront};
    models::CabShape s;
    s.left = -kSeatFromLeft;
    s.right = g.width - kSeatFromLeft;
    s.screen = kEyeBehindFront - 0.3f;
    s.roof = std::min(g.roof() - eye_.y - 0.1f, 1.4f);
    s.mirrorY = (g.roof() - 0.95f) - eye_.y;
    models::buildCab(*cab, s);  // for this coach (a restart may bring another)
    mirrorAt(mirrorLeft, models::cabMirror(s, -1.0f) + eng::vec3(0.05f, 0, 0.15f), -1.0f);
    mirrorAt(mirrorRight, models::cabMirror(s, 1.0f) + eng::vec3(-0.05f, 0, 0.15f), 1.0f);
}

void CameraViews::seat() {
    eng::GameObject* b = bus();
    if (!b || !camera) return;
    buildCab(*b);
    eng::Transform& t = camera->gameObject().transform();
    t.setPosition(b->transform().transformPoint(eye_));
    t.setRotation(b->transform().rotation() * eng::quatFromEulerDegrees({kSeatPitch, 0, 0}));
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
