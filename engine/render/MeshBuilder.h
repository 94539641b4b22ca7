#pragma once

#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

// Builds a low-poly mesh from coloured parts in the mesh's own space; each
// part carries its colour in the vertices, so one draw shows many colours.
// Every face is wound counter-clockwise seen from outside.
class MeshBuilder {
public:
    // A placement applied to the parts added after it (until reset).
    MeshBuilder& at(const mat4& m) {
        xf_ = m;
        return *this;
    }
    MeshBuilder& reset() { return at(mat4(1.0f)); }

    MeshBuilder& box(vec3 center, vec3 size, Color c);
    // A box turned about Y by yawDeg, or fully by a rotation.
    MeshBuilder& box(vec3 center, vec3 size, Color c, const quat& rot);
    // A box whose top is narrower or shifted: bottom rect and top rect at
    // heights y0 and y1 (x half-width, z half-depth, both centred on centerXZ
    // plus the top's offset).
    MeshBuilder& taperedBox(vec3 base, vec2 bottomHalf, vec2 topHalf, float height, Color c, vec2 topOffset = vec2(0));
    // A cylinder along +Y from its base centre.
    MeshBuilder& cylinder(vec3 base, float radius, float height, int segments, Color c, bool caps = true);
    // The same along any axis (unit), centred at center.
    MeshBuilder& cylinderAlong(vec3 center, vec3 axis, float radius, float length, int segments, Color c);
    MeshBuilder& cone(vec3 base, float radius, float height, int segments, Color c);
    MeshBuilder& sphere(vec3 center, vec3 radii, int segments, Color c);
    // A convex polygon in the YZ plane (points as (z, y), either winding)
    // extruded along X from x0 to x1.
    MeshBuilder& extrudeX(const std::vector<vec2>& zy, float x0, float x1, Color c);
    // A flat quad (a, b, c, d counter-clockwise seen from its front).
    MeshBuilder& quad(vec3 a, vec3 b, vec3 c, vec3 d, Color col);
    // A flat convex polygon, counter-clockwise seen from its front.
    MeshBuilder& polygon(const std::vector<vec3>& points, Color col) {
        face(points, col);
        return *this;
    }
    // A flat disc facing `normal`.
    MeshBuilder& disc(vec3 center, vec3 normal, float radius, int segments, Color c);

    bool empty() const { return mesh_.vertices.empty(); }
    std::size_t triangles() const { return mesh_.indices.size() / 3; }
    // The finished mesh (the builder is left empty).
    MeshPtr build(std::string name);

private:
    void tri(vec3 a, vec3 b, vec3 c, Color col);
    void face(const std::vector<vec3>& ring, Color col);  // convex polygon, CCW from outside
    vec3 P(vec3 p) const { return vec3(xf_ * vec4(p, 1.0f)); }
    Mesh mesh_;
    mat4 xf_{1.0f};
};

}  // namespace eng
