/*
 * Collects coloured parts in one mesh, each placed by the current transform as it is added, until
 * build hands the mesh over. Flat parts pass through face, which transforms the points, derives
 * the normal and cuts the polygon into a fan. Cylinder sides and spheres write their vertices
 * directly, because they need smooth normals. A placement set with at therefore has to come before
 * the parts it should move.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

namespace {
constexpr float kTau = 6.28318530718f;

// Expects a unit vector. The helper axis changes to X when n is nearly along Y, where the cross
// product with Y would shrink towards zero. For n = +Y the result is +Z.
vec3 perpendicular(vec3 n) {
    vec3 a = std::abs(n.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    return glm::normalize(glm::cross(a, n));
}
}  // namespace

// The normal comes from the already transformed points, so it needs no normal matrix. Rings of
// fewer than three points add nothing.
void MeshBuilder::face(const std::vector<vec3>& ring, Color col) {
    if (ring.size() < 3) return;
    vec3 a = P(ring[0]), b = P(ring[1]), c = P(ring[2]);
    vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Find a non-degenerate corner for the normal.
    for (std::size_t i = 3; len < 1e-9f && i < ring.size(); ++i) {
        // Only c moves on; a and b stay the first two points, so these must differ for a normal to
        // be found.
        c = P(ring[i]);
        n = glm::cross(b - a, c - a);
        len = glm::length(n);
    }
    // A ring without area is dropped rather than divided by a length near zero. A taperedBox whose
    // top half-sizes are zero loses its top cap this way.
    if (len < 1e-9f) return;
    n /= len;
    auto base = std::uint32_t(mesh_.vertices.size());
    for (const vec3& p : ring) mesh_.vertices.push_back({P(p), n, {0, 0}, col});
    // A fan from the first point, which is why the ring must be convex. Four points give the
    // triangles 0, 1, 2 and 0, 2, 3.
    for (std::uint32_t i = 1; i + 1 < ring.size(); ++i) {
        mesh_.indices.push_back(base);
        mesh_.indices.push_back(base + i);
        mesh_.indices.push_back(base + i + 1);
    }
}

void MeshBuilder::tri(vec3 a, vec3 b, vec3 c, Color col) { face({a, b, c}, col); }

MeshBuilder& MeshBuilder::quad(vec3 a, vec3 b, vec3 c, vec3 d, Color col) {
    face({a, b, c, d}, col);
    return *this;
}

MeshBuilder& MeshBuilder::box(vec3 center, vec3 size, Color c) { return box(center, size, c, quat(1, 0, 0, 0)); }

// The rotation turns the corners about center; the builder's placement is applied afterwards, in
// face.
MeshBuilder& MeshBuilder::box(vec3 center, vec3 s, Color c, const quat& rot) {
    vec3 h = s * 0.5f;
    auto p = [&](float x, float y, float z) { return center + rot * vec3(x * h.x, y * h.y, z * h.z); };
    face({p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1)}, c);      // +Z
    face({p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1)}, c);  // -Z
    face({p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1)}, c);      // +X
    face({p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1)}, c);  // -X
    face({p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1)}, c);      // +Y
    face({p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1)}, c);  // -Y
    return *this;
}

// base is the centre of the bottom rectangle, not of the box. In the vec2 arguments y means depth
// along Z.
MeshBuilder& MeshBuilder::taperedBox(vec3 base, vec2 bh, vec2 th, float height, Color c, vec2 off) {
    vec3 b0 = base + vec3(-bh.x, 0, bh.y), b1 = base + vec3(bh.x, 0, bh.y), b2 = base + vec3(bh.x, 0, -bh.y),
         b3 = base + vec3(-bh.x, 0, -bh.y);
    vec3 t = base + vec3(off.x, height, off.y);
    vec3 t0 = t + vec3(-th.x, 0, th.y), t1 = t + vec3(th.x, 0, th.y), t2 = t + vec3(th.x, 0, -th.y),
         t3 = t + vec3(-th.x, 0, -th.y);
    face({b0, b1, t1, t0}, c);
    face({b1, b2, t2, t1}, c);
    face({b2, b3, t3, t2}, c);
    face({b3, b0, t0, t3}, c);
    face({t0, t1, t2, t3}, c);
    // Listed backwards so that the bottom faces down.
    face({b3, b2, b1, b0}, c);
    return *this;
}

// Each segment has its own four side vertices, but the normals at a shared edge agree, so the side
// shades as round. The caps go through face and get vertices of their own, which keeps the rim
// sharp.
MeshBuilder& MeshBuilder::cylinder(vec3 base, float r, float height, int seg, Color c, bool caps) {
    seg = std::max(seg, 3);
    std::vector<vec3> top, bottom;
    for (int i = 0; i < seg; ++i) {
        float a0 = kTau * float(i) / float(seg), a1 = kTau * float(i + 1) / float(seg);
        vec3 p0(std::cos(a0) * r, 0, -std::sin(a0) * r), p1(std::cos(a1) * r, 0, -std::sin(a1) * r);
        // Side faces share smooth normals.
        auto baseIdx = std::uint32_t(mesh_.vertices.size());
        vec3 n0 = glm::normalize(vec3(glm::mat3(xf_) * glm::normalize(p0)));
        vec3 n1 = glm::normalize(vec3(glm::mat3(xf_) * glm::normalize(p1)));
        mesh_.vertices.push_back({P(base + p0), n0, {0, 0}, c});
        mesh_.vertices.push_back({P(base + p1), n1, {1, 0}, c});
        mesh_.vertices.push_back({P(base + p1 + vec3(0, height, 0)), n1, {1, 1}, c});
        mesh_.vertices.push_back({P(base + p0 + vec3(0, height, 0)), n0, {0, 1}, c});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(baseIdx + k);
        top.push_back(base + p0 + vec3(0, height, 0));
        // Inserting at the front reverses the order, so the bottom cap winds the other way from
        // the top and faces down.
        bottom.insert(bottom.begin(), base + p0);
    }
    if (caps) {
        face(top, c);
        face(bottom, c);
    }
    return *this;
}

MeshBuilder& MeshBuilder::cylinderAlong(vec3 center, vec3 axis, float r, float length, int seg, Color c) {
    axis = glm::normalize(axis);
    quat q(vec3(0, 1, 0), axis);  // the turn from +Y to the axis
    mat4 saved = xf_;
    // Read from the right: the cylinder is turned onto the axis, moved to center, then placed by
    // the caller's transform. The saved transform must be put back afterwards, or later parts
    // would inherit this turn.
    xf_ = saved * glm::translate(mat4(1.0f), center) * glm::mat4_cast(q);
    // Starting half a length below the origin centres it: a length of 4 runs from -2 to 2.
    cylinder(vec3(0, -length * 0.5f, 0), r, length, seg, c, true);
    xf_ = saved;
    return *this;
}

// The sides go through tri, so each is a flat facet, unlike the smooth side of cylinder.
MeshBuilder& MeshBuilder::cone(vec3 base, float r, float height, int seg, Color c) {
    seg = std::max(seg, 3);
    vec3 apex = base + vec3(0, height, 0);
    std::vector<vec3> bottom;
    for (int i = 0; i < seg; ++i) {
        float a0 = kTau * float(i) / float(seg), a1 = kTau * float(i + 1) / float(seg);
        vec3 p0 = base + vec3(std::cos(a0) * r, 0, -std::sin(a0) * r);
        vec3 p1 = base + vec3(std::cos(a1) * r, 0, -std::sin(a1) * r);
        tri(p0, p1, apex, c);
        bottom.insert(bottom.begin(), p0);
    }
    face(bottom, c);
    return *this;
}

MeshBuilder& MeshBuilder::sphere(vec3 center, vec3 radii, int seg, Color c) {
    seg = std::max(seg, 4);
    int rings = std::max(seg / 2, 2);
    auto baseIdx = std::uint32_t(mesh_.vertices.size());
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(xf_)));
    for (int y = 0; y <= rings; ++y) {
        float phi = float(M_PI) * float(y) / float(rings);
        for (int x = 0; x <= seg; ++x) {
            float th = kTau * float(x) / float(seg);
            vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), -std::sin(phi) * std::sin(th));
            vec3 p = center + n * radii;
            // Dividing by the radii gives the normal of a stretched sphere, so no radius may be
            // zero. With radii (2, 1, 1), the direction (1, 1, 0) yields a normal along (0.5, 1,
            // 0). nm then carries it through the placement.
            vec3 wn = glm::normalize(nm * glm::normalize(n / radii));
            mesh_.vertices.push_back({P(p), wn, {0, 0}, c});
        }
    }
    // One triangle per quad at the poles, where the other has no area.
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < seg; ++x) {
            // baseIdx skips the vertices of parts added earlier.
            std::uint32_t a = baseIdx + std::uint32_t(y * (seg + 1) + x), b = a + std::uint32_t(seg + 1);
            if (y > 0)
                for (std::uint32_t i : {a, b, a + 1}) mesh_.indices.push_back(i);
            if (y + 1 < rings)
                for (std::uint32_t i : {a + 1, b, b + 1}) mesh_.indices.push_back(i);
        }
    return *this;
}

MeshBuilder& MeshBuilder::extrudeX(const std::vector<vec2>& points, float x0, float x1, Color c) {
    std::size_t n = points.size();
    if (n < 3) return *this;
    // Points as (z, y), turned clockwise in that plane: the +X cap then
    // faces +X as listed, and every side faces out.
    std::vector<vec2> zy = points;
    // Twice the signed area, positive when the points run counter-clockwise with z to the right
    // and y up. The unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and is reversed.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) area += zy[i].x * zy[(i + 1) % n].y - zy[(i + 1) % n].x * zy[i].y;
    if (area > 0.0f) std::reverse(zy.begin(), zy.end());
    // The caps and sides below rely on x1 being the +X end; swapped ends would turn them inside
    // out.
    if (x0 > x1) std::swap(x0, x1);
    std::vector<vec3> right, left;
    for (std::size_t i = 0; i < n; ++i) {
        right.push_back({x1, zy[i].y, zy[i].x});
        left.insert(left.begin(), vec3(x0, zy[i].y, zy[i].x));
    }
    face(right, c);
    face(left, c);
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the outline, joining the last point to the first.
        vec2 a = zy[i], b = zy[(i + 1) % n];
        face({{x1, a.y, a.x}, {x0, a.y, a.x}, {x0, b.y, b.x}, {x1, b.y, b.x}}, c);
    }
    return *this;
}

MeshBuilder& MeshBuilder::disc(vec3 center, vec3 normal, float r, int seg, Color c) {
    normal = glm::normalize(normal);
    // u, v and normal form a right-handed set, so the ring runs counter-clockwise seen from the
    // side the normal points to.
    vec3 u = perpendicular(normal), v = glm::cross(normal, u);
    std::vector<vec3> ring;
    for (int i = 0; i < seg; ++i) {
        float a = kTau * float(i) / float(seg);
        ring.push_back(center + (u * std::cos(a) + v * std::sin(a)) * r);
    }
    // The segment count is not raised to a minimum here: below 3, face adds nothing.
    face(ring, c);
    return *this;
}

// The placement survives the build, so parts of the next mesh are still moved by it until reset or
// at is called.
MeshPtr MeshBuilder::build(std::string name) {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    m->name = std::move(name);
    m->computeBounds();
    // A moved-from mesh has no guaranteed contents; a fresh one makes the builder truly empty.
    mesh_ = Mesh{};
    return m;
}

}  // namespace eng
