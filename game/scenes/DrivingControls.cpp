/*
 * Builds the driving controls on a canvas and wires them in both directions. Pedals, gear lever,
 * engine and lamp buttons call handlers on the VehicleManagerLocal by name, and the manager gets
 * back pointers to the looks and sounds it works with. Steering takes another path: the steer
 * buttons, the steering face and the keys share one DriverIntent kept on the bus list. The keys
 * are handed the same pedals and buttons that a finger presses. The canvas children are made in a
 * fixed order, which others may index, so a new control must not be slipped in between.
 */
#include "game/scenes/DrivingControls.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Scene.h"
#include "game/driving/DriverIntent.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/LampButtons.h"
#include "game/driving/SpeedReadout.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/SteerButtons.h"
#include "game/driving/SteeringFace.h"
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

// Press and release are wired as a pair. The handlers are given as strings, which the compiler
// cannot check against the manager's methods. The trigger is returned so that DrivingKeys can work
// the same pedal.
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
    // An overlay lies over the control it belongs to; if it took pointers, the presses would not
    // reach the control.
    img.raycastTarget = false;
    return img;
}

// A steer button: held, it turns the wheel that way.
void steerButton(GameObject& group, const char* name, vec2 anchor, vec2 pos, const char* sprite,
                 SteerButtons& buttons, const char* down, const char* up) {
    Image& img = ui::makeImage(group, name, anchor, pos, {220, 220}, Color::white(), sprite);
    auto& t = img.gameObject().addComponent<EventTrigger>();
    t.add(ET::PointerDown, {&buttons, down});
    t.add(ET::PointerUp, {&buttons, up});
}

// A lamp button's lit face, shown over it while its lamps are on.
GameObject& litFace(eng::ui::Button& button, vec2 size, const std::string& sprite) {
    return overlay(button.gameObject(), "Lit", size, sprite.c_str()).gameObject();
}

eng::AudioSource& sound(GameObject& parent, const char* name, const char* clip) {
    auto& s = parent.addChild(name).addComponent<eng::AudioSource>();
    s.clip = clip;
    return s;
}

}  // namespace

// Expects the bus list to hold its buses already, since the on-screen wheel is handed to them at
// the end. The returned refs point at objects the scene owns.
DrivingControlsRefs buildDrivingControls(GameObject& canvas, VehicleManagerLocal& controls, GameObject& busList) {
    namespace dc = drivingcontrol;
    // The canvas may have children before this call, so the count at the end is taken relative to
    // this one.
    const std::size_t first = canvas.childCount();
    DrivingControlsRefs hud;

    // 0: steering, bottom left where the left thumb rests: the wheel, or
    // the steer buttons, as the settings chose.
    GameObject& steering = ui::makeStretched(canvas, "Steering");
    // An intent already on the bus list is used again, so that all who steer share one and a
    // second is not added.
    hud.intent = busList.getComponent<DriverIntent>();
    if (!hud.intent) hud.intent = &busList.addComponent<DriverIntent>();
    hud.wheel = &ui::makeImage(steering, "SteeringWheel", ui::kBottomLeft, {290, 290}, {440, 440}, Color::white(),
                               "steering_wheel");
    GameObject& buttonsGroup = ui::makeStretched(steering, "SteerButtons");
    hud.steerButtons = &buttonsGroup.addComponent<SteerButtons>();
    hud.steerButtons->intent = hud.intent;
    // Clear of the headlight button along the bottom.
    steerButton(buttonsGroup, "SteerLeft", ui::kBottomLeft, {160, 240}, "steer_left", *hud.steerButtons,
                "onLeftDown", "onLeftUp");
    // The two buttons are 235 apart and 220 wide, which leaves a gap of 15 between them.
    steerButton(buttonsGroup, "SteerRight", ui::kBottomLeft, {395, 240}, "steer_right", *hud.steerButtons,
                "onRightDown", "onRightUp");
    Image& tilt = ui::makeImage(steering, "TiltMark", ui::kBottomLeft, {470, 470}, {110, 110}, Color::white(),
                                "control_tilt_mark");
    tilt.raycastTarget = false;
    // Tilt mark and steer buttons both start hidden, so the wheel is the face that shows at first;
    // SteeringFace holds all three.
    tilt.gameObject().setActive(false);
    hud.face = &steering.addComponent<SteeringFace>();
    hud.face->wheel = &hud.wheel->gameObject();
    hud.face->buttons = &buttonsGroup;
    hud.face->tiltMark = &tilt.gameObject();
    hud.face->intent = hud.intent;
    buttonsGroup.setActive(false);

    // 1, 2: the pedals, bottom right.
    hud.racePedal = &pedal(canvas, "RacePedal", {-150, 210}, {170, 320}, "pedal_race", controls, "onRaceDown", "onRaceUp");
    hud.brakePedal =
        &pedal(canvas, "BrakePedal", {-370, 170}, {220, 240}, "pedal_brake", controls, "onBrakeDown", "onBrakeUp");

    // 3: the gear lever, child 0 its forward look, child 1 its reverse look.
    const vec2 leverSize{160, 205};
    // The button has no sprite of its own and its image is made clear below: it catches the press,
    // and the two overlays give it its look.
    hud.gearLever = &button(canvas, "GearLever", controls, "Motion", ui::kBottomRight, {-580, 190}, leverSize, "");
    GameObject& lever = hud.gearLever->gameObject();
    lever.getComponent<Image>()->color = kClear;
    overlay(lever, "Forward", leverSize, "gear_lever_forward");
    overlay(lever, "Reverse", leverSize, "gear_lever_reverse").gameObject().setActive(false);
    // Agrees with the overlays above, of which the forward one is left showing.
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
    // A component on the canvas and not a child object, so it does not upset the numbering of the
    // controls.
    auto& lamps = canvas.addComponent<LampButtons>();
    lamps.controls = &controls;
    lamps.headLightsLit = &litFace(*hud.headLights, {120, 120}, "button_headlights_lit");
    lamps.leftIndicatorLit = &litFace(*hud.leftIndicator, {120, 120}, "button_indicator_left_lit");
    lamps.rightIndicatorLit = &litFace(*hud.rightIndicator, {120, 120}, "button_indicator_right_lit");
    // The lit faces start hidden, to match lamps that are off.
    for (GameObject* lit : {lamps.headLightsLit, lamps.leftIndicatorLit, lamps.rightIndicatorLit})
        lit->setActive(false);
    hud.lamps = &lamps;

    // 8: the dial. Its needle image points left from the dial's centre at
    // 0°; the face has the rest mark at -20° and the top of the scale at
    // -170° (clockwise, over the top).
    const float dialSize = 300;
    Image& face = ui::makeImage(canvas, "SpeedoMeter", ui::kBottom, {0, 160}, {dialSize, dialSize}, Color::white(),
                                "dial_face");
    face.raycastTarget = false;
    GameObject& dialObj = face.gameObject();
    Image& needle = overlay(dialObj, "Needle", {dialSize, dialSize}, "dial_needle");
    // The offset follows the dial's size, 62 parts in 256 below the centre: at 300 that is about
    // -72.7. dialSize is a float, so nothing is lost to whole-number division.
    eng::ui::Text& gear = ui::makeText(dialObj, "Gear", "0", ui::kCenter, {0, -dialSize * 62 / 256}, {70, 60}, 44);
    eng::ui::Text& unit = ui::makeText(dialObj, "Unit", "rpm", ui::kCenter, {0, 45}, {120, 30}, 22,
                                       Color(0.8f, 0.82f, 0.86f, 1));
    auto& dial = dialObj.addComponent<SpeedoMeter>();
    dial.busses = &busList;
    dial.speedoMeter_texture = &dialObj.transform();
    dial.speedoMeterNeedle_texture = &needle.gameObject().transform();
    dial.gearText = &gear;
    // Despite the field's name this is the small rpm label; the road speed goes to the
    // SpeedReadout below.
    dial.speedText = &unit;
    hud.dial = &dial;
    // The road speed, on a plate beside the dial (the dial is the rpm's).
    // Up and to the right of the dial, between the right indicator and the gear lever.
    Image& plate = ui::makeImage(dialObj, "Speed", ui::kRight, {78, 62}, {140, 112}, Color(0, 0, 0, 0.55f),
                                 "hud_plate");
    plate.raycastTarget = false;
    eng::ui::Text& kmh = ui::makeText(plate.gameObject(), "Value", "0", ui::kTop, {0, -38}, {136, 62}, 56);
    kmh.bold = true;
    ui::makeText(plate.gameObject(), "Unit", "km/h", ui::kBottom, {0, 20}, {136, 30}, 24, Color(0.8f, 0.82f, 0.86f, 1));
    auto& readout = plate.gameObject().addComponent<SpeedReadout>();
    readout.busses = &busList;
    readout.text = &kmh;
    hud.speed = &kmh;
    // Overlays, lit faces, dial texts and the speed plate hang under their own controls, so they
    // do not count here. The cast below keeps first from being reported as unused when assert is
    // compiled out.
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
    keys.intent = hud.intent;
    keys.steering = &steering;
    hud.keys = &keys;

    // Sounds the manager already has are kept. The holder object is made only if at least one is
    // lacking, and then just the lacking ones are added to it.
    if (!controls.engineStartSound || !controls.indicator) {
        GameObject& holder = canvas.scene().createObject("Driving Sounds");
        if (!controls.engineStartSound) controls.engineStartSound = &sound(holder, "Engine Start", sounds::EngineStart);
        if (!controls.indicator) controls.indicator = &sound(holder, "Indicator", sounds::IndicatorTick);
    }
    // The hint and the running look were switched off above, so the manager receives both in the
    // state of a stopped engine.
    controls.startEngineAnim = &hint.gameObject();
    controls.EngineImage = &running.gameObject();
    controls.gear = &lever;
    // Looks at the direct children only and passes over those without a SteeringWheel. A bus added
    // to the list later would have to be given the wheel separately.
    for (std::size_t i = 0; i < busList.childCount(); ++i)
        if (auto* w = busList.child(i)->getComponent<SteeringWheel>()) w->UI_Element = hud.wheel;
    return hud;
}

}  // namespace game
