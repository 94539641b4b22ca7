#include "game/scenes/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Animator.h"
#include "engine/paths/PathMover.h"
#include "engine/paths/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/BusColliderController.h"
#include "game/level/PassengersAi.h"
#include "game/content/CityMesh.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec3;

namespace {

struct Rng {
    std::mt19937 g;
    explicit Rng(unsigned seed) : g(seed) {}
    float operator()(float lo, float hi) { return lo + (hi - lo) * float(double(g()) / 4294967296.0); }
    bool chance(float p) { return (*this)(0, 1) < p; }
    int pick(int n) { return std::min(n - 1, int((*this)(0, float(n)))); }
};

const Color kAsphalt{0.23f, 0.23f, 0.25f};
const Color kPavement{0.62f, 0.61f, 0.58f};
const Color kGrass{0.30f, 0.52f, 0.26f};
const Color kMarking{0.92f, 0.92f, 0.88f};
const Color kBayYellow{0.95f, 0.78f, 0.15f};
const Color kGlass{0.18f, 0.26f, 0.34f};
const Color kDarkMetal{0.2f, 0.21f, 0.23f};
const Color kFacades[] = {{0.78f, 0.72f, 0.62f}, {0.62f, 0.42f, 0.34f}, {0.85f, 0.83f, 0.78f}, {0.5f, 0.55f, 0.6f},
                          {0.7f, 0.6f, 0.45f},   {0.45f, 0.47f, 0.5f},  {0.82f, 0.66f, 0.52f}, {0.6f, 0.65f, 0.58f}};
const Color kCarColours[] = {{0.75f, 0.1f, 0.1f}, {0.1f, 0.25f, 0.6f}, {0.85f, 0.85f, 0.85f}, {0.15f, 0.15f, 0.15f},
                             {0.5f, 0.5f, 0.52f}, {0.2f, 0.45f, 0.25f}, {0.85f, 0.6f, 0.1f}};
const Color kShirts[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.4f, 0.8f}, {0.9f, 0.75f, 0.2f}, {0.3f, 0.6f, 0.3f},
                         {0.6f, 0.3f, 0.6f}, {0.9f, 0.9f, 0.9f}};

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

void instantiate(GameObject& root, const std::vector<SceneryGroup>& groups) {
    for (const SceneryGroup& g : groups) {
        GameObject* tile = root.findChild(g.tile);
        if (!tile) tile = &root.addChild(g.tile);
        GameObject& o = tile->addChild(g.kind);
        o.setTag(g.tag);
        for (const auto& [centre, size] : g.boxes) {
            auto& col = o.addComponent<eng::BoxCollider>();
            col.center = centre;
            col.size = size;
        }
        if (g.mesh) {
            auto& r = o.addComponent<eng::MeshRenderer>();
            r.makeMesh = [mesh = g.mesh] { return mesh->get(); };
            r.isStatic = true;
            // A few pixels at most from afar.
            using D = eng::MeshRenderer::Detail;
            const bool trees = g.kind == "Trees" || g.kind == "TreesFar";
            r.detail = g.kind == "Markings" || g.kind == "BayMarkings" || g.kind == "Bins" || g.kind == "Benches" ? D::Small
                       : trees || g.kind == "LampPosts" || g.kind == "ParkedCars"                               ? D::Prop
                                                                                                              : D::None;
            // Trees come twice, with full crowns and with coarse ones.
            using R = eng::MeshRenderer::Range;
            r.range = !trees ? R::Any : g.kind == "Trees" ? R::Near : R::Far;
        }
    }
}

// Sizes and places along a street: `along` the street, `across` it.
vec3 sized(bool northSouth, float along, float height, float across) {
    return northSouth ? vec3(across, height, along) : vec3(along, height, across);
}

float aheadSign(Heading h) { return h == Heading::North || h == Heading::West ? -1.0f : 1.0f; }

// The heading whose right-hand kerb is the given side of a street.
Heading headingFor(bool northSouth, bool positiveSide) {
    if (northSouth) return positiveSide ? Heading::North : Heading::South;
    return positiveSide ? Heading::East : Heading::West;
}

bool reserved(const std::vector<KerbSpan>& spans, const StreetPlace& p, float at) {
    KerbSpan probe = kerbSpanOf(p, 0.0f);
    probe.from = at - 0.01f;
    probe.to = at + 0.01f;
    return std::any_of(spans.begin(), spans.end(), [&](const KerbSpan& s) { return s.overlaps(probe); });
}

void buildGround(Scenery& s, const CityData& c, const CitySettings& set) {
    const float W = c.widthEast(), S = c.widthSouth(), rim = c.kerbOffset() + c.pavementWidth;
    // The ground collides as one slab; its grass is drawn only round the
    // road, whose top lies level with it and would hide it anyway (drawn
    // under the road it doubles the cost of the lower half of the screen).
    const float gw = W + 2 * rim + 200, gs = S + 2 * rim + 200, margin = 100;
    s.collider("Ground", "Untagged", {W / 2, -0.5f, S / 2}, {gw, 1, gs});
    for (float side : {-1.0f, 1.0f}) {
        s.mesh("Ground", "Untagged", {W / 2, -0.5f, S / 2 + side * (gs - margin) / 2})
            .box({W / 2, -0.5f, S / 2 + side * (gs - margin) / 2}, {gw, 1, margin}, kGrass);
        s.mesh("Ground", "Untagged", {W / 2 + side * (gw - margin) / 2, -0.5f, S / 2})
            .box({W / 2 + side * (gw - margin) / 2, -0.5f, S / 2}, {margin, 1, gs - 2 * margin}, kGrass);
    }
    s.box("Road", "Untagged", {W / 2, -0.25f, S / 2}, {W + 2 * rim, 0.5f, S + 2 * rim}, kAsphalt, false);

    const float kh = c.kerbHeight, k = c.kerbOffset(), P = c.blockPitch;
    // Blocks: pavement to the kerb, a lawn in the courtyard.
    for (int bx = 0; bx < c.blocksEast; ++bx)
        for (int bz = 0; bz < c.blocksSouth; ++bz) {
            const vec3 mid((float(bx) + 0.5f) * P, kh / 2, (float(bz) + 0.5f) * P);
            s.box("Pavement", "Untagged", mid, {P - 2 * k, kh, P - 2 * k}, kPavement);
            const float yard = P - 2 * rim - 2 * c.buildings.depthMax - 4;
            if (yard > 4) s.box("Pavement", "Untagged", mid + vec3(0, kh / 2 + 0.01f, 0), {yard, 0.02f, yard}, kGrass, false);
        }
    // The outer pavements and the wall round the city.
    const float wh = set.wallHeight;
    s.box("Pavement", "Untagged", {-(k + rim) / 2, kh / 2, S / 2}, {rim - k, kh, S + 2 * rim}, kPavement);
    s.box("Pavement", "Untagged", {W + (k + rim) / 2, kh / 2, S / 2}, {rim - k, kh, S + 2 * rim}, kPavement);
    s.box("Pavement", "Untagged", {W / 2, kh / 2, -(k + rim) / 2}, {W + 2 * rim, kh, rim - k}, kPavement);
    s.box("Pavement", "Untagged", {W / 2, kh / 2, S + (k + rim) / 2}, {W + 2 * rim, kh, rim - k}, kPavement);
    const Color wall{0.55f, 0.5f, 0.46f};
    s.box("Wall", citytag::Wall, {-rim - 0.5f, wh / 2, S / 2}, {1, wh, S + 2 * rim + 2}, wall);
    s.box("Wall", citytag::Wall, {W + rim + 0.5f, wh / 2, S / 2}, {1, wh, S + 2 * rim + 2}, wall);
    s.box("Wall", citytag::Wall, {W / 2, wh / 2, -rim - 0.5f}, {W + 2 * rim + 2, wh, 1}, wall);
    s.box("Wall", citytag::Wall, {W / 2, wh / 2, S + rim + 0.5f}, {W + 2 * rim + 2, wh, 1}, wall);

    // Markings: a dashed centre line and dashed lane lines on every stretch.
    for (bool ns : {true, false})
        for (int line = 0; line < c.lines(ns); ++line)
            for (int seg = 0; seg < c.segments(ns); ++seg)
                for (float at = rim + 2; at + 3 < P - rim; at += 6)
                    for (float lateral : {0.0f, c.laneWidth, -c.laneWidth}) {
                        StreetPlace p{ns, line, seg, at + 1.5f, Heading::North};
                        if (!ns) p.heading = Heading::East;
                        const vec3 at3 = c.point(p, lateral) + vec3(0, 0.005f, 0);
                        s.mesh("Markings", "Untagged", at3)
                            .plate(at3, sized(ns, 3, 0.01f, lateral == 0 ? 0.2f : 0.14f), kMarking);
                    }
}

void buildBuildings(Scenery& s, const CityData& c) {
    const BuildingRules& r = c.buildings;
    Rng rng(r.seed);
    const float P = c.blockPitch, edge = c.kerbOffset() + c.pavementWidth;
    auto building = [&](vec3 footMid, float along, float depth, bool alongX, vec3 streetward) {
        const float h = rng(r.heightMin, r.heightMax);
        const Color facade = kFacades[rng.pick(8)];
        const vec3 size = alongX ? vec3(along, h, depth) : vec3(depth, h, along);
        const vec3 centre = footMid + vec3(0, h / 2, 0);
        s.box("Buildings", citytag::Building, centre, size, facade, true, MeshBatch::kAllFaces & ~MeshBatch::kBottom);
        MeshBatch& m = s.mesh("Buildings", citytag::Building, centre);
        m.box(centre + vec3(0, h / 2 + 0.2f, 0), size + vec3(0.4f, -h + 0.4f, 0.4f), Color(facade.r * 0.7f, facade.g * 0.7f, facade.b * 0.7f));
        // Window bands on the street face: only their fronts, a hand's
        // breadth proud of the wall (their edges would cost five times the
        // triangles for a sliver of colour).
        const vec3 face = footMid + streetward * (depth / 2 + 0.05f);
        const vec3 band = alongX ? vec3(along - 1.6f, 1.3f, 0.1f) : vec3(0.1f, 1.3f, along - 1.6f);
        const unsigned front = streetward.z < 0   ? MeshBatch::kNegZ
                               : streetward.z > 0 ? MeshBatch::kPosZ
                               : streetward.x < 0 ? MeshBatch::kNegX
                                                  : MeshBatch::kPosX;
        for (float y = 1.4f; y + 1.6f < h; y += 3.2f) m.box(face + vec3(0, y + 0.65f, 0), band, kGlass, 0.0f, front);
    };
    for (int bx = 0; bx < c.blocksEast; ++bx)
        for (int bz = 0; bz < c.blocksSouth; ++bz) {
            const float x0 = float(bx) * P + edge, x1 = float(bx + 1) * P - edge;
            const float z0 = float(bz) * P + edge, z1 = float(bz + 1) * P - edge;
            // Fills [from, to] with frontages; place(start, length) builds one.
            auto row = [&](float from, float to, auto place) {
                float at = from;
                while (to - at >= r.frontageMin) {
                    float f = rng(r.frontageMin, r.frontageMax);
                    if (to - at - f < r.frontageMin + r.gap) f = to - at;
                    place(at, f);
                    at += f + r.gap;
                }
            };
            row(x0, x1, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building({at + f / 2, 0, z0 + d / 2}, f, d, true, {0, 0, -1});
            });
            row(x0, x1, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building({at + f / 2, 0, z1 - d / 2}, f, d, true, {0, 0, 1});
            });
            const float sideFrom = z0 + r.depthMax + r.gap, sideTo = z1 - r.depthMax - r.gap;
            row(sideFrom, sideTo, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building({x0 + d / 2, 0, at + f / 2}, f, d, false, {-1, 0, 0});
            });
            row(sideFrom, sideTo, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building({x1 - d / 2, 0, at + f / 2}, f, d, false, {1, 0, 0});
            });
        }
}

void buildFurniture(Scenery& s, const CityData& c, const CitySettings& set) {
    const FurnitureRules& r = c.furniture;
    Rng rng(r.seed);
    const float P = c.blockPitch, k = c.kerbOffset(), kh = c.kerbHeight, pw = c.pavementWidth;
    const std::vector<KerbSpan> forFurniture = c.reservedKerbs(set.furnitureClearance);
    const std::vector<KerbSpan> forCars = c.reservedKerbs(set.carClearance);
    static const eng::MeshPtr canopy = eng::meshes::sphere(1.0f, 8);
    // Far off a crown is a few pixels across: half its triangles do.
    static const eng::MeshPtr farCanopy = eng::meshes::sphere(1.0f, 6);
    for (bool ns : {true, false})
        for (int line = 0; line < c.lines(ns); ++line)
            for (int seg = 0; seg < c.segments(ns); ++seg)
                for (bool positive : {true, false}) {
                    const StreetPlace p{ns, line, seg, 0, headingFor(ns, positive)};
                    auto at = [&](float along, float lateral, float y = 0) {
                        StreetPlace q = p;
                        q.at = along;
                        return c.point(q, lateral) + vec3(0, y, 0);
                    };
                    int lamps = 0;
                    for (float a = set.cornerFree; a <= P - set.cornerFree; a += r.lampSpacing) {
                        if (reserved(forFurniture, p, a)) continue;
                        s.box("LampPosts", citytag::LampPost, at(a, k + 0.6f, kh + 3.5f), {0.25f, 7, 0.25f}, kDarkMetal);
                        s.mesh("LampPosts", citytag::LampPost, at(a, k, 0))
                            .box(at(a, k - 0.3f, kh + 7.0f), sized(ns, 0.4f, 0.2f, 1.6f), Color(1, 0.95f, 0.8f));
                        if (++lamps % r.binEvery == 0 && !reserved(forFurniture, p, a + 1.2f))
                            s.box("Bins", citytag::Bin, at(a + 1.2f, k + 0.6f, kh + 0.5f), {0.55f, 1.0f, 0.55f},
                                  Color(0.15f, 0.35f, 0.2f));
                    }
                    int trees = 0;
                    for (float a = set.cornerFree + r.treeSpacing / 2; a <= P - set.cornerFree; a += r.treeSpacing) {
                        if (reserved(forFurniture, p, a)) continue;
                        const vec3 trunk = at(a, k + pw - 1.5f, kh + 1.6f);
                        const Color bark(0.4f, 0.28f, 0.16f);
                        s.box("Trees", citytag::Tree, trunk, {0.45f, 3.2f, 0.45f}, bark);
                        s.box("TreesFar", citytag::Tree, trunk, {0.45f, 3.2f, 0.45f}, bark, false);
                        const vec3 crown = at(a, k + pw - 1.5f, kh + 4.6f);
                        const float radius = rng(1.8f, 2.4f);
                        const Color leaves(0.2f, rng(0.42f, 0.55f), 0.2f);
                        const eng::mat4 place = glm::scale(glm::translate(eng::mat4(1), crown), vec3(radius));
                        s.mesh("Trees", citytag::Tree, crown).add(canopy, place, leaves);
                        s.mesh("TreesFar", citytag::Tree, crown).add(farCanopy, place, leaves);
                        if (++trees % r.benchEvery == 0 && !reserved(forFurniture, p, a + 2.6f))
                            s.box("Benches", citytag::Bench, at(a + 2.6f, k + pw - 0.9f, kh + 0.45f),
                                  sized(ns, 1.8f, 0.9f, 0.6f), Color(0.5f, 0.33f, 0.2f));
                    }
                    for (float a = c.junctionClearance; a <= P - c.junctionClearance; a += r.parkedCarSpacing) {
                        if (reserved(forCars, p, a) || !rng.chance(r.parkedCarShare)) continue;
                        const Color paint = kCarColours[rng.pick(7)];
                        const vec3 car = at(a, c.kerbLaneOffset() + 0.4f, 0.75f);
                        s.box("ParkedCars", citytag::ParkedCar, car, sized(ns, 4.4f, 1.1f, 1.8f), paint);
                        s.mesh("ParkedCars", citytag::ParkedCar, car)
                            .box(car + vec3(0, 0.85f, 0), sized(ns, 2.4f, 0.6f, 1.6f), kGlass);
                    }
                }
    for (const StreetPlace& w : c.roadworks) {
        for (float a = -kRoadworksLength / 2; a <= kRoadworksLength / 2; a += 2) {
            StreetPlace q = w;
            q.at = w.at + a;
            s.box("Roadworks", citytag::Cone, c.point(q, c.laneWidth + 0.45f) + vec3(0, 0.35f, 0), {0.4f, 0.7f, 0.4f},
                  Color(1, 0.45f, 0.05f));
        }
        for (float end : {-1.0f, 1.0f}) {
            StreetPlace q = w;
            q.at = w.at + end * kRoadworksLength / 2;
            s.box("Roadworks", citytag::Cone, c.point(q, c.kerbLaneOffset()) + vec3(0, 0.5f, 0),
                  sized(w.northSouth, 0.3f, 1.0f, c.laneWidth - 0.4f), Color(0.95f, 0.95f, 0.95f));
        }
    }
}

// Shelter, sign and bay markings of a stop; pumps and canopy at the station.
void buildBayScenery(Scenery& s, const CityData& c, const StreetPlace& place, bool station, const BayLayout& bay) {
    const float k = c.kerbOffset(), kh = c.kerbHeight, ns = place.northSouth;
    const float ahead = aheadSign(place.heading);
    auto at = [&](float along, float lateral, float y) {
        StreetPlace q = place;
        q.at = place.at + ahead * along;
        return c.point(q, lateral) + vec3(0, y, 0);
    };
    // Yellow box of the bay on the road.
    for (float side : {c.laneWidth + 0.1f, k - 0.1f}) {
        const vec3 m = at(0, side, 0.006f);
        s.mesh("BayMarkings", "Untagged", m).plate(m, sized(ns, c.bayLength, 0.012f, 0.2f), kBayYellow);
    }
    for (float end : {-c.bayLength / 2, c.bayLength / 2}) {
        const vec3 m = at(end, c.kerbLaneOffset(), 0.006f);
        s.mesh("BayMarkings", "Untagged", m).plate(m, sized(ns, 0.2f, 0.012f, c.laneWidth), kBayYellow);
    }
    if (!station) {
        const float mid = bay.standAhead;
        s.box("Shelters", citytag::Shelter, at(mid, k + 3.9f, kh + 1.3f), sized(ns, 4.6f, 2.6f, 0.15f), kGlass);
        s.mesh("Shelters", citytag::Shelter, at(mid, k, 0))
            .box(at(mid, k + 3.2f, kh + 2.7f), sized(ns, 5.0f, 0.15f, 1.8f), Color(0.2f, 0.35f, 0.7f));
        for (float e : {-2.3f, 2.3f})
            s.box("Shelters", citytag::Shelter, at(mid + e, k + 2.5f, kh + 1.3f), {0.12f, 2.6f, 0.12f}, kDarkMetal);
        const float front = mid + bay.standLength / 2 + 1.0f;
        s.box("Shelters", citytag::Shelter, at(front, k + 0.5f, kh + 1.6f), {0.12f, 3.2f, 0.12f}, kDarkMetal);
        s.mesh("Shelters", citytag::Shelter, at(front, k, 0))
            .box(at(front, k + 0.5f, kh + 3.0f), sized(ns, 0.08f, 0.8f, 0.8f), Color(0.15f, 0.4f, 0.85f));
        return;
    }
    for (float e : {-5.0f, 0.0f, 5.0f})
        s.box("Station", citytag::Pump, at(bay.standAhead + e, k + 1.3f, kh + 0.9f), sized(ns, 1.0f, 1.8f, 0.7f),
              Color(0.85f, 0.2f, 0.15f));
    for (float e : {-9.0f, 9.0f})
        s.box("Station", citytag::Pump, at(bay.standAhead + e, k + c.pavementWidth - 0.6f, kh + 2.7f),
              {0.4f, 5.4f, 0.4f}, Color(0.9f, 0.9f, 0.9f));
    s.mesh("Station", citytag::Pump, at(0, k, 0))
        .box(at(bay.standAhead, k + 0.5f, 5.6f), sized(ns, 22, 0.5f, 2 * c.pavementWidth + 1), Color(0.95f, 0.95f, 0.95f));
}

GameObject& figure(GameObject& passenger, Rng& rng) {
    GameObject& f = passenger.addChild("Figure");
    f.addComponent<eng::Animator>().setBool("Walk", false);
    MeshBatch m;
    const Color shirt = kShirts[rng.pick(6)], legs(0.18f, 0.2f, 0.3f), skin(0.85f, 0.68f, 0.55f);
    m.box({0, 0.43f, 0}, {0.38f, 0.86f, 0.24f}, legs);
    m.box({0, 1.2f, 0}, {0.5f, 0.66f, 0.3f}, shirt);
    m.box({0, 1.68f, 0}, {0.26f, 0.28f, 0.26f}, skin);
    auto& r = f.addComponent<eng::MeshRenderer>();
    r.mesh = m.finish("passenger");
    return f;
}

}  // namespace

vec3 standCentre(const CityData& city, const StreetPlace& place, const BayLayout& bay) {
    StreetPlace q = place;
    q.at += aheadSign(place.heading) * bay.standAhead;
    return city.point(q, city.kerbLaneOffset());
}

struct CityGeometry {
    std::vector<SceneryGroup> groups;
};

std::shared_ptr<const CityGeometry> generateCity(const CityData& city, const CitySettings& settings) {
    Scenery s(city);
    buildGround(s, city, settings);
    buildBuildings(s, city);
    buildFurniture(s, city, settings);
    for (const CityStop& stop : city.stops) buildBayScenery(s, city, stop.place, false, settings.bay);
    if (city.fuelStation) buildBayScenery(s, city, *city.fuelStation, true, settings.bay);
    auto g = std::make_shared<CityGeometry>();
    g->groups = s.finish();
    return g;
}

void instantiateCity(GameObject& root, const CityGeometry& geometry) { instantiate(root, geometry.groups); }

std::size_t makeCityMeshes(const CityGeometry& geometry) {
    std::size_t vertices = 0;
    for (const SceneryGroup& g : geometry.groups)
        if (g.mesh) vertices += g.mesh->get()->vertices.size();
    return vertices;
}

void buildCity(GameObject& root, const CityData& city, const CitySettings& settings) {
    instantiateCity(root, *generateCity(city, settings));
}

GameObject& buildObjective(GameObject& group, const CityData& city, const LevelObjective& o, int index,
                           const CitySettings& settings) {
    const BayLayout& bay = settings.bay;
    const bool fuel = o.kind == ObjectiveKind::Fuel;
    const StreetPlace& place = fuel ? *city.fuelStation : city.stops[std::size_t(o.stop)].place;
    const std::string what = fuel ? "Fuel Station" : city.stops[std::size_t(o.stop)].name;
    GameObject& root = group.addChild(std::to_string(index + 1) + " " + what);
    root.transform().setPosition(standCentre(city, place, bay));
    root.transform().setRotation(rotationOf(place.heading));
    Rng rng(unsigned(1000 + index * 17 + o.stop * 31 + o.passengers));

    // Local frame: forward -Z the way traffic goes, +X towards the kerb; the
    // kerb lies at x = kerbToKerbLane.
    const float kerb = city.kerbOffset() - city.kerbLaneOffset();
    const float kh = city.kerbHeight;

    // 0 passengers, filled below once their walks exist
    GameObject& people = root.addChild("Passengers");

    // 1 camera at the stop, across the road, looking at the door
    GameObject& cam = root.addChild("Stop Camera");
    cam.transform().setLocalPosition({-9.0f, 3.2f, 9.0f});
    cam.transform().lookAt(root.transform().transformPoint({1.8f, 1.2f, -3.0f}));
    auto& camera = cam.addComponent<eng::Camera>();
    camera.depth = 2;
    camera.setEnabled(false);

    // 2 marker: the stand outlined on the road and a beacon above it
    GameObject& marker = root.addChild("Marker");
    {
        const Color glow = fuel ? Color(1, 0.55f, 0.1f)
                                : o.kind == ObjectiveKind::PickUp ? Color(0.2f, 1, 0.35f) : Color(0.25f, 0.6f, 1);
        const float half = city.laneWidth / 2, len = bay.standLength;
        MeshBatch m;
        m.box({-half, 0.03f, 0}, {0.3f, 0.04f, len}, glow);
        m.box({half, 0.03f, 0}, {0.3f, 0.04f, len}, glow);
        m.box({0, 0.03f, -len / 2}, {city.laneWidth, 0.04f, 0.3f}, glow);
        m.box({0, 0.03f, len / 2}, {city.laneWidth, 0.04f, 0.3f}, glow);
        m.box({0, 7.0f, 0}, {1.3f, 1.3f, 1.3f}, glow, 45.0f);
        m.box({0, 5.6f, 0}, {0.25f, 1.2f, 0.25f}, glow);
        auto& r = marker.addComponent<eng::MeshRenderer>();
        r.mesh = m.finish("marker");
        r.material.emissive = 1.0f;
        r.castShadows = false;
    }

    // 3 zones: back and front of the stand, kerb side
    GameObject& zones = root.addChild("Zones");
    const char* tag = fuel ? zonetag::Gas : o.kind == ObjectiveKind::PickUp ? zonetag::Pick : zonetag::Drop;
    const float inner = bay.zoneFromCentreline - city.kerbLaneOffset(), outer = kerb + 0.5f;
    const float mid = bay.standLength / 2 - bay.zoneDepth / 2;
    for (float z : {mid, -mid}) {
        GameObject& zone = zones.addChild(z > 0 ? "Back Zone" : "Front Zone");
        zone.setTag(tag);
        zone.transform().setLocalPosition({(inner + outer) / 2, bay.zoneHeight / 2, z});
        auto& t = zone.addComponent<eng::BoxCollider>();
        t.isTrigger = true;
        t.size = {outer - inner, bay.zoneHeight, bay.zoneDepth};
    }

    // 4 the alighting passengers' walks, fixed in the world
    GameObject& walks = root.addChild("Walks");
    for (int i = 0; i < (fuel ? 0 : o.passengers); ++i) {
        GameObject& p = people.addChild("Passenger " + std::to_string(i + 1));
        figure(p, rng);
        auto& ai = p.addComponent<PassengersAi>();
        auto& mover = p.addComponent<eng::PathMover>();
        mover.speed = rng(1.2f, 1.6f);
        if (o.kind == ObjectiveKind::PickUp) {
            p.transform().setLocalPosition({kerb + 2.0f + 0.5f * float(i % 2), kh, -3.0f + 1.3f * float(i)});
            p.transform().setLocalEulerAngles({0, 90, 0});
            switch (i % 4) {
            case 0: ai.startIdle = true; break;
            case 1: ai.startThinking = true; break;
            case 2: ai.startGreet = true; break;
            default: ai.startSit = true; break;
            }
        } else {
            // Out of the door of a bus standing in the middle of the stand.
            const float z = -5.2f + 0.5f * float(i);
            p.transform().setLocalPosition({1.9f, kh, z});
            p.transform().setLocalEulerAngles({0, -90, 0});
            GameObject& w = walks.addChild("Walk " + std::to_string(i + 1));
            auto& path = w.addComponent<eng::WaypointPath>();
            const float away = (i % 2 == 0 ? -1.0f : 1.0f) * (10.0f + 2.0f * float(i));
            path.points = {{kerb + 1.6f, kh, z}, {kerb + 2.2f + 0.4f * float(i % 3), kh, z + away}};
            mover.setPath(&path);
        }
    }
    if (o.kind == ObjectiveKind::DropOff) people.setActive(false);

    root.setActive(false);
    return root;
}

}  // namespace game
