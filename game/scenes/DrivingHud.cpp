/*
 * Builds a labelled, tinted set of driving controls and hooks it up to the vehicle manager, whose
 * own game object serves as the bus list. Touches call the manager's handlers by name, DrivingKeys
 * is given the same widgets, and the manager in turn receives the sounds, the hint, the running
 * image and the lever. Children are made in a fixed order because they are known by index, on the
 * canvas as well as inside the lever and the engine button. Buses must already be children of the
 * manager's object to be given the wheel image.
 */
#include "game/scenes/DrivingHud.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Animator.h"
#include "engine/core/Scene.h"
#include "game/driving/DrivingKeys.h"
#include "game/driving/SpeedoMeter.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/UiBuild.h"

namespace game {

using eng::Color;
using eng::GameObject;
using eng::vec2;
using eng::ui::EventTrigger;
using eng::ui::Image;
using ET = EventTrigger::EventType;

namespace {

// Tint of the widgets made by button() and of the dial face; alpha 0.85 lets a little of the view
// through.
const Color kPanel{0.12f, 0.14f, 0.18f, 0.85f};
const Color kAmber{1.0f, 0.62f, 0.1f, 1.0f};

// The trigger sits on the pedal's image, not on its label. Press and release are separate
// handlers, so the manager is told of both ends of a hold.
EventTrigger& pedal(GameObject& canvas, const char* name, vec2 pos, vec2 size, const char* sprite, Color c,
                    VehicleManagerLocal& controls, const char* down, const char* up, const char* label) {
    Image& img = ui::makeImage(canvas, name, ui::kBottomRight, pos, size, c, sprite);
    ui::makeText(img.gameObject(), "Label", label, ui::kCenter, {0, 0}, size, 34);
    auto& t = img.gameObject().addComponent<EventTrigger>();
    t.add(ET::PointerDown, {&controls, down});
    t.add(ET::PointerUp, {&controls, up});
    return t;
}

eng::ui::Button& button(GameObject& canvas, const char* name, const char* label, VehicleManagerLocal& controls,
                        const char* op, vec2 anchor, vec2 pos, vec2 size, const char* sprite) {
    eng::ui::Button& b = ui::makeButton(canvas, name, label, &controls, op, anchor, pos, size, sprite);
    // makeButton is given no colour, so the tint is set afterwards; this relies on the Image being
    // on the button's own object.
    b.gameObject().getComponent<Image>()->color = kPanel;
    return b;
}

eng::AudioSource& sound(GameObject& parent, const char* name, const char* clip) {
    auto& s = parent.addChild(name).addComponent<eng::AudioSource>();
    s.clip = clip;
    return s;
}

}  // namespace

DrivingHud buildDrivingControls(GameObject& canvas, VehicleManagerLocal& controls) {
    namespace dc = drivingcontrol;
    // Counts the children that were there before: starting from 3, the assert expects 12. Only
    // from 0 do the positions match the drivingcontrol constants.
    const std::size_t first = canvas.childCount();
    DrivingHud hud;

    // 0: the wheel, bottom left where the left thumb rests.
    hud.wheel = &ui::makeImage(canvas, "SteeringWheel", ui::kBottomLeft, {290, 290}, {440, 440},
                               Color(0.2f, 0.22f, 0.26f, 0.9f), "steering_wheel");
    // A child of the wheel image, so it turns with the wheel and shows how far it has gone round.
    Image& spoke = ui::makeImage(hud.wheel->gameObject(), "Top Mark", ui::kTop, {0, -30}, {36, 60}, kAmber);
    spoke.raycastTarget = false;

    // 1, 2: the pedals, bottom right.
    hud.racePedal = &pedal(canvas, "RacePedal", {-150, 210}, {170, 320}, "pedal_race", Color(0.25f, 0.6f, 0.3f, 0.9f),
                           controls, "onRaceDown", "onRaceUp", "GO");
    hud.brakePedal = &pedal(canvas, "BrakePedal", {-370, 170}, {220, 240}, "pedal_brake",
                            Color(0.7f, 0.2f, 0.18f, 0.9f), controls, "onBrakeDown", "onBrakeUp", "BRAKE");

    // 3: the gear lever, child 0 its forward look, child 1 its reverse look.
    hud.gearLever = &button(canvas, "GearLever", "", controls, "Motion", ui::kBottomRight, {-580, 200}, {150, 280},
                            "gear_lever");
    GameObject& lever = hud.gearLever->gameObject();
    // D is made first and R second, giving children 0 and 1. The first letter picks name, tint and
    // sprite, and the string itself is the label.
    for (const char* look : {"D", "R"}) {
        Image& l = ui::makeImage(lever, look[0] == 'D' ? "Forward" : "Reverse", ui::kCenter, {0, 0}, {130, 130},
                                 look[0] == 'D' ? Color(0.25f, 0.6f, 0.3f, 1) : Color(0.85f, 0.85f, 0.85f, 1),
                                 look[0] == 'D' ? "gear_forward" : "gear_reverse");
        l.raycastTarget = false;
        ui::makeText(l.gameObject(), "Label", look, ui::kCenter, {0, 0}, {130, 130}, 70, Color(0, 0, 0, 1));
    }
    // Counts on the loop's order and on the lever having had no child before it. Forward stays
    // visible, matching GearUp set next.
    lever.child(1)->setActive(false);
    lever.addComponent<eng::Animator>().setBool("GearUp", true);

    // 4: the engine button, child 0 the running image, child 1 the hint.
    hud.engineButton = &button(canvas, "EngineButton", "", controls, "onClickEngineStartStop", ui::kBottomRight,
                               {-150, 490}, {160, 160}, "button_engine");
    GameObject& engineObj = hud.engineButton->gameObject();
    Image& running = ui::makeImage(engineObj, "EngineRunning", ui::kCenter, {0, 0}, {170, 170},
                                   Color(0.3f, 0.9f, 0.4f, 0.45f), "engine_running");
    // At 170 wide this covers the whole 160 button, so it has to let presses through.
    running.raycastTarget = false;
    running.gameObject().setActive(false);
    Image& hint = ui::makeImage(engineObj, "StartEngineHint", ui::kLeft, {-230, 0}, {360, 90}, Color(0, 0, 0, 0.7f),
                                "hint_start_engine");
    hint.raycastTarget = false;
    ui::makeText(hint.gameObject(), "Text", "Start the engine >", ui::kCenter, {0, 0}, {360, 90}, 36, kAmber);
    // The text is a child of the hint, so showing or hiding the hint takes both.
    hint.gameObject().setActive(false);
    // Added last, because a label made sooner could take index 0 or 1 from the running image and
    // the hint.
    ui::makeText(engineObj, "Label", "ENGINE", ui::kCenter, {0, 0}, {160, 160}, 32);

    // 5-7: lamps, along the bottom.
    hud.headLights = &button(canvas, "HeadLightsButton", "LIGHTS", controls, "onClickHeadLights", ui::kBottom,
                             {-440, 90}, {150, 110}, "button_headlights");
    hud.leftIndicator = &button(canvas, "LeftIndicatorButton", "<", controls, "onClickTurnLeftIndicator", ui::kBottom,
                                {-270, 90}, {130, 110}, "indicator_left");
    hud.rightIndicator = &button(canvas, "RightIndicatorButton", ">", controls, "onClickTurnRightIndicator",
                                 ui::kBottom, {270, 90}, {130, 110}, "indicator_right");

    // 8: the dial. The needle turns about the dial's centre: 0° straight
    // up, rest mark at -20°, maximum rpm at -170°.
    Image& face = ui::makeImage(canvas, "SpeedoMeter", ui::kBottom, {0, 190}, {330, 330}, kPanel, "dial");
    face.raycastTarget = false;
    GameObject& dialObj = face.gameObject();
    Image& needle = ui::makeImage(dialObj, "Needle", ui::kCenter, {0, 0}, {14, 140}, Color(0.95f, 0.2f, 0.15f, 1),
                                  "dial_needle");
    // Puts the pivot at the needle's foot, which then sits on the dial's centre. With the pivot in
    // the middle, the 140 long needle would spin about its own half-way point.
    needle.gameObject().getComponent<eng::ui::RectTransform>()->pivot = {0.5f, 0.0f};
    needle.raycastTarget = false;
    eng::ui::Text& gear = ui::makeText(dialObj, "Gear", "0", ui::kCenter, {0, -85}, {120, 70}, 56);
    eng::ui::Text& unit = ui::makeText(dialObj, "Unit", "x1000 rpm", ui::kCenter, {0, -135}, {220, 40}, 26);
    auto& dial = dialObj.addComponent<SpeedoMeter>();
    dial.busses = &controls.gameObject();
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

    GameObject& sounds = canvas.scene().createObject("Driving Sounds");
    // Both sounds are set without a test, so any the manager already had are replaced, and a
    // second call makes a second pair.
    controls.engineStartSound = &sound(sounds, "Engine Start", "engine_start");
    controls.indicator = &sound(sounds, "Indicator", "indicator");
    // The hint and the running image were switched off above; the manager now holds the pointers
    // needed to show them.
    controls.startEngineAnim = &hint.gameObject();
    controls.EngineImage = &running.gameObject();
    controls.gear = &lever;
    // Children without a SteeringWheel give null and are skipped; with no buses yet, the wheel
    // image stays unlinked.
    for (std::size_t i = 0; i < controls.gameObject().childCount(); ++i)
        if (auto* w = controls.gameObject().child(i)->getComponent<SteeringWheel>()) w->UI_Element = hud.wheel;
    return hud;
}

}  // namespace game
