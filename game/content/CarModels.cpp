// The town's cars: hatchback, saloon, van and taxi, with wheels and tyres,
// glass, bumpers, lamps and plates; a coarse twin of each for afar; the
// lamps that light (brake lamps, indicators); and a parked car painted
// once, for the city's merged meshes.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/render/MeshBuilder.h"
#include "game/content/CarShapes.h"
#include "game/content/Models.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshPtr;

namespace {

// Colour alpha 1 marks the paintwork (an instance's tint lands there);
// 0 keeps a part's own colour.
Color fixed(float r, float g, float b) { return Color(r, g, b, 0.0f); }
const Color kPaint{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGlass = fixed(0.13f, 0.18f, 0.24f);
const Color kTyre = fixed(0.07f, 0.07f, 0.08f);
const Color kRim = fixed(0.62f, 0.64f, 0.67f);
const Color kBumper = fixed(0.16f, 0.16f, 0.18f);
const Color kHeadlamp = fixed(0.95f, 0.95f, 0.88f);
const Color kTailLamp = fixed(0.45f, 0.05f, 0.05f);
const Color kPlate = fixed(0.92f, 0.92f, 0.88f);
const Color kUnder = fixed(0.09f, 0.09f, 0.1f);

struct Shape {
    float bonnet;     // m from the front to the foot of the windscreen
    float roofFront;  // m from the front to the top of the windscreen
    float roofBack;   // m from the back to the top of the rear window
    float tail;       // m from the back to the foot of the rear window
    float belt;       // m, height of the waist
    float wheel;      // m, radius
    float overhang;   // m from each end to its axle
};

Shape shapeOf(CarBody b) {
    switch (b) {
    case CarBody::Hatchback: return {1.05f, 1.75f, 0.35f, 0.1f, 0.88f, 0.3f, 0.7f};
    case CarBody::Van: return {0.7f, 1.25f, 0.0f, 0.0f, 1.02f, 0.34f, 0.75f};
    default: return {1.25f, 1.95f, 1.2f, 0.65f, 0.86f, 0.31f, 0.85f};
    }
}

void wheels(MeshBuilder& mb, const CarSize& s, const Shape& sh, int segments) {
    const float x = s.width * 0.5f - 0.08f, z = s.length * 0.5f - sh.overhang;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const vec3 c(sx * x, sh.wheel, sz * z);
            mb.cylinderAlong(c, {1, 0, 0}, sh.wheel, 0.22f, segments, kTyre);
            mb.disc(c + vec3(sx * 0.115f, 0, 0), {sx, 0, 0}, sh.wheel * 0.6f, segments, kRim);
        }
}

MeshPtr buildCar(CarBody body, bool far) {
    const CarSize s = carSize(body);
    const Shape sh = shapeOf(body);
    const float L = s.length, W = s.width, hl = L * 0.5f, hw = W * 0.5f;
    const float roof = body == CarBody::Taxi ? s.height - 0.13f : s.height;
    MeshBuilder mb;
    // A shadow on the road under it, at every quality.
    mb.quad({-hw - 0.05f, 0.02f, hl + 0.1f}, {hw + 0.05f, 0.02f, hl + 0.1f}, {hw + 0.05f, 0.02f, -hl - 0.1f},
            {-hw - 0.05f, 0.02f, -hl - 0.1f}, kUnder);
    if (far) {
        mb.box({0, (0.25f + sh.belt) * 0.5f, 0}, {W, sh.belt - 0.25f, L}, kPaint);
        if (body == CarBody::Van) {
            mb.box({0, (sh.belt + roof) * 0.5f, 0.35f}, {W - 0.05f, roof - sh.belt, L - 0.7f}, kPaint);
            mb.box({0, (sh.belt + roof) * 0.5f - 0.1f, -hl + 0.42f}, {W - 0.12f, roof - sh.belt - 0.2f, 0.5f}, kGlass);
        } else {
            const float front = -hl + (sh.bonnet + sh.roofFront) * 0.5f, back = hl - (sh.tail + sh.roofBack) * 0.5f;
            mb.box({0, (sh.belt + roof) * 0.5f, (front + back) * 0.5f}, {W - 0.18f, roof - sh.belt, back - front}, kGlass);
            mb.box({0, roof - 0.03f, (front + back) * 0.5f}, {W - 0.14f, 0.06f, back - front - 0.3f}, kPaint);
        }
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                mb.box({sx * (hw - 0.14f), sh.wheel, sz * (hl - sh.overhang)}, {0.22f, sh.wheel * 2, sh.wheel * 2}, kTyre);
        return mb.build("car, far");
    }

    // The lower body: bumper to bumper, the bonnet and the boot sloping in.
    const float sill = 0.27f;
    mb.extrudeX({{-hl, sill + 0.08f}, {-hl, sh.belt - 0.22f}, {-hl + 0.35f, sh.belt}, {hl - 0.25f, sh.belt},
                 {hl, sh.belt - 0.15f}, {hl, sill + 0.08f}, {hl - 0.1f, sill}, {-hl + 0.1f, sill}},
                -hw, hw, kPaint);
    if (body == CarBody::Van) {
        // A box from the windscreen back, windows at the front only.
        mb.box({0, (sh.belt + roof) * 0.5f, (-hl + sh.roofFront + hl) * 0.5f},
               {W - 0.04f, roof - sh.belt, hl - (-hl + sh.roofFront)}, kPaint);
        mb.extrudeX({{-hl + sh.bonnet, sh.belt}, {-hl + sh.roofFront, roof - 0.05f}, {-hl + sh.roofFront + 0.9f, roof - 0.05f},
                     {-hl + sh.roofFront + 0.9f, sh.belt}},
                    -hw + 0.04f, hw - 0.04f, kGlass);
        // Sliding-door seam and a roof rail.
        for (float sx : {-1.0f, 1.0f})
            mb.box({sx * (hw - 0.01f), (sh.belt + roof) * 0.5f, 0.1f}, {0.02f, roof - sh.belt - 0.2f, 0.05f}, kBumper);
        mb.box({0, roof + 0.02f, 0.5f}, {W - 0.5f, 0.04f, L - 2.2f}, kBumper);
    } else {
        // The glasshouse, its roof and pillars.
        const vec2 a{-hl + sh.bonnet, sh.belt}, b{-hl + sh.roofFront, roof - 0.06f}, c{hl - sh.roofBack, roof - 0.06f},
            d{hl - sh.tail, sh.belt};
        mb.extrudeX({a, b, c, d}, -hw + 0.1f, hw - 0.1f, kGlass);
        mb.box({0, roof - 0.03f, (b.x + c.x) * 0.5f}, {W - 0.16f, 0.07f, c.x - b.x + 0.08f}, kPaint);
        for (float sx : {-1.0f, 1.0f}) {
            const float mid = (b.x + c.x) * 0.5f;
            mb.box({sx * (hw - 0.1f), (sh.belt + roof) * 0.5f, mid}, {0.04f, roof - sh.belt, 0.12f}, kPaint);
            mb.box({sx * (hw + 0.05f), sh.belt + 0.06f, a.x + 0.15f}, {0.12f, 0.09f, 0.16f}, kPaint);  // mirror
        }
        if (body == CarBody::Taxi) {
            // The roof sign and a chequered band.
            mb.box({0, roof + 0.07f, (b.x + c.x) * 0.5f}, {0.62f, 0.15f, 0.26f}, fixed(0.98f, 0.94f, 0.7f));
            for (int i = 0; i < 10; ++i)
                for (float sx : {-1.0f, 1.0f})
                    mb.box({sx * (hw + 0.003f), sh.belt - 0.12f, -hl + 0.9f + 0.28f * float(i)}, {0.01f, 0.1f, 0.14f},
                           (i % 2) ? fixed(0.05f, 0.05f, 0.05f) : fixed(0.95f, 0.95f, 0.95f));
        }
    }
    // Bumpers, lamps and plates.
    mb.box({0, sill + 0.16f, -hl - 0.04f}, {W - 0.04f, 0.2f, 0.12f}, kBumper);
    mb.box({0, sill + 0.16f, hl + 0.04f}, {W - 0.04f, 0.2f, 0.12f}, kBumper);
    mb.box({0, sill + 0.17f, -hl - 0.105f}, {0.5f, 0.11f, 0.01f}, kPlate);
    mb.box({0, sill + 0.17f, hl + 0.105f}, {0.5f, 0.11f, 0.01f}, kPlate);
    for (float sx : {-1.0f, 1.0f}) {
        mb.box({sx * (hw - 0.26f), sh.belt - 0.2f, -hl + 0.02f}, {0.32f, 0.12f, 0.06f}, kHeadlamp);
        mb.box({sx * (hw - 0.2f), sh.belt - 0.12f, hl - 0.01f}, {0.28f, 0.12f, 0.06f}, kTailLamp);
    }
    mb.box({0, sill - 0.02f, 0}, {W - 0.2f, 0.06f, L - 1.0f}, kUnder);
    wheels(mb, s, sh, 8);
    return mb.build("car");
}

}  // namespace

Color carPaint(int paint) {
    static const std::array<Color, kCarPaints> paints{{{0.78f, 0.1f, 0.09f},
                                                       {0.12f, 0.22f, 0.55f},
                                                       {0.72f, 0.74f, 0.76f},
                                                       {0.92f, 0.92f, 0.9f},
                                                       {0.1f, 0.1f, 0.11f},
                                                       {0.16f, 0.4f, 0.24f},
                                                       {0.58f, 0.5f, 0.38f},
                                                       {0.35f, 0.56f, 0.76f},
                                                       {0.9f, 0.55f, 0.12f}}};
    return paints[std::size_t(std::clamp(paint, 0, kCarPaints - 1))];
}

Color taxiPaint() { return {0.97f, 0.78f, 0.1f}; }

CarLamps carLamps(CarBody b) {
    const CarSize s = carSize(b);
    const Shape sh = shapeOf(b);
    const float hl = s.length * 0.5f, hw = s.width * 0.5f, y = sh.belt - 0.12f;
    CarLamps l;
    l.brake = {vec3(-(hw - 0.2f), y, hl + 0.035f), vec3(hw - 0.2f, y, hl + 0.035f)};
    l.left = {vec3(-(hw - 0.08f), sh.belt - 0.2f, -hl - 0.01f), vec3(-(hw - 0.04f), y, hl + 0.02f)};
    l.right = {vec3(hw - 0.08f, sh.belt - 0.2f, -hl - 0.01f), vec3(hw - 0.04f, y, hl + 0.02f)};
    return l;
}

eng::MeshPtr carMesh(CarBody body, bool far) {
    static std::map<std::pair<int, bool>, MeshPtr> cache;
    MeshPtr& m = cache[{int(body), far}];
    if (!m) m = buildCar(body, far);
    return m;
}

eng::MeshPtr carLampMesh() {
    static const MeshPtr lamp = [] {
        MeshBuilder mb;
        mb.box({0, 0, 0}, {0.26f, 0.1f, 0.05f}, Color::white());
        return mb.build("car lamp");
    }();
    return lamp;
}

eng::MeshPtr paintedCar(CarBody body, Color paint, bool far) {
    eng::Mesh m = *carMesh(body, far);
    for (eng::Vertex& v : m.vertices) {
        if (v.color.a > 0.5f) v.color = Color(v.color.r * paint.r, v.color.g * paint.g, v.color.b * paint.b);
        else v.color.a = 1.0f;
    }
    m.name = "parked car";
    return std::make_shared<const eng::Mesh>(std::move(m));
}

}  // namespace game::models
