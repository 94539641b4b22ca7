/*
 * Turns points held in an object's frame into world positions and walks objects along them. Each
 * update first checks for a sibling close ahead, then spends the frame's distance on the legs
 * still to go, and turns the object towards the last leg walked. Points are transformed afresh at
 * each use, so a path that moves carries its walkers' targets along. Progress is an index plus the
 * moving and arrived flags; setting a path clears them, so the start has to come after it.
 */
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/paths/PathMover.h"
#include "engine/paths/WaypointPath.h"

namespace eng {

// An index past the end throws std::out_of_range from at(), so callers check against size() first.
vec3 WaypointPath::worldPoint(std::size_t i) const { return gameObject().transform().transformPoint(points.at(i)); }

float WaypointPath::length() const {
    float sum = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) sum += glm::length(worldPoint(i) - worldPoint(i - 1));
    return sum;
}

void PathMover::setPath(WaypointPath* p) {
    path = p;
    moving_ = false;
    arrived_ = false;
    next_ = 0;
}

void PathMover::startMoving() {
    next_ = 0;
    arrived_ = false;
    // With no path or an empty one the mover stays stopped.
    moving_ = path != nullptr && path->size() > 0;
}

float PathMover::remaining() const {
    if (!path || next_ >= path->size()) return 0.0f;
    float sum = glm::length(path->worldPoint(next_) - gameObject().transform().position());
    for (std::size_t i = next_ + 1; i < path->size(); ++i) sum += glm::length(path->worldPoint(i) - path->worldPoint(i - 1));
    return sum;
}

bool PathMover::waitsForOneAhead() const {
    const GameObject* parent = gameObject().parent();
    if (spacing <= 0.0f || !parent) return false;
    const float mine = remaining();
    const vec3 at = gameObject().transform().position();
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        const GameObject* o = parent->child(i);
        if (o == &gameObject() || !o->activeInHierarchy()) continue;
        const PathMover* m = o->getComponent<PathMover>();
        if (!m || m->path != path || !m->moving_) continue;
        // Ahead: less left to walk (on a tie, the earlier sibling).
        const float theirs = m->remaining();
        // Two movers level within 1e-4 m are ordered by sibling index, so just one of them gives
        // way; if each took the other to be ahead, both would stand still for good.
        const bool ahead = theirs < mine - 1e-4f || (std::abs(theirs - mine) <= 1e-4f && i < gameObject().siblingIndex());
        if (ahead && glm::length(o->transform().position() - at) < spacing) return true;
    }
    return false;
}

void PathMover::update() {
    if (!moving_) return;
    if (!path || next_ >= path->size()) {
        moving_ = false;
        return;
    }
    const float dt = float(engine().deltaTime());
    if (dt <= 0.0f) return;
    if (waitsForOneAhead()) return;
    Transform& t = gameObject().transform();
    float budget = speed * dt;
    vec3 pos = t.position();
    vec3 heading{0.0f};
    // One frame may pass several points. At 1.3 m/s and 0.5 s the budget is 0.65 m: with 0.4 m to
    // the next point, the remaining 0.25 m goes into the following leg.
    while (moving_) {
        vec3 target = path->worldPoint(next_);
        vec3 leg = target - pos;
        float dist = glm::length(leg);
        // A leg of no length has no direction, so the heading of the leg before is kept and
        // nothing is divided by zero.
        if (dist > 1e-6f) heading = leg / dist;
        if (dist > budget) {
            pos += heading * budget;
            break;
        }
        pos = target;
        budget -= dist;
        if (++next_ >= path->size()) {
            moving_ = false;
            arrived_ = true;
        }
    }
    t.setPosition(pos);
    faceTowards(heading, dt);
    // Comes last, so the object is already at the end point when it goes inactive.
    if (arrived_ && hideAtEnd) gameObject().setActive(false);
}

void PathMover::faceTowards(vec3 direction, float dt) {
    vec3 flat{direction.x, 0.0f, direction.z};
    // Straight up, straight down or no movement gives no way to face, and normalizing it would
    // give NaN.
    if (glm::dot(flat, flat) < 1e-8f) return;
    flat = glm::normalize(flat);
    Transform& t = gameObject().transform();
    const quat want = glm::quatLookAt(flat, vec3(0, 1, 0));
    if (turnRate <= 0.0f) {
        t.setRotation(want);
        return;
    }
    const quat have = t.rotation();
    // A quaternion and its negative are the same rotation, so the absolute value measures the
    // shorter turn. The fmin below keeps rounding above 1 out of acos.
    const float cosHalf = std::fabs(glm::dot(have, want));
    const float angle = glm::degrees(2.0f * std::acos(std::fmin(1.0f, cosHalf)));
    const float stepDeg = turnRate * dt;
    // At 270 degrees per second and 0.02 s the step is 5.4 degrees; with 90 to go, slerp gets
    // 0.06. An angle of 0 ends here, before the division.
    if (angle <= stepDeg) t.setRotation(want);
    else t.setRotation(glm::slerp(have, want, stepDeg / angle));
}

void PathMover::describe(Describer& d) {
    d.field("path", path);
    d.field("speed", speed);
    d.field("turnRate", turnRate);
    d.field("spacing", spacing);
    d.field("hideAtEnd", hideAtEnd);
    FieldRef m{FieldRef::Kind::Bool, &moving_};
    m.readOnly = true;
    d.field("moving", std::move(m));
    FieldRef a{FieldRef::Kind::Bool, &arrived_};
    a.readOnly = true;
    d.field("arrived", std::move(a));
    d.op("startMoving", [this] { startMoving(); });
}

}  // namespace eng
