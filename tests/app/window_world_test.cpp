// The 3D world in a real window: a street of the game's models draws in few
// calls at every quality level, and the bus's lamps visibly light.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Animator.h"
#include "engine/fx/ScreenFader.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/backend/UiRenderer.h"
#include "engine/backend/WorldRenderer.h"
#include "game/content/ModelMotion.h"
#include "engine/ui/Widgets.h"
#include "game/content/Models.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

using namespace eng;
namespace m = game::models;

class WindowWorld : public WindowFixture {
protected:
    m::DemoStreet street;
    void loadStreet(int busIndex = 0) {
        engine().setBuildList({{"Street", [this, busIndex](Scene& s) { street = m::buildDemoStreet(s, busIndex); }}});
        engine().loadSceneNow(0);
        frames(3);
    }
    // Where a world point lands on the screen (origin bottom-left).
    vec2 project(vec3 p) {
        const Transform& t = street.camera->transform();
        mat4 view = glm::inverse(glm::translate(mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
        auto* cam = street.camera->getComponent<Camera>();
        const float aspect = float(window->width()) / float(window->height());
        mat4 proj = glm::perspective(cam->verticalFov(aspect), aspect, cam->nearPlane, cam->farPlane);
        vec4 c = proj * view * vec4(p, 1.0f);
        vec2 ndc = vec2(c) / c.w;
        return (ndc * 0.5f + 0.5f) * vec2(float(window->width()), float(window->height()));
    }
};

TEST_F(WindowWorld, AStreetViewDrawsInFewCallsAtEveryQualityLevel) {
    open(1280, 720);
    loadStreet();
    for (int q = 0; q < QualitySettings::kLevels; ++q) {
        SCOPED_TRACE("quality " + std::to_string(q));
        engine().system<QualitySettings>().set(q, true);
        frames(2);
        Pixels p = grab();
        keep("street-q" + std::to_string(q));
        const auto& st = window->world().stats();
        // Hundreds of static props merge into a few area batches: the
        // street's 360 m cross a couple of dozen areas at most.
        static_assert(WorldRenderer::kCellSize >= 64.0f);
        EXPECT_LE(st.cellsDrawn, 24);
        EXPECT_LT(st.drawCalls, 160);
        EXPECT_GT(st.triangles, 10000);
        // Sky at the top, the street below: a real picture.
        EXPECT_GT(p.distinctColours(), 60);
        auto top = p.mean(0, p.h - 20, p.w, p.h);
        auto coach = p.mean(p.w * 2 / 5, p.h / 4, p.w * 3 / 5, p.h / 2);
        EXPECT_GT(distance(top, coach), 40.0f);
    }
}

// Far off, small detail goes first, then props; the rest is drawn to the
// draw distance. Of a model and its coarse twin, one shows at a time.
TEST_F(WindowWorld, DetailAndPropsAreDrawnOnlyAsFarAsTheQualityLevelSays) {
    open(640, 360);
    using D = MeshRenderer::Detail;
    using R = MeshRenderer::Range;
    struct Case {
        int quality;
        D detail;
        float metres;  // to the centre of a box 20 m across
        bool drawn;
        R range = R::Any;
    };
    constexpr float coarse = MeshRenderer::kCoarseBeyond;
    const QualityProfile& q4 = QualitySettings::profile(4);
    const Case cases[] = {
        {4, D::Small, q4.detailDistance - 20, true}, {4, D::Small, q4.detailDistance + 20, false},
        {4, D::Prop, q4.detailDistance + 20, true},  {4, D::Prop, q4.propDistance + 20, false},
        {4, D::None, q4.propDistance + 20, true},    {0, D::Prop, 150, true},
        {4, D::Prop, coarse - 10, true, R::Near},     {4, D::Prop, coarse + 30, false, R::Near},
        {4, D::Prop, coarse - 10, false, R::Far},     {4, D::Prop, coarse + 30, true, R::Far},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + ", detail " + std::to_string(int(c.detail)) +
                     ", range " + std::to_string(int(c.range)) + " at " + std::to_string(int(c.metres)) + " m");
        engine().setBuildList({{"Far", [&c](Scene& s) {
                                    GameObject& cam = s.createObject("Camera");
                                    cam.addComponent<Camera>().farPlane = 2000.0f;
                                    GameObject& tower = s.createObject("Tower");
                                    tower.setActive(false);
                                    tower.transform().setLocalPosition({0, 0, -c.metres});
                                    auto& r = tower.addComponent<MeshRenderer>();
                                    r.mesh = meshes::box({20, 20, 20});
                                    r.isStatic = true;
                                    r.detail = c.detail;
                                    r.range = c.range;
                                    tower.setActive(true);
                                }}});
        engine().loadSceneNow(0);
        engine().system<QualitySettings>().set(c.quality, true);
        frames(2);
        EXPECT_EQ(window->world().stats().triangles > 0, c.drawn);
    }
}

// The city's shadows are drawn once for the ground round the view; what
// moves casts its shadow anew each frame over a copy of them.
TEST_F(WindowWorld, TheCityShadowsAreKeptWhileTheViewStaysAndMoversCastTheirsAnew) {
    open(1280, 720);
    engine().system<QualitySettings>().set(4, true);
    loadStreet();
    for (GameObject* p : street.passengers) p->setActive(false);  // still people: frames compare exactly
    WorldRenderer& world = window->world();
    frames(2);
    const auto drawn = world.staticShadowRenders();
    frames(3);
    EXPECT_EQ(world.staticShadowRenders(), drawn) << "nothing moved: the city's map is kept";

    // The coach moves along; the map stays, the coach's shadow follows.
    street.coach->transform().setLocalPosition(street.coach->transform().localPosition() + vec3(4.0f, 0, 0));
    frames(1);
    Pixels kept = grab();
    keep("shadows-kept");
    EXPECT_EQ(world.staticShadowRenders(), drawn);
    world.forgetStaticShadows();
    frames(1);
    Pixels fresh = grab();
    keep("shadows-fresh");
    EXPECT_GT(world.staticShadowRenders(), drawn);
    int differ = 0;
    for (std::size_t i = 0; i < kept.rgb.size(); ++i) differ += std::abs(int(kept.rgb[i]) - int(fresh.rgb[i])) > 24;
    EXPECT_LT(differ, int(kept.rgb.size() / 1000)) << "a kept map and a fresh one show the same shadows";

    // A view far off, or a change to the city, draws the map again.
    const auto before = world.staticShadowRenders();
    street.camera->transform().setLocalPosition(street.camera->transform().localPosition() + vec3(40, 0, 0));
    frames(1);
    EXPECT_GT(world.staticShadowRenders(), before);
    const auto moved = world.staticShadowRenders();
    GameObject& crate = engine().activeScene().createObject("Crate");
    crate.setActive(false);  // a renderer is static from its first activation
    auto& r = crate.addComponent<MeshRenderer>();
    r.mesh = meshes::box({1, 1, 1});
    r.isStatic = true;
    crate.setActive(true);
    frames(1);
    EXPECT_GT(world.staticShadowRenders(), moved);
}

// The sun's map casts shadows on the ground from what stands still and
// from what moves, at every level that has one.
TEST_F(WindowWorld, ShadowsFallFromStillAndMovingThings) {
    open(1280, 720);
    loadStreet();
    for (GameObject* p : street.passengers) p->setActive(false);
    const Environment* env = engine().activeScene().findObjectOfType<Environment>();
    const vec3 sun = glm::normalize(env ? env->sunDirection : Environment{}.sunDirection);
    // A block floating 4 m above the sunlit side of the road, and the spot
    // its shadow falls on down the sun's rays.
    const vec3 ground(-3.0f, 0.0f, -1.0f);
    const vec3 above = ground - sun * (4.0f / -sun.y);
    auto brightness = [&](const Pixels& p) {
        const vec2 at = project(ground);
        const auto c = p.mean(int(at.x) - 3, int(at.y) - 3, int(at.x) + 4, int(at.y) + 4);
        return c[0] + c[1] + c[2];
    };
    struct Case {
        int quality;
        bool isStatic;
    };
    const Case cases[] = {{4, true}, {4, false}, {1, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + (c.isStatic ? ", still" : ", moving"));
        engine().system<QualitySettings>().set(c.quality, true);
        frames(2);
        const float lit = brightness(grab());
        GameObject& block = engine().activeScene().createObject("Block");
        block.setActive(false);
        block.transform().setLocalPosition(above);
        auto& r = block.addComponent<MeshRenderer>();
        r.mesh = meshes::box({1.5f, 1.5f, 1.5f});
        r.isStatic = c.isStatic;
        block.setActive(true);
        frames(2);
        Pixels p = grab();
        keep(std::string("shadow-q") + std::to_string(c.quality) + (c.isStatic ? "-still" : "-moving"));
        const float dark = brightness(p);
        EXPECT_LT(dark, lit * 0.8f);
        block.destroy();
        frames(1);
    }
}

// A rounded mesh given a flat-shaded material shows its facets at every
// quality level, drawn alone or merged into the city; a smooth material
// shades the same mesh without steps.
TEST_F(WindowWorld, FlatShadedMaterialsShowFacetsAndSmoothOnesDoNot) {
    open(1280, 720);
    loadStreet();
    const Transform& ct = street.camera->transform();
    const vec3 centre = ct.position() + ct.forward() * 7.0f;
    struct Case {
        int quality;
        bool isStatic, flat;
    };
    const Case cases[] = {{0, false, true}, {0, false, false}, {0, true, true},  {0, true, false},
                          {4, false, true}, {4, false, false}, {4, true, true},  {4, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + (c.isStatic ? ", static" : ", moving") +
                     (c.flat ? ", flat" : ", smooth"));
        engine().system<QualitySettings>().set(c.quality, true);
        GameObject& ball = engine().activeScene().createObject("Ball");
        ball.setActive(false);  // a renderer is static from its first activation
        ball.transform().setLocalPosition(centre);
        auto& r = ball.addComponent<MeshRenderer>();
        r.mesh = meshes::sphere(2.0f, 12);
        r.material.color = Color(0.6f, 0.6f, 0.6f);
        r.material.flatShaded = c.flat;
        r.isStatic = c.isStatic;
        ball.setActive(true);
        frames(2);
        Pixels p = grab();
        keep(std::string("ball-q") + std::to_string(c.quality) + (c.isStatic ? "-static" : "-moving") +
             (c.flat ? "-flat" : "-smooth"));
        // Steps in colour across the middle of the ball, its rim left out.
        const vec2 at = project(centre);
        const float radius = project(centre + ct.up() * 2.0f).y - at.y;
        ASSERT_GT(radius, 60.0f);
        int steps = 0;
        for (int i = int(-radius * 0.8f); i < int(radius * 0.8f); ++i)
            for (vec2 dir : {vec2(0, 1), vec2(1, 0)}) {
                const vec2 a = at + dir * float(i), b = a + dir;
                int d = 0;
                for (int k = 0; k < 3; ++k)
                    d += std::abs(int(p.at(int(a.x), int(a.y))[k]) - int(p.at(int(b.x), int(b.y))[k]));
                steps += d > 9;
            }
        if (c.flat) EXPECT_GE(steps, 4);
        else EXPECT_LE(steps, 1);
        ball.destroy();
        frames(1);
    }
}

// A plain colour over the whole screen (the shade behind a card, a fade) is
// drawn into the world and the UI beneath it instead of blended over every
// pixel. The picture is the one blending gives, at every quality level:
// scaled up, scaled up by two, drawn at the window's size, blob shadows,
// saturating halos, the sun's map.
TEST_F(WindowWorld, ScreenWideShadesLookAsBlendedWhenFoldedIntoWhatLiesBeneath) {
    open(640, 360);
    struct Case {
        const char* name;
        vec4 shadeMargins;  // canvas units: left, bottom, right, top
        int folded;         // the fade always folds
    };
    const Case cases[] = {
        {"shade over the whole screen", vec4(0.0f), 2},
        {"shade short of the right edge", vec4(0.0f, 0.0f, 6.0f, 0.0f), 1},
    };
    for (const Case& c : cases) {
        engine().setBuildList({{"Street", [this, &c](Scene& s) {
                                    street = m::buildDemoStreet(s, 0);
                                    GameObject& canvas = s.createObject("Canvas");
                                    canvas.addComponent<ui::Canvas>();
                                    canvas.addComponent<ui::RectTransform>().stretch();
                                    GameObject& wheel = canvas.addChild("Wheel");
                                    wheel.addComponent<ui::RectTransform>().place({0, 0}, {300, 300}, {420, 420});
                                    wheel.addComponent<ui::Image>().sprite = "control_wheel";
                                    GameObject& label = canvas.addChild("Label");
                                    label.addComponent<ui::RectTransform>().place({0.5f, 1}, {0, -80}, {800, 120});
                                    label.addComponent<ui::Text>().text = "Level 3";
                                    GameObject& shade = canvas.addChild("Shade");
                                    shade.addComponent<ui::RectTransform>().stretch(c.shadeMargins);
                                    shade.addComponent<ui::Image>().color = Color(0.05f, 0.1f, 0.2f, 0.55f);
                                    GameObject& card = canvas.addChild("Card");
                                    card.addComponent<ui::RectTransform>().place({1, 1}, {-400, -200}, {600, 300});
                                    card.addComponent<ui::Image>().sprite = "panel";
                                    auto& fade = s.createObject("Fader").addComponent<ScreenFader>();
                                    fade.color = Color(0.7f, 0.2f, 0.1f);
                                    fade.opacity = 0.3f;
                                }}});
        engine().loadSceneNow(0);
        // A white lamp above the road: its halo saturates the picture.
        GameObject& lamp = engine().activeScene().createObject("Lamp");
        lamp.setActive(false);
        lamp.transform().setLocalPosition({-3.0f, 2.0f, -1.0f});
        auto& r = lamp.addComponent<MeshRenderer>();
        r.mesh = meshes::box({0.6f, 0.6f, 0.6f});
        r.material.emissive = 1.0f;
        lamp.setActive(true);
        for (int q : {0, 1, 2, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(q));
            engine().system<QualitySettings>().set(q, true);
            frames(2);
            UiRenderer& ui = window->ui();
            Pixels folded = grab();
            const int n = ui.foldedOverlays();
            ui.setFoldOverlays(false);
            Pixels blended = grab();
            ui.setFoldOverlays(true);
            EXPECT_EQ(n, c.folded);
            int worst = 0;
            for (std::size_t i = 0; i < folded.rgb.size(); ++i)
                worst = std::max(worst, std::abs(int(folded.rgb[i]) - int(blended.rgb[i])));
            // Blending rounds to 8 bits at each layer; the shaders once.
            EXPECT_LE(worst, 3);
        }
    }
}

TEST_F(WindowWorld, EachCoachIsDrawnAndItsLampsVisiblyLight) {
    open(1280, 720);
    for (int bus = 0; bus < m::kCoachCount; ++bus) {
        SCOPED_TRACE("coach " + std::to_string(bus));
        loadStreet(bus);
        // Look at the coach's tail: brake lights and indicators.
        const auto& size = m::coachSpec(bus);
        vec3 rear = street.coach->transform().transformPoint({size.width * 0.5f - 0.25f, 1.0f, size.length * 0.5f});
        frames(2);
        vec2 at = project(rear);
        Pixels off = grab();
        street.coach->child(7)->setActive(true);  // brake lights
        frames(2);
        Pixels on = grab();
        keep("coach-" + std::to_string(bus));
        int x = int(at.x), y = int(at.y);
        auto before = off.mean(x - 3, y - 3, x + 4, y + 4), after = on.mean(x - 3, y - 3, x + 4, y + 4);
        EXPECT_GT(after[0], before[0] + 25.0f) << "brake light at " << x << "," << y;
        EXPECT_GT(after[0], after[2] + 60.0f) << "a brake light glows red";
    }
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// The garage's view: each coach turned three-quarters to the camera.
TEST_F(WindowWorld, EveryCoachFillsTheGarageView) {
    open(1280, 720);
    engine().system<QualitySettings>().set(4, true);
    for (int bus = 0; bus < m::kCoachCount; ++bus) {
        SCOPED_TRACE("coach " + std::to_string(bus));
        engine().setBuildList({{"Garage", [bus](Scene& s) {
                                    m::buildGround(s.createObject("Floor"), {80, 80}, Color(0.55f, 0.56f, 0.6f));
                                    GameObject& c = s.createObject("Coach");
                                    m::buildCoach(c, bus);
                                    c.transform().setLocalEulerAngles({0, -25.0f, 0});
                                    c.child(6)->setActive(true);
                                    c.child(9)->child(1)->setActive(true);
                                    c.child(2)->getComponent<Animator>()->setBool("DoorOpen", true);
                                    GameObject& cam = s.createObject("Camera");
                                    cam.transform().setLocalPosition({12.5f, 3.0f, -3.0f});
                                    cam.transform().lookAt({0.0f, 1.5f, 0.0f});
                                    cam.addComponent<Camera>().fieldOfView = 50.0f;
                                }}});
        engine().loadSceneNow(0);
        frames(60);
        Pixels p = grab();
        keep("garage-" + std::to_string(bus));
        auto sky = p.mean(0, p.h - 10, p.w, p.h);
        auto middle = p.mean(p.w * 2 / 5, p.h * 2 / 5, p.w * 3 / 5, p.h * 3 / 5);
        EXPECT_GT(distance(sky, middle), 30.0f);
    }
}

}  // namespace
}  // namespace window_test
