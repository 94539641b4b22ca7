// The city: stops, the fuel station, buildings, trees, street furniture,
// parked cars, roads, junctions, ground and the objective arrow.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshPtr;
using eng::MeshRenderer;

namespace {

const Color kConcrete{0.72f, 0.71f, 0.68f};
const Color kPavement{0.66f, 0.65f, 0.63f};
const Color kKerb{0.80f, 0.80f, 0.78f};
const Color kAsphalt{0.24f, 0.25f, 0.27f};
const Color kPaint{0.95f, 0.95f, 0.92f};
const Color kYellowPaint{0.98f, 0.80f, 0.15f};
const Color kMetal{0.42f, 0.44f, 0.47f};
const Color kDarkMetal{0.2f, 0.21f, 0.23f};
const Color kGlass{0.16f, 0.24f, 0.33f};
const Color kWindowLit{0.55f, 0.66f, 0.78f};

// A small deterministic generator: the same seed makes the same model.
struct Rng {
    std::uint32_t s;
    // Unsigned arithmetic wraps, so a large or negative seed is well defined. The added constant
    // matters for seed 0: it starts at 12345 instead of 0, a state the xorshift in next() could
    // not leave.
    explicit Rng(int seed) : s(std::uint32_t(seed) * 2654435761u + 12345u) {}
    // One xorshift step, then the low 24 bits divided by 2^24. A float holds 24 bits exactly, so
    // the result is at least 0 and stays below 1.
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s & 0xffffff) / float(0x1000000);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
    // Gives an index from 0 to n - 1: with n = 8 a draw of 0.3 becomes int(2.4) = 2. The min caps
    // the index whatever the rounding does. n must be at least 1, as n = 0 would yield -1.
    int pick(int n) { return std::min(int(next() * float(n)), n - 1); }
};

// Puts a new renderer on obj, so call it once per object. Glow belongs to the renderer's material
// and covers the whole mesh; a part that must glow alone needs an object of its own.
void setMesh(eng::GameObject& obj, MeshPtr mesh, bool isStatic = true, float glow = 0.0f, bool shadows = true) {
    auto& r = obj.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.isStatic = isStatic;
    r.material.emissive = glow;
    r.castShadows = shadows;
}

// Meshes shared by every prop of a kind and seed.
template <class F>
MeshPtr cached(const std::string& key, F make) {
    // Each lambda has its own type, so each call site gets its own instantiation and its own map.
    // Keys need to differ only within one call site. The map keeps its meshes until the program
    // ends.
    static std::map<std::string, MeshPtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // make runs only on a miss. Whatever shapes the mesh must therefore show in the key; a
    // captured value left out of it would stay frozen at what the first caller passed.
    MeshPtr m = make();
    cache[key] = m;
    return m;
}

}  // namespace

// ---------------------------------------------------------------- stops

void buildBusStop(eng::GameObject& stop) {
    MeshPtr mesh = cached("busstop", [] {
        MeshBuilder mb;
        // Platform along the kerb.
        mb.box({0, 0.09f, 0}, {7.0f, 0.18f, 3.0f}, kConcrete);
        // Stands 2 cm above the platform and 2 cm in front of it, so no two faces share a plane.
        // The road side of the stop is -Z.
        mb.box({0, 0.1f, -1.45f}, {7.0f, 0.2f, 0.14f}, kKerb);
        // Shelter: posts, glass back and sides, a roof leaning back.
        for (float x : {-1.9f, 1.9f})
            for (float z : {0.2f, 1.2f}) mb.box({x, 1.35f, z}, {0.08f, 2.4f, 0.08f}, kDarkMetal);
        mb.box({0, 1.4f, 1.22f}, {3.7f, 1.9f, 0.04f}, {0.55f, 0.72f, 0.82f});
        mb.box({0, 2.45f, 1.22f}, {3.8f, 0.12f, 0.06f}, kDarkMetal);
        // The panes span z 0.25 to 1.15, filling the space between the posts at 0.2 and 1.2.
        for (float x : {-1.9f, 1.9f}) mb.box({x, 1.4f, 0.7f}, {0.04f, 1.9f, 0.9f}, {0.55f, 0.72f, 0.82f});
        mb.box({0, 2.62f, 0.65f}, {4.2f, 0.12f, 1.5f}, {0.16f, 0.42f, 0.72f});
        mb.box({0, 2.72f, 0.65f}, {4.0f, 0.06f, 1.3f}, {0.9f, 0.9f, 0.9f});
        // An advert panel lit from inside.
        mb.box({1.2f, 1.3f, 1.19f}, {1.0f, 1.5f, 0.05f}, {0.98f, 0.86f, 0.45f});
        // Bench.
        mb.box({-0.6f, 0.62f, 0.95f}, {2.0f, 0.06f, 0.4f}, {0.55f, 0.36f, 0.2f});
        mb.box({-0.6f, 0.95f, 1.14f}, {2.0f, 0.4f, 0.05f}, {0.55f, 0.36f, 0.2f});
        // The legs run from y 0.18, the platform's top, to 0.62, which is inside the seat board.
        for (float x : {-1.45f, 0.25f}) mb.box({x, 0.4f, 0.95f}, {0.06f, 0.44f, 0.35f}, kDarkMetal);
        // The stop sign on its pole, at the front corner.
        mb.cylinder({-3.0f, 0.18f, -1.0f}, 0.05f, 3.0f, 8, kMetal);
        mb.cylinderAlong({-3.0f, 3.0f, -1.0f}, {0, 0, 1}, 0.42f, 0.06f, 16, {0.95f, 0.95f, 0.95f});
        // Smaller in radius but 2 cm longer along the axis than the white disc, so the green shows
        // on both faces with a 6 cm white rim round it.
        mb.cylinderAlong({-3.0f, 3.0f, -1.0f}, {0, 0, 1}, 0.36f, 0.08f, 16, {0.12f, 0.55f, 0.3f});
        // A bus pictogram on both faces.
        for (float z : {-1.05f, -0.95f}) {
            mb.box({-3.0f, 3.03f, z}, {0.42f, 0.24f, 0.02f}, {0.98f, 0.98f, 0.95f});
            // The sign of the shift follows the face, so the strip stands out on either side. At z
            // = -1.05 the white body ends at -1.06 and the strip at -1.072.
            mb.box({-3.0f, 3.07f, z + (z < -1.0f ? -0.012f : 0.012f)}, {0.34f, 0.08f, 0.02f}, {0.12f, 0.55f, 0.3f});
            mb.box({-3.13f, 2.88f, z}, {0.08f, 0.08f, 0.02f}, {0.98f, 0.98f, 0.95f});
            mb.box({-2.87f, 2.88f, z}, {0.08f, 0.08f, 0.02f}, {0.98f, 0.98f, 0.95f});
        }
        // Timetable board.
        mb.box({-3.0f, 1.6f, -0.97f}, {0.5f, 0.7f, 0.04f}, {0.95f, 0.95f, 0.9f});
        return mb.build("bus stop");
    });
    setMesh(stop, mesh);
}

void buildStopMarker(eng::GameObject& marker, MarkerKind kind, float radius) {
    // The mesh depends on colour and radius, so it is built afresh for each marker and not cached.
    // radius should be above 0.35, the width of the band; a radius of 2 gives a ring from 1.65 to
    // 2.
    Color c = kind == MarkerKind::PickUp   ? Color(0.2f, 0.95f, 0.35f)
              : kind == MarkerKind::DropOff ? Color(1.0f, 0.55f, 0.1f)
                                            : Color(1.0f, 0.85f, 0.15f);
    // Child 0: the ring on the ground; child 1: the arrow over it.
    eng::GameObject& ring = marker.addChild("Ring");
    MeshBuilder mb;
    const int seg = 40;
    for (int i = 0; i < seg; ++i) {
        // a1 uses the same formula as the next segment's a0, so neighbours meet without a gap.
        // Each of the 40 segments covers 9 degrees.
        float a0 = 6.2831853f * float(i) / float(seg), a1 = 6.2831853f * float(i + 1) / float(seg);
        // The minus on the sine makes the angle run counter-clockwise seen from above, which turns
        // the ground quads' normals up.
        vec3 o0(std::cos(a0), 0, -std::sin(a0)), o1(std::cos(a1), 0, -std::sin(a1));
        float r0 = radius - 0.35f, r1 = radius;
        vec3 y(0, 0.04f, 0);
        mb.quad(o0 * r0 + y, o0 * r1 + y, o1 * r1 + y, o1 * r0 + y, c);
        // A low glowing wall around the ring.
        mb.quad(o0 * r1 + y, o0 * r1 + vec3(0, 0.5f, 0), o1 * r1 + vec3(0, 0.5f, 0), o1 * r1 + y,
                Color(c.r, c.g, c.b));
        // The same wall with its corners in reverse order. The quad before has its normal towards
        // the centre, this one outwards, so the wall shows from both sides, a little darker from
        // outside.
        mb.quad(o1 * r1 + y, o1 * r1 + vec3(0, 0.5f, 0), o0 * r1 + vec3(0, 0.5f, 0), o0 * r1 + y,
                Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f));
    }
    setMesh(ring, mb.build("marker ring"), false, 0.9f, false);

    eng::GameObject& arrow = marker.addChild("Arrow");
    arrow.transform().setLocalPosition({0, 3.2f, 0});
    MeshBuilder ab;
    // The shaft spans y 0.15 to 0.95, and the head rises 0.7 from -0.55 to that same 0.15, so the
    // two join. With the arrow at 3.2 the tip hangs 2.65 above the marker's origin.
    ab.box({0, 0.55f, 0}, {0.35f, 0.8f, 0.35f}, c);
    // The head points down: an upside-down pyramid.
    ab.taperedBox({0, -0.55f, 0}, {0.01f, 0.01f}, {0.7f, 0.7f}, 0.7f, c);
    setMesh(arrow, ab.build("marker arrow"), false, 0.7f, false);
    marker.addComponent<MarkerMotion>();
}

void buildFuelStation(eng::GameObject& station) {
    MeshPtr mesh = cached("fuel", [] {
        MeshBuilder mb;
        mb.box({0, 0.05f, 0}, {16.0f, 0.1f, 22.0f}, {0.55f, 0.55f, 0.56f});
        // Canopy on four pillars.
        for (float x : {-5.5f, 5.5f})
            for (float z : {-6.0f, 6.0f}) mb.box({x, 2.7f, z}, {0.5f, 5.2f, 0.5f}, {0.92f, 0.92f, 0.92f});
        mb.box({0, 5.5f, 0}, {14.0f, 0.6f, 16.0f}, {0.92f, 0.92f, 0.94f});
        // The red band is 4 cm proud of the slab on all four sides and shorter than it, so white
        // remains above and below. At equal size the side faces would share a plane and flicker.
        mb.box({0, 5.5f, 0}, {14.08f, 0.25f, 16.08f}, {0.85f, 0.15f, 0.15f});
        // Pump islands with two pumps each.
        for (float x : {-3.2f, 3.2f}) {
            mb.box({x, 0.2f, 0}, {1.2f, 0.3f, 7.0f}, kConcrete);
            for (float z : {-1.8f, 1.8f}) {
                mb.box({x, 1.15f, z}, {0.8f, 1.6f, 0.6f}, {0.95f, 0.95f, 0.95f});
                mb.box({x, 1.75f, z}, {0.82f, 0.35f, 0.62f}, {0.85f, 0.15f, 0.15f});
                mb.box({x, 1.3f, z - 0.31f}, {0.5f, 0.3f, 0.02f}, {0.15f, 0.2f, 0.25f});
                mb.box({x + 0.42f, 1.0f, z}, {0.06f, 0.5f, 0.12f}, kDarkMetal);
            }
        }
        // The kiosk behind.
        mb.box({0, 1.8f, 10.0f}, {10.0f, 3.6f, 4.0f}, {0.95f, 0.93f, 0.88f});
        // The kiosk's front wall is at z = 10 - 2 = 8, and the glass lies against it from 7.96 to
        // 8.
        mb.box({0, 1.5f, 7.98f}, {7.0f, 2.0f, 0.04f}, kGlass);
        mb.box({0, 3.8f, 10.0f}, {10.4f, 0.4f, 4.4f}, {0.85f, 0.15f, 0.15f});
        // Price sign.
        mb.box({7.2f, 3.0f, -9.0f}, {0.3f, 6.0f, 0.3f}, kMetal);
        mb.box({7.2f, 5.4f, -9.0f}, {0.3f, 2.2f, 1.8f}, {0.85f, 0.15f, 0.15f});
        // The sign's -X face is at 7.05; these panels end at 7.02, so they show on that side only.
        for (int i = 0; i < 3; ++i) mb.box({7.03f, 4.9f + 0.45f * float(i), -9.0f}, {0.02f, 0.3f, 1.4f}, {0.1f, 0.1f, 0.12f});
        return mb.build("fuel station");
    });
    setMesh(station, mesh);
    // The canopy's lights glow.
    eng::GameObject& lights = station.addChild("Canopy lights");
    // A separate object, because the glow applies to a whole renderer and would otherwise light
    // the entire station. The boxes hang just under the canopy, whose underside is at 5.5 - 0.3 =
    // 5.2.
    MeshBuilder lb;
    for (float x : {-3.2f, 3.2f})
        for (float z : {-4.0f, 0.0f, 4.0f}) lb.box({x, 5.18f, z}, {1.6f, 0.04f, 0.5f}, {1.0f, 1.0f, 0.92f});
    setMesh(lights, lb.build("canopy lights"), true, 1.0f, false);
}

// ---------------------------------------------------------------- buildings

void buildBuilding(eng::GameObject& obj, const BuildingStyle& st) {
    // The order of the draws is part of the design: adding or moving one changes what follows it
    // for every seed. The number of windows and the shop front also change how many draws come
    // before the roof.
    Rng rng(st.seed);
    static const std::array<Color, 8> walls{{{0.82f, 0.74f, 0.62f}, {0.70f, 0.45f, 0.36f}, {0.86f, 0.84f, 0.80f},
                                            {0.56f, 0.60f, 0.66f}, {0.90f, 0.80f, 0.55f}, {0.62f, 0.70f, 0.62f},
                                            {0.78f, 0.58f, 0.50f}, {0.46f, 0.48f, 0.52f}}};
    Color wall = walls[std::size_t(rng.pick(int(walls.size())))];
    Color trim{wall.r * 0.78f, wall.g * 0.78f, wall.b * 0.78f};
    const float floorH = 3.2f, W = st.width, D = st.depth;
    const int floors = std::max(st.floors, 1);
    // The extra 0.6 is wall above the top floor: 3 floors give 3.2 * 3 + 0.6 = 10.2.
    const float H = floorH * float(floors) + 0.6f;
    MeshBuilder mb;
    mb.box({0, H * 0.5f, 0}, {W, H, D}, wall);
    // Cornice and a ledge between the ground floor and the rest.
    mb.box({0, H - 0.2f, 0}, {W + 0.3f, 0.4f, D + 0.3f}, trim);
    // Spans y 3.2 to 3.4. On a one-floor building, 3.8 high, it ends exactly where the cornice
    // begins.
    mb.box({0, floorH + 0.1f, 0}, {W + 0.16f, 0.2f, D + 0.16f}, trim);

    // Windows on every side: rows per floor, columns by width.
    const float winW = rng.range(1.1f, 1.6f), winH = rng.range(1.4f, 1.8f);
    const bool tall = rng.next() < 0.3f;
    // Lays windows on one wall. origin is the middle of the wall's foot, and along crossed with up
    // must equal out, or the panes would face into the building.
    auto side = [&](vec3 origin, vec3 along, vec3 out, float span, bool front) {
        // About one column per 3 m and at least one, so a narrow wall keeps a window. A span of 10
        // gives 3 columns at a pitch of 3.33, centred at -3.33, 0 and 3.33.
        int cols = std::max(1, int(span / 3.0f));
        float pitch = span / float(cols);
        // The condition groups as (front && shopFront) ? 1 : 0. The shop takes the ground floor of
        // the front, so a one-floor shop has no windows there.
        for (int f = front && st.shopFront ? 1 : 0; f < floors; ++f) {
            float y = floorH * float(f) + 0.9f + (tall ? 0.0f : 0.2f);
            for (int c = 0; c < cols; ++c) {
                float u = -span * 0.5f + pitch * (float(c) + 0.5f);
                vec3 centre = origin + along * u + vec3(0, y + winH * 0.5f, 0) + out * 0.02f;
                // A tall window grows by 1.25 about an unchanged centre, equally up and down. With
                // winH = 1.6 the centre is 1.7 above the floor and the glass runs from 0.7 to 2.7,
                // inside the 3.2 storey.
                vec3 hx = along * (winW * 0.5f), hy = vec3(0, (tall ? winH * 1.25f : winH) * 0.5f, 0);
                // One draw for each window, about one in five lit. Lit is only a paler colour; the
                // building's renderer has no glow.
                Color g = rng.next() < 0.2f ? kWindowLit : kGlass;
                mb.quad(centre - hx - hy, centre + hx - hy, centre + hx + hy, centre - hx + hy, g);
                // Sill below each window.
                vec3 sill = centre - hy - vec3(0, 0.06f, 0) + out * 0.06f;
                // The direction vectors may be negative but a box size must not be, hence the abs.
                // On the +X wall this gives (0.14, 0.1, winW + 0.2).
                mb.box(sill, glm::abs(along) * (winW + 0.2f) + vec3(0, 0.1f, 0) + glm::abs(out) * 0.14f, trim);
            }
        }
    };
    // Quads face their own front: counter-clockwise seen from outside.
    side({0, 0, -D * 0.5f}, {-1, 0, 0}, {0, 0, -1}, W, true);
    side({0, 0, D * 0.5f}, {1, 0, 0}, {0, 0, 1}, W, false);
    side({W * 0.5f, 0, 0}, {0, 0, -1}, {1, 0, 0}, D, false);
    side({-W * 0.5f, 0, 0}, {0, 0, 1}, {-1, 0, 0}, D, false);

    if (st.shopFront) {
        // Big shop windows, a door and an awning on the street side.
        float z = -D * 0.5f - 0.02f;
        // Goes from +X to -X because, seen from the street at -Z, +X is on the left; that keeps
        // the order counter-clockwise.
        mb.quad({W * 0.5f - 0.6f, 0.4f, z}, {-W * 0.5f + 0.6f, 0.4f, z}, {-W * 0.5f + 0.6f, 2.6f, z},
                {W * 0.5f - 0.6f, 2.6f, z}, kGlass);
        mb.box({0, 1.15f, z - 0.01f}, {1.3f, 2.3f, 0.04f}, {0.32f, 0.22f, 0.16f});
        static const std::array<Color, 5> awnings{{{0.85f, 0.2f, 0.2f}, {0.2f, 0.5f, 0.3f}, {0.2f, 0.35f, 0.7f},
                                                   {0.95f, 0.65f, 0.15f}, {0.45f, 0.25f, 0.55f}}};
        Color aw = awnings[std::size_t(rng.pick(int(awnings.size())))];
        // Tilting by -18 degrees about X lowers the street edge: half the 1.3 depth times sin 18
        // is 0.2, so it hangs at about 2.75 and the wall edge is at about 3.15, just inside the
        // wall.
        mb.at(glm::translate(eng::mat4(1.0f), vec3(0, 2.95f, -D * 0.5f - 0.6f)) *
              glm::mat4_cast(glm::angleAxis(glm::radians(-18.0f), vec3(1, 0, 0))));
        mb.box({0, 0, 0}, {W - 1.0f, 0.08f, 1.3f}, aw);
        // Without the reset the roof parts below would be placed in the awning's tilted frame.
        mb.reset();
    }
    // Roof: a plant room and tanks on some.
    if (rng.next() < 0.7f) mb.box({rng.range(-W * 0.2f, W * 0.2f), H + 0.9f, rng.range(-D * 0.2f, D * 0.2f)},
                                  {W * 0.3f, 1.8f, D * 0.3f}, trim);
    if (rng.next() < 0.4f) mb.cylinder({W * 0.3f, H, D * 0.25f}, 0.9f, 1.8f, 10, kMetal);
    setMesh(obj, mb.build("building"));
}

void buildTree(eng::GameObject& obj, int seed) {
    // Six meshes serve all the trees: seeds 1, 7 and 13 share one. The lambda must use seed only
    // as seed % 6, or the first caller's seed would shape the tree for the others.
    MeshPtr mesh = cached("tree" + std::to_string(seed % 6), [seed] {
        Rng rng(seed % 6 + 100);
        MeshBuilder mb;
        float h = rng.range(2.2f, 3.0f);
        mb.cylinder({0, 0, 0}, 0.16f, h, 7, {0.42f, 0.3f, 0.2f});
        // Inside braces the draws are evaluated left to right, so red, green and blue get the same
        // numbers on any compiler. Parentheses would not promise that.
        Color leaf{rng.range(0.2f, 0.32f), rng.range(0.48f, 0.62f), rng.range(0.18f, 0.26f)};
        // Three cones 2 m high, each starting 1.1 above the last, so they overlap by 0.9 while the
        // radius shrinks from 1.7 to 1.3 to 0.9.
        if (seed % 6 == 5) {
            // A conifer.
            for (int i = 0; i < 3; ++i)
                mb.cone({0, h * 0.5f + float(i) * 1.1f, 0}, 1.7f - 0.4f * float(i), 2.0f, 8,
                        {leaf.r * 0.8f, leaf.g * 0.85f, leaf.b});
        } else {
            // The crown's underside is at h + 1 - 1.4 = h - 0.4, so the trunk's flat end is hidden
            // inside it.
            mb.sphere({0, h + 1.0f, 0}, {1.6f, 1.4f, 1.6f}, 7, leaf);
            mb.sphere({0.7f, h + 0.6f, 0.3f}, {1.0f, 0.9f, 1.0f}, 6, {leaf.r * 0.9f, leaf.g * 0.95f, leaf.b});
            mb.sphere({-0.6f, h + 1.7f, -0.3f}, {0.9f, 0.8f, 0.9f}, 6, {leaf.r * 1.1f, leaf.g * 1.05f, leaf.b});
        }
        return mb.build("tree");
    });
    setMesh(obj, mesh);
}

void buildStreetLamp(eng::GameObject& obj) {
    setMesh(obj, cached("lamp", [] {
                MeshBuilder mb;
                mb.cylinder({0, 0, 0}, 0.1f, 6.0f, 8, kDarkMetal);
                mb.box({0, 6.0f, -0.8f}, {0.1f, 0.1f, 1.7f}, kDarkMetal);
                mb.box({0, 5.9f, -1.6f}, {0.35f, 0.16f, 0.6f}, kDarkMetal);
                // The lamp's pale plate is coloured, not emissive: setMesh is called here with its
                // default glow of 0.
                mb.box({0, 5.8f, -1.6f}, {0.28f, 0.04f, 0.5f}, {1.0f, 0.95f, 0.8f});
                return mb.build("street lamp");
            }));
}

void buildBench(eng::GameObject& obj) {
    setMesh(obj, cached("bench", [] {
                MeshBuilder mb;
                Color wood{0.58f, 0.38f, 0.22f};
                mb.box({0, 0.45f, 0}, {1.8f, 0.06f, 0.45f}, wood);
                mb.box({0, 0.8f, 0.22f}, {1.8f, 0.35f, 0.05f}, wood);
                for (float x : {-0.75f, 0.75f}) mb.box({x, 0.25f, 0.05f}, {0.07f, 0.5f, 0.45f}, kDarkMetal);
                return mb.build("bench");
            }));
}

void buildBin(eng::GameObject& obj) {
    setMesh(obj, cached("bin", [] {
                MeshBuilder mb;
                mb.cylinder({0, 0, 0}, 0.3f, 0.9f, 10, {0.2f, 0.4f, 0.25f});
                mb.cylinder({0, 0.9f, 0}, 0.33f, 0.08f, 10, kDarkMetal);
                return mb.build("bin");
            }));
}

void buildHydrant(eng::GameObject& obj) {
    setMesh(obj, cached("hydrant", [] {
                MeshBuilder mb;
                Color red{0.85f, 0.12f, 0.1f};
                mb.cylinder({0, 0, 0}, 0.15f, 0.6f, 8, red);
                mb.sphere({0, 0.6f, 0}, {0.15f, 0.12f, 0.15f}, 8, red);
                mb.cylinderAlong({0, 0.42f, 0}, {1, 0, 0}, 0.06f, 0.45f, 6, red);
                return mb.build("hydrant");
            }));
}

void buildBollard(eng::GameObject& obj) {
    setMesh(obj, cached("bollard", [] {
                MeshBuilder mb;
                mb.cylinder({0, 0, 0}, 0.1f, 0.9f, 8, kDarkMetal);
                // Half a centimetre wider than the post, so the white band covers the dark
                // surface.
                mb.cylinder({0, 0.7f, 0}, 0.105f, 0.1f, 8, kPaint);
                return mb.build("bollard");
            }));
}

void buildTrafficLight(eng::GameObject& obj) {
    setMesh(obj, cached("trafficlight", [] {
                MeshBuilder mb;
                mb.cylinder({0, 0, 0}, 0.09f, 3.2f, 8, kDarkMetal);
                mb.box({0, 3.6f, 0}, {0.38f, 1.0f, 0.3f}, {0.15f, 0.15f, 0.15f});
                // The lamp colours are part of the mesh all lights share, red and amber dim and
                // green bright. The discs sit 1 cm in front of the housing's -Z face at -0.15.
                mb.disc({0, 3.92f, -0.16f}, {0, 0, -1}, 0.1f, 10, {0.35f, 0.05f, 0.05f});
                mb.disc({0, 3.62f, -0.16f}, {0, 0, -1}, 0.1f, 10, {0.35f, 0.28f, 0.05f});
                mb.disc({0, 3.32f, -0.16f}, {0, 0, -1}, 0.1f, 10, {0.2f, 0.95f, 0.4f});
                return mb.build("traffic light");
            }));
}

void buildParkedCar(eng::GameObject& obj, int seed) {
    MeshPtr mesh = cached("car" + std::to_string(seed % 8), [seed] {
        Rng rng(seed % 8 + 40);
        static const std::array<Color, 8> paints{{{0.8f, 0.1f, 0.1f}, {0.15f, 0.3f, 0.7f}, {0.9f, 0.9f, 0.9f},
                                                 {0.1f, 0.1f, 0.12f}, {0.6f, 0.62f, 0.65f}, {0.95f, 0.75f, 0.15f},
                                                 {0.2f, 0.5f, 0.35f}, {0.5f, 0.2f, 0.15f}}};
        // seed must not be negative: its remainder indexes the array directly. Of the eight
        // variants only number 6, the green one, is a van.
        Color paint = paints[std::size_t(seed % 8)];
        float L = rng.range(3.9f, 4.6f), W = 1.8f;
        bool van = seed % 8 == 6;
        MeshBuilder mb;
        mb.box({0, 0.62f, 0}, {W, 0.6f, L}, paint);
        if (van) {
            mb.taperedBox({0, 0.92f, 0.2f}, {W * 0.5f, L * 0.38f}, {W * 0.46f, L * 0.34f}, 0.95f, paint, {0, 0.1f});
            mb.box({0, 1.45f, -L * 0.12f}, {W * 0.93f, 0.45f, 0.02f}, kGlass);
        } else {
            // The whole cabin is glass up to y 1.47; the thin painted roof, from 1.46 to 1.5,
            // closes it and overlaps its top.
            mb.taperedBox({0, 0.92f, 0.15f}, {W * 0.46f, L * 0.27f}, {W * 0.4f, L * 0.17f}, 0.55f, kGlass, {0, 0.1f});
            mb.box({0, 1.48f, 0.25f}, {W * 0.78f, 0.04f, L * 0.32f}, paint);
        }
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                mb.cylinderAlong({sx * (W * 0.5f - 0.1f), 0.33f, sz * (L * 0.5f - 0.75f)}, {1, 0, 0}, 0.33f, 0.24f, 10,
                                 {0.08f, 0.08f, 0.09f});
        mb.box({0, 0.42f, -L * 0.5f - 0.03f}, {W, 0.16f, 0.08f}, kDarkMetal);
        mb.box({0, 0.42f, L * 0.5f + 0.03f}, {W, 0.16f, 0.08f}, kDarkMetal);
        for (float sx : {-1.0f, 1.0f}) {
            // The front is -Z: pale lamps there, red ones at +Z.
            mb.box({sx * (W * 0.5f - 0.25f), 0.72f, -L * 0.5f - 0.01f}, {0.3f, 0.12f, 0.02f}, {0.95f, 0.95f, 0.85f});
            mb.box({sx * (W * 0.5f - 0.25f), 0.74f, L * 0.5f + 0.01f}, {0.3f, 0.12f, 0.02f}, {0.7f, 0.08f, 0.06f});
        }
        return mb.build("parked car");
    });
    setMesh(obj, mesh);
}

// ---------------------------------------------------------------- roads

void buildRoad(eng::GameObject& obj, float length, float width, float pave) {
    MeshBuilder mb;
    // The road runs along Z, centred on the origin, with the top of the asphalt at y = 0.
    const float hw = width * 0.5f, hl = length * 0.5f;
    mb.box({0, -0.05f, 0}, {width, 0.1f, length}, kAsphalt);
    // Dashed centre line and solid edge lines.
    for (float z = -hl + 1.5f; z < hl - 1.5f; z += 6.0f) mb.box({0, 0.005f, z + 1.5f}, {0.15f, 0.01f, 3.0f}, kPaint);
    for (float x : {-hw + 0.4f, hw - 0.4f}) mb.box({x, 0.005f, 0}, {0.12f, 0.01f, length}, kPaint);
    // Kerbs and pavements.
    for (float s : {-1.0f, 1.0f}) {
        // Across the road, with width 8 and pave 3: asphalt to 4, kerb to 4.2, pavement to 7.2.
        // The kerb stands 2 cm above the pavement.
        mb.box({s * (hw + 0.1f), 0.08f, 0}, {0.2f, 0.16f, length}, kKerb);
        mb.box({s * (hw + 0.2f + pave * 0.5f), 0.07f, 0}, {pave, 0.14f, length}, kPavement);
        // Paving joints.
        for (float z = -hl + 2.0f; z < hl; z += 2.0f)
            mb.box({s * (hw + 0.2f + pave * 0.5f), 0.142f, z}, {pave, 0.005f, 0.05f}, {0.6f, 0.59f, 0.57f});
    }
    auto& r = obj.addComponent<MeshRenderer>();
    r.mesh = mb.build("road");
    r.isStatic = true;
    r.castShadows = false;
}

void buildJunction(eng::GameObject& obj, float width, float pave) {
    MeshBuilder mb;
    // Must match the outer edge in buildRoad, half the width plus a 0.2 kerb plus pave, or the
    // pavements would not line up.
    const float hw = width * 0.5f, outer = hw + 0.2f + pave;
    mb.box({0, -0.05f, 0}, {width, 0.1f, width}, kAsphalt);
    // Corner pavements.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // The middle of the corner square: with hw = 4 and outer = 7.2 it is 5.6, and the
            // square is 3.2 wide. The kerbs overlap its inner edges and show because they are
            // higher.
            float c = (hw + outer) * 0.5f;
            mb.box({sx * c, 0.07f, sz * c}, {outer - hw, 0.14f, outer - hw}, kPavement);
            mb.box({sx * (hw + 0.1f), 0.08f, sz * c}, {0.2f, 0.16f, outer - hw}, kKerb);
            mb.box({sx * c, 0.08f, sz * (hw + 0.1f)}, {outer - hw, 0.16f, 0.2f}, kKerb);
        }
    // Zebra crossings just outside the box, stop lines before them.
    for (int side = 0; side < 4; ++side) {
        // Each side is laid out as if at +Z and then turned by quarter turns; the abs keeps the
        // turned sizes positive. The stop line covers the +X half there, the right-hand lane for
        // traffic heading in towards -Z. Crossing, stop line and yellow bars have tops at
        // different heights, so overlapping paint does not flicker.
        eng::quat q = glm::angleAxis(glm::radians(90.0f * float(side)), vec3(0, 1, 0));
        // Stripes half a metre wide with equal gaps: hw = 4 gives seven, starting at x = -3.2 and
        // ending with the one at 2.8.
        for (float x = -hw + 0.8f; x < hw - 0.5f; x += 1.0f)
            mb.box(q * vec3(x + 0.25f, 0.006f, hw - 1.6f), glm::abs(q * vec3(0.5f, 0.01f, 2.6f)), kPaint);
        // The stop line of the lane that arrives on this side.
        mb.box(q * vec3(hw * 0.5f, 0.007f, hw + 0.6f), glm::abs(q * vec3(hw - 0.4f, 0.01f, 0.4f)), kPaint);
    }
    // A yellow box grid in the middle keeps the junction clear.
    for (float d = -hw + 2.0f; d <= hw - 2.0f; d += 2.0f) {
        // Parallel bars along X, 2 m apart: width 8 gives bars at -2, 0 and 2, each 4 long. Below
        // a width of 4 the loop adds none.
        mb.box({0, 0.004f, d}, {width - 4.0f, 0.008f, 0.12f}, kYellowPaint);
    }
    auto& r = obj.addComponent<MeshRenderer>();
    r.mesh = mb.build("junction");
    r.isStatic = true;
    r.castShadows = false;
}

void buildGround(eng::GameObject& obj, vec2 size, Color color) {
    // size.y is the extent along Z. The top ends at y = -0.05, within the road slab's -0.1 to 0,
    // so no gap shows under a road's edge.
    MeshBuilder mb;
    // A little below the road surface (y = 0), so roads laid on it win.
    mb.box({0, -0.15f, 0}, {size.x, 0.2f, size.y}, color);
    auto& r = obj.addComponent<MeshRenderer>();
    r.mesh = mb.build("ground");
    r.isStatic = true;
    r.castShadows = false;
}

void buildArrowModel(eng::GameObject& obj, Color colour) {
    // A solid arrow that reads as one from every side: a pyramid for the
    // head (a triangle seen from above and from the side alike) on a square
    // shaft. Faces that look up are the brightest, those that look down the
    // darkest, so its shape shows under any light.
    auto times = [&colour](float k) { return Color(colour.r * k, colour.g * k, colour.b * k, colour.a); };
    const Color top = colour, flank = times(0.8f), under = times(0.55f);
    auto shade = [&](vec3 a, vec3 b, vec3 c) {
        // The normal comes from the first three corners, which must not lie on one line, or
        // normalize would divide by zero. For the head's upper face y is about 0.98, so it takes
        // the brightest shade.
        const float up = glm::normalize(glm::cross(b - a, c - a)).y;
        return up > 0.3f ? top : up < -0.3f ? under : flank;
    };
    MeshBuilder mb;
    // The corner order sets both the facing and the shade. A ring listed backwards would turn
    // inwards, and an upper face would get the dark under colour.
    auto face = [&](std::vector<vec3> ring) { mb.polygon(ring, shade(ring[0], ring[1], ring[2])); };
    // The head: tip ahead (-Z), its base a rectangle.
    const vec3 tip{0.0f, 0.0f, -2.4f};
    const float hw = 1.25f, hh = 0.34f, hz = -0.5f;
    const vec3 bl{-hw, -hh, hz}, br{hw, -hh, hz}, tr{hw, hh, hz}, tl{-hw, hh, hz};
    face({tip, tl, tr});
    face({tip, br, bl});
    face({tip, bl, tl});
    face({tip, tr, br});
    face({bl, br, tr, tl});
    // The shaft behind it.
    const float sw = 0.42f, sh = 0.24f, z0 = -0.55f, z1 = 1.5f;
    const vec3 a{-sw, -sh, z1}, b{sw, -sh, z1}, c{sw, sh, z1}, d{-sw, sh, z1};
    const vec3 e{-sw, -sh, z0}, f{sw, -sh, z0}, g{sw, sh, z0}, h{-sw, sh, z0};
    face({d, c, g, h});  // top
    face({a, e, f, b});  // bottom
    face({a, b, c, d});  // back
    face({b, f, g, c});  // right
    face({e, a, d, h});  // left
    // Unlike the road pieces, this leaves isStatic at the renderer's default.
    auto& r = obj.addComponent<MeshRenderer>();
    r.mesh = mb.build("arrow");
    r.material.emissive = 0.55f;
    r.castShadows = false;
}

}  // namespace game::models
