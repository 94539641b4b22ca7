// People: a jointed low-poly figure in one of many looks.
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/Models.h"
#include "game/content/People.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshRenderer;

namespace {

// personLook picks from these tables by a hash modulo their size, so adding, removing or
// reordering an entry changes how existing seeds look.
const std::array<Color, 12> kTops{{{0.85f, 0.25f, 0.2f},  {0.2f, 0.45f, 0.8f},  {0.95f, 0.75f, 0.2f},
                                   {0.3f, 0.65f, 0.4f},   {0.6f, 0.35f, 0.7f},  {0.95f, 0.95f, 0.95f},
                                   {0.2f, 0.7f, 0.75f},   {0.9f, 0.5f, 0.6f},   {0.25f, 0.27f, 0.3f},
                                   {0.95f, 0.55f, 0.15f}, {0.55f, 0.75f, 0.9f}, {0.45f, 0.15f, 0.2f}}};
const std::array<Color, 7> kBottoms{{{0.15f, 0.18f, 0.3f},
                                     {0.25f, 0.25f, 0.27f},
                                     {0.45f, 0.35f, 0.25f},
                                     {0.1f, 0.1f, 0.12f},
                                     {0.35f, 0.4f, 0.5f},
                                     {0.55f, 0.5f, 0.4f},
                                     {0.3f, 0.2f, 0.35f}}};
const std::array<Color, 5> kSkins{
    {{0.96f, 0.80f, 0.66f}, {0.90f, 0.70f, 0.55f}, {0.82f, 0.62f, 0.45f}, {0.58f, 0.40f, 0.27f}, {0.38f, 0.26f, 0.18f}}};
const std::array<Color, 6> kHair{{{0.12f, 0.08f, 0.05f},
                                  {0.35f, 0.22f, 0.1f},
                                  {0.85f, 0.7f, 0.35f},
                                  {0.6f, 0.6f, 0.62f},
                                  {0.08f, 0.08f, 0.09f},
                                  {0.55f, 0.25f, 0.1f}}};
const std::array<Color, 5> kShoes{
    {{0.12f, 0.1f, 0.09f}, {0.9f, 0.9f, 0.88f}, {0.35f, 0.22f, 0.12f}, {0.08f, 0.08f, 0.1f}, {0.6f, 0.15f, 0.15f}}};
const std::array<Color, 5> kAccents{
    {{0.35f, 0.2f, 0.12f}, {0.15f, 0.3f, 0.6f}, {0.8f, 0.2f, 0.25f}, {0.2f, 0.2f, 0.22f}, {0.85f, 0.7f, 0.2f}}};

// Joints of the figure at height 1 (metres from the soles).
constexpr float kHipY = 0.92f, kHipX = 0.09f;
// The knee hangs this far below the hip, at 0.92 - 0.45 = 0.47 m. The shin and shoe meshes reach
// 0.475 m down from there, which puts the soles at the ground, so change these lengths together.
constexpr float kThigh = 0.45f;
constexpr float kShoulderY = 1.40f, kShoulderX = 0.215f;
constexpr float kUpperArm = 0.29f;
constexpr float kNeckY = 1.49f;

// Small integer hash: a seed's picks are independent of one another.
unsigned mix(unsigned x) {
    // Each step can be undone (a shift folded in, a multiplication by an odd number), so two
    // different inputs never give the same result. Zero stays zero, which is why personLook adds a
    // constant before hashing the seed.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Three decimals per channel, as in "0.200,0.450,0.800;". Colours that differ by less than that
// count as the same and share a mesh, and alpha is left out.
std::string key(const Color& c) {
    char b[48];
    std::snprintf(b, sizeof b, "%.3f,%.3f,%.3f;", double(c.r), double(c.g), double(c.b));
    return b;
}

// People with the same clothes share their meshes (a crowd costs its
// transforms, not its vertices). A mesh lives while someone wears it.
template <class Make>
eng::MeshPtr shared(const std::string& id, Make make) {
    // The id must name everything that make reads. If a colour or kind is missing from it, a
    // person gets the mesh of whoever was built first with the same id.
    static std::map<std::string, std::weak_ptr<const eng::Mesh>> cache;
    // A new id gives an empty entry and an unworn mesh an expired one; both lock to null and fall
    // through to a rebuild, which overwrites the entry.
    if (auto m = cache[id].lock()) return m;
    MeshBuilder mb;
    make(mb);
    // The text before the first colon names the mesh, so "torso:..." becomes "person torso". That
    // prefix also keeps the ids of different body parts apart.
    eng::MeshPtr m = mb.build("person " + id.substr(0, id.find(':')));
    cache[id] = m;
    return m;
}

// The pivot is the joint, and the mesh is modelled around it with the limb hanging towards -Y.
// PersonMotion can then bend the joint by setting the local rotation alone.
eng::GameObject& part(eng::GameObject& parent, std::string name, vec3 pivot, eng::MeshPtr mesh) {
    eng::GameObject& g = parent.addChild(std::move(name));
    g.transform().setLocalPosition(pivot);
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.flatShaded = false;
    return g;
}

}  // namespace

PersonLook personLook(int seed) {
    // The seed is taken as unsigned, so negative seeds work too and the multiplication wraps
    // without harm.
    const unsigned h = mix(unsigned(seed) * 2654435761U + 0x9e3779b9U);
    // Each trait has its own salt, so the choice of shirt says nothing about the choice of hair.
    // Give a new trait an unused salt; changing an existing one redresses everybody.
    auto pick = [h](unsigned salt, std::size_t n) { return std::size_t(mix(h ^ (salt * 0x45d9f3bU)) % n); };
    PersonLook l;
    l.top = kTops[pick(1, kTops.size())];
    l.bottom = kBottoms[pick(2, kBottoms.size())];
    l.skin = kSkins[pick(3, kSkins.size())];
    l.hair = kHair[pick(4, kHair.size())];
    l.shoes = kShoes[pick(5, kShoes.size())];
    l.accent = kAccents[pick(6, kAccents.size())];
    // The 3 must match the number of Top values, since the pick is cast straight to the enum.
    l.topKind = PersonLook::Top(pick(7, 3));
    const std::size_t b = pick(8, 10);
    // Out of ten: six trousers, two skirts, two shorts.
    l.bottomKind = b < 6 ? PersonLook::Bottom::Trousers : b < 8 ? PersonLook::Bottom::Skirt : PersonLook::Bottom::Shorts;
    const std::size_t hr = pick(9, 10);
    // Out of ten: four short, two long, one bun, two caps, one bald.
    l.hairKind = hr < 4   ? PersonLook::Hair::Short
                 : hr < 6 ? PersonLook::Hair::Long
                 : hr < 7 ? PersonLook::Hair::Bun
                 : hr < 9 ? PersonLook::Hair::Cap
                          : PersonLook::Hair::Bald;
    const std::size_t bg = pick(10, 6);
    l.bag = bg < 3 ? PersonLook::Bag::None : bg < 5 ? PersonLook::Bag::Backpack : PersonLook::Bag::ShoulderBag;
    // Nine heights from 0.90 to 1.06 in steps of 0.02. A pick of 4 gives 0.98, about 1.72 m for
    // the 1.75 m figure.
    l.height = 0.9f + 0.16f * float(pick(11, 9)) / 8.0f;
    // Seven builds from 0.88 to 1.12 in steps of 0.04, inside the range PersonLook gives for
    // build.
    l.build = 0.88f + 0.24f * float(pick(12, 7)) / 6.0f;
    l.seed = seed;
    return l;
}

// The order of the children matters. PersonMotion finds the joints by index, so the legs, then the
// arms, then the head must be added in this order, left before right, with the shin or forearm as
// the first child of its limb.
void buildPerson(eng::GameObject& person, const PersonLook& l) {
    using Look = PersonLook;
    const float b = l.build;
    const bool skirt = l.bottomKind == Look::Bottom::Skirt, shorts = l.bottomKind == Look::Bottom::Shorts;
    const bool bareArms = l.topKind == Look::Top::TShirt, jacket = l.topKind == Look::Top::Jacket;
    // Build goes in as whole hundredths, so looks whose builds agree that far share a torso. The
    // steps of 0.04 in personLook stay distinct.
    const std::string clothes = key(l.top) + key(l.bottom) + key(l.skin) + std::to_string(int(l.topKind)) +
                                std::to_string(int(l.bottomKind)) + std::to_string(int(b * 100));

    eng::GameObject& figure = person.addChild("Figure");
    // The scale sits on the figure, not on the person. PersonMotion reads it back as the height,
    // for the length of a stride and for how far the body lifts or sinks.
    figure.transform().setLocalScale(vec3(l.height));
    // The Animator goes on before PersonMotion, whose awake() looks it up once and keeps the
    // pointer.
    figure.addComponent<eng::Animator>();
    figure.addComponent<PersonMotion>().seed = l.seed;

    // Torso, hips, neck; the skirt and the bag go with the torso.
    auto torsoMesh = shared("torso:" + clothes + key(l.accent) + std::to_string(int(l.bag)), [&](MeshBuilder& m) {
        m.box({0, kHipY + 0.03f, 0}, {0.33f * b, 0.17f, 0.2f}, l.bottom);
        // A jacket hangs down to 0.84 m and other tops end at 1.00 m. The height below subtracts
        // this base, so the shoulders end at 1.45 m either way.
        const float base = jacket ? kHipY - 0.08f : kHipY + 0.08f;
        m.taperedBox({0, base, 0}, {0.155f * b, 0.105f}, {0.2f * b, 0.115f}, kShoulderY + 0.05f - base, l.top);
        if (jacket) {
            // An open front over a shirt, and a collar.
            m.box({0, 1.2f, -0.112f}, {0.09f * b, 0.42f, 0.02f}, Color(0.92f, 0.92f, 0.9f));
            m.box({0, kShoulderY + 0.04f, 0.01f}, {0.2f, 0.05f, 0.2f}, l.top);
        }
        for (float s : {-1.0f, 1.0f}) m.sphere({s * kShoulderX * b, kShoulderY, 0}, {0.075f, 0.07f, 0.08f}, 6, l.top);
        m.cylinder({0, kShoulderY + 0.02f, 0}, 0.048f, 0.09f, 6, l.skin);
        // The skirt does not follow the legs. Its hem at 0.5 m is just above the knee, and the
        // shins below it are bare.
        if (skirt) m.taperedBox({0, 0.5f, 0}, {0.2f * b, 0.15f}, {0.165f * b, 0.11f}, kHipY + 0.04f - 0.5f, l.bottom);
        if (l.bag == Look::Bag::Backpack) {
            // The figure faces -Z, so +Z is its back. The pack starts slightly inside the torso,
            // and the darker pocket slightly inside the pack, so no gap shows.
            m.box({0, 1.18f, 0.17f}, {0.27f * b, 0.36f, 0.13f}, l.accent);
            m.box({0, 1.1f, 0.24f}, {0.2f * b, 0.14f, 0.03f}, shade(l.accent, 0.8f));
        } else if (l.bag == Look::Bag::ShoulderBag) {
            m.box({0.2f * b, 1.0f, 0.02f}, {0.08f, 0.24f, 0.3f}, l.accent);
            m.box({0.02f, 1.22f, -0.1f}, {0.03f, 0.55f, 0.02f}, shade(l.accent, 0.7f), eng::quatFromEulerDegrees({0, 0, -38}));
        }
    });
    // The torso is drawn by the figure itself, so when PersonMotion leans or sways the figure,
    // limbs and head go along as its children.
    auto& torso = figure.addComponent<MeshRenderer>();
    torso.mesh = torsoMesh;
    torso.material.flatShaded = false;

    // Legs: thigh from the hip, shin and shoe from the knee.
    const Color thighColour = l.bottom;
    const Color shinColour = shorts || skirt ? l.skin : l.bottom;
    // The leg meshes do not depend on build; it only moves the hips apart. That is why it is
    // missing from these ids and people of any width can share legs.
    auto thigh = shared("thigh:" + key(thighColour) + key(l.skin) + std::to_string(shorts), [&](MeshBuilder& m) {
        if (shorts) {
            m.box({0, -0.12f, 0}, {0.15f, 0.24f, 0.17f}, thighColour);
            m.box({0, -0.34f, 0}, {0.12f, 0.22f, 0.13f}, l.skin);
        } else {
            // The extra 0.02 m makes the thigh overlap 0.01 m at the hip and at the knee, which
            // hides the seam.
            m.box({0, -kThigh * 0.5f, 0}, {0.145f, kThigh + 0.02f, 0.16f}, thighColour);
        }
    });
    auto shin = shared("shin:" + key(shinColour) + key(l.shoes), [&](MeshBuilder& m) {
        m.box({0, -0.2f, 0.005f}, {0.12f, 0.41f, 0.13f}, shinColour);
        // The shoe's top meets the shin's lower end at -0.405, and it is shifted towards -Z so
        // that the toes point forward.
        m.box({0, -0.44f, -0.045f}, {0.12f, 0.07f, 0.25f}, l.shoes);
    });
    for (float s : {-1.0f, 1.0f}) {
        eng::GameObject& leg = part(figure, s < 0 ? "Leg left" : "Leg right", {s * kHipX * b, kHipY, 0}, thigh);
        part(leg, "Shin", {0, -kThigh, 0}, shin);
    }

    // Arms: upper arm from the shoulder, forearm and hand from the elbow.
    const Color sleeve = l.top;
    auto upper = shared("upper:" + key(sleeve) + key(l.skin) + std::to_string(bareArms), [&](MeshBuilder& m) {
        if (bareArms) {
            m.box({0, -0.07f, 0}, {0.1f, 0.15f, 0.105f}, sleeve);
            m.box({0, -0.21f, 0}, {0.08f, 0.16f, 0.085f}, l.skin);
        } else {
            m.box({0, -kUpperArm * 0.5f, 0}, {0.095f, kUpperArm + 0.02f, 0.1f}, sleeve);
        }
    });
    auto fore = shared("fore:" + key(bareArms ? l.skin : sleeve) + key(l.skin), [&](MeshBuilder& m) {
        m.box({0, -0.12f, 0}, {0.08f, 0.25f, 0.085f}, bareArms ? l.skin : sleeve);
        m.sphere({0, -0.28f, -0.005f}, {0.045f, 0.06f, 0.05f}, 6, l.skin);
    });
    // The 0.03 m beyond the shoulder is not scaled by build, so the arms of slim and broad people
    // clear the torso by the same amount.
    for (float s : {-1.0f, 1.0f}) {
        eng::GameObject& arm =
            part(figure, s < 0 ? "Arm left" : "Arm right", {s * (kShoulderX * b + 0.03f), kShoulderY, 0}, upper);
        part(arm, "Forearm", {0, -kUpperArm, 0}, fore);
    }

    // Head, face and hair, turning at the neck.
    auto head = shared("head:" + key(l.skin) + key(l.hair) + key(l.accent) + std::to_string(int(l.hairKind)),
                       [&](MeshBuilder& m) {
                           // The crown comes to 1.49 + 0.14 + 0.125 = 1.755 m, which makes this
                           // the 1.75 m figure that height scales.
                           m.sphere({0, 0.14f, 0}, {0.105f, 0.125f, 0.115f}, 8, l.skin);
                           m.box({0, 0.125f, -0.112f}, {0.03f, 0.045f, 0.03f}, shade(l.skin, 0.92f));
                           for (float s : {-1.0f, 1.0f})
                               m.box({s * 0.04f, 0.165f, -0.1f}, {0.025f, 0.02f, 0.02f}, Color(0.08f, 0.07f, 0.07f));
                           switch (l.hairKind) {
                           case Look::Hair::Short:
                               // Set a little up and back from the skull, so the hair covers the
                               // crown and leaves the face free.
                               m.sphere({0, 0.19f, 0.018f}, {0.112f, 0.09f, 0.12f}, 8, l.hair);
                               break;
                           case Look::Hair::Long:
                               m.sphere({0, 0.19f, 0.018f}, {0.115f, 0.095f, 0.122f}, 8, l.hair);
                               m.box({0, 0.08f, 0.07f}, {0.22f, 0.26f, 0.08f}, l.hair);
                               break;
                           case Look::Hair::Bun:
                               m.sphere({0, 0.19f, 0.018f}, {0.112f, 0.09f, 0.12f}, 8, l.hair);
                               m.sphere({0, 0.25f, 0.09f}, {0.055f, 0.055f, 0.055f}, 6, l.hair);
                               break;
                           case Look::Hair::Cap:
                               m.sphere({0, 0.2f, 0.01f}, {0.115f, 0.08f, 0.122f}, 8, l.accent);
                               m.box({0, 0.205f, -0.12f}, {0.19f, 0.02f, 0.12f}, shade(l.accent, 0.85f));
                               break;
                           case Look::Hair::Bald:
                               // What is left: round the back, above the ears.
                               m.box({0, 0.12f, 0.1f}, {0.17f, 0.05f, 0.03f}, l.hair);
                               for (float s : {-1.0f, 1.0f})
                                   m.box({s * 0.098f, 0.13f, 0.04f}, {0.03f, 0.05f, 0.1f}, l.hair);
                               break;
                           }
                       });
    part(figure, "Head", {0, kNeckY, 0}, head);

    // The shadow belongs to the person, so it stays put while the figure leans or lifts. The
    // figure's scale does not reach it, hence the height in its size.
    auto& blob = person.addComponent<eng::BlobShadow>();
    blob.size = {0.75f * b * l.height, 0.6f * l.height};
    blob.strength = 0.5f;
}

void buildPassenger(eng::GameObject& passenger, int variety) { buildPerson(passenger, personLook(variety)); }

// Looks at child 0 alone, so the figure must be the person's first child.
PersonMotion* personMotion(eng::GameObject& person) {
    eng::GameObject* figure = person.childCount() > 0 ? person.child(0) : nullptr;
    return figure ? figure->getComponent<PersonMotion>() : nullptr;
}

}  // namespace game::models
