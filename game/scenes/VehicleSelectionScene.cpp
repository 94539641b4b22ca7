// The bus garage: six buses on a turntable stand before a camera, and the
// canvas with the balance, arrows, price plate, property bars, lock,
// Buy/Select, the two popups and the loading screen.
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/frontend/BusRotator.h"
#include "game/frontend/VehicleSelection.h"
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

eng::GameObject& buildBusProperties(eng::GameObject& canvas) {
    eng::GameObject& panel = ui::makeRect(canvas, "BusProperties", ui::kTopRight, {-360, -290}, {560, 250});
    style::paint(panel.addComponent<Image>(), "panel", eng::Color(0.0f, 0.0f, 0.0f, 0.45f));
    panel.getComponent<Image>()->raycastTarget = false;
    const char* names[] = {"Speed", "Braking", "Acceleration"};
    for (int i = 0; i < 3; ++i) {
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
        Text& label = ui::makeText(bar.gameObject(), "Label", names[i], ui::kLeft, {-125, 0}, {230, 50}, 33);
        label.align = Text::Align::Right;
    }
    return panel;
}

}  // namespace

eng::GameObject& buildGarageBusModel(eng::GameObject& parent, int busIndex) {
    eng::GameObject& bus = parent.addChild("Bus " + std::to_string(busIndex));
    models::buildCoachModel(bus.addChild("Body"), busIndex);
    for (vec3 p : models::wheelPositions(busIndex)) {
        eng::GameObject& w = bus.addChild("Wheel");
        w.transform().setLocalPosition(p);
        models::buildWheelModel(w, busIndex);
    }
    bus.addComponent<BusRotator>();
    bus.setActive(false);  // the garage shows one at a time
    return bus;
}

void buildVehicleSelectionScene(eng::Scene& scene, const GarageSceneSettings& settings) {
    VehicleSelection& garage = scene.createObject("VehicleSelection").addComponent<VehicleSelection>();
    garage.buttonClick = &style::clickSound(scene, "ButtonClick");

    // The world: camera, turntable stand, the buses on it.
    eng::GameObject& cam = scene.createObject("GarageCamera");
    cam.transform().setPosition(settings.cameraPosition);
    cam.transform().lookAt(settings.cameraLooksAt);
    cam.addComponent<eng::Camera>().fieldOfView = settings.cameraFieldOfView;

    eng::GameObject& stand = scene.createObject("Stand");
    stand.transform().setPosition(settings.standPosition);
    meshPart(stand, "Floor", eng::meshes::plane(80, 80), {0, -0.4f, 0}, eng::Color(0.22f, 0.23f, 0.26f));
    meshPart(stand, "Turntable", eng::meshes::cylinder(settings.standRadius, 0.4f, 48), {0, -0.2f, 0},
             eng::Color(0.55f, 0.57f, 0.62f));
    meshPart(stand, "Rim", eng::meshes::cylinder(settings.standRadius + 0.3f, 0.25f, 48), {0, -0.3f, 0},
             eng::Color(0.95f, 0.70f, 0.15f));

    eng::GameObject& buses = scene.createObject("Buses");
    buses.transform().setPosition(settings.standPosition);
    for (int i = 0; i < int(VehicleSelection::kBuses.size()); ++i)
        buildGarageBusModel(buses, i).transform().setLocalEulerAngles({0.0f, settings.busStartYaw, 0.0f});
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
