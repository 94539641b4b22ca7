/*
 * Turns reports of keys, axes and pointers into state that holds for one frame. Keys and axes take
 * effect as they are set, while pointer events wait in a queue until takePointerEvents applies
 * them to the touches. endFrame must follow the frame's readers, as it drops the key edges and
 * ended touches.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace eng {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::setKey(std::string_view name, bool down, InputSource source) {
    std::string key(name);
    anyInput_ = true;
    // The set tells whether the key really changed, so a repeated press makes no new edge. A press
    // and release within one frame leave both edges, with the key not held.
    const bool changed = down ? held_.insert(key).second : held_.erase(key) > 0;
    if (changed) (down ? downThisFrame_ : upThisFrame_).insert(key);
    // Hosts restate held keys every frame; only a press or a release is the player's doing.
    if (changed && source == InputSource::Device) deviceInput_ = true;
}

void Input::setAxis(std::string_view name, float value, InputSource source) {
    auto it = axes_.find(name);
    // An axis not seen before counts as 0, so a first report of 0 is no change.
    const bool changed = it == axes_.end() ? value != 0.0f : it->second != value;
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
    anyInput_ = true;
    if (changed && source == InputSource::Device) deviceInput_ = true;
}

void Input::queuePointer(const PointerEvent& e) {
    pendingPointers_.push_back(e);
    if (e.source == InputSource::Device) deviceInput_ = true;
}

std::vector<PointerEvent> Input::takePointerEvents() {
    std::vector<PointerEvent> events;
    events.swap(pendingPointers_);
    for (const PointerEvent& e : events) {
        anyInput_ = true;
        // Ended touches are passed over, so a finger lifted and put down again in one frame gets a
        // second entry.
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&e](const Touch& t) { return t.fingerId == e.pointerId && t.phase != Touch::Phase::Ended; });
        switch (e.action) {
        case PointerAction::Down:
            if (it == touches_.end()) touches_.push_back({e.pointerId, e.position, vec2(0.0f), Touch::Phase::Began});
            break;
        case PointerAction::Move:
            if (it != touches_.end()) {
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // Began lasts the whole frame even if the finger moves; the deltas still add up,
                // so x going 10, 13, 18 gives 8.
                if (it->phase != Touch::Phase::Began) it->phase = Touch::Phase::Moved;
            }
            break;
        case PointerAction::Up:
            if (it != touches_.end()) {
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = Touch::Phase::Ended;
            }
            break;
        }
    }
    return events;
}

void Input::endFrame() {
    downThisFrame_.clear();
    upThisFrame_.clear();
    // Ended touches must go before the loop below, which would turn them back into Stationary
    // ones.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : touches_) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = vec2(0.0f);
    }
    anyInput_ = false;
    deviceInput_ = false;
}

}  // namespace eng
