#pragma once

// The stop cut-scenes' camera work and staging, chosen when each shot
// starts from the bus's geometry (where it stopped, its door) and the
// place's (its passengers, the static scenery around): the door side is
// always in view, and no camera stands inside anything.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/level/BusGeometry.h"

namespace game {

inline constexpr float kShotCameraRadius = 0.4f;  // m kept clear round a cut-scene camera

// A shot: where the camera may stand (world points, best first), what it
// should see and where it looks.
struct Shot {
    eng::vec3 aim{0.0f};
    std::vector<eng::vec3> subjects;
    std::vector<eng::vec3> places;
    float fieldOfView = 55.0f;  // vertical, degrees
    // Where the aim sits on the screen, up from the middle as a share of
    // the half height: above the driving controls while the HUD shows.
    float aimHigh = 0.0f;
};

// Poses the camera for the shot: at the first place that is clear of the
// scenery and sees the most subjects (inside the view at a 4:3 screen, with
// no static solid in between), looking at the aim. A place inside
// something is pulled towards the aim until it is clear. Returns how many
// subjects it sees.
int frameShot(eng::Camera& camera, eng::PhysicsWorld& world, const Shot& shot);

// The shots of a stop visit. bus: the served bus; group: the stop's
// passenger group (its active children are in the shot).
Shot doorShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group);
Shot boardingShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group);
Shot alightingShot(const eng::GameObject& bus, const BusGeometry& g, const eng::GameObject* group);
// At the pump: the nozzle in the bus's filler (world point), the pump it
// comes from.
Shot fuelShot(const eng::GameObject& bus, const BusGeometry& g, eng::vec3 filler, eng::vec3 pump);

// Where a bus takes its fuel, in the bus's space: on the door side, ahead
// of the rear axle.
eng::vec3 fillerPoint(const BusGeometry& g);

// Puts a drop-off stop's passengers inside the bus, queued behind its door,
// and lays each one's walk (its mover's own path) out through the door,
// down onto the pavement (at the height they stood at) and away towards
// the rear, so they step out one after another.
void stageAlighting(eng::GameObject& group, const eng::GameObject& bus, const BusGeometry& g);

}  // namespace game
