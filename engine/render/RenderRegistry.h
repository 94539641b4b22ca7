#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class MeshRenderer;
class Camera;
class BlobShadow;
class InstancedRenderer;

// What the renderer draws, kept up to date by the drawable components as
// they become active or inactive, so a frame never walks the whole city.
// Pure bookkeeping: it works headless and costs nothing there.
class RenderRegistry : public EngineSystem {
public:
    explicit RenderRegistry(Engine&) {}

    const std::vector<MeshRenderer*>& movers() const { return movers_; }
    const std::unordered_set<MeshRenderer*>& statics() const { return statics_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<BlobShadow*>& blobs() const { return blobs_; }
    const std::vector<InstancedRenderer*>& instanced() const { return instanced_; }

    // Static renderers that came or went since the last take (the batcher
    // rebuilds their areas). Pointers may name destroyed renderers: check
    // statics() before touching one.
    std::vector<MeshRenderer*> takeStaticChanges();
    bool trackingStatics() const { return tracking_; }
    // The renderer turns it on as it starts drawing: from then on every
    // registered moving renderer has its mesh made if it has only a maker
    // (a static one's is made by the batcher as it takes it up: the whole
    // city's meshes at once would be the level's peak of memory).
    void trackStatics(bool on);

    // --- component side ---
    void add(MeshRenderer* r, bool isStatic);
    void remove(MeshRenderer* r);
    void add(Camera* c);
    void remove(Camera* c);
    void add(BlobShadow* b);
    void remove(BlobShadow* b);
    void add(InstancedRenderer* r);
    void remove(InstancedRenderer* r);

    // Bumped whenever the set of static renderers changes.
    std::uint64_t staticVersion() const { return staticVersion_; }

private:
    std::vector<MeshRenderer*> movers_;
    std::unordered_set<MeshRenderer*> statics_;
    std::unordered_set<MeshRenderer*> staticChanges_;
    std::vector<Camera*> cameras_;
    std::vector<BlobShadow*> blobs_;
    std::vector<InstancedRenderer*> instanced_;
    bool tracking_ = false;
    std::uint64_t staticVersion_ = 0;
};

}  // namespace eng
