#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

namespace {
template <class T>
void addUnique(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void erase(std::vector<T*>& v, T* p) {
    // Fills the gap with the last element, so a removal moves one pointer but does not keep the
    // order.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}

void makeMeshOf(MeshRenderer* r) {
    if (!r->mesh && r->makeMesh) r->mesh = r->makeMesh();
}
}  // namespace

void RenderRegistry::trackStatics(bool on) {
    tracking_ = on;
    staticChanges_.clear();
    if (!on) return;
    // The batcher makes the static ones' meshes itself, a few at a time.
    for (MeshRenderer* r : movers_) makeMeshOf(r);
    staticChanges_.insert(statics_.begin(), statics_.end());
}

std::vector<MeshRenderer*> RenderRegistry::takeStaticChanges() {
    std::vector<MeshRenderer*> out(staticChanges_.begin(), staticChanges_.end());
    staticChanges_.clear();
    return out;
}

void RenderRegistry::add(MeshRenderer* r, bool isStatic) {
    if (tracking_ && !isStatic) makeMeshOf(r);
    if (isStatic) {
        if (statics_.insert(r).second) {
            ++staticVersion_;
            if (tracking_) staticChanges_.insert(r);
        }
    } else {
        addUnique(movers_, r);
    }
}

void RenderRegistry::remove(MeshRenderer* r) {
    if (statics_.erase(r)) {
        ++staticVersion_;
        // The set records only that r changed; the taker learns from statics() whether it came or
        // went.
        if (tracking_) staticChanges_.insert(r);
    }
    erase(movers_, r);
}

void RenderRegistry::add(Camera* c) { addUnique(cameras_, c); }
// Cameras keep their order: on equal depth the one enabled last wins.
void RenderRegistry::remove(Camera* c) { std::erase(cameras_, c); }
void RenderRegistry::add(BlobShadow* b) { addUnique(blobs_, b); }
void RenderRegistry::remove(BlobShadow* b) { erase(blobs_, b); }
// In the order they came: what is drawn first is drawn first every frame.
void RenderRegistry::add(InstancedRenderer* r) { addUnique(instanced_, r); }
void RenderRegistry::remove(InstancedRenderer* r) { std::erase(instanced_, r); }

}  // namespace eng
