#pragma once

// The pieces the city builder is made of (for its own files only): the
// static scenery gathered per city tile and kind, the colours and the
// small helpers of street geometry, and the builders of each part.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "game/content/CityMesh.h"
#include "game/level/CityData.h"
#include "game/scenes/CityBuilder.h"

namespace game::city {

using eng::Color;
using eng::vec3;

struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    float operator()(float lo, float hi) { return lo + (hi - lo) * float(double(g()) / 4294967296.0); }
    bool chance(float p) { return (*this)(0, 1) < p; }
    int pick(int n) { return std::min(n - 1, int((*this)(0, float(n)))); }
};

inline const Color kAsphalt{0.23f, 0.23f, 0.25f};
inline constexpr float kBenchFromKerb = 3.45f;  // m from the kerb to the middle of a shelter's seat
// The station's pumps stand back from the kerb: a coach pulling in askew
// swings its front corner over the first metre of pavement.
inline constexpr float kPumpFromKerb = 2.1f;   // m from the kerb to the middle of the station's pumps
inline constexpr float kPumpSpacing = 5.0f;    // m between the three pumps, along the street
inline const Color kPavement{0.62f, 0.61f, 0.58f};
inline const Color kGrass{0.30f, 0.52f, 0.26f};
inline const Color kMarking{0.92f, 0.92f, 0.88f};
inline const Color kBayYellow{0.95f, 0.78f, 0.15f};
inline const Color kGlass{0.18f, 0.26f, 0.34f};
inline const Color kDarkMetal{0.2f, 0.21f, 0.23f};

// Static scenery gathered per city tile and kind: one object (carrying the
// kind's tag and every box collider of the tile) and one merged mesh. The
// city is generated once per data set and then only instantiated, so a
// restart does not build its meshes again; each mesh is made the first
// time something draws it.
struct SceneryGroup {
    std::string tile, kind, tag;
    std::shared_ptr<DeferredMesh> mesh;
    std::vector<std::pair<vec3, vec3>> boxes;  // centre, size; world frame
};

class Scenery {
public:
    explicit Scenery(const CityData& city) : city_(city) {}

    MeshBatch& mesh(const char* kind, const char* tag, vec3 at) { return group(kind, tag, at).batch; }
    // A box that collides and is not drawn.
    void collider(const char* kind, const char* tag, vec3 centre, vec3 size) {
        group(kind, tag, centre).data.boxes.emplace_back(centre, size);
    }
    // A drawn box (the faces asked for); collides unless collide is false.
    void box(const char* kind, const char* tag, vec3 centre, vec3 size, Color c, bool collide = true,
             unsigned faces = MeshBatch::kAllFaces) {
        Group& g = group(kind, tag, centre);
        g.batch.box(centre, size, c, 0.0f, faces);
        if (collide) g.data.boxes.emplace_back(centre, size);
    }
    std::vector<SceneryGroup> finish() {
        std::vector<SceneryGroup> out;
        for (auto& [key, g] : groups_) {
            if (!g.batch.empty()) g.data.mesh = std::make_shared<DeferredMesh>(std::move(g.batch), g.data.kind);
            out.push_back(std::move(g.data));
        }
        return out;
    }

private:
    struct Group {
        SceneryGroup data;
        MeshBatch batch;
    };
    Group& group(const char* kind, const char* tag, vec3 at) {
        const int tx = std::clamp(int(std::floor(at.x / city_.blockPitch)), -1, city_.blocksEast);
        const int tz = std::clamp(int(std::floor(at.z / city_.blockPitch)), -1, city_.blocksSouth);
        // Runs of pieces go to one group: the last one found serves again.
        if (last_ && tx == lastTx_ && tz == lastTz_ && last_->data.kind == kind) return *last_;
        Group& g = groups_[{std::string(kind), tx, tz}];
        if (g.data.kind.empty()) g.data = {"Tile " + std::to_string(tx) + "," + std::to_string(tz), kind, tag, {}, {}};
        last_ = &g;
        lastTx_ = tx;
        lastTz_ = tz;
        return g;
    }

    const CityData& city_;
    std::map<std::tuple<std::string, int, int>, Group> groups_;
    Group* last_ = nullptr;  // map nodes stay put
    int lastTx_ = 0, lastTz_ = 0;
};

// Sizes and places along a street: `along` the street, `across` it.
inline vec3 sized(bool northSouth, float along, float height, float across) {
    return northSouth ? vec3(across, height, along) : vec3(along, height, across);
}

inline float aheadSign(Heading h) { return h == Heading::North || h == Heading::West ? -1.0f : 1.0f; }

// The heading whose right-hand kerb is the given side of a street.
inline Heading headingFor(bool northSouth, bool positiveSide) {
    if (northSouth) return positiveSide ? Heading::North : Heading::South;
    return positiveSide ? Heading::East : Heading::West;
}

inline bool reserved(const std::vector<KerbSpan>& spans, const StreetPlace& p, float at) {
    KerbSpan probe = kerbSpanOf(p, 0.0f);
    probe.from = at - 0.01f;
    probe.to = at + 0.01f;
    return std::any_of(spans.begin(), spans.end(), [&](const KerbSpan& s) { return s.overlaps(probe); });
}

// The parts (CityStreets.cpp, CityBuildings.cpp, CityBuilder.cpp).
void buildGround(Scenery& s, const CityData& c, const CitySettings& set);
void buildJunctions(Scenery& s, const CityData& c);
void buildFurniture(Scenery& s, const CityData& c, const CitySettings& set);
void buildBuildings(Scenery& s, const CityData& c);
void buildLandmarks(Scenery& s, const CityData& c);

}  // namespace game::city
