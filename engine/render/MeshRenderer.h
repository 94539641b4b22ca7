#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace eng {

// How a mesh's surface is drawn: its colour, an optional texture, its glow
// and flat or smooth shading.
struct Material {
    Color color = Color::white();
    std::string texture;      // image under data/textures, empty for none
    float emissive = 0.0f;    // 0: lit normally; 1: glows at full colour (lamps)
    bool flatShaded = true;
};

// Draws a mesh at its object's transform while the object is active.
class MeshRenderer : public Component {
public:
    std::string_view className() const override { return "MeshRenderer"; }
    MeshPtr mesh;
    // Or how to make it, for a mesh that is only ever drawn: made once
    // something draws (the registry's tracking is on) and the renderer
    // registers, so a run without a window never pays for it.
    std::function<MeshPtr()> makeMesh;
    Material material;
    bool castShadows = true;
    // 0..31; a camera draws the layers of its cullMask (shadows fall from
    // every layer).
    std::uint8_t layer = 0;
    // Never moves after the scene is built: the renderer may merge it into
    // a large batch with its neighbours.
    bool isStatic = false;
    // How far away it is still worth drawing. Small detail (paint on the
    // road, bins, benches) goes at the quality level's detail distance,
    // where it is a few pixels at most; props (trees, lamp posts, parked
    // cars) at its prop distance, deep in the haze; the rest at the draw
    // distance.
    enum class Detail : std::uint8_t { None, Prop, Small };
    Detail detail = Detail::None;
    // A static model with a coarse twin: the Near one is drawn while its
    // area of the city lies within kCoarseBeyond of the camera, the Far
    // one (fewer triangles, a few pixels across there) beyond it.
    enum class Range : std::uint8_t { Any, Near, Far };
    Range range = Range::Any;
    static constexpr float kCoarseBeyond = 150.0f;  // metres
    ~MeshRenderer() override;

protected:
    // Tells the renderer's registry; isStatic is read here, so set it before
    // the object first becomes active.
    void activeChanged(bool on) override;

private:
    bool registered_ = false;
};

}  // namespace eng
