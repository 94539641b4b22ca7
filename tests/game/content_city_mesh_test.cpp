// The city's merged meshes: what the batch writes at the end is what
// appending each piece in turn would have made, and the city's renderers
// have them made only once something draws.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "game/level/LevelData.h"
#include "game/scenes/CityBuilder.h"
#include "game/content/CityMesh.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace eng;

// Compares exactly, with no tolerance, so both meshes must come from the same float arithmetic in
// the same order. The ASSERTs on the sizes come first because the loop indexes both vertex arrays
// by the length of the wanted one. A failed ASSERT leaves only this helper; the calling test goes
// on.
void expectSame(const Mesh& got, const Mesh& want) {
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    ASSERT_EQ(got.indices, want.indices);
    for (std::size_t i = 0; i < want.vertices.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const Vertex &g = got.vertices[i], &w = want.vertices[i];
        EXPECT_EQ(g.position, w.position);
        EXPECT_EQ(g.normal, w.normal);
        EXPECT_EQ(g.uv, w.uv);
        EXPECT_EQ(g.color, w.color);
    }
    EXPECT_EQ(got.boundsMin, want.boundsMin);
    EXPECT_EQ(got.boundsMax, want.boundsMax);
}

TEST(CityMesh, TheBatchWritesEachPieceInOrderAsAppendingItWould) {
    const MeshPtr sphere = meshes::sphere(1.0f, 8), box = meshes::box({1, 1, 1}), plane = meshes::plane(1, 1);
    const Color red(0.9f, 0.1f, 0.1f), grey(0.5f, 0.5f, 0.5f, 0.8f);
    game::MeshBatch batch;
    Mesh want;
    EXPECT_TRUE(batch.empty());

    // Read from the right, a vertex is scaled, turned 30 degrees about Y, then moved. The expected
    // box needs this order: scaling after the turn would skew it.
    const mat4 turned = glm::rotate(glm::translate(mat4(1), vec3(3, 1, -2)), glm::radians(30.0f), vec3(0, 1, 0));
    batch.box({3, 1, -2}, {2, 4, 1}, red, 30.0f);
    want.append(*box, glm::scale(turned, vec3(2, 4, 1)), red);
    batch.add(sphere, glm::scale(glm::translate(mat4(1), vec3(-5, 6, 0)), vec3(2.2f)), grey);
    want.append(*sphere, glm::scale(glm::translate(mat4(1), vec3(-5, 6, 0)), vec3(2.2f)), grey);
    // A prism between the copies: its indices count from its own first vertex.
    const std::vector<vec2> outline{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    batch.prism(outline, 0.0f, 2.0f, red, grey);
    // The expected prism comes from a batch of its own, so this checks where its vertices and
    // indices land among the other pieces, not the prism's shape.
    game::MeshBatch alone;
    alone.prism(outline, 0.0f, 2.0f, red, grey);
    want.append(*alone.finish("prism"), mat4(1));
    batch.plate({1, 0, 1}, {3, 0.02f, 0.2f}, grey);
    // The plate is a flat quad at half its given height above the point: 0.02 high at y 0 puts it
    // at y 0.01. Its Y scale stays 1 as a plane has no thickness.
    want.append(*plane, glm::scale(glm::translate(mat4(1), vec3(1, 0.02f * 0.5f, 1)), vec3(3, 1, 0.2f)), grey);

    // Has to be asked before finish(), which empties the batch.
    EXPECT_EQ(batch.vertexCount(), want.vertices.size());
    const MeshPtr got = batch.finish("Buildings");
    EXPECT_EQ(got->name, "Buildings");
    expectSame(*got, want);

    // Some faces of a box: the whole box's quads for those faces, in order.
    game::MeshBatch whole, some;
    whole.box({2, 3, 4}, {1, 2, 3}, red, 15.0f);
    // A box has 4 vertices and 6 indices per face. In the whole box -Z is face 1 (vertices from 4,
    // indices from 6) and the top is face 4 (from 16 and 24). Here they become faces 0 and 1, so
    // their indices drop by 4 and by 16 - 4 = 12.
    some.box({2, 3, 4}, {1, 2, 3}, red, 15.0f, game::MeshBatch::kNegZ | game::MeshBatch::kTop);
    const MeshPtr all = whole.finish("all"), two = some.finish("two");
    ASSERT_EQ(two->vertices.size(), 8u);
    ASSERT_EQ(two->indices.size(), 12u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(two->vertices[i].position, all->vertices[4 + i].position) << "-Z face";
        EXPECT_EQ(two->vertices[4 + i].position, all->vertices[16 + i].position) << "top";
        EXPECT_EQ(two->vertices[4 + i].normal, all->vertices[16 + i].normal);
    }
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(two->indices[i], all->indices[6 + i] - 4u);
        EXPECT_EQ(two->indices[6 + i], all->indices[24 + i] - 12u);
    }

    // It starts empty again, and an empty batch gives an empty mesh.
    EXPECT_TRUE(batch.empty());
    // One box's worth of vertices shows that nothing of the earlier pieces is left over.
    batch.box({0, 0, 0}, {1, 1, 1});
    EXPECT_EQ(batch.finish("one")->vertices.size(), box->vertices.size());
    const MeshPtr none = batch.finish("none");
    EXPECT_TRUE(none->vertices.empty() && none->indices.empty());
}

class CityMeshes : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(CityMeshes, TheCitysMeshesAreMadeOnceWhenDrawnAndSharedByEveryCopy) {
    const game::LevelContent content = game::loadLevelContent(TD_SOURCE_DATA_DIR);
    const auto geometry = game::generateCity(content.city);
    std::vector<MeshRenderer*> first, second;
    engine.loadSceneNow(addScene("Two cities", [&](Scene& s) {
        game::instantiateCity(s.createObject("City"), *geometry);
        game::instantiateCity(s.createObject("City again"), *geometry);
        s.find("City")->getComponentsInChildren(first, true);
        s.find("City again")->getComponentsInChildren(second, true);
    }));
    // A frame runs before static tracking is switched on, and must leave every renderer without a
    // mesh.
    frames(1);
    ASSERT_GT(first.size(), 100u);
    // The loop below pairs the two copies by index, so the lists must be equally long.
    ASSERT_EQ(first.size(), second.size());
    for (MeshRenderer* r : first) {
        ASSERT_TRUE(r->makeMesh && r->isStatic);
        EXPECT_FALSE(r->mesh) << "headless: not made";
    }

    engine.system<RenderRegistry>().trackStatics(true);
    std::size_t vertices = 0;
    // Keeps each mesh alive, so that the second copy and makeCityMeshes() can be given the same
    // one instead of a new build.
    std::vector<MeshPtr> held;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(first[i]->mesh) << "left to the batcher";
        held.push_back(first[i]->makeMesh());
        ASSERT_TRUE(held.back());
        EXPECT_EQ(held.back(), second[i]->makeMesh()) << "one mesh per group, made once while held";
        EXPECT_EQ(held.back()->name, first[i]->gameObject().name());
        EXPECT_FALSE(held.back()->vertices.empty());
        vertices += held.back()->vertices.size();
    }
    // The sum covers the first copy alone, so each group counts once however many copies stand in
    // the scene.
    EXPECT_EQ(game::makeCityMeshes(*geometry), vertices) << "asked again, the same meshes";
}

}  // namespace
