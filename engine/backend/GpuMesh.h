#pragma once

// Meshes as the world renderer draws them: vertices in its layout, and the
// buffers that hold them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

// A vertex in the world renderer's buffer layout, 28 bytes: the position
// in floats; the normal in 10 bits a component, the texture coordinates in
// half floats, the colour and the glow in bytes (what the lighting needs, at
// a little more than half the size of floats).
struct GpuVertex {
    float p[3];
    std::uint32_t n;       // x, y, z in 10-bit signed normalized, from the low bits
    std::uint16_t uv[2];   // half floats
    std::uint8_t c[4];
    std::uint8_t glow[4];  // the glow, then padding
};
static_assert(sizeof(GpuVertex) == 28);

static_assert(offsetof(GpuVertex, uv) + sizeof(GpuVertex::uv) == offsetof(GpuVertex, c));

GpuVertex gpuVertex(const Vertex& v, vec3 p, vec3 n, Color tint, float glow);
// Points attributes 0 to 4 of the bound vertex array at the bound buffer of
// GpuVertex; without uv, at one of GpuVertex less its texture coordinates
// (24 bytes: what nothing textured is drawn from), attribute 2 then unset.
// With short positions, at the static batches' layout: the position in
// three 16-bit steps of a grid (GpuMesh::unpack), the glow beside it, then
// the normal, the colour and the texture coordinates (16 bytes, 20 with uv).
void gpuVertexLayout(bool uv = true, bool shortPositions = false);

// The world positions of a triangle (by its first index) and the normals
// it is drawn with. Flat-shaded triangles whose vertex normals are not
// their face's (a rounded mesh given the faceted look) take the face
// normal at each corner, on vertices of their own (returns true), so no
// pixel has to work its normal out.
bool drawnTriangle(const Mesh& m, std::uint32_t t, const mat4& world, const glm::mat3& nm, bool flat, vec3 p[3],
                   vec3 n[3]);

// Triangles of a mesh by their first index, held as runs of consecutive
// ones: a mesh's triangles mostly fall into an area of the ground in long
// runs, and a city's areas hold a million of them.
class TriangleRuns {
public:
    void add(std::uint32_t first) {
        if (!runs_.empty() && runs_.back() == first) {
            runs_.back() += 3;
        } else {
            runs_.push_back(first);
            runs_.push_back(first + 3);
        }
        ++count_;
    }
    // Triangles first, first + 3, ... up to the index end.
    void addAll(std::uint32_t indices) {
        for (std::uint32_t t = 0; t + 2 < indices; t += 3) add(t);
    }
    std::size_t size() const { return count_; }
    void shrink() { runs_.shrink_to_fit(); }
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t r = 0; r + 1 < runs_.size(); r += 2)
            for (std::uint32_t t = runs_[r]; t < runs_[r + 1]; t += 3) f(t);
    }

private:
    std::vector<std::uint32_t> runs_;  // first index and the end of each run
    std::size_t count_ = 0;
};

// Where triangles drawn with their face's normal meet, the corners they
// share come out the same (the same vertex, the same packed normal), and
// are written once: a faceted crown's quads take four vertices, not six.
using SharedCorners = std::unordered_map<std::uint64_t, std::uint32_t>;

// Appends triangles of a mesh, their positions taken through world and
// their normals through nm; indexFor(n) names the index list a triangle
// drawn with normals n goes to. remap and corners are scratch space.
template <class IndexFor>
void appendTriangles(const Mesh& m, const TriangleRuns& triangles, const mat4& world, const glm::mat3& nm,
                     bool flat, Color tint, float glow, std::vector<GpuVertex>& out, IndexFor&& indexFor,
                     std::vector<std::int64_t>& remap, SharedCorners& corners, vec3& bmin, vec3& bmax) {
    remap.assign(m.vertices.size(), -1);
    corners.clear();
    triangles.forEach([&](std::uint32_t t) {
        vec3 p[3], n[3];
        const bool own = drawnTriangle(m, t, world, nm, flat, p, n);
        std::vector<std::uint32_t>& idx = indexFor(n);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t src = m.indices[t + std::uint32_t(k)];
            if (!own && remap[src] >= 0) {
                idx.push_back(std::uint32_t(remap[src]));
                continue;
            }
            const GpuVertex g = gpuVertex(m.vertices[src], p[k], n[k], tint, glow);
            if (own) {
                const auto [at, added] =
                    corners.try_emplace((std::uint64_t(src) << 32) | g.n, std::uint32_t(out.size()));
                if (!added) {
                    idx.push_back(at->second);
                    continue;
                }
            } else {
                remap[src] = std::int64_t(out.size());
            }
            out.push_back(g);
            bmin = glm::min(bmin, p[k]);
            bmax = glm::max(bmax, p[k]);
            idx.push_back(std::uint32_t(out.size() - 1));
        }
    });
}

// A vertex array with its buffers. Needs the GL context it was made in.
// Its indices are 16-bit where its vertices allow.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int count = 0;  // indices
    bool shortIndices = false;
    bool uv = true;  // the vertices keep their texture coordinates
    unsigned indexType() const;  // for glDrawElements
    std::size_t indexBytes() const { return shortIndices ? 2 : 4; }
    vec3 bmin{0.0f}, bmax{0.0f};
    vec3 meanColor{1.0f};
    std::weak_ptr<const Mesh> source;
    // Short positions: steps of a grid, placed in the world by unpack (its
    // model matrix; identity for float positions).
    bool shortPositions = false;
    mat4 unpack{1.0f};

    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();
    // withUv false: a mesh drawn untextured leaves its texture coordinates out.
    // shortPositions: positions as 16-bit steps of a world-aligned grid of
    // kGridStep where the mesh's extent allows (a static batch of one area
    // of the ground), floats otherwise.
    void upload(const std::vector<GpuVertex>& v, const std::vector<std::uint32_t>& idx, bool withUv = true,
                bool shortPositions = false);
    // Fine enough that no edge moves by a pixel a few metres off; the same
    // grid for every batch, so where two meet their corners are the same.
    static constexpr float kGridStep = 1.0f / 512.0f;  // metres
};

}  // namespace eng
