// The renderer's registry: a mesh given only as a maker is made once
// something draws, never in a run without a window.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace eng;

// Combines a plain test fixture with the engine fixture, so the test works on a live engine: it
// loads a scene, runs frames and asks for the registry.
class RenderRegistryTest : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(RenderRegistryTest, AMeshMakerRunsOnceDrawingStartsOrWhenItsRendererJoinsWhileDrawing) {
    int made = 0;
    const MeshPtr box = meshes::box({1, 1, 1});
    // Hands back the same box each time, so a mesh can be compared by pointer, while made counts
    // the calls.
    auto maker = [&made, box] {
        ++made;
        return box;
    };
    MeshRenderer *still = nullptr, *mover = nullptr, *later = nullptr, *own = nullptr;
    const MeshPtr ownMesh = meshes::plane(1, 1);
    engine.loadSceneNow(addScene("City", [&](Scene& s) {
        still = &s.createObject("Block").addComponent<MeshRenderer>();
        still->isStatic = true;
        still->makeMesh = maker;
        mover = &s.createObject("Van").addComponent<MeshRenderer>();
        mover->makeMesh = maker;
        GameObject& hidden = s.createObject("Shelter");
        later = &hidden.addComponent<MeshRenderer>();
        later->isStatic = true;
        later->makeMesh = maker;
        hidden.setActive(false);
        own = &s.createObject("Sign").addComponent<MeshRenderer>();
        own->mesh = ownMesh;
        own->makeMesh = maker;
    }));
    frames(3);
    EXPECT_EQ(made, 0) << "nothing draws: nothing is made";
    EXPECT_FALSE(still->mesh || mover->mesh || later->mesh);

    auto& reg = engine.system<RenderRegistry>();
    // This switch stands for drawing having begun. Of the four renderers only the van has its
    // maker run here, so made is 1: the block is static, the sign has a mesh already and the
    // shelter is inactive.
    reg.trackStatics(true);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(mover->mesh, box);
    EXPECT_FALSE(still->mesh) << "a static one's mesh is left to the batcher";
    EXPECT_EQ(own->mesh, ownMesh) << "a renderer with its mesh keeps it";
    // Taking the changes also empties the list, which is why the block is absent from the next
    // take.
    const auto changes = reg.takeStaticChanges();
    ASSERT_EQ(changes.size(), 1u) << "the static one is handed to the batcher";
    EXPECT_EQ(changes[0], still);
    EXPECT_FALSE(later->mesh) << "not registered while inactive";

    later->gameObject().setActive(true);
    frames(1);
    EXPECT_FALSE(later->mesh);
    EXPECT_EQ(reg.takeStaticChanges(), std::vector<MeshRenderer*>{later});
    // Starting again must not call a maker again: the van kept its mesh from the first start, so
    // made stays 1.
    reg.trackStatics(false);
    reg.trackStatics(true);
    EXPECT_EQ(made, 1) << "made once";
}

}  // namespace
