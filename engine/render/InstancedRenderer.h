#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace eng {

// One place of an instanced mesh: where, in what paint, how much it glows.
struct Instance {
    mat4 model{1.0f};        // rotation and translation (no scale)
    Color tint = Color::white();  // multiplies the colours of the mesh's painted vertices (colour alpha 1)
    float glow = 0.0f;       // 0 lit as usual, 1 glowing at full colour (a lamp that is on)
};

// Many copies of one mesh drawn in one go, each with its own place, paint
// and glow: the traffic's cars and lamps, far-off people. The owner fills
// `instances` (in world space) whenever they move; the renderer culls them
// against the view and the distance, and draws the far ones with farMesh.
// Vertices whose colour alpha is 0 keep their colour (glass, tyres);
// those at 1 take the instance's tint (the paintwork).
class InstancedRenderer : public Component {
public:
    std::string_view className() const override { return "InstancedRenderer"; }

    MeshPtr mesh;
    MeshPtr farMesh;              // fewer triangles, beyond farFrom; null: mesh everywhere
    float farFrom = 80.0f;        // m from the camera
    float drawDistance = 600.0f;  // m; none further (the quality level's draw distance may be less)
    bool castShadows = true;
    float glow = 0.0f;            // for every instance, on top of its own
    bool halos = false;           // glowing instances (lamps that are on) get a halo
    std::vector<Instance> instances;
    ~InstancedRenderer() override;

protected:
    void activeChanged(bool on) override;

private:
    bool registered_ = false;
};

}  // namespace eng
