/*
 * Notes transformed, tinted copies of source meshes as pieces and merges them into one mesh when
 * asked. Boxes, plates and cylinders are scaled from shared unit meshes and recorded by
 * addPiece(), while prism() writes its own vertices straight into written_. make() walks the
 * pieces in the order they came and reads written_ from front to back, so both must keep the same
 * order. The running totals vertices_ and indices_ let make() reserve its arrays once.
 */
#include "game/content/CityMesh.h"

#include <array>
#include <bit>

#include <glm/gtc/matrix_transform.hpp>

namespace game {

using eng::mat4;
using eng::vec3;

namespace {
// Built on first use and then shared: pieces hold a pointer to it, not a copy.
const eng::MeshPtr& unitBox() {
    static const eng::MeshPtr m = eng::meshes::box({1, 1, 1});
    return m;
}
const eng::MeshPtr& unitPlane() {
    static const eng::MeshPtr m = eng::meshes::plane(1, 1);
    return m;
}
const eng::MeshPtr& unitCylinder() {
    static const eng::MeshPtr m = eng::meshes::cylinder(1.0f, 1.0f, 8);
    return m;
}
}  // namespace

void MeshBatch::add(eng::MeshPtr src, const mat4& m, eng::Color tint) { addPiece(std::move(src), m, tint, 0); }

// A nonzero faces needs a src laid out as quads. kPosX | kTop is 4 + 16 = 20, two bits set, so 8
// vertices and 12 indices are counted.
void MeshBatch::addPiece(eng::MeshPtr src, const mat4& m, eng::Color tint, unsigned faces) {
    if (!src || src->vertices.empty()) return;
    std::size_t v = src->vertices.size(), i = src->indices.size();
    if (faces != 0) {
        const auto quads = std::size_t(std::popcount(faces));
        v = quads * 4;
        i = quads * 6;
    }
    // The counts are taken before src is moved from. The cast drops the bottom row, 0 0 0 1 for
    // moves, turns and scales, which make() puts back.
    pieces_.push_back({std::move(src), glm::mat4x3(m), tint, std::uint32_t(v), std::uint32_t(i), faces});
    vertices_ += v;
    indices_ += i;
}

void MeshBatch::box(vec3 centre, vec3 size, eng::Color tint, float yawDeg, unsigned faces) {
    mat4 m = glm::translate(mat4(1.0f), centre);
    if (yawDeg != 0.0f) m = glm::rotate(m, glm::radians(yawDeg), vec3(0, 1, 0));
    // Scaling comes last in code and so acts first on a vertex: size runs along the box's own
    // sides, before the turn and the move.
    m = glm::scale(m, size);
    // The unit box holds its faces as quads in the order of Face's bits:
    // four corners and two triangles each.
    faces &= kAllFaces;
    // Must stop here, because to addPiece() a 0 means the whole mesh.
    if (faces == 0) return;
    addPiece(unitBox(), m, tint, faces == kAllFaces ? 0 : faces);
}

void MeshBatch::plate(vec3 centre, vec3 size, eng::Color tint) {
    const mat4 m = glm::translate(mat4(1.0f), centre + vec3(0, size.y * 0.5f, 0));
    // The height only lifts the plane; its y scale stays 1, so the matrix can be inverted for the
    // normals even at height 0.
    add(unitPlane(), glm::scale(m, vec3(size.x, 1.0f, size.z)), tint);
}

void MeshBatch::cylinder(vec3 base, float radius, float height, eng::Color tint) {
    mat4 m = glm::translate(mat4(1.0f), base + vec3(0, height * 0.5f, 0));
    add(unitCylinder(), glm::scale(m, vec3(radius, height, radius)), tint);
}

void MeshBatch::prism(const std::vector<eng::vec2>& outline, float y0, float y1, eng::Color top, eng::Color side) {
    eng::Mesh& dst = written_;
    const std::size_t n = outline.size();
    if (n < 3) return;
    const std::size_t v0 = dst.vertices.size(), i0 = dst.indices.size();
    // Top: a fan (the outline is convex). Counter-clockwise seen from above
    // in XZ means the winding must flip for a +Y face (Z points south).
    // Indices count from the piece's own first vertex (finish() places it).
    for (eng::vec2 p : outline) dst.vertices.push_back({{p.x, y1, p.y}, {0, 1, 0}, {0, 0}, top});
    for (std::uint32_t i = 1; i + 1 < n; ++i) {
        dst.indices.push_back(0);
        dst.indices.push_back(i + 1);
        dst.indices.push_back(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const eng::vec2 a = outline[i], b = outline[(i + 1) % n];
        // Points outward: the edge (0,0) to (1,0), with the polygon on its +Z side, gives
        // (0,0,-1). Neighbouring points must differ, or there is no length to normalize.
        const vec3 normal = glm::normalize(vec3(b.y - a.y, 0, -(b.x - a.x)));
        // Each wall has four vertices of its own to keep its edges hard. A square has 4 on top, so
        // its first wall starts at 4 and the piece totals 20 vertices and 30 indices.
        const auto s = static_cast<std::uint32_t>(dst.vertices.size() - v0);
        dst.vertices.push_back({{a.x, y0, a.y}, normal, {0, 0}, side});
        dst.vertices.push_back({{b.x, y0, b.y}, normal, {1, 0}, side});
        dst.vertices.push_back({{b.x, y1, b.y}, normal, {1, 1}, side});
        dst.vertices.push_back({{a.x, y1, a.y}, normal, {0, 1}, side});
        for (std::uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) dst.indices.push_back(s + k);
    }
    const std::size_t v = dst.vertices.size() - v0, i = dst.indices.size() - i0;
    // The null src sends make() to written_; the matrix and tint here are not applied.
    pieces_.push_back({nullptr, glm::mat4x3(1.0f), eng::Color::white(), std::uint32_t(v), std::uint32_t(i), 0});
    vertices_ += v;
    indices_ += i;
}

eng::MeshPtr MeshBatch::finish(const std::string& name) {
    eng::MeshPtr out = make(name);
    pieces_.clear();
    // Emptied together with the pieces, since make() reads it from the start each time.
    written_ = eng::Mesh{};
    vertices_ = indices_ = 0;
    return out;
}

void MeshBatch::shrink() {
    pieces_.shrink_to_fit();
    written_.vertices.shrink_to_fit();
    written_.indices.shrink_to_fit();
}

eng::MeshPtr MeshBatch::make(const std::string& name) const {
    auto out = std::make_shared<eng::Mesh>();
    out->name = name;
    std::vector<eng::Vertex>& vs = out->vertices;
    std::vector<std::uint32_t>& is = out->indices;
    vs.reserve(vertices_);
    is.reserve(indices_);
    std::size_t writtenVertex = 0, writtenIndex = 0;
    for (const Piece& p : pieces_) {
        const auto base = static_cast<std::uint32_t>(vs.size());
        if (!p.src) {
            vs.insert(vs.end(), written_.vertices.begin() + std::ptrdiff_t(writtenVertex),
                      written_.vertices.begin() + std::ptrdiff_t(writtenVertex + p.vertexCount));
            for (std::size_t k = 0; k < p.indexCount; ++k) is.push_back(base + written_.indices[writtenIndex + k]);
            writtenVertex += p.vertexCount;
            writtenIndex += p.indexCount;
            continue;
        }
        const mat4 m(p.m);
        const eng::Color tint = p.tint;
        // The inverse transpose keeps normals square to their faces under uneven scaling, which
        // needs every scale to be nonzero.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        auto copy = [&](std::size_t firstVertex, std::size_t vertexCount, std::size_t firstIndex,
                        std::size_t indexCount) {
            // May wrap below zero, harmlessly: with vs empty and firstVertex 8, adding source
            // index 8 wraps back to 0.
            const auto at = static_cast<std::uint32_t>(vs.size() - firstVertex);
            for (std::size_t k = 0; k < vertexCount; ++k) {
                eng::Vertex v = p.src->vertices[firstVertex + k];
                v.position = vec3(m * eng::vec4(v.position, 1.0f));
                v.normal = glm::normalize(nm * v.normal);
                v.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
                vs.push_back(v);
            }
            for (std::size_t k = 0; k < indexCount; ++k) is.push_back(at + p.src->indices[firstIndex + k]);
        };
        if (p.faces == 0) {
            copy(0, p.src->vertices.size(), 0, p.src->indices.size());
            continue;
        }
        // Bit f picks quad f: kTop, 16, is bit 4 and copies vertices 16 to 19 and indices 24 to
        // 29.
        for (std::size_t f = 0; f < 6; ++f)
            if (p.faces & (1u << f)) copy(f * 4, 4, f * 6, 6);
    }
    out->computeBounds();
    return out;
}

}  // namespace game
