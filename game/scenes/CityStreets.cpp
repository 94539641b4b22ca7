// The city's streets: the ground, the road and its paint, the junctions'
// signals, crossings and stop lines, and the street furniture along the
// pavements (lamp posts, bins, trees, benches, parked cars, road works).

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "game/content/Models.h"
#include "game/scenes/CityScenery.h"
#include "game/traffic/Signals.h"
#include "game/traffic/StreetGraph.h"

namespace game::city {

namespace {

// A parked car of each body and paint, made once.
eng::MeshPtr parkedCar(models::CarBody body, int paint, bool far) {
    // The map is static, so a later build of the city reuses these cars. Indexing a new key puts a
    // null pointer there, and the reference lets the next line fill that slot in place.
    static std::map<std::tuple<int, int, bool>, eng::MeshPtr> made;
    eng::MeshPtr& m = made[{int(body), paint, far}];
    if (!m) m = models::paintedCar(body, models::carPaint(paint), far);
    return m;
}

}  // namespace

// Everything is stacked from y = 0: ground and road slabs have their tops there, pavements rise to
// kerbHeight, lawns lie 2 cm above those, and the dashes are plates a few millimetres above the
// road. Surfaces that overlap need such a gap, or they would flicker against each other.
void buildGround(Scenery& s, const CityData& c, const CitySettings& set) {
    // Streets run on multiples of blockPitch, counted from their centre lines, so rim is the
    // distance from the centre line of an outermost street to the back of its pavement.
    const float W = c.widthEast(), S = c.widthSouth(), rim = c.kerbOffset() + c.pavementWidth;
    // The ground collides as one slab; its grass is drawn only round the
    // road, whose top lies level with it and would hide it anyway (drawn
    // under the road it doubles the cost of the lower half of the screen).
    const float gw = W + 2 * rim + 200, gs = S + 2 * rim + 200, margin = 100;
    s.collider("Ground", "Untagged", {W / 2, -0.5f, S / 2}, {gw, 1, gs});
    // Two strips take the full width and the other two are shortened by both margins, so the
    // corners are not drawn twice. The inner edge falls on the road's rim: S/2 + gs/2 - margin = S
    // + rim + 100 - 100 = S + rim.
    for (float side : {-1.0f, 1.0f}) {
        s.mesh("Ground", "Untagged", {W / 2, -0.5f, S / 2 + side * (gs - margin) / 2})
            .box({W / 2, -0.5f, S / 2 + side * (gs - margin) / 2}, {gw, 1, margin}, kGrass);
        s.mesh("Ground", "Untagged", {W / 2 + side * (gw - margin) / 2, -0.5f, S / 2})
            .box({W / 2 + side * (gw - margin) / 2, -0.5f, S / 2}, {margin, 1, gs - 2 * margin}, kGrass);
    }
    // Not solid, because the ground collider's top is at the same height and already carries the
    // vehicles.
    s.box("Road", "Untagged", {W / 2, -0.25f, S / 2}, {W + 2 * rim, 0.5f, S + 2 * rim}, kAsphalt, false);

    const float kh = c.kerbHeight, k = c.kerbOffset(), P = c.blockPitch;
    // Blocks: pavement to the kerb, a lawn in the courtyard.
    for (int bx = 0; bx < c.blocksEast; ++bx)
        for (int bz = 0; bz < c.blocksSouth; ++bz) {
            // The block's centre lies half a pitch from the streets on either side; taking k off
            // each edge leaves the carriageway free.
            const vec3 mid((float(bx) + 0.5f) * P, kh / 2, (float(bz) + 0.5f) * P);
            s.box("Pavement", "Untagged", mid, {P - 2 * k, kh, P - 2 * k}, kPavement);
            // What is left between the buildings' backs: with P = 100, rim = 12 and depthMax = 15
            // it is 100 - 24 - 30 - 4 = 42 m. A yard of 4 m or less, or a negative one, gets no
            // lawn.
            const float yard = P - 2 * rim - 2 * c.buildings.depthMax - 4;
            if (yard > 4) s.box("Pavement", "Untagged", mid + vec3(0, kh / 2 + 0.01f, 0), {yard, 0.02f, yard}, kGrass, false);
        }
    // The outer pavements and the wall round the city.
    const float wh = set.wallHeight;
    // Each strip runs from the kerb line to the rim. With k = 7 and rim = 11 the centre is at -9
    // and the width 4, so it covers -11 to -7.
    s.box("Pavement", "Untagged", {-(k + rim) / 2, kh / 2, S / 2}, {rim - k, kh, S + 2 * rim}, kPavement);
    s.box("Pavement", "Untagged", {W + (k + rim) / 2, kh / 2, S / 2}, {rim - k, kh, S + 2 * rim}, kPavement);
    s.box("Pavement", "Untagged", {W / 2, kh / 2, -(k + rim) / 2}, {W + 2 * rim, kh, rim - k}, kPavement);
    s.box("Pavement", "Untagged", {W / 2, kh / 2, S + (k + rim) / 2}, {W + 2 * rim, kh, rim - k}, kPavement);
    // The town ends in a low stone wall under a hedge, parkland beyond it
    // with a row of trees; the wall's collider stands higher than it looks.
    const Color stone{0.62f, 0.58f, 0.52f}, hedge{0.2f, 0.4f, 0.19f};
    const float seen = 1.0f, green = 2.2f;
    struct Side {
        vec3 centre, size;
    };
    // The heights are left at zero so that the loop can add a different one for collider, stone
    // and hedge. The inner faces stand on the rim, and the extra 2 m of length closes the corners.
    const Side sides[] = {{{-rim - 0.5f, 0, S / 2}, {1, 0, S + 2 * rim + 2}},
                          {{W + rim + 0.5f, 0, S / 2}, {1, 0, S + 2 * rim + 2}},
                          {{W / 2, 0, -rim - 0.5f}, {W + 2 * rim + 2, 0, 1}},
                          {{W / 2, 0, S + rim + 0.5f}, {W + 2 * rim + 2, 0, 1}}};
    // The stone fills 0 to 1 m and the hedge 1 to 3.2 m. Both are drawn slightly thicker than the
    // collider, which alone stops anything and takes its height from the settings.
    for (const Side& side : sides) {
        s.collider("Wall", citytag::Wall, side.centre + vec3(0, wh / 2, 0), side.size + vec3(0, wh, 0));
        s.box("Wall", citytag::Wall, side.centre + vec3(0, seen / 2, 0), side.size + vec3(0.2f, seen, 0.2f), stone, false);
        s.box("Wall", citytag::Wall, side.centre + vec3(0, seen + green / 2, 0), side.size + vec3(0.6f, green, 0.6f), hedge,
              false);
    }
    {
        static const eng::MeshPtr crown = eng::meshes::sphere(1.0f, 7);
        const Color bark(0.4f, 0.28f, 0.16f);
        // The same data gives the same trees, as long as the draws keep their order; the offset
        // keeps this sequence apart from the one buildFurniture starts from the plain seed.
        Rng rng(c.furniture.seed + 5u);
        auto tree = [&](vec3 at) {
            const float r = rng(2.6f, 3.6f);
            // The crown sinks over the trunk's top at 3.6 m: with r = 3 its centre is at 5.4 m and
            // its underside at 2.4 m.
            const vec3 top = at + vec3(0, 3.6f + r * 0.6f, 0);
            const Color leaves(0.2f, rng(0.4f, 0.52f), 0.2f);
            // Near and far scenery are separate kinds, so the tree goes into both; its collider is
            // added once, after the loop.
            for (const char* kind : {"Trees", "TreesFar"}) {
                s.box(kind, citytag::Tree, at + vec3(0, 1.8f, 0), {0.5f, 3.6f, 0.5f}, bark, false);
                s.mesh(kind, citytag::Tree, top).add(crown, glm::scale(glm::translate(eng::mat4(1.0f), top), vec3(r)), leaves);
            }
            s.collider("Trees", citytag::Tree, top, vec3(1.9f * r));  // for the cameras
        };
        // The random shift across the row goes outwards only, so even a crown of 3.6 m radius
        // keeps about 4 m from the hedge.
        const float out = rim + 9.0f;
        for (float a = -out; a <= W + out; a += 22.0f) {
            tree({a + rng(-4, 4), 0, -out - rng(0, 6)});
            tree({a + rng(-4, 4), 0, S + out + rng(0, 6)});
        }
        // These rows stop at the city's own length, since the two rows above already run past the
        // corners.
        for (float a = 0; a <= S; a += 22.0f) {
            tree({-out - rng(0, 6), 0, a + rng(-4, 4)});
            tree({W + out + rng(0, 6), 0, a + rng(-4, 4)});
        }
    }

    // Markings: a dashed centre line and dashed lane lines on every stretch.
    for (bool ns : {true, false})
        for (int line = 0; line < c.lines(ns); ++line)
            for (int seg = 0; seg < c.segments(ns); ++seg)
                for (float at = rim + 2; at + 3 < P - rim; at += 6)
                    for (float lateral : {0.0f, c.laneWidth, -c.laneWidth}) {
                        // The loop variable is the start of a 3 m dash and the place its middle,
                        // hence the 1.5. With rim = 12 and P = 100 the dashes start at 14, 20 and
                        // so on up to 80; one at 86 would end at 89, past the limit of 88.
                        StreetPlace p{ns, line, seg, at + 1.5f, Heading::North};
                        if (!ns) p.heading = Heading::East;
                        const vec3 at3 = c.point(p, lateral) + vec3(0, 0.005f, 0);
                        s.mesh("Markings", "Untagged", at3)
                            .plate(at3, sized(ns, 3, 0.01f, lateral == 0 ? 0.2f : 0.14f), kMarking);
                    }
}


// Places come from the traffic's own street graph and constants, so the paint agrees with where
// its vehicles stop and its walkers cross. Crossings and stop lines are raised a little more than
// the dashes, each by its own amount, to keep their planes apart.
void buildJunctions(Scenery& s, const CityData& c) {
    using namespace traffic;
    const StreetGraph graph(c);
    const float lane = c.laneWidth, k = c.kerbOffset();
    // Zebra crossings where people cross: over each leg with blocks both sides.
    for (const WalkEdge& e : graph.walkEdges()) {
        if (!e.crossing) continue;
        // The index is not checked, so a walk edge marked as a crossing has to name a junction.
        const vec3 centre = graph.junctions()[std::size_t(e.junction)].centre;
        const vec3 f = forwardOf(e.leg), r = rightOf(e.leg);
        const bool ns = e.leg == Heading::North || e.leg == Heading::South;
        // Stripes 0.55 m wide every 1.1 m, starting clear of the kerb. With k = 7 they are centred
        // from -6.4 to 5.7, twelve in all, as the next at 6.8 would pass 6.4.
        for (float x = -k + 0.6f; x <= k - 0.6f; x += 1.1f) {
            const vec3 at = centre + f * kCrossing + r * x + vec3(0, 0.006f, 0);
            s.mesh("Markings", "Untagged", at).plate(at, sized(ns, kCrossingWidth, 0.012f, 0.55f), kMarking);
        }
    }
    for (std::size_t j = 0; j < graph.junctions().size(); ++j) {
        const Junction& J = graph.junctions()[j];
        if (!J.signalled) continue;
        for (int h = 0; h < 4; ++h) {
            // A negative entry means nothing arrives with that heading, so it gets no stop line or
            // signal.
            if (J.arriving[std::size_t(h)] < 0) continue;
            // The cast needs the Heading values to be 0 to 3 in the order of the arriving array.
            const Heading arriving = Heading(h);
            const vec3 f = forwardOf(arriving), r = rightOf(arriving);
            const bool ns = arriving == Heading::North || arriving == Heading::South;
            // The stop line across the lanes coming in.
            const vec3 line = J.centre - f * kStopLine + r * lane + vec3(0, 0.007f, 0);
            // Covers the arriving half of the road less 0.15 m at each end: with lanes of 3.5 m it
            // is centred at 3.5 and reaches from 0.15 to 6.85.
            s.mesh("Markings", "Untagged", line).plate(line, sized(ns, 0.4f, 0.012f, 2 * lane - 0.3f), kMarking);
            // The signal head on its pole, its lamps dark (the lit one is the traffic's).
            const SignalHead head = signalHead(c, J.centre, arriving);
            s.box("Signals", citytag::LampPost, head.pole + vec3(0, 1.75f, 0), {0.16f, 3.5f, 0.16f}, kDarkMetal);
            // The reference stays good although the collider call below may select another tile's
            // group, because the groups live in map nodes that do not move.
            MeshBatch& m = s.mesh("Signals", citytag::LampPost, head.pole);
            m.box(head.position, sized(ns, 0.32f, 1.05f, 0.38f), Color(0.1f, 0.1f, 0.1f));
            // The backing board sits just behind the housing: the housing's back is 0.16 m from
            // its centre, the board's front 0.165 m.
            m.box(head.position - head.facing * 0.18f, sized(ns, 0.03f, 1.3f, 0.62f), Color(0.12f, 0.12f, 0.12f));
            s.collider("Signals", citytag::LampPost, head.position, sized(ns, 0.5f, 1.3f, 0.5f));  // for the cameras, off the road
            m.box(head.pole + vec3(0, 3.4f, 0) - r * 0.12f, sized(ns, 0.1f, 0.1f, 0.3f), kDarkMetal);  // bracket
            // Counted from the bottom up: -1 is green, 0 amber and 1 red. Each lamp stands 3 cm
            // proud of the housing's front.
            for (int i = -1; i <= 1; ++i) {
                const Color dark = i > 0 ? Color(0.3f, 0.06f, 0.05f) : i == 0 ? Color(0.3f, 0.22f, 0.05f) : Color(0.05f, 0.25f, 0.1f);
                const vec3 lamp = head.position + vec3(0, float(i) * kSignalLampPitch, 0) + head.facing * 0.17f;
                m.box(lamp, sized(ns, 0.04f, 0.2f, 0.2f), dark);
                // A visor over each lamp.
                m.box(lamp + vec3(0, 0.13f, 0) + head.facing * 0.08f, sized(ns, 0.16f, 0.03f, 0.26f), Color(0.1f, 0.1f, 0.1f));
            }
        }
    }
}

// Walks both kerbs of every street segment, placing lamps with bins, then trees with benches, then
// parked cars, and ends with the road works. One random sequence serves the whole walk, so an
// extra or missing draw changes every tree and car after it.
void buildFurniture(Scenery& s, const CityData& c, const CitySettings& set) {
    const FurnitureRules& r = c.furniture;
    Rng rng(r.seed);
    const float P = c.blockPitch, k = c.kerbOffset(), kh = c.kerbHeight, pw = c.pavementWidth;
    // Stops and other reserved kerb are widened by a different clearance for furniture than for
    // cars, so each has its own list.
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
                    // Lateral counts from the centre line towards this heading's right-hand kerb,
                    // so the same offsets serve both sides of the street.
                    auto at = [&](float along, float lateral, float y = 0) {
                        StreetPlace q = p;
                        q.at = along;
                        return c.point(q, lateral) + vec3(0, y, 0);
                    };
                    int lamps = 0;
                    // The spacing must be above zero or the loop would not end. A reserved spot is
                    // skipped without moving the lamps after it, and does not count towards the
                    // bins.
                    for (float a = set.cornerFree; a <= P - set.cornerFree; a += r.lampSpacing) {
                        if (reserved(forFurniture, p, a)) continue;
                        s.box("LampPosts", citytag::LampPost, at(a, k + 0.6f, kh + 3.5f), {0.25f, 7, 0.25f}, kDarkMetal);
                        // The head reaches from k - 1.1 to k + 0.5 and so just meets the post,
                        // whose near face is at k + 0.475.
                        s.mesh("LampPosts", citytag::LampPost, at(a, k, 0))
                            .box(at(a, k - 0.3f, kh + 7.0f), sized(ns, 0.4f, 0.2f, 1.6f), Color(1, 0.95f, 0.8f));
                        // The head over the kerb lane, at a chase camera's height: solid for it.
                        s.collider("LampPosts", citytag::LampPost, at(a, k - 0.3f, kh + 7.0f), sized(ns, 0.4f, 0.2f, 1.6f));
                        // The count rises before the reserved test, so a bin that finds no room is
                        // dropped and not moved to the next lamp. binEvery must not be zero.
                        if (++lamps % r.binEvery == 0 && !reserved(forFurniture, p, a + 1.2f))
                            s.box("Bins", citytag::Bin, at(a + 1.2f, k + 0.6f, kh + 0.5f), {0.55f, 1.0f, 0.55f},
                                  Color(0.15f, 0.35f, 0.2f));
                    }
                    int trees = 0;
                    // Starting half a spacing in sets trees between lamps when the spacings are
                    // equal: with 20 m and cornerFree = 15, lamps stand at 15, 35, 55 and trees at
                    // 25, 45.
                    for (float a = set.cornerFree + r.treeSpacing / 2; a <= P - set.cornerFree; a += r.treeSpacing) {
                        if (reserved(forFurniture, p, a)) continue;
                        const vec3 trunk = at(a, k + pw - 1.5f, kh + 1.6f);
                        const Color bark(0.4f, 0.28f, 0.16f);
                        s.box("Trees", citytag::Tree, trunk, {0.45f, 3.2f, 0.45f}, bark);
                        // The far copy has no collider, or the trunk would be solid twice.
                        s.box("TreesFar", citytag::Tree, trunk, {0.45f, 3.2f, 0.45f}, bark, false);
                        const vec3 crown = at(a, k + pw - 1.5f, kh + 4.6f);
                        // Drawn only for a tree that is placed, so a change to the reserved kerbs
                        // also changes the looks of later trees.
                        const float radius = rng(1.8f, 2.4f);
                        const Color leaves(0.2f, rng(0.42f, 0.55f), 0.2f);
                        const eng::mat4 place = glm::scale(glm::translate(eng::mat4(1), crown), vec3(radius));
                        s.mesh("Trees", citytag::Tree, crown).add(canopy, place, leaves);
                        // The crown is solid for the cameras (it hangs over the pavement, clear
                        // of a coach on the road).
                        s.collider("Trees", citytag::Tree, crown, vec3(radius * 1.8f));
                        s.mesh("TreesFar", citytag::Tree, crown).add(farCanopy, place, leaves);
                        if (++trees % r.benchEvery == 0 && !reserved(forFurniture, p, a + 2.6f))
                            s.box("Benches", citytag::Bench, at(a + 2.6f, k + pw - 0.9f, kh + 0.45f),
                                  sized(ns, 1.8f, 0.9f, 0.6f), Color(0.5f, 0.33f, 0.2f));
                    }
                    for (float a = c.junctionClearance; a <= P - c.junctionClearance; a += r.parkedCarSpacing) {
                        // A reserved spot takes no draw, because the test stops before chance. Of
                        // the cars placed, about one in six (1/3 times 1/2) gets body 2, and the
                        // rest split evenly between 0 and 1.
                        if (reserved(forCars, p, a) || !rng.chance(r.parkedCarShare)) continue;
                        // The town's own cars, parked facing the way of the lane.
                        const auto body = models::CarBody(rng.pick(3) == 2 && rng.chance(0.5f) ? 2 : rng.pick(2));
                        const int paint = rng.pick(models::kCarPaints);
                        const models::CarSize size = models::carSize(body);
                        const vec3 car = at(a, c.kerbLaneOffset() + 0.4f, 0.0f);
                        // The collider starts 0.25 m above the road and is 0.8 of the car's
                        // height: for a car of 1.5 m it spans 0.25 to 1.45.
                        s.collider("ParkedCars", citytag::ParkedCar, car + vec3(0, 0.25f + size.height * 0.4f, 0),
                                   sized(ns, size.length, size.height * 0.8f, size.width));
                        const eng::mat4 place =
                            glm::translate(eng::mat4(1.0f), car) * glm::mat4_cast(rotationOf(p.heading));
                        s.mesh("ParkedCars", citytag::ParkedCar, car).add(parkedCar(body, paint, false), place);
                        s.mesh("ParkedCarsFar", citytag::ParkedCar, car).add(parkedCar(body, paint, true), place);
                    }
                }
    for (const StreetPlace& w : c.roadworks) {
        // Cones every 2 m just inside the kerb lane, whose line is at laneWidth, centred on the
        // place given.
        for (float a = -kRoadworksLength / 2; a <= kRoadworksLength / 2; a += 2) {
            StreetPlace q = w;
            q.at = w.at + a;
            s.box("Roadworks", citytag::Cone, c.point(q, c.laneWidth + 0.45f) + vec3(0, 0.35f, 0), {0.4f, 0.7f, 0.4f},
                  Color(1, 0.45f, 0.05f));
        }
        // A barrier across the kerb lane closes each end of the row of cones.
        for (float end : {-1.0f, 1.0f}) {
            StreetPlace q = w;
            q.at = w.at + end * kRoadworksLength / 2;
            s.box("Roadworks", citytag::Cone, c.point(q, c.kerbLaneOffset()) + vec3(0, 0.5f, 0),
                  sized(w.northSouth, 0.3f, 1.0f, c.laneWidth - 0.4f), Color(0.95f, 0.95f, 0.95f));
        }
    }
}


}  // namespace game::city
