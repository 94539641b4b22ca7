#pragma once

// Merging the city's many small static shapes into a few large meshes: one
// draw and one collision shape per block and kind instead of thousands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace game {

// The pieces are only noted as they come; finish() sizes the mesh once and
// writes them in order (a city block's buildings run to tens of thousands
// of vertices: grown piece by piece, the arrays were copied over and over).
class MeshBatch {
public:
    // Appends src transformed by m, its vertex colours times tint.
    void add(eng::MeshPtr src, const eng::mat4& m, eng::Color tint = eng::Color::white());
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

    bool empty() const { return vertices_ == 0; }
    std::size_t vertexCount() const { return vertices_; }
    // The merged mesh, bounds computed; the batch starts empty again.
    eng::MeshPtr finish(const std::string& name);
    // The same, the batch kept: the same mesh can be made again.
    eng::MeshPtr make(const std::string& name) const;
    // Gives back the room its lists grew into beyond what they hold.
    void shrink();

private:
    // A transformed copy of src (of the quads of it faces names, or all of
    // it), or (src null) the next vertexCount vertices and indexCount
    // indices of written_, its indices counted from its own first vertex.
    // A city holds a few hundred thousand of these for as long as it may
    // be drawn: the transform keeps only its three rows that matter.
    struct Piece {
        eng::MeshPtr src;
        glm::mat4x3 m{1.0f};
        eng::Color tint;
        std::uint32_t vertexCount = 0, indexCount = 0;
        unsigned faces = 0;  // 0: the whole of src
    };
    void addPiece(eng::MeshPtr src, const eng::mat4& m, eng::Color tint, unsigned faces);

    std::vector<Piece> pieces_;
    eng::Mesh written_;
    std::size_t vertices_ = 0, indices_ = 0;
};

// A merged mesh made when it is asked for. The city's meshes are only ever
// drawn: a run without a window never asks for them. It is held only while
// someone holds it (the renderer lets go of it once its copy is on the
// GPU); asked again, it is made again from the same batch, the same.
class DeferredMesh {
public:
    DeferredMesh(MeshBatch batch, std::string name) : batch_(std::move(batch)), name_(std::move(name)) {
        batch_.shrink();
    }
    eng::MeshPtr get() {
        if (eng::MeshPtr held = mesh_.lock()) return held;
        eng::MeshPtr m = batch_.make(name_);
        mesh_ = m;
        return m;
    }
    bool made() const { return !mesh_.expired(); }

private:
    MeshBatch batch_;
    std::string name_;
    std::weak_ptr<const eng::Mesh> mesh_;
};

}  // namespace game
