#include "game/scenes/DrivingControls.h"

#include "engine/core/Animator.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/UiBuild.h"

namespace game {

using eng::Color;
using eng::ui::EventTrigger;
using eng::ui::Image;

namespace {

EventTrigger& pedal(eng::GameObject& canvas, const char* name, VehicleManagerLocal& vml, const char* down,
                    const char* up, eng::vec2 pos, eng::vec2 size, Color c) {
    Image& img = ui::makeImage(canvas, name, ui::kBottomRight, pos, size, c, name);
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
    EventTrigger& race = pedal(canvas, "RacePedal", vml, "onRaceDown", "onRaceUp", {-170, 230}, {170, 320},
                               Color(0.3f, 0.75f, 0.3f, 0.9f));
    EventTrigger& brake = pedal(canvas, "BrakePedal", vml, "onBrakeDown", "onBrakeUp", {-400, 190}, {220, 240},
                                Color(0.85f, 0.25f, 0.2f, 0.9f));

    auto& gear = ui::makeButton(canvas, "GearLever", "", &vml, "Motion", ui::kBottomRight, {-630, 170}, {150, 220});
    gear.gameObject().addComponent<eng::Animator>().setBool("GearUp", true);
    ui::makeText(gear.gameObject(), "Forward", "D", ui::kCenter, {0, 0}, {150, 220}, 110);
    ui::makeText(gear.gameObject(), "Reverse", "R", ui::kCenter, {0, 0}, {150, 220}, 110).gameObject().setActive(false);

    auto& engineButton = ui::makeButton(canvas, "EngineButton", "", &vml, "onClickEngineStartStop", ui::kBottomRight,
                                        {-170, 500}, {170, 170}, "engine_button");
    Image& lit = ui::makeImage(engineButton.gameObject(), "On", ui::kCenter, {0, 0}, {170, 170},
                               Color(1, 0.6f, 0.1f, 0.9f), "engine_on");
    lit.raycastTarget = false;
    lit.gameObject().setActive(false);
    auto& hint = ui::makeText(engineButton.gameObject(), "Hint", "Start the engine", ui::kLeft, {-260, 0}, {420, 80}, 40,
                              Color(1, 0.9f, 0.3f));
    hint.gameObject().setActive(false);

    auto& lights = ui::makeButton(canvas, "HeadLightsButton", "Lights", &vml, "onClickHeadLights", ui::kTopLeft,
                                  {110, -90}, {180, 100});
    auto& left = ui::makeButton(canvas, "LeftIndicatorButton", "<", &vml, "onClickTurnLeftIndicator", ui::kTopLeft,
                                {310, -90}, {140, 100});
    auto& right = ui::makeButton(canvas, "RightIndicatorButton", ">", &vml, "onClickTurnRightIndicator", ui::kTopLeft,
                                 {470, -90}, {140, 100});

    Image& dial = ui::makeImage(canvas, "SpeedoMeter", ui::kBottom, {0, 150}, {280, 280}, Color(0.08f, 0.08f, 0.1f, 0.85f),
                                "speedometer");
    dial.raycastTarget = false;
    Image& needle = ui::makeImage(dial.gameObject(), "Needle", ui::kCenter, {0, 0}, {12, 240}, Color(1, 0.3f, 0.2f),
                                  "needle");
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
