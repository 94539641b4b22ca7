#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/backend/GpuMesh.h"
#include "engine/render/Mesh.h"
#include "engine/render/StaticAreas.h"
#include "engine/render/Veil.h"

namespace eng {

class Camera;
class MeshRenderer;
class InstancedRenderer;
struct QualityProfile;

namespace gl {
class Program;
struct Target;
}  // namespace gl

// Draws the 3D world seen by the main camera: lit low-poly models, the sky,
// distance fog, the sun's shadows (a shadow map, or soft blobs at the lowest
// quality), glowing lamps. Static renderers are drawn from their areas'
// merged batches (StaticAreas), movers one by one.
// Needs a current GL 3.3 core context for its whole life.
class WorldRenderer {
public:
    WorldRenderer(Engine& engine, std::string texturesDir);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Whether the world's shaders are not known to fail on this driver. They
    // are named the first time this asks or a camera's view is drawn, and
    // each is built when first drawn with.
    bool ok();
    // Whether one of them was built and failed (asks nothing of the driver).
    bool broken() const { return programsBuilt_ && (!ok_ || programFailed_); }

    // Renders into the default framebuffer of a window of w x h pixels,
    // pixelRatio of them a point (a high-density screen's device pixels per
    // window unit; the quality level caps the world's).
    // Without a camera the screen is cleared to a dusk colour for the UI.
    void render(int w, int h, float pixelRatio = 1.0f);
    // A veil the UI lays over the whole screen, for the next render only:
    // drawn into the world's own pixels, the UI need not blend it.
    void setVeil(const Veil& v) { veil_ = v; }

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int cellsDrawn = 0;
        int cellsTotal = 0;
        int moversDrawn = 0;
        int moversCulled = 0;
        int instancesDrawn = 0;   // copies of instanced meshes
        int instancesCulled = 0;
    };
    const Stats& stats() const { return stats_; }
    // How often the static world was drawn into the sun's map, and a way to
    // have it drawn again at the next frame (tests).
    std::uint64_t staticShadowRenders() const { return staticShadowRenders_; }
    void forgetStaticShadows() { staticShadow_.valid = false; }

    static constexpr float kCellSize = StaticAreas::kSize;

private:
    struct Halo;

    // The mesh's buffers as drawn with a flat-shaded material or a smooth one.
    GpuMesh* gpuMesh(const MeshPtr& mesh, bool flat);
    unsigned texture(const std::string& name);
    // What a pass draws: the moving renderers, the static areas, or both.
    enum Draw { kMovers = 1, kStatics = 2, kEverything = 3 };
    void drawScene(const mat4& viewProj, const vec3& camPos, float drawDistance, bool shadowPass, int what,
                   const QualityProfile& q);
    // reach: half the side of the ground the map covers, metres; 0 for the
    // quality level's own, round the point the camera looks at.
    void renderShadowMap(const QualityProfile& q, const vec3& focus, float reach, const vec3& sunDir, mat4& lightVP);
    // veil: as the shaders take it (Veil::uniform).
    void drawSky(const mat4& invViewRot, const vec3& sunDir, const vec4& veil);
    void drawBlobs(const mat4& viewProj, const vec4& veil);
    void drawHalos(const mat4& view, const mat4& proj, const vec4& veil);
    // The per-view uniforms of this frame's lit programs.
    void setView(const mat4& viewProj, const vec3& camPos, float farPlane, const vec4& veil);
    // The insets of the camera shown (mirrors), each into its own rectangle
    // of the window, over the finished picture.
    void drawInsets(const Camera& shown, int w, int h, const Veil& veil, const vec3& sunDir, const QualityProfile& q);
    // The instanced renderers' copies in view, each mesh in one draw.
    void drawInstanced(const mat4& viewProj, const vec3& camPos, float drawDistance, bool shadowPass);

    Engine& engine_;
    std::string texturesDir_;
    bool ok_ = false;
    bool programsBuilt_ = false;
    bool programFailed_ = false;  // one built when first drawn with failed
    void buildPrograms();
    Stats stats_;
    Veil veil_;

    // The lit programs for plain and for textured materials ([1]).
    // Lit per pixel, per pixel without the sun's map (for what no shadow
    // can reach), and per vertex; each plain and textured.
    // litFlat_: the static world's (flat faces) per-pixel light, the same
    // picture for less work a pixel; with the sun's map and without.
    std::unique_ptr<gl::Program> lit_[2], litUnshadowed_[2], litFast_[2], litFlat_[2], litFlatUnshadowed_[2];
    std::unique_ptr<gl::Program> upscale_, upscaleCopy_, depth_, sky_, blob_, halo_;
    // The same for instanced meshes (plain materials only): lit per pixel,
    // without the sun's map, per vertex, and the sun's depth.
    std::unique_ptr<gl::Program> litInstanced_, litInstancedUnshadowed_, litFastInstanced_, depthInstanced_;
    const gl::Program* instancedShading_ = nullptr;  // this frame's
    // Per instanced renderer: the vertex arrays of its meshes with the copies' buffer.
    struct InstancedArrays {
        GpuMesh* near = nullptr;
        GpuMesh* far = nullptr;
        unsigned nearVao = 0, farVao = 0;
    };
    std::unordered_map<const InstancedRenderer*, InstancedArrays> instancedArrays_;
    unsigned instanceVbo_ = 0;
    struct InstanceData {
        float model[16];
        float paint[4];  // rgb, glow
    };
    std::vector<InstanceData> nearCopies_, farCopies_;
    unsigned instancedVao(GpuMesh* mesh);
    bool software_ = false;  // a software rasteriser: no multisampling, smaller shadow maps
    // This frame's programs: plain, textured, the same two for what no
    // shadow can reach; then those four for the static world.
    const gl::Program* shading_[8] = {};
    std::uint32_t layerMask_ = ~0u;  // the layers the pass being drawn shows
    mat4 lightVP_{1.0f};
    bool shadowsOn_ = false;
    std::unique_ptr<StaticAreas> statics_;
    std::vector<std::pair<float, const StaticAreas::Area*>> drawOrder_;
    std::unique_ptr<gl::Target> target_, resolve_;
    // The sun's map of the frame, and under it the static world's, kept while
    // the view stays near the ground it covers: only movers are drawn anew.
    unsigned shadowFbo_ = 0, shadowTex_ = 0, staticShadowFbo_ = 0, staticShadowTex_ = 0;
    int shadowSize_ = 0;
    struct StaticShadow {
        bool valid = false;
        vec3 centre{0.0f}, sunDir{0.0f};
        float radius = 0.0f;
        std::uint64_t statics = 0;
        mat4 lightVP{1.0f};
    } staticShadow_;
    unsigned quadVao_ = 0, quadVbo_ = 0, emptyVao_ = 0, nearestSampler_ = 0;
    unsigned whiteTex_ = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_[2];  // smooth, flat
    std::unordered_map<std::string, unsigned> textures_;
    std::vector<Halo> halos_;
    std::uint64_t frame_ = 0;
    std::uint64_t staticShadowRenders_ = 0;

    // Environment of the frame being drawn.
    vec3 skyTop_, skyHorizon_, ground_, sunColor_;
    float ambient_ = 0.5f, fogStart_ = 0.35f;
};

}  // namespace eng
