// The cameras keep out of the city by its colliders alone, so whatever the
// city draws where a camera can be must be solid: every drawn vertex from
// just under the lowest chase camera up to over the highest lies within a
// few centimetres of one of the city's colliders (a window on its wall, a
// sign on a shop front), never out in the open where a camera would pass
// into it (a tree's crown, a roof's parapet, a canopy, a lamp).

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/LevelData.h"
#include "game/scenes/CityBuilder.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace eng;

// The boxes of the city's colliders, found by a coarse grid.
class Solids {
public:
    Solids(const std::vector<BoxCollider*>& boxes, float margin) {
        for (const BoxCollider* b : boxes) {
            const vec3 c = b->gameObject().transform().transformPoint(b->center);
            const vec3 h = b->size * 0.5f + vec3(margin);
            boxes_.push_back({c - h, c + h});
            for (int x = cell(c.x - h.x); x <= cell(c.x + h.x); ++x)
                for (int z = cell(c.z - h.z); z <= cell(c.z + h.z); ++z) grid_[{x, z}].push_back(boxes_.size() - 1);
        }
    }
    bool contain(vec3 p) const {
        const auto it = grid_.find({cell(p.x), cell(p.z)});
        if (it == grid_.end()) return false;
        for (std::size_t i : it->second) {
            const auto& [lo, hi] = boxes_[i];
            if (p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z) return true;
        }
        return false;
    }

private:
    static int cell(float v) { return int(std::floor(v / 8.0f)); }
    std::vector<std::pair<vec3, vec3>> boxes_;
    std::map<std::pair<int, int>, std::vector<std::size_t>> grid_;
};

class CitySolid : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(CitySolid, WhatTheCityDrawsWithinTheCamerasReachIsSolid) {
    const game::LevelContent content = game::loadLevelContent(TD_SOURCE_DATA_DIR);
    const auto geometry = game::generateCity(content.city);
    std::vector<MeshRenderer*> renderers;
    std::vector<BoxCollider*> boxes;
    engine.loadSceneNow(addScene("City", [&](Scene& s) {
        game::instantiateCity(s.createObject("City"), *geometry);
        s.find("City")->getComponentsInChildren(renderers, true);
        s.find("City")->getComponentsInChildren(boxes, true);
    }));
    // Out from a collider no further than a camera's near plane can reach
    // past the room the chase camera keeps.
    const Solids solids(boxes, 0.3f);
    constexpr float kLow = 3.6f, kHigh = 15.0f;  // m: under the lowest pivot over a roof, over the highest camera
    std::map<std::string, int> open;             // per kind: vertices out in the open
    std::map<std::string, vec3> example;
    std::size_t checked = 0;
    for (MeshRenderer* r : renderers) {
        if (r->range == MeshRenderer::Range::Far) continue;  // the coarse copy of what is checked near
        const MeshPtr mesh = r->makeMesh();
        for (const Vertex& v : mesh->vertices) {
            if (v.position.y < kLow || v.position.y > kHigh) continue;
            ++checked;
            if (solids.contain(v.position)) continue;
            const std::string& kind = r->gameObject().name();
            if (open[kind]++ == 0) example[kind] = v.position;
        }
    }
    EXPECT_GT(checked, 100000u) << "the city's buildings, trees and lamps are there";
    for (const auto& [kind, n] : open) {
        const vec3 p = example[kind];
        ADD_FAILURE() << kind << ": " << n << " vertices in the open, e.g. at " << p.x << " " << p.y << " " << p.z;
    }
}

}  // namespace
