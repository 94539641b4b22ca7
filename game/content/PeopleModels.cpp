// Passengers: a simple figure whose limbs the motion behaviour moves.
#include <array>

#include "engine/core/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/ModelMotion.h"
#include "game/content/Models.h"

namespace game::models {

using eng::MeshBuilder;
using eng::MeshRenderer;

namespace {
const std::array<Color, 8> kShirts{{{0.85f, 0.25f, 0.2f}, {0.2f, 0.45f, 0.8f}, {0.95f, 0.75f, 0.2f}, {0.3f, 0.65f, 0.4f},
                                   {0.6f, 0.35f, 0.7f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.7f, 0.75f}, {0.9f, 0.5f, 0.6f}}};
const std::array<Color, 5> kTrousers{
    {{0.15f, 0.18f, 0.3f}, {0.25f, 0.25f, 0.27f}, {0.45f, 0.35f, 0.25f}, {0.1f, 0.1f, 0.12f}, {0.35f, 0.4f, 0.5f}}};
const std::array<Color, 4> kSkins{{{0.96f, 0.80f, 0.66f}, {0.82f, 0.62f, 0.45f}, {0.58f, 0.40f, 0.27f}, {0.38f, 0.26f, 0.18f}}};
const std::array<Color, 5> kHair{
    {{0.12f, 0.08f, 0.05f}, {0.35f, 0.22f, 0.1f}, {0.85f, 0.7f, 0.35f}, {0.6f, 0.6f, 0.62f}, {0.08f, 0.08f, 0.09f}}};

eng::GameObject& limb(eng::GameObject& parent, std::string name, vec3 pivot, eng::MeshPtr mesh) {
    eng::GameObject& g = parent.addChild(std::move(name));
    g.transform().setLocalPosition(pivot);
    auto& r = g.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    return g;
}
}  // namespace

void buildPassenger(eng::GameObject& passenger, int variety) {
    auto pick = [variety](auto& table, int salt) {
        return table[std::size_t((variety * 7 + salt * 13) % int(table.size()))];
    };
    Color shirt = pick(kShirts, 0), trousers = pick(kTrousers, 1), skin = pick(kSkins, 2), hair = pick(kHair, 3);
    float height = 0.92f + 0.08f * float((variety * 5) % 4) / 3.0f;  // scale of the figure

    eng::GameObject& figure = passenger.addChild("Figure");
    figure.transform().setLocalScale(vec3(height));
    figure.addComponent<eng::Animator>();
    figure.addComponent<PassengerMotion>();

    // Torso and head in one piece; limbs hang from their joints.
    MeshBuilder body;
    body.taperedBox({0, 0.88f, 0}, {0.2f, 0.12f}, {0.23f, 0.13f}, 0.56f, shirt);
    body.box({0, 0.93f, 0}, {0.36f, 0.12f, 0.22f}, trousers);
    body.cylinder({0, 1.44f, 0}, 0.05f, 0.08f, 6, skin);
    body.sphere({0, 1.62f, 0}, {0.115f, 0.13f, 0.12f}, 8, skin);
    body.sphere({0, 1.68f, 0.015f}, {0.12f, 0.09f, 0.125f}, 8, hair);
    // A bag on some of them.
    if (variety % 3 == 1) body.box({0.0f, 1.15f, 0.17f}, {0.26f, 0.34f, 0.12f}, {0.35f, 0.2f, 0.12f});
    auto& torso = figure.addComponent<MeshRenderer>();
    torso.mesh = body.build("passenger body");
    torso.material.flatShaded = false;

    MeshBuilder leg;
    leg.box({0, -0.42f, 0}, {0.14f, 0.84f, 0.16f}, trousers);
    leg.box({0, -0.86f, -0.04f}, {0.14f, 0.08f, 0.26f}, {0.12f, 0.1f, 0.09f});
    auto legMesh = leg.build("passenger leg");
    limb(figure, "Leg left", {-0.1f, 0.9f, 0}, legMesh);
    limb(figure, "Leg right", {0.1f, 0.9f, 0}, legMesh);

    MeshBuilder arm;
    arm.box({0, -0.27f, 0}, {0.1f, 0.54f, 0.11f}, shirt);
    arm.sphere({0, -0.58f, 0}, {0.055f, 0.06f, 0.055f}, 6, skin);
    auto armMesh = arm.build("passenger arm");
    limb(figure, "Arm left", {-0.29f, 1.41f, 0}, armMesh);
    limb(figure, "Arm right", {0.29f, 1.41f, 0}, armMesh);

    auto& blob = passenger.addComponent<eng::BlobShadow>();
    blob.size = {0.8f, 0.8f};
    blob.strength = 0.5f;
}

}  // namespace game::models
