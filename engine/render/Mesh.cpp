/*
 * Computes mesh bounds, merges one mesh into another and generates the basic primitives. Each
 * generator fills vertices and matching indices, then calls computeBounds before handing the mesh
 * out as const. Box and plane are made of quad faces, while the cylinder adds its caps by hand and
 * the sphere indexes a grid of shared vertices.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Must run again after vertices change, as nothing updates the bounds on its own. An empty mesh
// gets a zero-sized box at the origin.
void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = vec3(0.0f);
        return;
    }
    // Starting from a real vertex, not zero, keeps the origin out of the box of a mesh that lies
    // away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// Normals use the inverse transpose so they stay perpendicular under uneven scaling, which
// requires an invertible m. With a scale of (2, 1, 1), a normal along (1, 1, 0) turns to (0.5, 1,
// 0) before it is normalised.
void Mesh::append(const Mesh& other, const mat4& m, Color tint) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Vertex v : other.vertices) {
        v.position = vec3(m * vec4(v.position, 1.0f));
        v.normal = glm::normalize(nm * v.normal);
        v.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a};
        vertices.push_back(v);
    }
    // The other mesh's indices count from its own first vertex: with 24 vertices already here, its
    // index 3 becomes 27.
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
    computeBounds();
}

namespace meshes {

namespace {
// Corners must run counter-clockwise seen from the side n points to; n is stored as given, not
// derived from them. The split is a, b, c and a, c, d.
void quad(Mesh& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

// Corners are not shared between faces, as each needs its face's normal: 24 vertices and 36
// indices.
MeshPtr box(vec3 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    vec3 h = s * 0.5f;
    quad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    quad(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
    quad(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    quad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
    quad(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    quad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    m->computeBounds();
    return m;
}

MeshPtr cylinder(float r, float height, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    // With 2 segments p0 and p1 would be opposite points, and their sum, used below for the side
    // normal, would vanish.
    seg = std::max(seg, 3);
    float hh = height * 0.5f;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2.0f * float(M_PI) * float(i) / float(seg);
        float a1 = 2.0f * float(M_PI) * float(i + 1) / float(seg);
        vec3 p0(std::cos(a0) * r, 0, -std::sin(a0) * r), p1(std::cos(a1) * r, 0, -std::sin(a1) * r);
        // One normal for the whole side, halfway between its edges, gives flat facets.
        vec3 n = glm::normalize(p0 + p1);
        quad(*m, p0 + vec3(0, -hh, 0), p1 + vec3(0, -hh, 0), p1 + vec3(0, hh, 0), p0 + vec3(0, hh, 0), n);
        auto base = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({{0, hh, 0}, {0, 1, 0}});
        m->vertices.push_back({p0 + vec3(0, hh, 0), {0, 1, 0}});
        m->vertices.push_back({p1 + vec3(0, hh, 0), {0, 1, 0}});
        // The bottom triangle takes p1 before p0, the reverse of the top, so that it faces down.
        m->vertices.push_back({{0, -hh, 0}, {0, -1, 0}});
        m->vertices.push_back({p1 + vec3(0, -hh, 0), {0, -1, 0}});
        m->vertices.push_back({p0 + vec3(0, -hh, 0), {0, -1, 0}});
        for (std::uint32_t k = 0; k < 6; ++k) m->indices.push_back(base + k);
    }
    m->computeBounds();
    return m;
}

// The last column repeats the first position with u = 1, so the texture does not run backwards
// across the seam. With 12 segments there are 6 rings, 7 * 13 = 91 vertices and 120 triangles.
MeshPtr sphere(float r, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    seg = std::max(seg, 4);
    int rings = seg / 2;
    for (int y = 0; y <= rings; ++y) {
        float v = float(y) / float(rings);
        float phi = v * float(M_PI);
        for (int x = 0; x <= seg; ++x) {
            float u = float(x) / float(seg);
            float th = u * 2.0f * float(M_PI);
            vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), -std::sin(phi) * std::sin(th));
            m->vertices.push_back({n * r, n, {u, v}});
        }
    }
    // The rings at the poles shrink to a point: one triangle per quad there
    // (the other has no area and would only cost its vertices).
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < seg; ++x) {
            // a lies on ring y and b straight below it on the next ring. With 12 segments, y = 1
            // and x = 2 give a = 15 and b = 28.
            std::uint32_t a = std::uint32_t(y * (seg + 1) + x), b = a + std::uint32_t(seg + 1);
            if (y > 0)
                for (std::uint32_t i : {a, b, a + 1}) m->indices.push_back(i);
            if (y + 1 < rings)
                for (std::uint32_t i : {a + 1, b, b + 1}) m->indices.push_back(i);
        }
    m->computeBounds();
    return m;
}

MeshPtr plane(float w, float d) {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    float hw = w * 0.5f, hd = d * 0.5f;
    quad(*m, {-hw, 0, hd}, {hw, 0, hd}, {hw, 0, -hd}, {-hw, 0, -hd}, {0, 1, 0});
    m->computeBounds();
    return m;
}

}  // namespace meshes
}  // namespace eng
