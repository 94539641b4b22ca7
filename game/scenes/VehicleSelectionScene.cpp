// The bus garage: the buses of data/buses.json on a turntable stand before
// a camera that frames each, and the canvas with the balance, arrows, price
// plate, property bars, lock, Buy/Select, the two popups and the loading
// screen.
#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/BusRotator.h"
#include "game/frontend/GarageStage.h"
#include "game/frontend/VehicleSelection.h"
#include "game/level/BusRecords.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/FrontendStyle.h"
#include "game/content/Models.h"

namespace game {

using namespace eng::ui;
using eng::vec3;
using style::button;

namespace {

eng::GameObject& meshPart(eng::GameObject& parent, std::string name, eng::MeshPtr mesh, vec3 position,
                          eng::Color colour) {
    eng::GameObject& o = parent.addChild(std::move(name));
    o.transform().setLocalPosition(position);
    auto& r = o.addComponent<eng::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.color = colour;
    return o;
}

// Builds the three bars in a fixed order, Speed, Braking, Acceleration, and returns the panel that
// holds them. The bars are the panel's children 0 to 2 and each bar's fill is its child 0, so code
// that reaches them by index depends on the order of creation here.
eng::GameObject& buildBusProperties(eng::GameObject& canvas) {
    // High in the corner, clear of the bus's roof.
    eng::GameObject& panel = ui::makeRect(canvas, "BusProperties", ui::kTopRight, {-340, -170}, {560, 250});
    style::paint(panel.addComponent<Image>(), "panel", eng::Color(0.0f, 0.0f, 0.0f, 0.45f));
    panel.getComponent<Image>()->raycastTarget = false;
    const char* names[] = {"Speed", "Braking", "Acceleration"};
    for (int i = 0; i < 3; ++i) {
        // Row i sits at y = 70 - 70 * i: 70, 0 and -70 from the panel's middle, which leaves 34
        // units between bars 36 high.
        Image& bar = ui::makeImage(panel, names[i], ui::kRight, {-170, 70.0f - 70.0f * float(i)}, {290, 36});
        style::paint(bar, "bar_back", eng::Color(0.05f, 0.07f, 0.12f, 1.0f));
        bar.raycastTarget = false;
        // Child 0: the fill.
        eng::GameObject& fillObj = ui::makeStretched(bar.gameObject(), "Fill");
        Image& fill = fillObj.addComponent<Image>();
        style::paint(fill, "bar_fill", style::kGreen);
        fill.fillMethod = Image::FillMethod::Horizontal;
        fill.fillAmount = 0.0f;
        fill.raycastTarget = false;
        // Made after the fill so that the fill stays child 0. Centred 125 left of the bar's edge
        // and 230 wide, it ends 10 units before the bar, and right alignment sets the words
        // against it.
        Text& label = ui::makeText(bar.gameObject(), "Label", names[i], ui::kLeft, {-125, 0}, {230, 50}, 33);
        label.align = Text::Align::Right;
    }
    return panel;
}

}  // namespace

// Assembles a bus from Body, Wheel and Door children placed in the bus's own space, so moving or
// turning the root carries them all. It is returned inactive; the caller may still set its
// transform, as the scene builder does with the start yaw.
eng::GameObject& buildGarageBusModel(eng::GameObject& parent, int busIndex, const models::CoachSpec& model) {
    eng::GameObject& bus = parent.addChild("Bus " + std::to_string(busIndex));
    models::buildCoachModel(bus.addChild("Body"), model);
    const std::vector<vec3> wheels = models::wheelPositions(model);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        eng::GameObject& w = bus.addChild("Wheel");
        w.transform().setLocalPosition(wheels[i]);
        models::buildWheelModel(w, model, i);
    }
    eng::GameObject& door = bus.addChild("Door");
    // Only the first door place gets a door, so the model must have at least one: front() on an
    // empty list is undefined.
    door.transform().setLocalPosition(models::doorPlaces(model).front().sill);
    models::buildDoorModel(door, model);
    bus.addComponent<BusRotator>();
    bus.setActive(false);  // the garage shows one at a time
    return bus;
}

namespace {
// A showroom: a dark polished floor, a curved wall behind the stand with
// light strips along its top, and the light kept to the stage, so its
// shadows are sharp.
void buildShowroom(eng::Scene& scene, const GarageSceneSettings& settings) {
    eng::GameObject& room = scene.createObject("Showroom");
    // Everything in the room is placed relative to the stand, so changing standPosition moves the
    // room, the shadow centre and the buses together.
    room.transform().setPosition(settings.standPosition);
    auto& env = room.addComponent<eng::Environment>();
    env.skyTop = eng::Color(0.16f, 0.2f, 0.28f);
    env.skyHorizon = eng::Color(0.3f, 0.33f, 0.4f);
    env.ground = eng::Color(0.3f, 0.3f, 0.32f);
    // From above the camera's shoulder: the door side and the front both lit.
    env.sunDirection = {-0.12f, -0.8f, -0.58f};
    env.ambient = 0.62f;
    env.fogStart = 0.9f;
    env.shadowCentre = settings.standPosition;
    env.shadowReach = 13.0f;
    meshPart(room, "Floor", eng::meshes::plane(120, 120), {0, -0.4f, 0}, eng::Color(0.2f, 0.21f, 0.24f));
    // Rings on the floor round the stand.
    meshPart(room, "Floor Ring", eng::meshes::cylinder(10.0f, 0.01f, 96), {0, -0.4f, 0}, eng::Color(0.28f, 0.3f, 0.34f));
    // The second disc is slightly smaller and thicker and has the floor's colour, so it covers the
    // middle of the lighter one and leaves a ring 0.4 wide, from 9.6 to 10. With equal thickness
    // the two surfaces would fight for depth.
    meshPart(room, "Floor Ring", eng::meshes::cylinder(9.6f, 0.015f, 96), {0, -0.4f, 0}, eng::Color(0.2f, 0.21f, 0.24f));
    eng::MeshBuilder wall;
    const float radius = 26.0f, height = 15.0f;
    // The wall goes opposite the camera. A cameraDirection of (1, 0, 0) gives back = (-1, 0, 0)
    // and facing = -90 degrees, so the middle section stands at x = -26. The direction must not be
    // zero, since it could not be normalised.
    const vec3 back = -glm::normalize(settings.cameraDirection);
    const float facing = std::atan2(back.x, back.z);
    // Nineteen sections, 0.13 radians apart, reach 1.17 radians (about 67 degrees) to each side of
    // the middle one.
    for (int i = -9; i <= 9; ++i) {
        const float a = facing + float(i) * 0.13f;
        const vec3 at(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
        // Turning by a points the section's local z away from the stand, so the negative z offsets
        // below move the trim towards the viewer.
        const eng::quat turn = glm::angleAxis(a, vec3(0, 1, 0));
        // One step of arc is 26 * 0.13 = 3.38; the extra 0.05 makes neighbours overlap, so no gap
        // shows between flat sections on a curve.
        const float w = radius * 0.13f + 0.05f;
        wall.box(at + vec3(0, height * 0.5f - 0.4f, 0), {w, height, 0.3f}, eng::Color(0.26f, 0.29f, 0.36f), turn);
        wall.box(at + turn * vec3(0, 0, -0.2f) + vec3(0, 1.0f, 0), {w, 0.4f, 0.1f}, eng::Color(0.15f, 0.16f, 0.19f), turn);
        // An upright at the section's edge, covering the joint with the next one.
        wall.box(at + turn * vec3(w * 0.5f, 0, -0.18f) + vec3(0, height * 0.5f, 0), {0.12f, height, 0.08f},
                 eng::Color(0.2f, 0.22f, 0.28f), turn);
    }
    eng::GameObject& w = room.addChild("Wall");
    auto& r = w.addComponent<eng::MeshRenderer>();
    r.mesh = wall.build("showroom wall");
    r.isStatic = true;
    r.castShadows = false;
    eng::MeshBuilder strips;
    for (int i = -9; i <= 9; ++i) {
        const float a = facing + float(i) * 0.13f;
        const eng::quat turn = glm::angleAxis(a, vec3(0, 1, 0));
        // 0.2 nearer the stand than the wall's centre line, which clears the wall's half thickness
        // of 0.15 and keeps the strips in front of its surface.
        const vec3 at(std::sin(a) * (radius - 0.2f), 0.0f, std::cos(a) * (radius - 0.2f));
        // 3.38 - 0.4 = 2.98 long, so a dark gap of about 0.4 is left between strips.
        strips.box(at + vec3(0, 7.5f, 0), {radius * 0.13f - 0.4f, 0.18f, 0.06f}, eng::Color(0.85f, 0.9f, 1.0f), turn);
    }
    eng::GameObject& lights = room.addChild("Light Strips");
    auto& lr = lights.addComponent<eng::MeshRenderer>();
    lr.mesh = strips.build("light strips");
    lr.material.emissive = 1.0f;
    lr.castShadows = false;
}
}  // namespace

// Builds the garage in dependency order: the VehicleSelection script first, since the buttons are
// bound to it by operation name, then the world, then the canvas, filling the script's fields as
// the objects come into being. When the bus records fail to load, an error scene is built instead
// and no script is created.
void buildVehicleSelectionScene(eng::Scene& scene, const GarageSceneSettings& settings) {
    const BusRecordsLoad& records = busRecords(scene.engine());
    if (!records.ok()) {
        buildDataErrorScene(scene, "The bus data is broken", records.error);
        return;
    }
    VehicleSelection& garage = scene.createObject("VehicleSelection").addComponent<VehicleSelection>();
    garage.buttonClick = &style::clickSound(scene, "ButtonClick");

    // The world: a showroom round a turntable, the camera and the stand
    // framing the bus on show, the buses on it.
    buildShowroom(scene, settings);
    eng::GameObject& stand = scene.createObject("Stand");
    stand.transform().setPosition(settings.standPosition);
    eng::GameObject& turntable = meshPart(stand, "Turntable", eng::meshes::cylinder(1.0f, 0.4f, 72), {0, -0.2f, 0},
                                          eng::Color(0.55f, 0.57f, 0.62f));
    meshPart(turntable, "Rim", eng::meshes::cylinder(1.04f, 0.25f, 72), {0, -0.1f, 0}, eng::Color(0.95f, 0.70f, 0.15f));

    eng::GameObject& cam = scene.createObject("GarageCamera");
    cam.addComponent<eng::Camera>().fieldOfView = settings.cameraFieldOfView;
    auto& stage = cam.addComponent<GarageStage>();
    stage.standCentre = settings.standPosition;
    stage.towardsCamera = glm::normalize(settings.cameraDirection);
    stage.turntable = &turntable;
    stage.margin = settings.standMargin;
    // Both lists grow in the records' order, and the bus objects below are created in the same
    // order, so one index means the same bus in all three.
    for (const BusRecord& b : records.buses) {
        stage.framings.push_back(b.garage);
        stage.footprints.push_back({b.model.width, b.model.length});
    }
    // Needs the stand centre, direction, margin, framings and footprints set above; it starts the
    // camera on bus 0.
    cam.transform().setPosition(stage.position(0));
    cam.transform().lookAt(stage.lookAt(0));

    // A root of its own at the stand's position, so changes to the turntable's transform do not
    // reach the buses.
    eng::GameObject& buses = scene.createObject("Buses");
    buses.transform().setPosition(settings.standPosition);
    for (std::size_t i = 0; i < records.buses.size(); ++i)
        buildGarageBusModel(buses, int(i), records.buses[i].model)
            .transform()
            .setLocalEulerAngles({0.0f, settings.busStartYaw, 0.0f});
    garage.Buses = &buses;

    // The canvas.
    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    ui::makeText(canvas, "Title", "GARAGE", ui::kTop, {0, -90}, {800, 130}, 104, style::kGold).bold = true;
    garage.currentCash = &style::coinBalance(canvas, ui::kTopLeft, {260, -90});

    eng::Engine& engine = scene.engine();
    garage.prevButton = &button(canvas, "Previous", style::iconLabel(engine, "arrow_left", "<"), &garage,
                                "OnClickPrevious", ui::kLeft, {120, 0}, {200, 200}, "arrow_left", style::kBlue)
                             .gameObject();
    garage.nextButton = &button(canvas, "Next", style::iconLabel(engine, "arrow_right", ">"), &garage,
                                "OnClickNext", ui::kRight, {-120, 0}, {200, 200}, "arrow_right", style::kBlue)
                             .gameObject();

    Image& lock = ui::makeImage(canvas, "Lock", ui::kCenter, {0, 60}, {190, 220});
    style::paint(lock, "lock", eng::Color(0.10f, 0.10f, 0.12f, 0.85f));
    lock.raycastTarget = false;
    garage.lockImage = &lock.gameObject();

    // Spans 215 to 315 above the bottom edge, 20 clear of the Buy button, whose height of 150
    // round 120 ends at 195.
    eng::GameObject& plate = ui::makeRect(canvas, "PriceDetail", ui::kBottom, {0, 265}, {480, 100});
    style::paint(plate.addComponent<Image>(), "price_plate", eng::Color(0.0f, 0.0f, 0.0f, 0.6f));
    Image& coin = ui::makeImage(plate, "Coin", ui::kLeft, {60, 0}, {76, 76});
    style::paint(coin, "coin", style::kGold);
    // Dark on the orange plate: gold would melt into it.
    Text& price = ui::makeText(plate, "GunPrice", "0", ui::kCenter, {40, 0}, {340, 90}, 60,
                               eng::Color(0.30f, 0.14f, 0.0f, 1.0f));
    price.bold = true;
    garage.priceDetail = &plate;
    garage.gunPrice = &price;

    garage.busProperties = &buildBusProperties(canvas);

    garage.buyButton = &button(canvas, "Buy", "BUY", &garage, "OnClickBuy", ui::kBottom, {0, 120}, {440, 150},
                               "button_orange", style::kOrange)
                            .gameObject();
    // Shares Buy's exact rectangle; the script is given both objects so that it can show one or
    // the other.
    garage.selectButton = &button(canvas, "Select", "SELECT", &garage, "OnClickSelect", ui::kBottom, {0, 120},
                                  {440, 150}, "button_green", style::kGreen)
                               .gameObject();
    button(canvas, "Back", "BACK", &garage, "OnClickBack", ui::kBottomLeft, {210, 100}, {320, 120}, "button_red",
           style::kRed)
        .back = true;

    eng::GameObject& confirm = style::popup(canvas, "ConfirmationScreen", "BUY THIS BUS?", {1000, 560});
    ui::makeText(confirm, "Message", "The price is taken from your coins.", ui::kCenter, {0, 20}, {880, 120}, 46);
    button(confirm, "Yes", "YES", &garage, "OnClickBuyYes", ui::kBottom, {200, 100}, {320, 120}, "button_green",
           style::kGreen);
    button(confirm, "No", "NO", &garage, "OnClickBuyNo", ui::kBottom, {-200, 100}, {320, 120}, "button_red",
           style::kRed)
        .back = true;
    // The frame's parent is handed over, not the frame, so that switching it takes the whole
    // popup.
    garage.confirmationScreen = confirm.parent();

    eng::GameObject& poor = style::popup(canvas, "InsufficientCash", "NOT ENOUGH COINS", {1000, 560});
    ui::makeText(poor, "Message", "Clear levels or watch a video to earn more coins.", ui::kCenter, {0, 20},
                 {880, 160}, 46);
    button(poor, "Ok", "OK", &garage, "OnClickInsufficientOK", ui::kBottom, {0, 100}, {320, 120}, "button_green",
           style::kGreen)
        .back = true;
    garage.insufficientCash = poor.parent();

    eng::GameObject& loading = ui::makeStretched(canvas, "LoadingScreen");
    style::paint(loading.addComponent<Image>(), "loading_background", style::kBackground);
    ui::makeText(loading, "Text", "LOADING...", ui::kCenter, {0, 0}, {1000, 160}, 96, style::kGold).bold = true;
    loading.setActive(false);
    garage.loadingScreen = &loading;
}

void buildVehicleSelectionScene(eng::Scene& scene) { buildVehicleSelectionScene(scene, GarageSceneSettings{}); }

}  // namespace game
