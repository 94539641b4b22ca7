#pragma once

// What the stop cut-scenes need to know of a bus's shape, read off the bus's
// own objects, so every coach of the garage serves whatever its body and
// door: the chassis box (the bus's solid BoxCollider) and the boarding door
// (the object the door's Animator sits on: its origin is the middle of the
// sill, on the body's right side; its closed leaves give the opening).
// All in the bus's space: +Y up, forward -Z, the door side +X.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

struct BusGeometry {
    eng::vec3 centre{0.0f, 1.6f, 0.0f};  // of the chassis box
    float length = 12.0f, width = 2.5f, height = 3.2f;
    eng::vec3 door{1.26f, 0.36f, -5.0f};  // middle of the door's sill
    float doorWidth = 1.0f, doorHeight = 2.1f;

    float front() const { return centre.z - length * 0.5f; }
    float rear() const { return centre.z + length * 0.5f; }
    float side() const { return centre.x + width * 0.5f; }  // the door side's x
    float roof() const { return centre.y + height * 0.5f; }
    // A point beside the door: `out` metres from the body, `along` towards
    // the rear, `up` above the sill.
    eng::vec3 byDoor(float out, float along, float up) const {
        return {side() + out, door.y + up, door.z + along};
    }
};

// door: the door object (nullptr: only the chassis is read).
BusGeometry busGeometry(const eng::GameObject& bus, const eng::GameObject* door);

}  // namespace game
