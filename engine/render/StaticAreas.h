#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/GpuMesh.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

class RenderRegistry;

// The triangles of the static renderers, in world space, sorted into
// square areas of the ground and merged into one batch per area and
// material, so areas out of view or beyond the draw distance are skipped
// whole and a street view costs a few dozen draw calls. Needs the GL
// context its batches were made in.
class StaticAreas {
public:
    static constexpr float kSize = 64.0f;  // metres per side of an area
    // The area of triangles far larger than any area (the road, the ground,
    // a block's pavement), drawn after all others: whatever stands on them
    // hides part of them first.
    static constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::min();

    // One material's triangles in an area: a range of the indices of one of
    // the area's meshes (the batches of an area share their vertex arrays
    // as far as 16-bit indices reach).
    struct Batch {
        const GpuMesh* mesh = nullptr;
        int first = 0, count = 0;  // indices
        vec3 bmin{0.0f}, bmax{0.0f};
        unsigned texture = 0;
        bool castShadows = true;
        MeshRenderer::Detail detail = MeshRenderer::Detail::None;
        MeshRenderer::Range range = MeshRenderer::Range::Any;
        // Its first indices draw triangles turned from the sun (no shadow
        // falls on them), the rest those facing it.
        int away = 0;
    };
    struct Area {
        // The triangles (by first index) of one static renderer in this area.
        struct Piece {
            MeshRenderer* renderer;
            TriangleRuns triangles;
        };
        std::vector<Piece> pieces;
        std::vector<std::unique_ptr<GpuMesh>> meshes;
        std::vector<std::unique_ptr<Batch>> batches;
        vec3 bmin{0.0f}, bmax{0.0f};
        bool dirty = true;
    };
    using Areas = std::unordered_map<std::int64_t, std::unique_ptr<Area>>;

    // texture(name) gives the GL texture a material's texture name draws with.
    explicit StaticAreas(std::function<unsigned(const std::string&)> texture) : texture_(std::move(texture)) {}

    // Takes up the renderers that came or went and rebuilds the areas they
    // touch; a new sun rebuilds every area, as each is split by it.
    void sync(RenderRegistry& reg, const vec3& sunDir);
    const Areas& areas() const { return areas_; }
    // Counts the changes to the areas' contents.
    std::uint64_t version() const { return version_; }

private:
    void rebuild(Area& area, const vec3& sunDir);

    std::function<unsigned(const std::string&)> texture_;
    Areas areas_;
    std::unordered_map<MeshRenderer*, std::vector<std::int64_t>> areasOf_;  // the areas holding its triangles
    vec3 sun_{0.0f};  // the sun the areas were split for
    std::uint64_t version_ = 0;
};

}  // namespace eng
