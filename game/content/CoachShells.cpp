// The coaches' shells: six bodies that differ in silhouette, windows and
// details, each cut round its own wheels.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/CoachShape.h"
#include "game/content/Models.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshRenderer;

namespace shape {

// Turns a design's few measurements into the outlines that the shell and frontZ work from. Heights
// near the roof are taken down from H and those near the nose are fixed numbers, so a body must be
// tall enough for the first to stay above the second. Otherwise the polygons stop being convex and
// the front outline no longer climbs.
Shape shapeOf(const CoachSpec& s) {
    Shape out;
    // The body is centred on z = 0, so a 12 m coach has zf = -6 and zr = 6. Adding to zf therefore
    // moves a point back from the nose, and subtracting from zr moves it forward from the tail.
    const float zf = -s.length * 0.5f, zr = s.length * 0.5f, H = s.height, fl = s.floor;
    // The opening is 8 cm wider than the tyre all round. The wheel's centre sits at y =
    // wheelRadius, so the opening's top is that plus the arch radius: a 0.5 m wheel gives a radius
    // of 0.58 and a top at 1.08. archFillets relies on this sum, because its arc must end exactly
    // at archTop.
    out.archRadius = s.wheelRadius + 0.08f;
    out.archTop = s.wheelRadius + out.archRadius;
    switch (s.body) {
    case CoachBody::Minibus: {
        // A van's nose: a short bonnet, a raked screen up to a high roof.
        const float zs = zf + 0.95f;
        // The bonnet reaches 1 cm into the cabin, which starts at zs, so the two extrusions
        // overlap and no slit shows between them. They stay two polygons because the corner where
        // bonnet meets screen is a hollow one, and a single outline through it would not be
        // convex.
        out.pieces.push_back({{zf, fl}, {zs + 0.01f, fl}, {zs + 0.01f, 1.30f}, {zf + 0.08f, 1.12f}, {zf, 1.0f}});
        out.pieces.push_back({{zs, fl}, {zr, fl}, {zr, H - 0.15f}, {zr - 0.12f, H}, {zs + 0.95f, H},
                              {zs + 0.85f, H - 0.08f}, {zs, 1.30f}});
        // This follows the outer edge only: up the nose, back along the bonnet, then up the
        // screen. The heights must rise from point to point, since frontZ takes the first one that
        // is not below the height asked for.
        out.front = {{zf, fl}, {zf, 1.0f}, {zf + 0.08f, 1.12f}, {zs, 1.30f}, {zs + 0.85f, H - 0.08f}, {zs + 0.95f, H}};
        out.screenBase = {zs + 0.05f, 1.36f};
        out.screenTop = {zs + 0.8f, H - 0.14f};
        out.headlightY = 0.86f;
        out.indicatorY = 0.86f;
        out.tailY = 1.15f;
        break;
    }
    case CoachBody::School: {
        // A long bonnet ahead of an upright cab.
        const float zs = zf + 1.75f;
        // The same 1 cm overlap as on the minibus, behind a bonnet 0.8 m longer.
        out.pieces.push_back({{zf, fl}, {zs + 0.01f, fl}, {zs + 0.01f, 1.48f}, {zf + 0.12f, 1.38f}, {zf, 1.28f}});
        out.pieces.push_back({{zs, fl}, {zr, fl}, {zr, H - 0.2f}, {zr - 0.2f, H}, {zs + 0.4f, H},
                              {zs + 0.2f, H - 0.18f}, {zs, 1.48f}});
        out.front = {{zf, fl}, {zf, 1.28f}, {zf + 0.12f, 1.38f}, {zs, 1.48f}, {zs + 0.2f, H - 0.18f}, {zs + 0.4f, H}};
        out.screenBase = {zs + 0.04f, 1.56f};
        out.screenTop = {zs + 0.18f, H - 0.26f};
        out.headlightY = 1.05f;
        out.indicatorY = 1.05f;
        out.tailY = 1.0f;
        break;
    }
    case CoachBody::City: {
        out.pieces.push_back({{zf, fl}, {zr, fl}, {zr, H - 0.15f}, {zr - 0.15f, H}, {zf + 0.28f, H},
                              {zf + 0.1f, H - 0.2f}, {zf, 0.95f}});
        out.front = {{zf, fl}, {zf, 0.95f}, {zf + 0.1f, H - 0.2f}, {zf + 0.28f, H}};
        out.screenBase = {zf + 0.01f, 1.0f};
        out.screenTop = {zf + 0.09f, H - 0.28f};
        out.headlightY = 0.62f;
        out.indicatorY = 0.62f;
        out.tailY = 1.05f;
        break;
    }
    case CoachBody::DoubleDeck: {
        out.pieces.push_back({{zf, fl}, {zr, fl}, {zr, H - 0.3f}, {zr - 0.3f, H}, {zf + 0.35f, H},
                              {zf + 0.08f, H - 0.3f}, {zf, 0.95f}});
        out.front = {{zf, fl}, {zf, 0.95f}, {zf + 0.08f, H - 0.3f}, {zf + 0.35f, H}};
        out.screenBase = {zf + 0.01f, 1.0f};
        // The top is a fixed height here, not one measured down from the roof, because this screen
        // serves the lower deck only. It ends just under the colour band that doubleDecker starts
        // at 2.15.
        out.screenTop = {zf + 0.03f, 2.1f};
        out.headlightY = 0.62f;
        out.indicatorY = 0.62f;
        out.tailY = 1.05f;
        break;
    }
    case CoachBody::Intercity: {
        out.pieces.push_back({{zf, fl}, {zr, fl}, {zr, H - 0.2f}, {zr - 0.25f, H}, {zf + 0.75f, H},
                              {zf + 0.5f, H - 0.12f}, {zf + 0.03f, 1.15f}, {zf, 0.75f}});
        out.front = {{zf, fl}, {zf, 0.75f}, {zf + 0.03f, 1.15f}, {zf + 0.5f, H - 0.12f}, {zf + 0.75f, H}};
        out.screenBase = {zf + 0.05f, 1.22f};
        out.screenTop = {zf + 0.47f, H - 0.18f};
        out.headlightY = 0.72f;
        out.indicatorY = 0.72f;
        out.tailY = 1.1f;
        break;
    }
    case CoachBody::Touring: {
        // A deeply raked screen under a peak, a roof falling to the tail.
        out.pieces.push_back({{zf, fl}, {zr, fl}, {zr, H - 0.45f}, {zr - 0.4f, H}, {zf + 1.1f, H},
                              {zf + 0.85f, H - 0.15f}, {zf + 0.05f, 1.2f}, {zf, 0.8f}});
        // The outline bends at 1.2 m, where the nearly upright nose gives way to the raked screen.
        // Parts placed with frontZ above that bend move back quickly with height, so the height
        // passed in matters much more here than on the city bus.
        out.front = {{zf, fl}, {zf, 0.8f}, {zf + 0.05f, 1.2f}, {zf + 0.85f, H - 0.15f}, {zf + 1.1f, H}};
        out.screenBase = {zf + 0.08f, 1.28f};
        out.screenTop = {zf + 0.8f, H - 0.22f};
        out.headlightY = 0.72f;
        out.indicatorY = 0.72f;
        out.tailY = 1.15f;
        break;
    }
    }
    return out;
}

// Walks up the outline and interpolates along the edge that holds y. For a city body with H = 3,
// the edge from 0.95 to 2.8 moves back 0.1, so y = 1.875 is halfway and gives zf + 0.05. Heights
// below the first point or above the last take that end's z. The outline must hold at least one
// point.
float frontZ(const Shape& shape, float y) {
    const auto& f = shape.front;
    if (y <= f.front().y) return f.front().x;
    for (std::size_t i = 1; i < f.size(); ++i)
        if (y <= f[i].y) {
            // The point before is below y, or the walk would have stopped there, so the difference
            // is positive. The floor only bounds the division for an edge less than 0.1 mm high.
            const float t = (y - f[i - 1].y) / std::max(f[i].y - f[i - 1].y, 1e-4f);
            return f[i - 1].x + (f[i].x - f[i - 1].x) * t;
        }
    return f.back().x;
}

}  // namespace shape

namespace {

using shape::Shape;

// The fixed colours that the bodies share; paint, stripe and trim come from the design.
const Color kGlass{0.2f, 0.28f, 0.38f};
const Color kTinted{0.12f, 0.16f, 0.22f};
const Color kGlassLight{0.30f, 0.42f, 0.55f};
const Color kDarkTrim{0.12f, 0.12f, 0.14f};
const Color kChrome{0.78f, 0.80f, 0.83f};
const Color kInterior{0.04f, 0.04f, 0.05f};

// Scales the colour and leaves alpha as it was. Factors below 1 darken, which sets hatches and
// roof units off from the paint around them.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A convex (z, y) polygon cut by the line where coordinate axis (0 z,
// 1 y) equals value, keeping the side below it (keepBelow) or above.
std::vector<vec2> clip(const std::vector<vec2>& poly, int axis, float value, bool keepBelow) {
    std::vector<vec2> out;
    // A point exactly on the line counts as inside for both sides, so two cuts at the same value
    // share that edge and leave no gap between the halves.
    auto inside = [&](vec2 p) { return keepBelow ? p[axis] <= value : p[axis] >= value; };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        // The modulo closes the polygon, so the edge from the last point back to the first is cut
        // like the others.
        const vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // One end is inside and the other is not, so the two coordinates differ and the
            // division is sound. Cutting an edge from 0.4 to 1.4 at 1.0 gives t = 0.6. The
            // crossing is added after a and before the next corner, which keeps the points in
            // their order round the outline.
            const float t = (value - a[axis]) / (b[axis] - a[axis]);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// The intervals of [from, to] outside the given gaps (each a [lo, hi]).
std::vector<vec2> spans(float from, float to, std::vector<vec2> gaps) {
    // The walk below needs the gaps by their lower end. The list is taken by value so that sorting
    // leaves the caller's arches and doors as they were.
    std::sort(gaps.begin(), gaps.end(), [](vec2 a, vec2 b) { return a.x < b.x; });
    std::vector<vec2> out;
    float at = from;
    for (vec2 g : gaps) {
        if (g.y <= at || g.x >= to) {
            at = std::max(at, std::min(g.y, to));
            continue;
        }
        // The stretch before the gap is kept, then the position moves to the gap's end. The max
        // handles overlapping gaps: from 0 to 10 with gaps 2 to 3 and 2.5 to 4, the result is 0 to
        // 2 and 4 to 10.
        if (g.x > at) out.push_back({at, g.x});
        at = std::max(at, g.y);
    }
    if (to > at) out.push_back({at, to});
    return out;
}

// Collects a coach's geometry in one MeshBuilder. body() lays down the painted hull, and the other
// methods set thin boxes a few millimetres outside it. Nothing is cut out for glass, doors or
// hatches: what shows on top is decided by how far out each layer sits, so a changed offset can
// bury one layer under another.
class Shell {
public:
    Shell(const CoachSpec& s) : s_(s), sh_(shape::shapeOf(s)), hw_(s.width * 0.5f), zf_(-s.length * 0.5f), zr_(s.length * 0.5f) {
        // Along z each wheel takes its arch radius both ways from the axle, with no margin added;
        // luggageBays adds its own.
        for (const CoachAxle& a : s.axles) arches_.push_back({a.z - sh_.archRadius, a.z + sh_.archRadius});
        // The 8 cm margin leaves room for the frame drawn by doorOpenings. A door at z = -3 that
        // is 1 m wide blocks -3.58 to -2.42.
        for (const CoachDoor& d : s.doors) doors_.push_back({d.z - d.width * 0.5f - 0.08f, d.z + d.width * 0.5f + 0.08f});
    }

    // Public so that the six body functions can add parts of their own to the same mesh. The
    // destination sign is the one piece built apart from it.
    MeshBuilder mb;

    const CoachSpec& design() const { return s_; }
    const Shape& shapeInfo() const { return sh_; }
    float hw() const { return hw_; }
    float zf() const { return zf_; }
    float zr() const { return zr_; }
    float frontAt(float y) const { return shape::frontZ(sh_, y); }

    // The body: each silhouette extruded across, cut round every wheel, and
    // dark wheel houses behind the openings.
    void body() {
        // Above this height a silhouette is extruded whole. Below it, the lower part is cut into
        // upright slabs between the wheels, which leaves square openings that archFillets then
        // rounds.
        const float top = sh_.archTop;
        for (const auto& piece : sh_.pieces) {
            std::vector<vec2> upper = clip(piece, 1, top, false);
            if (upper.size() >= 3) mb.extrudeX(upper, -hw_, hw_, s_.paint);
            std::vector<vec2> lower = clip(piece, 1, top, true);
            // A piece lying wholly above the arches has no lower part to cut.
            if (lower.size() < 3) continue;
            float lo = 1e9f, hi = -1e9f;
            for (vec2 p : lower) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
            for (vec2 span : spans(lo, hi, arches_)) {
                // Two cuts across z narrow the lower part to one slab. Clipping the polygon, not
                // just drawing a box, keeps the slope of the nose in the front slab.
                std::vector<vec2> part = clip(clip(lower, 0, span.x, false), 0, span.y, true);
                if (part.size() >= 3) mb.extrudeX(part, -hw_, hw_, s_.paint);
            }
        }
        // Needed once for each axle, as the slabs above leave the openings square at the top.
        for (const CoachAxle& a : s_.axles) archFillets(a.z);
    }

    // Glass on both sides from y0 to y1 along [z0, z1], pillars every
    // pitch; the right side leaves the doors out.
    void windows(float y0, float y1, float z0, float z1, float pitch, Color glass, float pillar = 0.12f,
                 bool leftToo = true) {
        for (float side : {-1.0f, 1.0f}) {
            if (side < 0 && !leftToo) continue;
            // The box is 2 cm thick and centred 12 mm out, so the pane's inner face clears the
            // wall by 2 mm and does not flicker against the paint.
            const float x = side * (hw_ + 0.012f);
            for (vec2 span : spans(z0, z1, side > 0 ? doors_ : std::vector<vec2>{})) {
                // A strip this narrow, such as one between a door and the end of the row, stays
                // painted.
                if (span.y - span.x < 0.25f) continue;
                mb.box({x, (y0 + y1) * 0.5f, (span.x + span.y) * 0.5f}, {0.02f, y1 - y0, span.y - span.x}, glass);
                // The pitch is a wish: the panes are stretched or squeezed to fill the span
                // evenly. A 5 m span at 1.45 gives 3.45, so 3 panes of 1.67 m. The minimum of 1
                // keeps a span much shorter than the pitch from dividing by zero below.
                const int n = std::max(1, int(std::round((span.y - span.x) / pitch)));
                // Runs to n inclusive, because n panes need n + 1 pillars. The end pillars are
                // centred on the span's ends and stick out half their width beyond the glass.
                for (int i = 0; i <= n; ++i) {
                    const float z = span.x + (span.y - span.x) * float(i) / float(n);
                    // Set 6 mm further out than the glass and 2 cm taller, so the painted pillar
                    // covers the pane and looks like bodywork between windows.
                    mb.box({x + side * 0.006f, (y0 + y1) * 0.5f, z}, {0.02f, y1 - y0 + 0.02f, pillar}, s_.paint);
                }
            }
        }
    }

    // A band of colour on both sides, broken by the doors on the right and
    // by the wheel openings where it runs below the arches.
    void strip(float y0, float y1, float z0, float z1, Color c, float proud = 0.006f, bool rightToo = true) {
        for (float side : {-1.0f, 1.0f}) {
            if (side > 0 && !rightToo) continue;
            std::vector<vec2> gaps;
            // Doors break the right side at whatever height the band runs; only the wheel gaps
            // depend on height.
            if (side > 0) gaps = doors_;
            // Judged by the band's lower edge. With arch tops at 1.08, a rail starting at 0.72 is
            // cut at the wheels while one starting at 1.22 runs straight over them.
            if (y0 < sh_.archTop)
                for (vec2 a : arches_) gaps.push_back(a);
            for (vec2 span : spans(z0, z1, gaps))
                if (span.y - span.x > 0.05f)
                    mb.box({side * (hw_ + proud), (y0 + y1) * 0.5f, (span.x + span.y) * 0.5f},
                           {0.02f, y1 - y0, span.y - span.x}, c);
        }
    }
    // The same band across the front face and the back.
    void frontBand(float y0, float y1, Color c, float inset = 0.0f) {
        // Forward is -z, so the smaller z is the one further out. The band is an upright box on a
        // front that may lean, and using the edge that is further forward keeps the whole band
        // clear of the body.
        const float z = std::min(frontAt(y0), frontAt(y1)) - 0.008f;
        mb.box({0, (y0 + y1) * 0.5f, z}, {s_.width - 2 * inset, y1 - y0, 0.02f}, c);
    }
    void rearBand(float y0, float y1, Color c, float inset = 0.0f) {
        mb.box({0, (y0 + y1) * 0.5f, zr_ + 0.008f}, {s_.width - 2 * inset, y1 - y0, 0.02f}, c);
    }

    // The windscreen on the leaning front, from the shape's base to its top.
    void windscreen(float inset, Color glass, bool split = false) {
        const vec2 a = sh_.screenBase, b = sh_.screenTop;
        const vec2 d = glm::normalize(b - a);
        // In (z, y) terms this is the screen's direction turned a quarter. A direction of (0.6,
        // 0.8) gives (-0.8, 0.6), which points forward and up; the test below flips it if the turn
        // came out towards the cabin.
        vec2 n(-d.y, d.x);
        if (n.x > 0) n = -n;  // out of the front, towards -z
        // The glass is moved 12 mm out along the normal and the surround below only 8 mm, so the
        // glass lies over the larger dark quad and leaves its rim showing.
        const vec2 a2 = a + n * 0.012f, b2 = b + n * 0.012f;
        // Seen from ahead, +X is on the left, so these corners run counter-clockwise and the quad
        // faces forwards. The surround uses the same order; keep both if corners are moved.
        mb.quad({hw_ - inset, a2.y, a2.x}, {-hw_ + inset, a2.y, a2.x}, {-hw_ + inset, b2.y, b2.x}, {hw_ - inset, b2.y, b2.x},
                glass);
        // A dark surround and, for wide screens, the middle post.
        const vec2 a3 = a + n * 0.008f, b3 = b + n * 0.008f;
        mb.quad({hw_ - 0.02f, a3.y - 0.06f, a3.x}, {-hw_ + 0.02f, a3.y - 0.06f, a3.x}, {-hw_ + 0.02f, b3.y + 0.05f, b3.x},
                {hw_ - 0.02f, b3.y + 0.05f, b3.x}, kDarkTrim);
        if (split) {
            const vec2 m = (a2 + b2) * 0.5f + n * 0.004f;
            const float len = glm::length(b2 - a2);
            const float tilt = std::atan2(b2.x - a2.x, b2.y - a2.y);
            mb.box({0, m.y, m.x}, {0.06f, len, 0.02f}, kDarkTrim, glm::angleAxis(-tilt, vec3(1, 0, 0)));
        }
        // Wipers rest along the bottom.
        for (float x : {-0.45f, 0.45f})
            mb.box({x * s_.width / 2.5f, a2.y + 0.06f, a2.x - 0.012f}, {0.8f * s_.width / 2.5f, 0.03f, 0.03f}, kDarkTrim);
    }

    void rearWindow(float y0, float y1, float inset, Color glass) {
        mb.box({0, (y0 + y1) * 0.5f, zr_ + 0.006f}, {s_.width - 2 * inset, y1 - y0, 0.02f}, glass);
    }

    // The dark openings of the doors on the right side, framed.
    void doorOpenings() {
        for (const CoachDoor& d : s_.doors) {
            const float x = hw_ + 0.008f;
            // The hull behind is unbroken, so the doorway is a dark panel laid on the wall, 3 cm
            // larger than the door on each edge.
            mb.box({x, s_.floor + d.height * 0.5f + 0.02f, d.z}, {0.02f, d.height + 0.06f, d.width + 0.06f}, kInterior);
            // The step inside.
            mb.box({hw_ - 0.2f, s_.floor + 0.02f, d.z}, {0.4f, 0.04f, d.width}, {0.3f, 0.3f, 0.32f});
            // The posts' outer edges lie 7.5 cm beyond the door, since 0.05 plus half of 0.05 is
            // 0.075, and the lintel is as wide. That just fits the 8 cm margin kept in doors_, so
            // a thicker frame needs a larger margin there.
            for (float e : {-1.0f, 1.0f})
                mb.box({x + 0.004f, s_.floor + d.height * 0.5f + 0.02f, d.z + e * (d.width * 0.5f + 0.05f)},
                       {0.025f, d.height + 0.1f, 0.05f}, kDarkTrim);
            mb.box({x + 0.004f, s_.floor + d.height + 0.07f, d.z}, {0.025f, 0.05f, d.width + 0.15f}, kDarkTrim);
        }
    }

    // Front and rear bumpers, and the dark skirt along the bottom.
    void bumpers(Color c, float height = 0.3f) {
        const float y = s_.floor + height * 0.5f;
        // With a depth of 12 cm and its centre 5 cm ahead, the bumper sinks 1 cm into the face and
        // stands 11 cm out.
        mb.box({0, y, frontAt(y) - 0.05f}, {s_.width + 0.02f, height, 0.12f}, c);
        mb.box({0, y, zr_ + 0.05f}, {s_.width + 0.02f, height, 0.12f}, c);
        // Going through strip() leaves the skirt open at the wheels and at the doors on the right.
        strip(s_.floor, s_.floor + 0.1f, zf_ + 0.2f, zr_ - 0.2f, c, 0.01f);
    }

    // Headlamp and tail-lamp housings; the lamps themselves glow in their
    // groups (CoachModels.cpp) at the same places.
    void lampHousings() {
        const float hy = sh_.headlightY, fz = frontAt(hy) - 0.012f;
        for (float side : {-1.0f, 1.0f}) {
            mb.box({side * (hw_ - 0.36f), hy, fz}, {0.56f, 0.26f, 0.03f}, kChrome);
            // Lamp and indicator share the chrome plate without touching: the lamp ends 22 cm in
            // from the side and the indicator starts 19 cm in.
            mb.box({side * (hw_ - 0.42f), hy, fz - 0.008f}, {0.4f, 0.17f, 0.03f}, {0.85f, 0.86f, 0.82f});
            // Drawn at headlightY, not at indicatorY. shapeOf gives both the same value for each
            // body, so a body that separates them needs this line changed as well.
            mb.box({side * (hw_ - 0.13f), hy, fz - 0.008f}, {0.12f, 0.17f, 0.03f}, {0.75f, 0.55f, 0.25f});
            const float ty = sh_.tailY;
            mb.box({side * (hw_ - 0.2f), ty, zr_ + 0.012f}, {0.3f, 0.62f, 0.03f}, kDarkTrim);
            // The three lenses are stacked inside the 62 cm housing with dark gaps between: around
            // tailY, red covers -0.03 to 0.27, amber -0.19 to -0.07 and white -0.28 to -0.20.
            mb.box({side * (hw_ - 0.2f), ty + 0.12f, zr_ + 0.02f}, {0.24f, 0.3f, 0.03f}, {0.45f, 0.06f, 0.06f});
            mb.box({side * (hw_ - 0.2f), ty - 0.13f, zr_ + 0.02f}, {0.24f, 0.12f, 0.03f}, {0.55f, 0.35f, 0.1f});
            mb.box({side * (hw_ - 0.2f), ty - 0.24f, zr_ + 0.02f}, {0.24f, 0.08f, 0.03f}, {0.75f, 0.75f, 0.75f});
        }
        // Number plates.
        const float py = s_.floor + 0.32f;
        mb.box({0, py, frontAt(py) - 0.1f}, {0.52f, 0.12f, 0.02f}, {0.93f, 0.93f, 0.9f});
        // The rear bumper's face is 11 cm behind the tail, and this plate spans 10 to 12 cm, so it
        // stands 1 cm out of it.
        mb.box({0, py + 0.05f, zr_ + 0.11f}, {0.52f, 0.12f, 0.02f}, {0.93f, 0.85f, 0.2f});
    }

    // Mirrors on arms from the front corners.
    void sideMirrors(float y, float reach = 0.22f) {
        // The front is taken at the mirror's own height, so mirrors follow a raked screen. The
        // later -0.18 leaves the housing's centre 2 cm behind the front there.
        const float mz = frontAt(y) + 0.2f;
        for (float side : {-1.0f, 1.0f}) {
            mb.box({side * (hw_ + reach * 0.5f), y + 0.15f, mz - 0.12f}, {reach, 0.04f, 0.04f}, kDarkTrim);
            mb.box({side * (hw_ + reach), y, mz - 0.18f}, {0.07f, 0.38f, 0.22f}, kDarkTrim);
            mb.box({side * (hw_ + reach + 0.04f), y, mz - 0.18f}, {0.02f, 0.32f, 0.18f}, kGlassLight);
        }
    }
    // A coach's mirrors hang forward from the roof's front edge.
    void earMirrors() {
        const float H = s_.height, z = frontAt(H - 0.3f);
        for (float side : {-1.0f, 1.0f}) {
            mb.box({side * (hw_ + 0.08f), H - 0.28f, z - 0.25f}, {0.06f, 0.06f, 0.5f}, kDarkTrim);
            mb.box({side * (hw_ + 0.1f), H - 0.7f, z - 0.52f}, {0.06f, 0.8f, 0.06f}, kDarkTrim,
                   glm::angleAxis(side * 0.15f, vec3(0, 0, 1)));
            mb.box({side * (hw_ + 0.2f), H - 1.2f, z - 0.5f}, {0.12f, 0.4f, 0.24f}, kDarkTrim);
            mb.box({side * (hw_ + 0.2f), H - 1.2f, z - 0.63f}, {0.1f, 0.34f, 0.02f}, kGlassLight);
        }
    }

    // Luggage hatches between z0 and z1 on both sides (the right side
    // around its doors).
    void luggageBays(float y0, float y1, float z0, float z1) {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<vec2> gaps = side > 0 ? doors_ : std::vector<vec2>{};
            // Wheel gaps are widened by 10 cm so that a hatch's edge never meets the rounded
            // opening.
            for (vec2 a : arches_) gaps.push_back({a.x - 0.1f, a.y + 0.1f});
            for (vec2 span : spans(z0, z1, gaps)) {
                // Rounding down makes hatches at least 1.6 m long where the span allows it: 5 m
                // gives 3 hatches of 1.67 m. A shorter span still gets one hatch of its own
                // length.
                const int n = std::max(1, int((span.y - span.x) / 1.6f));
                const float w = (span.y - span.x) / float(n);
                for (int i = 0; i < n; ++i) {
                    const float zc = span.x + w * (float(i) + 0.5f), x = side * (hw_ + 0.007f);
                    mb.box({x, (y0 + y1) * 0.5f, zc}, {0.02f, y1 - y0, w - 0.04f}, kDarkTrim);
                    // The painted panel is 5 cm smaller both ways and 4 mm further out than the
                    // dark one, so a 2.5 cm dark seam shows all round.
                    mb.box({x + side * 0.004f, (y0 + y1) * 0.5f, zc}, {0.02f, y1 - y0 - 0.05f, w - 0.09f},
                           shade(s_.paint, 0.93f));
                    mb.box({x + side * 0.012f, y1 - 0.14f, zc}, {0.03f, 0.05f, 0.3f}, kChrome);
                }
            }
        }
    }

    // The lit destination sign: its own object, so it can glow.
    void destinationSign(eng::GameObject& body, float y, float height, Color c) {
        const float z = frontAt(y) - 0.02f;
        MeshBuilder sign;
        sign.box({0, y, z}, {s_.width - 0.7f, height, 0.03f}, c);
        eng::GameObject& g = body.addChild("Destination sign");
        auto& r = g.addComponent<MeshRenderer>();
        r.mesh = sign.build("destination sign");
        // The glow belongs to the whole material of a renderer. Set on the body's own renderer, it
        // would light the paint and glass too.
        r.material.emissive = 0.85f;
    }

private:
    // The corners between a wheel's opening and the body above it, on both
    // sides, and the dark wheel house behind.
    void archFillets(float zc) {
        // For both sides and both halves of the opening, a fan of triangles fills the area between
        // the square corner left by body() and a quarter circle round the wheel's centre.
        const float R = sh_.archRadius, yc = s_.wheelRadius, top = sh_.archTop, fl = s_.floor;
        // Where the floor is above the wheel's centre the arc starts at floor height, not at the
        // centre's. With a centre at 0.4, R = 0.48 and the floor at 0.64, the sine is 0.5 and the
        // arc starts at 30 degrees. Otherwise it starts level with the centre, and the straight
        // cut from body() forms the opening's side below that.
        const float a0 = fl > yc ? std::asin(std::clamp((fl - yc) / R, 0.0f, 1.0f)) : 0.0f;
        const int seg = 8;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * hw_;
            auto tri = [&](vec2 a, vec2 b, vec2 c) {
                // Wound to face out of this side.
                vec3 A(x, a.y, a.x), B(x, b.y, b.x), C(x, c.y, c.x);
                // The order of the points is reversed between front and rear halves and between
                // the two sides, so the winding is tested per triangle and two corners swapped
                // where the normal would point inwards.
                if (glm::dot(glm::cross(B - A, C - A), vec3(side, 0, 0)) < 0) std::swap(B, C);
                mb.polygon({A, B, C}, s_.paint);
            };
            for (float end : {-1.0f, 1.0f}) {
                const vec2 corner(zc + end * R, top);
                std::vector<vec2> arc;
                // An arc that starts above the centre is already narrower than the square cut at
                // floor height. This extra point on the cut's edge makes the first triangle fill
                // that sliver.
                if (a0 > 0) arc.push_back({zc + end * R, fl});
                for (int i = 0; i <= seg; ++i) {
                    const float a = a0 + (float(M_PI) * 0.5f - a0) * float(i) / float(seg);
                    arc.push_back({zc + end * R * std::cos(a), yc + R * std::sin(a)});
                }
                // Neighbouring arc points form one triangle each with the corner: 8 of them, or 9
                // with the extra point. The last arc point is straight above the wheel at archTop,
                // level with the corner, so the fan closes against the hull above.
                for (std::size_t i = 0; i + 1 < arc.size(); ++i) tri(corner, arc[i], arc[i + 1]);
            }
            // The inner wall of the wheel house, inboard of the tyre.
            const float wall = s_.track * 0.5f - 0.45f;
            // The wall's height and lowered centre put its top at archTop and its foot 20 cm below
            // the floor, so the view past the wheel stays dark. A track of 2 m places it 0.55 m
            // from the middle.
            mb.box({side * wall, (fl + top) * 0.5f - 0.1f, zc}, {0.02f, top - fl + 0.2f, 2 * R}, kInterior);
        }
        // One ceiling spans both wheels of the axle and is 2 cm short of the wall on each side, so
        // its edge does not show through the paint.
        mb.box({0, top - 0.01f, zc}, {s_.width - 0.04f, 0.02f, 2 * R}, kInterior);
    }

    // Held by reference, so the design must outlive the Shell. buildCoachModel keeps the Shell
    // within a single call.
    const CoachSpec& s_;
    Shape sh_;
    float hw_, zf_, zr_;
    // The arches are kept exact and the doors with their margin, so code that uses them should not
    // pad the doors again.
    std::vector<vec2> arches_, doors_;  // [lo, hi] along z
};

// ------------------------------------------------------------- the six

void minibus(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr();
    b.body();
    const float winTop = H - 0.35f, winLow = 1.35f;
    // The row starts behind the top of the raked screen; the sloping part ahead of it gets the cab
    // panes below.
    b.windows(winLow, winTop, b.shapeInfo().screenTop.x + 0.25f, zr - 0.3f, 1.1f, kTinted, 0.14f);
    // The cab's door windows slope with the screen.
    for (float side : {-1.0f, 1.0f})
        b.mb.box({side * (b.hw() + 0.012f), (winLow + winTop) * 0.5f - 0.05f, b.frontAt(1.9f) + 0.45f},
                 {0.02f, winTop - winLow - 0.1f, 0.55f}, kGlass);
    b.strip(1.05f, 1.17f, zf + 0.1f, zr - 0.05f, s.stripe);
    b.strip(0.95f, 1.0f, zf + 0.1f, zr - 0.05f, s.stripe);
    b.windscreen(0.1f, kGlass);
    b.rearWindow(1.4f, H - 0.45f, 0.2f, kTinted);
    // Two rear doors: the seam and the handles.
    b.mb.box({0, (s.floor + H - 0.3f) * 0.5f, zr + 0.012f}, {0.03f, H - 0.3f - s.floor, 0.02f}, kDarkTrim);
    b.mb.box({0.12f, 1.2f, zr + 0.02f}, {0.12f, 0.04f, 0.03f}, kChrome);
    // The grille in the bonnet's face and a roof rail.
    b.mb.box({0, 0.75f, zf - 0.012f}, {1.0f, 0.32f, 0.02f}, kDarkTrim);
    // The bars lie at 0.65, 0.75 and 0.85, inside the grille's 0.59 to 0.91, and 8 mm further out
    // so they show against it.
    for (int i = 0; i < 3; ++i) b.mb.box({0, 0.65f + 0.1f * float(i), zf - 0.02f}, {0.95f, 0.025f, 0.02f}, kChrome);
    for (float side : {-1.0f, 1.0f})
        b.mb.box({side * (b.hw() - 0.2f), H + 0.04f, 0.3f}, {0.05f, 0.08f, s.length - 3.0f}, kChrome);
    b.doorOpenings();
    b.bumpers(s.trim, 0.24f);
    b.lampHousings();
    b.sideMirrors(1.45f, 0.18f);
    b.destinationSign(body, H - 0.22f, 0.14f, {1.0f, 0.62f, 0.12f});
}

void schoolBus(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr(), zs = b.shapeInfo().screenBase.x;
    b.body();
    // Rows of small split windows.
    const float winLow = 1.45f, winTop = H - 0.5f;
    b.windows(winLow, winTop, zs + 0.55f, zr - 0.55f, 0.78f, kGlass, 0.16f);
    // The bar's face is 26 mm out, between the glass at 22 and the pillars at 28. It therefore
    // crosses each pane but disappears behind the pillars, which makes every window look split.
    b.strip((winLow + winTop) * 0.5f + 0.12f, (winLow + winTop) * 0.5f + 0.15f, zs + 0.5f, zr - 0.5f, kChrome, 0.016f);
    // Black rub rails.
    for (float y : {0.72f, 1.22f, winTop + 0.18f}) b.strip(y, y + 0.09f, zs - 0.02f, zr - 0.05f, s.trim, 0.01f);
    b.frontBand(0.7f, 1.25f, s.trim, 0.35f);  // the grille's black surround
    b.windscreen(0.08f, kGlass, true);
    b.rearWindow(1.6f, H - 0.55f, 0.55f, kGlass);
    b.rearBand(0.72f, 0.81f, s.trim);
    b.rearBand(1.22f, 1.31f, s.trim);
    // Emergency door outline at the back.
    b.mb.box({0, (s.floor + H - 0.35f) * 0.5f, zr + 0.014f}, {1.0f, H - 0.35f - s.floor, 0.01f}, kDarkTrim);
    // The painted panel covers the dark one but for a rim of 4 cm at the sides and 5 cm at top and
    // bottom. Both are further out than the rear window and the rub rails, so the door hides them
    // where they cross.
    b.mb.box({0, (s.floor + H - 0.35f) * 0.5f, zr + 0.02f}, {0.92f, H - 0.45f - s.floor, 0.01f}, s.paint);
    b.mb.box({0, 2.05f, zr + 0.028f}, {0.8f, 0.75f, 0.01f}, kGlass);
    // Chrome grille on the bonnet's face, the bonnet's crease.
    b.mb.box({0, 0.95f, zf - 0.015f}, {0.95f, 0.55f, 0.02f}, kChrome);
    // Six bars from 0.72 to 1.17 stay within the grille, which runs from 0.675 to 1.225.
    for (int i = 0; i < 6; ++i) b.mb.box({0, 0.72f + 0.09f * float(i), zf - 0.025f}, {0.85f, 0.03f, 0.02f}, kDarkTrim);
    b.mb.box({0, 1.44f, (zf + zs) * 0.5f}, {0.06f, 0.03f, zs - zf - 0.2f}, shade(s.paint, 0.85f));
    // Red and amber warning lamps above the screen and over the back door.
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 2; ++k) {
            const Color c = k == 0 ? Color(0.75f, 0.08f, 0.06f) : Color(0.95f, 0.6f, 0.1f);
            // k = 0 puts the red lamp 25 cm in from the side and k = 1 the amber one 55 cm in,
            // mirrored on the other side.
            const float x = side * (b.hw() - 0.25f - 0.3f * float(k));
            b.mb.cylinderAlong({x, H - 0.18f, b.frontAt(H - 0.18f) - 0.02f}, {0, 0, 1}, 0.09f, 0.06f, 10, c);
            b.mb.cylinderAlong({x, H - 0.18f, zr + 0.02f}, {0, 0, 1}, 0.09f, 0.06f, 10, c);
        }
    // The stop arm, folded against the left side under the driver's window.
    {
        const float z = zs + 0.7f, y = 1.15f, x = -(b.hw() + 0.03f);
        std::vector<vec3> oct;
        for (int i = 0; i < 8; ++i) {
            const float a = float(M_PI) / 8.0f + float(i) * float(M_PI) / 4.0f;
            oct.push_back({x, y + 0.22f * std::sin(a), z - 0.22f * std::cos(a)});
        }
        b.mb.polygon(oct, {0.8f, 0.06f, 0.06f});
    }
    b.doorOpenings();
    b.bumpers(s.trim, 0.26f);
    b.lampHousings();
    b.sideMirrors(1.75f, 0.3f);
    // The name board above the screen.
    b.mb.box({0, H - 0.12f, b.frontAt(H - 0.12f) - 0.015f}, {1.5f, 0.18f, 0.02f}, s.trim);
    b.destinationSign(body, H - 0.12f, 0.12f, {1.0f, 0.8f, 0.1f});
}

void cityBus(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr();
    b.body();
    // Big panes from low down, a stripe of colour beneath, and the skirt.
    const float winLow = 1.08f, winTop = H - 0.32f;
    b.windows(winLow, winTop, zf + 1.3f, zr - 0.6f, 1.45f, kGlass, 0.1f);
    for (float side : {-1.0f, 1.0f}) {
        const float z0 = b.frontAt(1.6f) + 0.12f;
        // The pane ahead of the main row ends 12 cm before the door on the right and 5 cm before
        // the row on the left. The first door in the design must be the foremost, and a city body
        // needs at least one.
        const float z1 = side > 0 ? s.doors.front().z - s.doors.front().width * 0.5f - 0.12f : zf + 1.25f;
        if (z1 > z0 + 0.2f)
            b.mb.box({side * (b.hw() + 0.012f), (winLow + winTop) * 0.5f, (z0 + z1) * 0.5f},
                     {0.02f, winTop - winLow, z1 - z0}, kGlass);
    }
    // At 5 mm this stays beneath the skirt that bumpers() adds at 10 mm, so the lowest 10 cm show
    // the trim colour.
    b.strip(s.floor, 0.95f, zf + 0.05f, zr - 0.05f, s.stripe, 0.005f);
    // 0.95 is where the city front begins to lean back, so the band lies flat on the upright part.
    b.frontBand(s.floor + 0.05f, 0.95f, s.stripe);
    b.rearBand(s.floor + 0.05f, 0.95f, s.stripe);
    b.windscreen(0.05f, kGlass);
    b.rearWindow(H - 1.2f, H - 0.45f, 0.3f, kGlass);
    // The engine's grille at the back, the roof's air-conditioning pod.
    for (int i = 0; i < 4; ++i) b.mb.box({0, 1.3f + 0.09f * float(i), zr + 0.014f}, {1.5f, 0.04f, 0.02f}, kDarkTrim);
    b.mb.box({0, H + 0.11f, 0.4f}, {s.width * 0.7f, 0.22f, 3.4f}, shade(s.paint, 0.92f));
    b.mb.box({0, H + 0.23f, 0.4f}, {s.width * 0.55f, 0.04f, 2.8f}, kDarkTrim);
    b.mb.box({0, H + 0.07f, zr - 1.4f}, {s.width * 0.5f, 0.14f, 1.6f}, shade(s.paint, 0.92f));
    b.doorOpenings();
    b.bumpers(s.trim);
    b.lampHousings();
    b.sideMirrors(H - 0.7f, 0.25f);
    b.destinationSign(body, H - 0.16f, 0.22f, {1.0f, 0.62f, 0.12f});
}

void doubleDecker(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr();
    b.body();
    // Two decks of windows, the cream band between them round the whole bus.
    b.windows(1.05f, 2.05f, zf + 1.35f, zr - 0.5f, 1.3f, kGlass, 0.11f);
    b.windows(2.55f, H - 0.45f, zf + 0.25f, zr - 0.45f, 1.3f, kGlass, 0.11f);
    b.strip(2.15f, 2.42f, zf + 0.02f, zr - 0.02f, s.stripe, 0.006f);
    b.frontBand(2.15f, 2.42f, s.stripe);
    b.rearBand(2.15f, 2.42f, s.stripe);
    b.strip(s.floor, s.floor + 0.35f, zf + 0.05f, zr - 0.05f, shade(s.paint, 0.7f), 0.005f);
    // The driver's side window, and the upper deck's wide front windows.
    b.mb.box({-(b.hw() + 0.012f), 1.55f, zf + 0.75f}, {0.02f, 1.0f, 1.0f}, kGlass);
    b.windscreen(0.05f, kGlass);
    // These front panes use fixed heights, from 2.655 to 3.705, and do not follow H. A change to
    // the design's height means checking them against the roof.
    const float upper = b.frontAt(3.2f) - 0.012f;
    b.mb.box({0, 3.18f, upper}, {s.width - 0.2f, 1.05f, 0.02f}, kGlass);
    b.mb.box({0, 3.18f, upper - 0.006f}, {0.08f, 1.05f, 0.02f}, s.paint);
    // The stairs' tall window at the back, over the engine.
    b.rearWindow(2.6f, H - 0.5f, 0.35f, kGlass);
    for (int i = 0; i < 4; ++i) b.mb.box({0, 1.1f + 0.09f * float(i), zr + 0.014f}, {1.6f, 0.04f, 0.02f}, kDarkTrim);
    b.doorOpenings();
    b.bumpers(s.trim);
    b.lampHousings();
    b.sideMirrors(2.0f, 0.25f);
    // At 2.3 the sign falls within the band from 2.15 to 2.42, and it stands further out than the
    // band, so it is not covered.
    b.destinationSign(body, 2.3f, 0.18f, {1.0f, 0.62f, 0.12f});
}

void intercityCoach(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr();
    b.body();
    // High windows over the luggage bays.
    const float winLow = 1.62f, winTop = H - 0.3f;
    b.windows(winLow, winTop, zf + 1.45f, zr - 0.6f, 1.7f, kTinted, 0.1f);
    for (float side : {-1.0f, 1.0f}) {
        const float z0 = b.frontAt(2.2f) + 0.12f;
        // As on the city bus, the right pane depends on the first door listed being the foremost.
        const float z1 = side > 0 ? s.doors.front().z - s.doors.front().width * 0.5f - 0.12f : zf + 1.4f;
        if (z1 > z0 + 0.2f)
            b.mb.box({side * (b.hw() + 0.012f), (winLow + 0.3f + winTop) * 0.5f, (z0 + z1) * 0.5f},
                     {0.02f, winTop - winLow - 0.3f, z1 - z0}, kTinted);
    }
    b.strip(winLow - 0.22f, winLow - 0.08f, zf + 0.3f, zr - 0.05f, s.stripe, 0.006f);
    b.strip(winLow - 0.36f, winLow - 0.3f, zf + 0.3f, zr - 0.05f, s.stripe, 0.006f);
    b.rearBand(winLow - 0.22f, winLow - 0.08f, s.stripe);
    const CoachAxle& front = s.axles.front();
    // Takes the axles as listed from front to back. The ends only need to be roughly right by the
    // outer wheels, since luggageBays also leaves out the arches, including those of any axle in
    // between.
    b.luggageBays(0.55f, 1.35f, front.z + 0.7f, s.axles.back().z - 0.7f);
    b.windscreen(0.06f, kGlass, true);
    b.rearWindow(H - 1.25f, H - 0.5f, 0.35f, kTinted);
    for (int i = 0; i < 5; ++i) b.mb.box({0, 0.7f + 0.09f * float(i), zr + 0.014f}, {1.7f, 0.04f, 0.02f}, kDarkTrim);
    b.mb.box({0, H + 0.08f, 0.8f}, {s.width * 0.6f, 0.16f, 2.6f}, shade(s.paint, 0.9f));
    b.doorOpenings();
    b.bumpers(s.trim, 0.34f);
    b.lampHousings();
    b.earMirrors();
    b.destinationSign(body, H - 0.14f, 0.16f, {1.0f, 0.62f, 0.12f});
}

void touringCoach(Shell& b, eng::GameObject& body) {
    const CoachSpec& s = b.design();
    const float H = s.height, zf = b.zf(), zr = b.zr();
    b.body();
    // Panoramic tinted glass, a sweep of colour, bays from the front axle
    // to the middle door.
    const float winLow = 1.55f, winTop = H - 0.28f;
    b.windows(winLow, winTop, zf + 1.9f, zr - 0.9f, 1.9f, kTinted, 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        const float z0 = b.frontAt(2.4f) + 0.12f;
        const float z1 = side > 0 ? s.doors.front().z - s.doors.front().width * 0.5f - 0.12f : zf + 1.85f;
        if (z1 > z0 + 0.2f)
            b.mb.box({side * (b.hw() + 0.012f), (winLow + 0.4f + winTop) * 0.5f, (z0 + z1) * 0.5f},
                     {0.02f, winTop - winLow - 0.4f, z1 - z0}, kTinted);
    }
    b.strip(winLow - 0.2f, winLow - 0.1f, zf + 0.4f, zr - 0.05f, s.stripe, 0.006f);
    b.strip(0.5f, 0.58f, zf + 0.3f, zr - 0.05f, s.stripe, 0.008f);
    b.rearBand(winLow - 0.2f, winLow - 0.1f, s.stripe);
    // The bays stop 20 cm short of the second door: one at z = 1 that is 0.9 m wide gives 0.35.
    // With a single door they stop 70 cm ahead of the second axle, so the design needs two axles.
    // Both sides use this end, although the door is only on the right.
    const float bayEnd = s.doors.size() > 1 ? s.doors[1].z - s.doors[1].width * 0.5f - 0.2f : s.axles[1].z - 0.7f;
    b.luggageBays(0.65f, 1.32f, s.axles.front().z + 0.7f, bayEnd);
    b.windscreen(0.05f, kGlass, true);
    // The peak over the screen, the rear window under the falling roof.
    b.mb.box({0, H - 0.06f, zf + 1.0f}, {s.width - 0.1f, 0.12f, 0.5f}, shade(s.paint, 0.8f));
    // The window's top at H - 0.6 stays under the tail's corner at H - 0.45 in shapeOf, so it lies
    // on the upright part of the back.
    b.rearWindow(H - 1.4f, H - 0.6f, 0.4f, kTinted);
    for (int i = 0; i < 6; ++i) b.mb.box({0, 0.75f + 0.08f * float(i), zr + 0.014f}, {1.8f, 0.035f, 0.02f}, kDarkTrim);
    b.mb.box({0, H + 0.07f, 0.5f}, {s.width * 0.55f, 0.14f, 3.0f}, s.stripe);
    b.doorOpenings();
    b.bumpers(s.trim, 0.34f);
    b.lampHousings();
    b.earMirrors();
    // Lower than on the other single-deck bodies, to clear the peak that fills the last 12 cm
    // below the roof; it lies over the upper part of the screen.
    b.destinationSign(body, H - 0.45f, 0.14f, {1.0f, 0.62f, 0.12f});
}

}  // namespace

// Fills body with the finished model: the chosen function gathers the hull and details in the
// Shell and hangs the sign on body as a child, then the gathered mesh goes to a renderer on body
// itself. Each call adds a renderer and a sign, so it is meant for an object that has no coach
// model yet.
void buildCoachModel(eng::GameObject& body, const CoachSpec& design) {
    Shell shell(design);
    switch (design.body) {
    case CoachBody::Minibus: minibus(shell, body); break;
    case CoachBody::School: schoolBus(shell, body); break;
    case CoachBody::City: cityBus(shell, body); break;
    case CoachBody::DoubleDeck: doubleDecker(shell, body); break;
    case CoachBody::Intercity: intercityCoach(shell, body); break;
    case CoachBody::Touring: touringCoach(shell, body); break;
    }
    auto& renderer = body.addComponent<MeshRenderer>();
    // The mesh is built last, because parts added to mb after this would not be in it.
    renderer.mesh = shell.mb.build(design.name);
}

}  // namespace game::models
