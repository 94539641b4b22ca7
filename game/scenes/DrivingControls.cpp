#include "game/scenes/DrivingControls.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Scene.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/UiBuild.h"
#include "game/content/Sounds.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec2;
using eng::ui::EventTrigger;
using eng::ui::Image;
using ET = EventTrigger::EventType;

namespace {

const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};  // hit by pointers, drawn by its children

EventTrigger& pedal(GameObject& canvas, const char* name, vec2 pos, vec2 size, const char* sprite,
                    VehicleManagerLocal& controls, const char* down, const char* up) {
    Image& img = ui::makeImage(canvas, name, ui::kBottomRight, pos, size, Color::white(), sprite);
    auto& t = img.gameObject().addComponent<EventTrigger>();
    t.add(ET::PointerDown, {&controls, down});
    t.add(ET::PointerUp, {&controls, up});
    return t;
}

eng::ui::Button& button(GameObject& canvas, const char* name, VehicleManagerLocal& controls, const char* op,
                        vec2 anchor, vec2 pos, vec2 size, const char* sprite) {
    return ui::makeButton(canvas, name, "", &controls, op, anchor, pos, size, sprite);
}

Image& overlay(GameObject& parent, const char* name, vec2 size, const char* sprite) {
    Image& img = ui::makeImage(parent, name, ui::kCenter, {0, 0}, size, Color::white(), sprite);
    img.raycastTarget = false;
    return img;
}

eng::AudioSource& sound(GameObject& parent, const char* name, const char* clip) {
    auto& s = parent.addChild(name).addComponent<eng::AudioSource>();
    s.clip = clip;
    return s;
}

}  // namespace

DrivingControlsRefs buildDrivingControls(GameObject& canvas, VehicleManagerLocal& controls, GameObject& busList) {
    namespace dc = drivingcontrol;
    const std::size_t first = canvas.childCount();
    DrivingControlsRefs hud;

    // 0: the wheel, bottom left where the left thumb rests.
    hud.wheel = &ui::makeImage(canvas, "SteeringWheel", ui::kBottomLeft, {290, 290}, {440, 440}, Color::white(),
                               "steering_wheel");

    // 1, 2: the pedals, bottom right.
    hud.racePedal = &pedal(canvas, "RacePedal", {-150, 210}, {170, 320}, "pedal_race", controls, "onRaceDown", "onRaceUp");
    hud.brakePedal =
        &pedal(canvas, "BrakePedal", {-370, 170}, {220, 240}, "pedal_brake", controls, "onBrakeDown", "onBrakeUp");

    // 3: the gear lever, child 0 its forward look, child 1 its reverse look.
    const vec2 leverSize{160, 205};
    hud.gearLever = &button(canvas, "GearLever", controls, "Motion", ui::kBottomRight, {-580, 190}, leverSize, "");
    GameObject& lever = hud.gearLever->gameObject();
    lever.getComponent<Image>()->color = kClear;
    overlay(lever, "Forward", leverSize, "gear_lever_forward");
    overlay(lever, "Reverse", leverSize, "gear_lever_reverse").gameObject().setActive(false);
    lever.addComponent<eng::Animator>().setBool("GearUp", true);

    // 4: the engine button, child 0 the running look, child 1 the hint.
    hud.engineButton = &button(canvas, "EngineButton", controls, "onClickEngineStartStop", ui::kBottomRight,
                               {-150, 480}, {160, 160}, "button_engine");
    GameObject& engineObj = hud.engineButton->gameObject();
    Image& running = overlay(engineObj, "EngineRunning", {160, 160}, "engine_on");
    running.gameObject().setActive(false);
    Image& hint = overlay(engineObj, "StartEngineHint", {230, 230}, "start_engine_hint");
    hint.gameObject().setActive(false);

    // 5-7: lamps, along the bottom either side of the dial.
    hud.headLights = &button(canvas, "HeadLightsButton", controls, "onClickHeadLights", ui::kBottom, {-400, 80},
                             {120, 120}, "button_headlights");
    hud.leftIndicator = &button(canvas, "LeftIndicatorButton", controls, "onClickTurnLeftIndicator", ui::kBottom,
                                {-250, 80}, {120, 120}, "button_indicator_left");
    hud.rightIndicator = &button(canvas, "RightIndicatorButton", controls, "onClickTurnRightIndicator", ui::kBottom,
                                 {250, 80}, {120, 120}, "button_indicator_right");

    // 8: the dial. Its needle image points left from the dial's centre at
    // 0°; the face has the rest mark at -20° and the top of the scale at
    // -170° (clockwise, over the top).
    const float dialSize = 300;
    Image& face = ui::makeImage(canvas, "SpeedoMeter", ui::kBottom, {0, 160}, {dialSize, dialSize}, Color::white(),
                                "dial_face");
    face.raycastTarget = false;
    GameObject& dialObj = face.gameObject();
    Image& needle = overlay(dialObj, "Needle", {dialSize, dialSize}, "dial_needle");
    eng::ui::Text& gear = ui::makeText(dialObj, "Gear", "0", ui::kCenter, {0, -dialSize * 62 / 256}, {70, 60}, 44);
    eng::ui::Text& unit = ui::makeText(dialObj, "Unit", "rpm", ui::kCenter, {0, 45}, {120, 30}, 22,
                                       Color(0.8f, 0.82f, 0.86f, 1));
    auto& dial = dialObj.addComponent<SpeedoMeter>();
    dial.busses = &busList;
    dial.speedoMeter_texture = &dialObj.transform();
    dial.speedoMeterNeedle_texture = &needle.gameObject().transform();
    dial.gearText = &gear;
    dial.speedText = &unit;
    hud.dial = &dial;
    assert(canvas.childCount() == first + dc::Count && "the driving controls are nine children");
    (void)first;

    // Keys and a gamepad work the same controls.
    auto& keys = canvas.addComponent<DrivingKeys>();
    keys.racePedal = hud.racePedal;
    keys.brakePedal = hud.brakePedal;
    keys.engineButton = hud.engineButton;
    keys.gearButton = hud.gearLever;
    keys.headLightsButton = hud.headLights;
    keys.leftIndicatorButton = hud.leftIndicator;
    keys.rightIndicatorButton = hud.rightIndicator;
    keys.wheelImage = &hud.wheel->gameObject();
    hud.keys = &keys;

    if (!controls.engineStartSound || !controls.indicator) {
        GameObject& holder = canvas.scene().createObject("Driving Sounds");
        if (!controls.engineStartSound) controls.engineStartSound = &sound(holder, "Engine Start", sounds::EngineStart);
        if (!controls.indicator) controls.indicator = &sound(holder, "Indicator", sounds::IndicatorTick);
    }
    controls.startEngineAnim = &hint.gameObject();
    controls.EngineImage = &running.gameObject();
    controls.gear = &lever;
    for (std::size_t i = 0; i < busList.childCount(); ++i)
        if (auto* w = busList.child(i)->getComponent<SteeringWheel>()) w->UI_Element = hud.wheel;
    return hud;
}

}  // namespace game
