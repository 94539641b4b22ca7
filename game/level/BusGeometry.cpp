/*
 * Measures a bus for its cut-scenes, taking the body from the first solid box collider and the
 * door opening from the meshes under the door object, and leaving the BusGeometry default wherever
 * a source is absent.
 */
#include "game/level/BusGeometry.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

BusGeometry busGeometry(const eng::GameObject& bus, const eng::GameObject* door) {
    BusGeometry g;
    for (const auto& c : bus.components()) {
        const auto* box = dynamic_cast<const eng::BoxCollider*>(c.get());
        if (!box || box->isTrigger) continue;
        g.centre = box->center;
        g.length = box->size.z;
        g.width = box->size.x;
        g.height = box->size.y;
        break;
    }
    if (!door) return g;
    g.door = door->transform().localPosition();
    // The opening: the leaves' extent along the side and up from the sill,
    // in the door's frame (as built: shut).
    std::vector<eng::MeshRenderer*> leaves;
    door->getComponentsInChildren(leaves, true);
    // The extents start inside out, so the first mesh replaces both. With no mesh z1 stays below
    // z0 and the default width holds. Two leaves spanning -0.5 to 0 and 0 to 0.5 give a width of
    // 1.0.
    float z0 = std::numeric_limits<float>::max(), z1 = -z0, y1 = 0.0f;
    for (const eng::MeshRenderer* r : leaves) {
        if (!r->mesh) continue;
        const eng::vec3 at = r->gameObject().transform().localPosition();
        z0 = std::min(z0, at.z + r->mesh->boundsMin.z);
        z1 = std::max(z1, at.z + r->mesh->boundsMax.z);
        y1 = std::max(y1, at.y + r->mesh->boundsMax.y);
    }
    if (z1 > z0) g.doorWidth = z1 - z0;
    if (y1 > 0.5f) g.doorHeight = y1;
    return g;
}

}  // namespace game
