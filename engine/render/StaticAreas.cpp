#include "engine/render/StaticAreas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderRegistry.h"

namespace eng {

namespace {
// Cell x goes into the upper 32 bits and cell z into the lower. The point x = 130, z = -10 falls
// in cell (2, -1); floor rather than truncation keeps z = -10 out of cell 0.
std::int64_t areaKey(vec3 p) {
    auto cx = std::int64_t(std::floor(p.x / StaticAreas::kSize));
    auto cz = std::int64_t(std::floor(p.z / StaticAreas::kSize));
    return (cx << 32) ^ (cz & 0xffffffff);
}
}  // namespace

void StaticAreas::sync(RenderRegistry& reg, const vec3& sunDir) {
    if (sunDir != sun_) {
        sun_ = sunDir;
        for (auto& [key, area] : areas_) area->dirty = true;
    }
    std::vector<MeshRenderer*> changes = reg.takeStaticChanges();
    if (!changes.empty()) ++version_;
    for (MeshRenderer* r : changes) {
        if (auto it = areasOf_.find(r); it != areasOf_.end()) {
            for (std::int64_t key : it->second)
                if (auto a = areas_.find(key); a != areas_.end()) {
                    std::erase_if(a->second->pieces, [r](const Area::Piece& p) { return p.renderer == r; });
                    a->second->dirty = true;
                }
            areasOf_.erase(it);
        }
        if (!reg.statics().contains(r)) continue;
        if (!r->mesh && r->makeMesh) r->mesh = r->makeMesh();
        if (!r->mesh) continue;
        // Each triangle goes to the area under its centre, so a long row of
        // props is culled piece by piece.
        const Mesh& m = *r->mesh;
        const mat4 world = r->gameObject().transform().localToWorld();
        std::vector<std::int64_t>& keys = areasOf_[r];
        std::unordered_map<std::int64_t, std::size_t> pieceOf;  // area -> its piece of r
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            vec3 p[3];
            for (std::size_t k = 0; k < 3; ++k) p[k] = vec3(world * vec4(m.vertices[m.indices[t + k]].position, 1.0f));
            vec3 mn = glm::min(p[0], glm::min(p[1], p[2])), mx = glm::max(p[0], glm::max(p[1], p[2]));
            bool huge = std::max(mx.x - mn.x, mx.z - mn.z) > 2.0f * kSize;
            std::int64_t key = huge ? kHuge : areaKey((p[0] + p[1] + p[2]) / 3.0f);
            auto [at, added] = pieceOf.try_emplace(key, 0);
            auto& area = areas_[key];
            if (!area) area = std::make_unique<Area>();
            if (added) {
                at->second = area->pieces.size();
                area->pieces.push_back({r, {}});
                area->dirty = true;
                keys.push_back(key);
            }
            area->pieces[at->second].triangles.add(std::uint32_t(t));
        }
        for (const auto& [key, piece] : pieceOf) areas_[key]->pieces[piece].triangles.shrink();
        // Made again when its first area is built: the whole city's meshes
        // at once would be the level's peak of memory.
        if (r->makeMesh) r->mesh.reset();
    }
    // The areas to build, in order over the ground (the huge one first), so
    // a renderer's areas come one after another; a mesh that can be made
    // again is made for the first of them and lets go of its CPU copy once
    // the last is built: it lives on in the batches.
    std::vector<std::pair<std::int64_t, Area*>> dirty;
    std::unordered_map<MeshRenderer*, int> waiting;  // areas still to build
    for (auto it = areas_.begin(); it != areas_.end();) {
        if (it->second->pieces.empty()) {
            it = areas_.erase(it);
            continue;
        }
        if (it->second->dirty) {
            dirty.emplace_back(it->first, it->second.get());
            for (const Area::Piece& p : it->second->pieces) ++waiting[p.renderer];
        }
        ++it;
    }
    std::sort(dirty.begin(), dirty.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, area] : dirty) {
        rebuild(*area, sunDir);
        for (const Area::Piece& p : area->pieces)
            if (--waiting[p.renderer] == 0 && p.renderer->makeMesh) p.renderer->mesh.reset();
    }
}

void StaticAreas::rebuild(Area& area, const vec3& sunDir) {
    area.dirty = false;
    area.batches.clear();
    area.meshes.clear();
    struct Build {
        std::vector<GpuVertex> v;
        std::vector<std::uint32_t> i[2];  // triangles turned from the sun, those facing it
        unsigned tex;
        bool shadows;
        MeshRenderer::Detail detail;
        MeshRenderer::Range range;
        vec3 bmin{std::numeric_limits<float>::max()}, bmax{std::numeric_limits<float>::lowest()};
    };
    // Smaller renderers first: what stands on a large slab is drawn before
    // it, so the slab's hidden pixels fail the depth test unshaded.
    // A mesh let go after an earlier build is made again (the same mesh).
    for (const Area::Piece& p : area.pieces)
        if (!p.renderer->mesh && p.renderer->makeMesh) p.renderer->mesh = p.renderer->makeMesh();
    auto footprint = [](const Area::Piece& p) {
        const Mesh& m = *p.renderer->mesh;
        vec3 mn, mx;
        worldBounds(p.renderer->gameObject().transform().localToWorld(), m.boundsMin, m.boundsMax, mn, mx);
        return (mx.x - mn.x) * (mx.z - mn.z);
    };
    std::vector<std::pair<float, const Area::Piece*>> order;
    order.reserve(area.pieces.size());
    for (const Area::Piece& p : area.pieces) order.emplace_back(footprint(p), &p);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Build> builds;
    const unsigned plain = texture_("");
    std::vector<std::int64_t> remap;  // the piece's vertex -> its index in the batch, -1: not yet
    SharedCorners corners;
    area.bmin = vec3(std::numeric_limits<float>::max());
    area.bmax = vec3(std::numeric_limits<float>::lowest());
    for (const auto& [size, piece] : order) {
        MeshRenderer* r = piece->renderer;
        const Mesh& m = *r->mesh;
        const Material& mat = r->material;
        unsigned tex = texture_(mat.texture);
        const mat4 world = r->gameObject().transform().localToWorld();
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(world)));
        auto b = std::find_if(builds.begin(), builds.end(), [&](const Build& x) {
            return x.tex == tex && x.shadows == r->castShadows && x.detail == r->detail && x.range == r->range;
        });
        if (b == builds.end() || b->v.size() + piece->triangles.size() * 3 > 4'000'000) {
            builds.push_back({{}, {}, tex, r->castShadows, r->detail, r->range});
            b = builds.end() - 1;
        }
        // Where every normal a triangle is shaded with turns from the sun,
        // its pixels take no sunlight and need no shadow lookup.
        auto bySun = [&](const vec3* n) -> std::vector<std::uint32_t>& {
            const bool sunward = glm::dot(n[0], sunDir) < 0.0f || glm::dot(n[1], sunDir) < 0.0f ||
                                 glm::dot(n[2], sunDir) < 0.0f;
            return b->i[sunward ? 1 : 0];
        };
        appendTriangles(m, piece->triangles, world, nm, mat.flatShaded, mat.color, mat.emissive, b->v, bySun, remap, corners,
                        b->bmin, b->bmax);
    }
    // Batches share a mesh (one vertex array, a software rasteriser's
    // few kilobytes each) while 16-bit indices reach, those with texture
    // coordinates apart from those without; they keep their order.
    struct Shared {
        std::vector<GpuVertex> v;
        std::vector<std::uint32_t> idx;
        std::vector<Batch*> batches;
    } shared[2];
    auto flush = [&](bool uv) {
        Shared& sh = shared[uv ? 1 : 0];
        if (sh.v.empty()) return;
        auto mesh = std::make_unique<GpuMesh>();
        // Drawn plain, a batch needs no texture coordinates; one area's
        // positions fit in short steps of a fine grid.
        mesh->upload(sh.v, sh.idx, uv, true);
        for (Batch* b : sh.batches) b->mesh = mesh.get();
        area.meshes.push_back(std::move(mesh));
        sh = {};
    };
    for (Build& b : builds) {
        const bool uv = b.tex != plain;
        Shared& sh = shared[uv ? 1 : 0];
        if (!sh.v.empty() && sh.v.size() + b.v.size() > 0x10000) flush(uv);
        auto batch = std::make_unique<Batch>();
        const auto base = std::uint32_t(sh.v.size());
        batch->first = int(sh.idx.size());
        batch->away = int(b.i[0].size());
        for (const auto& list : b.i)
            for (std::uint32_t i : list) sh.idx.push_back(base + i);
        batch->count = int(sh.idx.size()) - batch->first;
        sh.v.insert(sh.v.end(), b.v.begin(), b.v.end());
        sh.batches.push_back(batch.get());
        batch->bmin = b.bmin;
        batch->bmax = b.bmax;
        batch->texture = b.tex;
        batch->castShadows = b.shadows;
        batch->detail = b.detail;
        batch->range = b.range;
        area.bmin = glm::min(area.bmin, b.bmin);
        area.bmax = glm::max(area.bmax, b.bmax);
        area.batches.push_back(std::move(batch));
    }
    flush(false);
    flush(true);
}

}  // namespace eng
