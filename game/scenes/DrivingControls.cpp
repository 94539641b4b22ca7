#include "game/scenes/DrivingControls.h"

#include <tuple>

#include "engine/core/Animator.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/ModelMotion.h"
#include "game/scenes/UiBuild.h"

namespace game {

using eng::Color;
using eng::ui::EventTrigger;
using eng::ui::Image;

namespace {

EventTrigger& pedal(eng::GameObject& canvas, const char* name, VehicleManagerLocal& vml, const char* down,
                    const char* up, eng::vec2 pos, eng::vec2 size, Color c) {
    Image& img = ui::makeImage(canvas, name, ui::kBottomRight, pos, size, c, name);
    style::paint(img, name[0] == 'R' ? "pedal_race" : "pedal_brake", c);
    auto& t = img.gameObject().addComponent<EventTrigger>();
    t.add(EventTrigger::EventType::PointerDown, {&vml, down});
    t.add(EventTrigger::EventType::PointerUp, {&vml, up});
    return t;
}

}  // namespace

DrivingControlsRefs buildDrivingControls(eng::GameObject& canvas, VehicleManagerLocal& vml, eng::GameObject& busList) {
    DrivingControlsRefs refs;
    refs.wheel = &ui::makeImage(canvas, "SteeringWheel", ui::kBottomLeft, {270, 270}, {400, 400},
                                Color(0.2f, 0.2f, 0.22f, 0.9f), "steering_wheel");
    style::paint(*refs.wheel, "steering_wheel", refs.wheel->color);
    EventTrigger& race = pedal(canvas, "RacePedal", vml, "onRaceDown", "onRaceUp", {-170, 230}, {170, 320},
                               Color(0.3f, 0.75f, 0.3f, 0.9f));
    EventTrigger& brake = pedal(canvas, "BrakePedal", vml, "onBrakeDown", "onBrakeUp", {-400, 190}, {220, 240},
                                Color(0.85f, 0.25f, 0.2f, 0.9f));

    auto& gear = ui::makeButton(canvas, "GearLever", "", &vml, "Motion", ui::kBottomRight, {-630, 170}, {150, 220},
                                "gear_lever");
    gear.gameObject().addComponent<eng::Animator>().setBool("GearUp", true);
    gear.gameObject().addComponent<models::GearLeverMotion>();
    // The two looks: a knob with its letter, high for forward, low for reverse.
    for (auto [look, letter, y] : {std::tuple{"Forward", "D", 45.0f}, std::tuple{"Reverse", "R", -45.0f}}) {
        auto& t = ui::makeText(gear.gameObject(), look, letter, ui::kCenter, {0, y}, {110, 110}, 64);
        auto& knob = t.gameObject().addComponent<Image>();
        style::paint(knob, look[0] == 'F' ? "gear_forward" : "gear_reverse", Color(0, 0, 0, 0));
        knob.raycastTarget = false;
        if (look[0] == 'R') t.gameObject().setActive(false);
    }

    auto& engineButton = ui::makeButton(canvas, "EngineButton", "", &vml, "onClickEngineStartStop", ui::kBottomRight,
                                        {-170, 500}, {170, 170}, "button_engine");
    Image& lit = ui::makeImage(engineButton.gameObject(), "On", ui::kCenter, {0, 0}, {170, 170},
                               Color(1, 0.6f, 0.1f, 0.9f), "engine_running");
    style::paint(lit, "engine_running", lit.color);
    lit.raycastTarget = false;
    lit.gameObject().setActive(false);
    auto& hint = ui::makeText(engineButton.gameObject(), "Hint", "Start the engine", ui::kLeft, {-260, 0}, {420, 80}, 40,
                              Color(1, 0.9f, 0.3f));
    auto& plate = hint.gameObject().addComponent<Image>();
    style::paint(plate, "hint_start_engine", Color(0, 0, 0, 0.6f));
    plate.raycastTarget = false;
    hint.gameObject().addComponent<models::Pulse>();
    hint.gameObject().setActive(false);

    // Round lamp buttons whose art draws the icon.
    auto& lights = ui::makeButton(canvas, "HeadLightsButton", "", &vml, "onClickHeadLights", ui::kTopLeft,
                                  {100, -90}, {120, 120}, "button_headlights");
    auto& left = ui::makeButton(canvas, "LeftIndicatorButton", "", &vml, "onClickTurnLeftIndicator", ui::kTopLeft,
                                {240, -90}, {120, 120}, "indicator_left");
    auto& right = ui::makeButton(canvas, "RightIndicatorButton", "", &vml, "onClickTurnRightIndicator", ui::kTopLeft,
                                 {380, -90}, {120, 120}, "indicator_right");

    Image& dial = ui::makeImage(canvas, "SpeedoMeter", ui::kBottom, {0, 150}, {280, 280}, Color(0.08f, 0.08f, 0.1f, 0.85f),
                                "dial");
    style::paint(dial, "dial", dial.color);
    dial.raycastTarget = false;
    // The needle turns about its foot at the dial's centre.
    Image& needle = ui::makeImage(dial.gameObject(), "Needle", ui::kCenter, {0, 0}, {14, 112}, Color(1, 0.3f, 0.2f),
                                  "dial_needle");
    needle.gameObject().getComponent<eng::ui::RectTransform>()->pivot = {0.5f, 0.0f};
    style::paint(needle, "dial_needle", needle.color);
    needle.raycastTarget = false;
    auto& speed = dial.gameObject().addComponent<SpeedoMeter>();
    speed.busses = &busList;
    speed.speedoMeter_texture = &dial.gameObject().transform();
    speed.speedoMeterNeedle_texture = &needle.gameObject().transform();
    speed.speedText = &ui::makeText(dial.gameObject(), "Speed", "0", ui::kCenter, {0, -60}, {200, 60}, 44);
    speed.gearText = &ui::makeText(dial.gameObject(), "Gear", "N", ui::kCenter, {0, 40}, {200, 60}, 40);

    vml.gear = &gear.gameObject();
    vml.EngineImage = &lit.gameObject();
    vml.startEngineAnim = &hint.gameObject();

    auto& keys = canvas.addComponent<DrivingKeys>();
    keys.racePedal = &race;
    keys.brakePedal = &brake;
    keys.engineButton = &engineButton;
    keys.gearButton = &gear;
    keys.headLightsButton = &lights;
    keys.leftIndicatorButton = &left;
    keys.rightIndicatorButton = &right;
    keys.wheelImage = &refs.wheel->gameObject();
    refs.keys = &keys;
    return refs;
}

}  // namespace game
