// The city's blocks: rows of buildings along every street, each in a
// material of its own (brick, stone, render, concrete, a glass tower), with
// shop fronts at street level, windows in one of several patterns and
// roofs with their plant; and the landmarks that take a whole block: the
// park, the square and the station.

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "game/scenes/CityScenery.h"

namespace game::city {

namespace {

// Used only as the step between window rows. The building's height is not rounded to whole
// storeys, and the tallest pane (2.9 m, a glass tower's) must stay below this or rows would
// overlap.
constexpr float kFloor = 3.3f;        // m a storey
constexpr float kShopHeight = 4.2f;   // m of the ground floor on a shop street
// The chase cameras ride up to 13.5 m: what stands on a roof lower than
// this is solid for them, higher up it is only drawn.
constexpr float kCameraRoof = 16.0f;

// Bands and Curtain draw one pane across each row; Grid and Tall draw separate panes and share the
// default branch of the switch in building(), differing only in window size and pitch.
enum class Windows { Bands, Grid, Tall, Curtain };

struct Material {
    Color wall, trim;
    Windows windows;
};

// One draw r picks the family by rising thresholds, and further draws pick the shade. At 20 m, r =
// 0.2 gives brick; at 40 m the same r gives a glass tower, because that test comes first. Above 30
// m it takes all r below 0.35, so brick never occurs there and stone is left with 0.35 to 0.55.
Material materialOf(Rng& rng, float height) {
    static const Color bricks[] = {{0.62f, 0.34f, 0.26f}, {0.55f, 0.3f, 0.24f}, {0.7f, 0.45f, 0.33f}};
    static const Color stones[] = {{0.8f, 0.74f, 0.62f}, {0.74f, 0.7f, 0.62f}, {0.86f, 0.8f, 0.68f}};
    static const Color renders[] = {{0.9f, 0.88f, 0.82f}, {0.86f, 0.78f, 0.62f}, {0.72f, 0.8f, 0.78f}, {0.85f, 0.72f, 0.68f}};
    static const Color concretes[] = {{0.6f, 0.61f, 0.62f}, {0.5f, 0.52f, 0.55f}};
    const float r = rng(0, 1);
    if (height > 30.0f && r < 0.35f) return {{0.42f, 0.55f, 0.66f}, {0.75f, 0.78f, 0.8f}, Windows::Curtain};
    if (r < 0.3f) {
        // The number given to pick() is the array's length written by hand, here and for the other
        // palettes; change both together.
        const Color w = bricks[rng.pick(3)];
        return {w, {0.88f, 0.86f, 0.8f}, Windows::Grid};
    }
    if (r < 0.55f) {
        const Color w = stones[rng.pick(3)];
        return {w, {w.r * 0.8f, w.g * 0.8f, w.b * 0.8f}, Windows::Tall};
    }
    if (r < 0.8f) {
        const Color w = renders[rng.pick(4)];
        return {w, {w.r * 0.75f, w.g * 0.75f, w.b * 0.75f}, rng.chance(0.5f) ? Windows::Grid : Windows::Bands};
    }
    const Color w = concretes[rng.pick(2)];
    return {w, {0.35f, 0.36f, 0.38f}, Windows::Bands};
}

// Indexed with pick(6) in building(), as kSigns below is with pick(5).
const Color kAwnings[] = {{0.8f, 0.18f, 0.16f}, {0.16f, 0.45f, 0.28f}, {0.18f, 0.32f, 0.65f},
                          {0.92f, 0.62f, 0.12f}, {0.45f, 0.22f, 0.5f}, {0.2f, 0.2f, 0.22f}};
const Color kSigns[] = {{0.95f, 0.95f, 0.9f}, {0.98f, 0.82f, 0.2f}, {0.2f, 0.5f, 0.8f}, {0.85f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}};
const Color kShopGlass{0.3f, 0.42f, 0.5f};
const Color kDoor{0.28f, 0.2f, 0.15f};
const Color kLitWindow{0.7f, 0.72f, 0.62f};

// The faces of a box that look one way.
unsigned faceTowards(vec3 out) {
    // Expects an axis-aligned direction. Comparing with zero also copes with the negative zeros
    // that negating a vector leaves: -(-1, 0, 0) still falls through to kPosX.
    return out.z < 0 ? MeshBatch::kNegZ : out.z > 0 ? MeshBatch::kPosZ : out.x < 0 ? MeshBatch::kNegX : MeshBatch::kPosX;
}

// One building: foot centre, frontage along the street, depth back from
// it, the street's way (out, unit, horizontal) and along (unit).
void building(Scenery& s, Rng& rng, const CityData& c, vec3 foot, float along, float depth, vec3 out, vec3 alongDir) {
    // Every random choice comes from the one generator shared by all buildings, height first.
    // Adding, removing or reordering a draw anywhere in here changes this building and the ones
    // built after it.
    const BuildingRules& r = c.buildings;
    const float h = rng(r.heightMin, r.heightMax);
    const Material mat = materialOf(rng, h);
    const bool alongX = std::abs(alongDir.x) > 0.5f;
    const vec3 size = alongX ? vec3(along, h, depth) : vec3(depth, h, along);
    const vec3 centre = foot + vec3(0, h / 2, 0);
    // The box ends at h, while the collider that follows is raised by half of 0.45 and made 0.45
    // taller, so its foot stays on the ground: for h = 20 it spans 0 to 20.45.
    s.box("Buildings", citytag::Building, centre, size, mat.wall, false, MeshBatch::kAllFaces & ~MeshBatch::kBottom);
    // Solid up to the parapet's top.
    s.collider("Buildings", citytag::Building, centre + vec3(0, 0.225f, 0), size + vec3(0, 0.45f, 0));
    // This reference, like the roof and facade ones below, is used again after other batches have
    // been requested, so mesh() must not move a batch it has already handed out.
    MeshBatch& m = s.mesh("Buildings", citytag::Building, centre);
    const unsigned front = faceTowards(out);
    // Takes a size as (along the street, height, depth) and puts it on the world axes, so the code
    // below serves all four street directions. With the street along z, sz(20, 3, 1) becomes (1,
    // 3, 20).
    auto sz = [&](float a, float y, float d) { return alongX ? vec3(a, y, d) : vec3(d, y, a); };

    // The roof: a parapet round its edge, plant and a tank on many. Close by
    // in full; beyond the coarse distance, where the roof is a few pixels
    // high, the parapet's outer faces and the plant as boxes.
    const float top = h + 0.45f;
    // Thickness of the parapet. Each run is centred half of this inside the edge, which keeps its
    // outer face flush with the wall: at a depth of 12 m the front run covers 5.75 to 6 m from the
    // centre.
    const float inset = 0.25f;
    const vec3 roofAt = foot + vec3(0, h, 0);
    MeshBatch& roof = s.mesh("Roofs", citytag::Building, roofAt);
    MeshBatch& roofFar = s.mesh("RoofsFar", citytag::Building, roofAt);
    // Each run of the parapet shows only its outer and inner faces and its
    // top: the ends lie against the runs across them, the foot on the roof.
    const unsigned acrossFaces = faceTowards(out) | faceTowards(-out) | MeshBatch::kTop;
    const unsigned alongFaces = faceTowards(alongDir) | faceTowards(-alongDir) | MeshBatch::kTop;
    for (float side : {-1.0f, 1.0f}) {
        roof.box(foot + out * (side * (depth / 2 - inset / 2)) + vec3(0, h + 0.22f, 0), sz(along, 0.45f, inset), mat.trim,
                 0.0f, acrossFaces);
        roof.box(foot + alongDir * (side * (along / 2 - inset / 2)) + vec3(0, h + 0.22f, 0), sz(inset, 0.45f, depth),
                 mat.trim, 0.0f, alongFaces);
    }
    // The top is left out because the building's own box already has a face at height h. A lid
    // here would raise the distant roof to the parapet's top.
    roofFar.box(foot + vec3(0, h + 0.22f, 0), sz(along, 0.45f, depth), mat.trim, 0.0f,
                MeshBatch::kAllFaces & ~MeshBatch::kTop & ~MeshBatch::kBottom);
    if (rng.chance(0.75f)) {
        // The offset and size limits keep the plant on the roof. Along a 20 m frontage the centre
        // moves at most 4 m and the box is 7 m long, so its end stays within 7.5 m of the centre,
        // short of the edge at 10 m.
        const vec3 plant = foot + alongDir * rng(-along * 0.2f, along * 0.2f) + out * rng(-depth * 0.15f, depth * 0.15f);
        const vec3 plantSize = sz(std::min(along * 0.35f, 9.0f), 2.2f, std::min(depth * 0.35f, 7.0f));
        const Color plantColour(mat.trim.r * 0.9f, mat.trim.g * 0.9f, mat.trim.b * 0.9f);
        // The same box goes into both batches, so the roof's outline does not jump when the detail
        // changes.
        for (MeshBatch* b : {&roof, &roofFar})
            b->box(plant + vec3(0, h + 1.1f, 0), plantSize, plantColour, 0.0f, MeshBatch::kAllFaces & ~MeshBatch::kBottom);
        if (h < kCameraRoof) s.collider("Buildings", citytag::Building, plant + vec3(0, h + 1.1f, 0), plantSize);
    }
    if (rng.chance(0.4f)) {
        const vec3 tank = foot + alongDir * (along * 0.28f) - out * (depth * 0.2f) + vec3(0, h, 0);
        const Color tankColour(0.45f, 0.47f, 0.5f);
        roof.cylinder(tank, 1.1f, 2.4f, tankColour);
        // A cylinder is placed by its foot and a box by its centre, hence the 1.2 m lift here and
        // in the collider, half the tank's 2.4 m height.
        roofFar.box(tank + vec3(0, 1.2f, 0), {2.0f, 2.4f, 2.0f}, tankColour, 0.0f, MeshBatch::kAllFaces & ~MeshBatch::kBottom);
        if (h < kCameraRoof) s.collider("Buildings", citytag::Building, tank + vec3(0, 1.2f, 0), {2.2f, 2.4f, 2.2f});
    }
    // The height test comes first, so lower buildings make no draw for a mast; moving the 25 m
    // limit therefore shifts the random sequence for what follows. The mast goes into the near
    // batch only and gets no collider, being above kCameraRoof.
    if (h > 25.0f && rng.chance(0.35f))
        roof.box(foot - out * (depth * 0.1f) + vec3(0, top + 3.0f, 0), {0.12f, 6.0f, 0.12f}, Color(0.3f, 0.3f, 0.32f));

    // The street face: a shop front on the ground floor, windows above.
    const vec3 face = foot + out * (depth / 2 + 0.04f);
    // Only glass towers draw here; the other materials always get shops.
    const bool shop = mat.windows != Windows::Curtain || rng.chance(0.5f);
    // Foot of the lowest window row: near the ground without shops, 4.8 m with them, which clears
    // the signs and the ledge.
    float from = 1.2f;
    if (shop) {
        from = kShopHeight + 0.6f;
        MeshBatch& f = s.mesh("Shopfronts", citytag::Building, face);
        // Afar each shop is its window and its sign, their street faces only.
        MeshBatch& ff = s.mesh("ShopfrontsFar", citytag::Building, face);
        // Shops side by side along the frontage, each its own awning and sign.
        const int shops = std::max(1, int(along / 9.0f));
        // The frontage is shared out equally with no remainder. 25 m gives two shops of 12.5 m, 17
        // m gives one of 17 m, and a frontage under 9 m still gets one.
        const float w = along / float(shops);
        for (int i = 0; i < shops; ++i) {
            const vec3 mid = face + alongDir * (-along / 2 + w * (float(i) + 0.5f));
            f.box(mid + vec3(0, 1.55f, 0), sz(w - 1.0f, 2.5f, 0.06f), kShopGlass, 0.0f, front);
            ff.box(mid + vec3(0, 1.55f, 0), sz(w - 1.0f, 2.5f, 0.06f), kShopGlass, 0.0f, front);
            // The door lies over the right-hand end of the same window pane in alongDir, 2 cm
            // further out so that the two surfaces do not flicker. Its outer edge is 0.75 m from
            // the shop's boundary, the glass's 0.5 m.
            f.box(mid + alongDir * (w * 0.5f - 1.3f) + vec3(0, 1.2f, 0) + out * 0.02f, sz(1.1f, 2.3f, 0.06f), kDoor, 0.0f, front);
            const Color sign = kSigns[rng.pick(5)];
            f.box(mid + vec3(0, 3.4f, 0) + out * 0.1f, sz(w - 0.8f, 0.75f, 0.2f), sign, 0.0f,
                  front | MeshBatch::kTop | MeshBatch::kBottom);
            ff.box(mid + vec3(0, 3.4f, 0) + out * 0.1f, sz(w - 0.8f, 0.75f, 0.2f), sign, 0.0f, front);
            // The awning reaches 1.5 m out from the face but is only drawn: nothing in the shop
            // front adds a collider. Its colour is drawn only when there is an awning.
            if (rng.chance(0.65f))
                f.box(mid + vec3(0, 2.95f, 0) + out * 0.75f, sz(w - 0.6f, 0.1f, 1.5f), kAwnings[rng.pick(6)], 0.0f,
                      MeshBatch::kAllFaces);
        }
        // A ledge over the shops.
        m.box(face + vec3(0, kShopHeight + 0.1f, 0) + out * 0.1f, sz(along, 0.25f, 0.25f), mat.trim, 0.0f,
              front | MeshBatch::kTop | MeshBatch::kBottom);
    }

    // Windows: close by each one, further off bands of them.
    const float span = along - 1.6f;
    const unsigned frontOnly = front;
    MeshBatch& near = s.mesh("Facades", citytag::Building, face);
    MeshBatch& far = s.mesh("FacadesFar", citytag::Building, face);
    const float winH = mat.windows == Windows::Tall ? 2.2f : 1.5f;
    // A row is added only if its window leaves 0.5 m below the roof line. With shops, h = 15 and
    // 1.5 m windows, rows start at 4.8, 8.1 and 11.4; the next, at 14.7, would end too high. A
    // building too low for one row gets none.
    for (float y = from; y + winH + 0.5f < h; y += kFloor) {
        const vec3 row = face + vec3(0, y + winH / 2, 0);
        // One pane for the whole row, a little lower than the real windows, as the gaps between
        // them are not shown from afar.
        far.box(row, sz(span, winH * 0.85f, 0.06f), kGlass, 0.0f, frontOnly);
        switch (mat.windows) {
        case Windows::Curtain:
            // The pane is 2.9 m high although the loop tested for 1.5 m, so on the top row glass
            // and trim can rise up to 0.39 m above h, still below the parapet's top. The trim
            // fills the gap between this pane and the one above.
            near.box(row, sz(span, kFloor - 0.4f, 0.06f), Color(0.2f, 0.3f, 0.4f), 0.0f, frontOnly);
            near.box(row + out * 0.05f + vec3(0, kFloor * 0.5f - 0.1f, 0), sz(span, 0.18f, 0.08f), mat.trim, 0.0f,
                     frontOnly | MeshBatch::kTop);
            break;
        case Windows::Bands:
            near.box(row, sz(span, winH, 0.06f), kGlass, 0.0f, frontOnly);
            near.box(row + out * 0.05f - vec3(0, winH / 2 + 0.08f, 0), sz(span, 0.14f, 0.12f), mat.trim, 0.0f,
                     frontOnly | MeshBatch::kTop);
            break;
        default: {
            const float pitch = mat.windows == Windows::Tall ? 2.6f : 3.0f;
            // Rounding down and then spreading the columns keeps them at least one pitch apart. A
            // 20 m span in Grid gives 6 columns 3.33 m apart, in Tall 7 columns 2.86 m apart. A
            // span shorter than the pitch still gets one.
            const int cols = std::max(1, int(span / pitch));
            const float step = span / float(cols);
            const float winW = mat.windows == Windows::Tall ? 1.2f : 1.5f;
            for (int i = 0; i < cols; ++i) {
                const vec3 at = row + alongDir * (-span / 2 + step * (float(i) + 0.5f));
                // One draw per pane, so the building's height and frontage decide how far the
                // random sequence advances.
                near.box(at, sz(winW, winH, 0.06f), rng.chance(0.12f) ? kLitWindow : kGlass, 0.0f, frontOnly);
            }
            near.box(row + out * 0.05f - vec3(0, winH / 2 + 0.08f, 0), sz(span, 0.12f, 0.1f), mat.trim, 0.0f,
                     frontOnly | MeshBatch::kTop);
            break;
        }
        }
    }
}

}  // namespace

// One generator seeded from the data runs through all blocks, so the same CityData gives the same
// buildings. The order of the blocks and of the four rows within each is part of that result.
void buildBuildings(Scenery& s, const CityData& c) {
    const BuildingRules& r = c.buildings;
    Rng rng(r.seed);
    // Street centrelines lie at multiples of P, and edge is the distance from one to the back of
    // its pavement. With P = 150 and edge = 9, block 1 can be built on from 159 to 291.
    const float P = c.blockPitch, edge = c.kerbOffset() + c.pavementWidth;
    for (int bx = 0; bx < c.blocksEast; ++bx)
        for (int bz = 0; bz < c.blocksSouth; ++bz) {
            // Left to buildLandmarks(). A skipped block makes no draws, so adding a landmark also
            // changes the buildings of the blocks after it.
            if (c.landmarkAt(bx, bz)) continue;
            const float x0 = float(bx) * P + edge, x1 = float(bx + 1) * P - edge;
            const float z0 = float(bz) * P + edge, z1 = float(bz + 1) * P - edge;
            // Fills [from, to] with frontages; place(start, length) builds one.
            auto row = [&](float from, float to, auto place) {
                float at = from;
                // A stretch shorter than frontageMin stays empty. The loop ends only because each
                // pass moves on by a frontage and a gap, so the minimum must be above zero.
                while (to - at >= r.frontageMin) {
                    float f = rng(r.frontageMin, r.frontageMax);
                    // When what is left could not hold a gap and another building, this one takes
                    // it all, so the last may exceed frontageMax. With a minimum of 12, a gap of 2
                    // and 40 m left, a draw of 20 stands; 18 m then remain, and a draw of 16
                    // becomes 18.
                    if (to - at - f < r.frontageMin + r.gap) f = to - at;
                    place(at, f);
                    at += f + r.gap;
                }
            };
            // The foot is set back by half the depth drawn, so street faces line up on the block's
            // edge while the backs vary.
            row(x0, x1, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building(s, rng, c, {at + f / 2, 0, z0 + d / 2}, f, d, {0, 0, -1}, {1, 0, 0});
            });
            row(x0, x1, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building(s, rng, c, {at + f / 2, 0, z1 - d / 2}, f, d, {0, 0, 1}, {1, 0, 0});
            });
            // The side rows start behind the deepest building the data allows, not the ones
            // actually drawn, so corners cannot overlap whatever the end rows turned out to be.
            const float sideFrom = z0 + r.depthMax + r.gap, sideTo = z1 - r.depthMax - r.gap;
            row(sideFrom, sideTo, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building(s, rng, c, {x0 + d / 2, 0, at + f / 2}, f, d, {-1, 0, 0}, {0, 0, 1});
            });
            row(sideFrom, sideTo, [&](float at, float f) {
                const float d = rng(r.depthMin, r.depthMax);
                building(s, rng, c, {x1 - d / 2, 0, at + f / 2}, f, d, {1, 0, 0}, {0, 0, 1});
            });
        }
}

namespace {

const Color kLawn{0.32f, 0.56f, 0.27f};
const Color kPath{0.76f, 0.7f, 0.58f};
const Color kWater{0.22f, 0.45f, 0.62f};
const Color kStone{0.78f, 0.76f, 0.7f};

// A tree of the park or the square: it collides at its trunk, and its crown
// is solid for the cameras.
void tree(Scenery& s, vec3 at, float radius, Rng& rng) {
    // Built on the first call and shared by the near crowns; each tree scales this unit sphere
    // through its own matrix.
    static const eng::MeshPtr crown = eng::meshes::sphere(1.0f, 8);
    s.box("Trees", citytag::Tree, at + vec3(0, 1.8f, 0), {0.5f, 3.6f, 0.5f}, Color(0.4f, 0.28f, 0.16f));
    s.box("TreesFar", citytag::Tree, at + vec3(0, 1.8f, 0), {0.5f, 3.6f, 0.5f}, Color(0.4f, 0.28f, 0.16f), false);
    // The crown's centre is 0.7 radius above the trunk's top and its half height is 0.9 radius, so
    // it always dips over the trunk. A radius of 3 gives a crown from 3.0 to 8.4 m above the
    // ground.
    const vec3 c = at + vec3(0, 3.6f + radius * 0.7f, 0);
    const eng::mat4 place = glm::scale(glm::translate(eng::mat4(1.0f), c), vec3(radius, radius * 0.9f, radius));
    const Color leaves(0.18f, rng(0.4f, 0.56f), 0.18f);
    s.mesh("Trees", citytag::Tree, c).add(crown, place, leaves);
    // The box is 95 % of the crown's width and height: 5.7 m across for a 6 m crown.
    s.collider("Trees", citytag::Tree, c, vec3(1.9f * radius, 1.71f * radius, 1.9f * radius));
    s.mesh("TreesFar", citytag::Tree, c).add(eng::meshes::sphere(1.0f, 6), place, leaves);
}

void bench(Scenery& s, vec3 at, bool alongX) {
    s.box("Benches", citytag::Bench, at + vec3(0, 0.45f, 0), alongX ? vec3(1.8f, 0.9f, 0.6f) : vec3(0.6f, 0.9f, 1.8f),
          Color(0.5f, 0.33f, 0.2f));
}

void park(Scenery& s, const CityData& c, vec3 mid, float half, Rng& rng) {
    const float kh = c.kerbHeight;
    // The lawn's top lies at kh + 0.02 and the paths' at kh + 0.035. The 15 mm between them keeps
    // the flat layers from flickering; keep that order when adding another.
    s.box("Landmark", "Untagged", mid + vec3(0, kh + 0.01f, 0), {2 * half, 0.02f, 2 * half}, kLawn, false,
          MeshBatch::kTop);
    // Paths: a cross and a ring, gravel.
    for (bool x : {true, false})
        s.box("Landmark", "Untagged", mid + vec3(0, kh + 0.025f, 0), x ? vec3(2 * half, 0.02f, 5) : vec3(5, 0.02f, 2 * half),
              kPath, false, MeshBatch::kTop);
    // The ring is four strips, each lengthened by one path width so that the corners are filled:
    // with half = 60 they lie at 33 m and are 69 m long.
    for (float side : {-1.0f, 1.0f}) {
        s.box("Landmark", "Untagged", mid + vec3(side * half * 0.55f, kh + 0.025f, 0), {3, 0.02f, half * 1.1f + 3}, kPath,
              false, MeshBatch::kTop);
        s.box("Landmark", "Untagged", mid + vec3(0, kh + 0.025f, side * half * 0.55f), {half * 1.1f + 3, 0.02f, 3}, kPath,
              false, MeshBatch::kTop);
    }
    // The pond in the middle, a fountain jet in it.
    std::vector<eng::vec2> ring;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * float(i) / 12.0f;
        ring.emplace_back(mid.x + 14.0f * std::cos(a), mid.z + 14.0f * std::sin(a));
    }
    s.mesh("Landmark", "Untagged", mid).prism(ring, kh, kh + 0.35f, kStone, kStone);
    // Shrinks the same ring about the centre for the water, which leaves the outer tenth of the
    // radius as a stone rim.
    for (auto& p : ring) p = eng::vec2(mid.x, mid.z) + (p - eng::vec2(mid.x, mid.z)) * 0.9f;
    s.mesh("Landmark", "Untagged", mid).prism(ring, kh + 0.35f, kh + 0.37f, kWater, kWater);
    s.box("Monuments", citytag::Monument, mid + vec3(0, kh + 1.2f, 0), {0.8f, 2.0f, 0.8f}, kStone);
    s.mesh("Landmark", "Untagged", mid).cylinder(mid + vec3(0, kh + 2.2f, 0), 0.35f, 2.2f, Color(0.75f, 0.85f, 0.95f));
    // The jet stands on the column, from kh + 2.2 to kh + 4.4, and this box covers just that part.
    s.collider("Monuments", citytag::Monument, mid + vec3(0, kh + 3.3f, 0), {0.7f, 2.2f, 0.7f});
    // Trees in groves between the paths, a hedge round it all.
    for (float gx = -half + 8; gx < half - 6; gx += 11)
        for (float gz = -half + 8; gz < half - 6; gz += 11) {
            const float ax = std::abs(gx), az = std::abs(gz);
            // Tested on the grid point, before the shift of up to 2 m each way. The margins allow
            // for it: a trunk stays 2.5 m off the edges of the cross paths, 1.5 m off the ring's,
            // and the 20 m below keeps it clear of the 14 m pond.
            if (ax < 7 || az < 7 || std::abs(ax - half * 0.55f) < 5 || std::abs(az - half * 0.55f) < 5) continue;
            if (std::hypot(gx, gz) < 20) continue;
            if (!rng.chance(0.8f)) continue;
            tree(s, mid + vec3(gx + rng(-2, 2), kh, gz + rng(-2, 2)), rng(2.2f, 3.4f), rng);
        }
    const Color hedge(0.2f, 0.42f, 0.2f);
    for (float side : {-1.0f, 1.0f})
        for (float part : {-1.0f, 1.0f}) {
            // Each side is two hedges running from 4 m off its middle to the corner, which leaves
            // an 8 m opening for the 5 m path.
            const float len = half - 4.0f;
            s.box("Hedges", citytag::Tree, mid + vec3(part * (len / 2 + 4), kh + 0.6f, side * (half - 0.6f)), {len, 1.2f, 1.0f},
                  hedge);
            s.box("Hedges", citytag::Tree, mid + vec3(side * (half - 0.6f), kh + 0.6f, part * (len / 2 + 4)), {1.0f, 1.2f, len},
                  hedge);
        }
    for (float side : {-1.0f, 1.0f}) {
        bench(s, mid + vec3(side * 22, kh, 4), true);
        bench(s, mid + vec3(4, kh, side * 22), false);
    }
}

void square(Scenery& s, const CityData& c, vec3 mid, float half, Rng& rng) {
    const float kh = c.kerbHeight;
    s.box("Landmark", "Untagged", mid + vec3(0, kh + 0.01f, 0), {2 * half, 0.02f, 2 * half}, Color(0.7f, 0.66f, 0.6f),
          false, MeshBatch::kTop);
    // A pattern of lighter paving.
    for (float r : {20.0f, 40.0f, 60.0f})
        for (float side : {-1.0f, 1.0f}) {
            // Each r gives the outline of a square with sides of 2r. These sizes are fixed, so the
            // outermost needs a half of at least 60.6 m to lie on the paving.
            s.box("Landmark", "Untagged", mid + vec3(0, kh + 0.025f, side * r), {2 * r, 0.02f, 1.2f}, kStone, false, MeshBatch::kTop);
            s.box("Landmark", "Untagged", mid + vec3(side * r, kh + 0.025f, 0), {1.2f, 0.02f, 2 * r}, kStone, false, MeshBatch::kTop);
        }
    // The fountain: a round basin, a bowl on a column, a statue on top.
    std::vector<eng::vec2> ring;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * float(i) / 16.0f;
        ring.emplace_back(mid.x + 9.0f * std::cos(a), mid.z + 9.0f * std::sin(a));
    }
    s.mesh("Landmark", "Untagged", mid).prism(ring, kh, kh + 0.8f, kStone, Color(0.72f, 0.7f, 0.64f));
    for (auto& p : ring) p = eng::vec2(mid.x, mid.z) + (p - eng::vec2(mid.x, mid.z)) * 0.88f;
    s.mesh("Landmark", "Untagged", mid).prism(ring, kh + 0.8f, kh + 0.82f, kWater, kWater);
    // A square box for a round basin: its sides are 8.5 m from the centre, its corners about 12 m.
    // The benches at 15 m stand clear of it.
    s.collider("Monuments", citytag::Monument, mid + vec3(0, kh + 0.4f, 0), {17, 0.8f, 17});
    s.box("Monuments", citytag::Monument, mid + vec3(0, kh + 2.0f, 0), {1.2f, 4.0f, 1.2f}, kStone);
    s.mesh("Landmark", "Untagged", mid).cylinder(mid + vec3(0, kh + 3.8f, 0), 2.4f, 0.4f, kStone);
    const Color bronze(0.35f, 0.45f, 0.38f);
    s.mesh("Landmark", "Untagged", mid).cylinder(mid + vec3(0, kh + 4.2f, 0), 0.5f, 1.2f, kStone);
    s.mesh("Landmark", "Untagged", mid).box(mid + vec3(0, kh + 6.2f, 0), {0.9f, 2.8f, 0.6f}, bronze);
    s.mesh("Landmark", "Untagged", mid).box(mid + vec3(0, kh + 7.9f, 0), {0.5f, 0.6f, 0.5f}, bronze);
    s.mesh("Landmark", "Untagged", mid).box(mid + vec3(0.7f, kh + 7.3f, 0), {0.9f, 0.25f, 0.25f}, bronze, 35.0f);
    // The bowl and the statue over it, solid for the cameras.
    s.collider("Monuments", citytag::Monument, mid + vec3(0, kh + 4.0f, 0), {4.8f, 0.4f, 4.8f});
    // Reaches from the bowl to the top of the head at kh + 8.2, and is shifted 0.3 m in x to take
    // in the arm on that side.
    s.collider("Monuments", citytag::Monument, mid + vec3(0.3f, kh + 6.1f, 0), {1.8f, 4.2f, 1.0f});
    // Benches round it, trees in the corners, lamps along the paving.
    for (int i = 0; i < 8; ++i) {
        // The half step puts benches at 22.5, 67.5 degrees and so on. Comparing the sine with 0.7,
        // about 45 degrees, lays each one roughly along the circle: the first runs along z, the
        // second along x.
        const float a = 6.2831853f * (float(i) + 0.5f) / 8.0f;
        bench(s, mid + vec3(15 * std::cos(a), kh, 15 * std::sin(a)), std::abs(std::sin(a)) > 0.7f);
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // Each corner gets five trees in an L. The second loop leaves out distance 0 because
            // this one has already planted the corner tree.
            for (float d : {0.0f, 9.0f, 18.0f})
                tree(s, mid + vec3(sx * (half - 10 - d), kh, sz * (half - 10)), rng(2.0f, 2.8f), rng);
            for (float d : {9.0f, 18.0f})
                tree(s, mid + vec3(sx * (half - 10), kh, sz * (half - 10 - d)), rng(2.0f, 2.8f), rng);
            s.box("LampPosts", citytag::LampPost, mid + vec3(sx * 30, kh + 2.5f, sz * 30), {0.2f, 5.0f, 0.2f}, kDarkMetal);
            s.mesh("LampPosts", citytag::LampPost, mid).box(mid + vec3(sx * 30, kh + 5.2f, sz * 30), {0.6f, 0.4f, 0.6f},
                                                           Color(1, 0.95f, 0.8f));
            s.collider("LampPosts", citytag::LampPost, mid + vec3(sx * 30, kh + 5.2f, sz * 30), {0.6f, 0.4f, 0.6f});
        }
}

void station(Scenery& s, const CityData& c, vec3 mid, float half) {
    const float kh = c.kerbHeight;
    // The concourse towards the east street, the hall of the platforms behind.
    const Color brick(0.6f, 0.36f, 0.27f), stone(0.82f, 0.78f, 0.68f), slate(0.3f, 0.33f, 0.38f);
    const vec3 front = mid + vec3(half - 22, 0, 0);
    s.box("Buildings", citytag::Building, front + vec3(0, 9, 0), {40, 18, 110}, brick, true,
          MeshBatch::kAllFaces & ~MeshBatch::kBottom);
    MeshBatch& m = s.mesh("Buildings", citytag::Building, front);
    // A stone base, cornice, and tall arched windows (a round-topped pane).
    m.box(front + vec3(0, 1.5f, 0), {40.4f, 3.0f, 110.4f}, stone, 0.0f, MeshBatch::kAllFaces & ~MeshBatch::kBottom & ~MeshBatch::kTop);
    m.box(front + vec3(0, 18.3f, 0), {41, 0.8f, 111}, stone);
    // Thirteen windows, each of three panes that narrow upwards. The panes overlap in height, so
    // each lies 1 cm further out than the one below it.
    for (float z = -48; z <= 48; z += 8) {
        m.box(front + vec3(20.05f, 9.0f, z), {0.08f, 9.0f, 3.6f}, kGlass, 0.0f, MeshBatch::kPosX);
        m.box(front + vec3(20.06f, 13.6f, z), {0.08f, 1.0f, 2.8f}, kGlass, 0.0f, MeshBatch::kPosX);
        m.box(front + vec3(20.07f, 14.3f, z), {0.08f, 0.5f, 1.6f}, kGlass, 0.0f, MeshBatch::kPosX);
    }
    // The platforms' hall: a long roof in steps over it.
    const vec3 hall = mid + vec3(-half * 0.25f, 0, 0);
    // The hall spans -0.85 to 0.35 of half, while the concourse's back wall is at half - 42. They
    // meet as long as half is no more than about 64.6 m; at 60 they overlap by 3 m.
    const float hallW = half * 1.2f;
    s.box("Buildings", citytag::Building, hall + vec3(0, 6, 0), {hallW, 12, 130}, Color(0.55f, 0.5f, 0.45f), true,
          MeshBatch::kAllFaces & ~MeshBatch::kBottom);
    for (int i = 0; i < 4; ++i) {
        // Steps are 100, 78, 56 and 34 % of the hall's width, each resting on the one below. The
        // lowest sinks 0.4 m into the hall, and each has a collider of its own size.
        const float w = hallW * (1.0f - 0.22f * float(i));
        m.box(hall + vec3(0, 12.3f + 1.4f * float(i), 0), {w, 1.4f, 130}, i % 2 ? slate : Color(0.4f, 0.45f, 0.5f));
        s.collider("Buildings", citytag::Building, hall + vec3(0, 12.3f + 1.4f * float(i), 0), {w, 1.4f, 130});
    }
    // The clock tower at the corner, a clock on each face.
    const vec3 tower = front + vec3(12, 0, -60);
    s.box("Buildings", citytag::Building, tower + vec3(0, 22, 0), {9, 44, 9}, brick, true,
          MeshBatch::kAllFaces & ~MeshBatch::kBottom);
    m.box(tower + vec3(0, 44.5f, 0), {10, 1, 10}, stone);
    // The corners go round in the same sense as the rings of the pond and the fountain, from x
    // towards z.
    m.prism({{tower.x - 5, tower.z - 5}, {tower.x + 5, tower.z - 5}, {tower.x + 5, tower.z + 5}, {tower.x - 5, tower.z + 5}},
            45.0f, 45.6f, slate, slate);
    m.box(tower + vec3(0, 48.5f, 0), {3, 6, 3}, slate);
    m.box(tower + vec3(0, 53.0f, 0), {0.15f, 3, 0.15f}, Color(0.8f, 0.7f, 0.3f));
    for (int side = 0; side < 4; ++side) {
        const vec3 out = side == 0 ? vec3(1, 0, 0) : side == 1 ? vec3(-1, 0, 0) : side == 2 ? vec3(0, 0, 1) : vec3(0, 0, -1);
        // The wall is 4.5 m from the tower's axis and the dial 0.1 m thick, so its back touches
        // the brick. The hands lie slightly further out, at different depths, and are shifted by
        // half their length so that they start at the dial's centre.
        const vec3 face = tower + vec3(0, 38, 0) + out * 4.55f;
        const unsigned f = faceTowards(out);
        const bool x = std::abs(out.x) > 0.5f;
        m.box(face, x ? vec3(0.1f, 4.2f, 4.2f) : vec3(4.2f, 4.2f, 0.1f), Color(0.95f, 0.94f, 0.88f), 0.0f, f);
        m.box(face + out * 0.05f + vec3(0, 0.8f, 0), x ? vec3(0.06f, 1.6f, 0.2f) : vec3(0.2f, 1.6f, 0.06f),
              Color(0.1f, 0.1f, 0.1f), 0.0f, f);
        m.box(face + out * 0.06f + (x ? vec3(0, 0, 0.55f) : vec3(0.55f, 0, 0)), x ? vec3(0.06f, 0.18f, 1.1f) : vec3(1.1f, 0.18f, 0.06f),
              Color(0.1f, 0.1f, 0.1f), 0.0f, f);
    }
    // A canopy over the entrance, the name board above it.
    m.box(front + vec3(21.5f, 4.6f, 0), {3.5f, 0.35f, 36}, Color(0.2f, 0.3f, 0.45f));
    // The canopy's outer edge is at half + 1.25. As half stops 1 m short of the pavement, it hangs
    // 0.25 m over it, with its underside at about 4.4 m.
    s.collider("Buildings", citytag::Building, front + vec3(21.5f, 4.6f, 0), {3.5f, 0.35f, 36});
    for (float z : {-16.0f, 0.0f, 16.0f})
        s.box("Buildings", citytag::Building, front + vec3(22.9f, 2.3f, z), {0.3f, 4.6f, 0.3f}, kDarkMetal);
    m.box(front + vec3(20.15f, 7.0f, 0), {0.15f, 1.6f, 26}, Color(0.15f, 0.25f, 0.5f), 0.0f, MeshBatch::kPosX);
    m.box(front + vec3(20.25f, 7.0f, 0), {0.05f, 0.7f, 20}, Color(0.95f, 0.95f, 0.9f), 0.0f, MeshBatch::kPosX);
    (void)kh;
}

}  // namespace

void buildLandmarks(Scenery& s, const CityData& c) {
    // A generator of its own, so changes to the trees here leave the buildings alone. The
    // landmarks share it in list order, so swapping two of them can change their planting; the
    // station draws nothing.
    Rng rng(c.buildings.seed + 77u);
    const float P = c.blockPitch, edge = c.kerbOffset() + c.pavementWidth;
    for (const Landmark& l : c.landmarks) {
        const vec3 mid((float(l.blockEast) + 0.5f) * P, 0, (float(l.blockSouth) + 0.5f) * P);
        // Half the ground inside the pavements, less a 1 m margin: with P = 150 and edge = 9 it is
        // 65 m.
        const float half = P / 2 - edge - 1.0f;
        switch (l.kind) {
        case LandmarkKind::Park: park(s, c, mid, half, rng); break;
        case LandmarkKind::Square: square(s, c, mid, half, rng); break;
        case LandmarkKind::Station: station(s, c, mid, half); break;
        }
    }
}

}  // namespace game::city
