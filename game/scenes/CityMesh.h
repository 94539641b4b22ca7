#pragma once

// Merging the city's many small static shapes into a few large meshes: one
// draw and one collision shape per block and kind instead of thousands.

#include <memory>

#include "engine/render/Mesh.h"

namespace game {

class MeshBatch {
public:
    MeshBatch() : mesh_(std::make_shared<eng::Mesh>()) {}

    // Appends src transformed by m, its vertex colours times tint.
    void add(const eng::Mesh& src, const eng::mat4& m, eng::Color tint = eng::Color::white());
    // The sides of a box, for leaving out those nobody sees (a building's
    // floor, the back of a strip set against a wall).
    enum Face : unsigned {
        kPosZ = 1,
        kNegZ = 2,
        kPosX = 4,
        kNegX = 8,
        kTop = 16,
        kBottom = 32,
        kAllFaces = 63,
    };
    // A box of size centred at centre, turned yawDeg about +Y; only the
    // faces asked for.
    void box(eng::vec3 centre, eng::vec3 size, eng::Color tint = eng::Color::white(), float yawDeg = 0.0f,
             unsigned faces = kAllFaces);
    // Paint on a surface: only the top face of the box of that size (its
    // sides, a centimetre high, would cost five times the triangles unseen).
    void plate(eng::vec3 centre, eng::vec3 size, eng::Color tint = eng::Color::white());
    // An upright cylinder standing on base.
    void cylinder(eng::vec3 base, float radius, float height, eng::Color tint = eng::Color::white());
    // A convex polygon in XZ, counter-clockwise with x to the right and z up (as
    // plotted, not as seen from the sky), from y0 up to y1.
    void prism(const std::vector<eng::vec2>& outline, float y0, float y1, eng::Color top, eng::Color side);

    bool empty() const { return mesh_->vertices.empty(); }
    std::size_t vertexCount() const { return mesh_->vertices.size(); }
    // The merged mesh, bounds computed; the batch starts empty again.
    eng::MeshPtr finish(const std::string& name);

private:
    std::shared_ptr<eng::Mesh> mesh_;
};

}  // namespace game
