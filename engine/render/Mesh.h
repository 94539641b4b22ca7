#pragma once

// CPU-side model data. Scenes build meshes headless; the renderer uploads
// them on first use. Meshes are shared assets (many lamp posts, one mesh),
// hence the shared_ptr.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// A mesh's vertex: position, normal, texture coordinates and a colour.
struct Vertex {
    vec3 position{0.0f};
    vec3 normal{0.0f, 1.0f, 0.0f};
    vec2 uv{0.0f};
    Color color = Color::white();  // multiplied with the material colour
};

// Triangles in a model's own space, shared by every renderer that draws them
// (MeshPtr); built by MeshBuilder or the primitives below, never changed once
// handed to a renderer.
struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise front faces
    vec3 boundsMin{0.0f}, boundsMax{0.0f};

    void computeBounds();
    // Appends another mesh transformed by m (merging static geometry).
    void append(const Mesh& other, const mat4& m, Color tint = Color::white());
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Procedural primitives, centred on the origin unless said otherwise.
namespace meshes {
MeshPtr box(vec3 size);
MeshPtr cylinder(float radius, float height, int segments = 16);  // axis +Y
MeshPtr sphere(float radius, int segments = 12);
MeshPtr plane(float width, float depth);  // in XZ, facing +Y
}  // namespace meshes

}  // namespace eng
