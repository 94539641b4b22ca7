// Registration of the drawable components with the renderer's registry.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/InstancedRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

namespace {
// The component's own flag pairs each add with one remove, so a repeated on or off changes
// nothing. isStatic is passed only when registering; a later change goes unseen here until the
// renderer leaves and is added again.
template <class T>
void follow(T* self, bool on, bool& registered, Engine& engine, bool isStatic = false) {
    auto& reg = engine.system<RenderRegistry>();
    if (on && !registered) {
        if constexpr (std::is_same_v<T, MeshRenderer>) reg.add(self, isStatic);
        else reg.add(self);
        registered = true;
    } else if (!on && registered) {
        reg.remove(self);
        registered = false;
    }
}
// For destructors: a component that dies while registered must not leave its pointer in the
// registry, which may itself be absent by then.
template <class T>
void leave(T* self, bool registered, Engine& engine) {
    if (!registered) return;
    if (auto* reg = engine.findSystem<RenderRegistry>()) reg->remove(self);
}
}  // namespace

void MeshRenderer::activeChanged(bool on) { follow(this, on, registered_, engine(), isStatic); }
MeshRenderer::~MeshRenderer() { leave(this, registered_, engine()); }

void Camera::activeChanged(bool on) { follow(this, on, registered_, engine()); }
Camera::~Camera() { leave(this, registered_, engine()); }

void BlobShadow::activeChanged(bool on) { follow(this, on, registered_, engine()); }
void InstancedRenderer::activeChanged(bool on) { follow(this, on, registered_, engine()); }
InstancedRenderer::~InstancedRenderer() { leave(this, registered_, engine()); }
BlobShadow::~BlobShadow() { leave(this, registered_, engine()); }

float Camera::verticalFov(float aspect) const {
    constexpr float kWidest = 16.0f / 9.0f;
    const float fov = glm::radians(fieldOfView);
    // The negated test also sends a NaN aspect down this path.
    if (!(aspect > 0.0f) || aspect >= kWidest) return fov;
    // Keeps the width seen at 16:9: 60 degrees at 4:3 becomes 2 * atan(0.577 * 1.333), about 75.
    // The cap keeps very narrow windows well short of 180.
    return std::min(2.0f * std::atan(std::tan(fov * 0.5f) * kWidest / aspect), glm::radians(150.0f));
}

Camera* Camera::main(Engine& engine) {
    auto* reg = engine.findSystem<RenderRegistry>();
    if (!reg) return nullptr;
    Camera* best = nullptr;
    // On equal depth >= lets the later entry win; with only insets registered the result is null.
    for (Camera* c : reg->cameras())
        if (!c->drawnWith && (!best || c->depth >= best->depth)) best = c;
    return best;
}

}  // namespace eng
