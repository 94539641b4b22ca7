// Registration of the drawable components with the renderer's registry.
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

namespace {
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
BlobShadow::~BlobShadow() { leave(this, registered_, engine()); }

Camera* Camera::main(Engine& engine) {
    auto* reg = engine.findSystem<RenderRegistry>();
    if (!reg) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : reg->cameras())
        if (!best || c->depth >= best->depth) best = c;
    return best;
}

}  // namespace eng
