#include "game/level/BusGeometry.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/content/ModelMotion.h"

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
    // The opening: the boarding door's leaves (its group, the door object's
    // first child, stands at the door object) as they stand shut, in the
    // door's frame, whatever their pose now (a cut-scene asks while open).
    const eng::GameObject* boarding = door->childCount() ? door->child(0) : nullptr;
    std::vector<models::DoorLeaf*> leaves;
    if (boarding) boarding->getComponentsInChildren(leaves, true);
    const eng::vec3 group = boarding ? boarding->transform().localPosition() : eng::vec3(0.0f);
    float z0 = std::numeric_limits<float>::max(), z1 = -z0, y1 = 0.0f;
    for (const models::DoorLeaf* l : leaves) {
        const eng::vec3 c = group + l->shut + l->panelCentre;
        z0 = std::min(z0, c.z - l->panelSize.z * 0.5f);
        z1 = std::max(z1, c.z + l->panelSize.z * 0.5f);
        y1 = std::max(y1, c.y + l->panelSize.y * 0.5f);
    }
    if (z1 > z0) g.doorWidth = z1 - z0;
    if (y1 > 0.5f) g.doorHeight = y1;
    return g;
}

}  // namespace game
