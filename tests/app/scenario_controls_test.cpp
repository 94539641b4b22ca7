// The player's commands on a scene of their own: taps by bound operation and
// argument, held pedals, a dropdown, a slider, a dragged wheel, keys and
// axes, and the object-path suffixes. The screen is half the reference
// size, so every offset and centre goes through the canvas scale.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widgets.h"
#include "app/scenario/Targets.h"
#include "tests/app/scenario_support.h"

using namespace eng;
using namespace eng::ui;
using scenario_test::ScenarioFixture;

namespace {

// Records what the player's commands bring about. Controls call the operations named in
// describe(), these write the fields, and a script reads the fields back by the names given there.
// The pointers are filled in by buildPanelScene, so that a path such as Panel.label.text can go
// through a field to an object.
struct Panel : Behaviour {
    std::string_view className() const override { return "Panel"; }
    int plays = 0, level = 0, chosen = -1, wheelUps = 0;
    bool raceHeld = false, brakeHeld = false, spaceSeen = false;
    float axis = 0, volumeSet = -1, downX = 0, downY = 0, dragX = 0, dragY = 0;
    Text* label = nullptr;
    Camera* cam = nullptr;
    Button* locked = nullptr;
    GameObject* hiddenButton = nullptr;
    Dropdown* quality = nullptr;
    Slider* volume = nullptr;

    void update() override {
        // getKeyDown holds for one frame, so the press is kept in a flag that a later line can
        // still read. The axis is copied anew in each update, which is why the script runs a frame
        // between setting it and checking it.
        if (engine().input().getKeyDown("Space")) spaceSeen = true;
        axis = engine().input().getAxis("Horizontal");
    }
    void describe(Describer& d) override {
        // Spelling out std::pair in the first entry settles the list's element type, and the bare
        // braces convert to it. The entries hold pointers so that field() is given the member
        // itself and not a copy made for the loop.
        for (auto [n, v] : {std::pair{"plays", &plays}, {"level", &level}, {"chosen", &chosen}, {"wheelUps", &wheelUps}})
            d.field(n, *v);
        d.field("raceHeld", raceHeld);
        d.field("brakeHeld", brakeHeld);
        d.field("spaceSeen", spaceSeen);
        for (auto [n, v] : {std::pair{"axis", &axis}, {"volumeSet", &volumeSet}, {"downX", &downX}, {"downY", &downY},
                            {"dragX", &dragX}, {"dragY", &dragY}})
            d.field(n, *v);
        d.field("label", label);
        d.field("cam", cam);
        d.field("locked", locked);
        d.field("hiddenButton", hiddenButton);
        d.field("quality", quality);
        d.field("volume", volume);
        d.op("play", [this] { ++plays; });
        d.opInt("chooseLevel", [this](int i) { level = i; });
        d.op("onRaceDown", [this] { raceHeld = true; });
        d.op("onRaceUp", [this] { raceHeld = false; });
        d.op("onBrakeDown", [this] { brakeHeld = true; });
        d.op("onBrakeUp", [this] { brakeHeld = false; });
        d.opInt("setQuality", [this](int i) { chosen = i; });
        // std::get throws if the slider passes anything but a float.
        d.op("setVolume", [this](const Value& v) { volumeSet = std::get<float>(v); });
        // An empty operation is still needed: naming one that does not exist is a script error
        // with exit code 2, while this one and the empty three below have to be found, so that the
        // state of their control decides.
        d.op("wheelDown", [] {});
        d.op("wheelUp", [this] { ++wheelUps; });
        d.op("hiddenOp", [] {});
        d.op("lockedOp", [] {});
        d.op("blockedOp", [] {});
    }
};

// Places a child by its centre, as an offset from the middle of the parent in canvas pixels with y
// upwards. The Image is what the pointer hits: Cover has no control on it and still blocks the
// button beneath.
GameObject& element(GameObject& parent, std::string name, vec2 pos, vec2 size) {
    GameObject& o = parent.addChild(std::move(name));
    o.addComponent<RectTransform>().place({0.5f, 0.5f}, pos, size);
    o.addComponent<Image>();
    return o;
}

// The handler names its operation as text and keeps the argument with it, so a tap can be looked
// up by both. Without an argument arg stays empty.
Button& button(GameObject& parent, std::string name, vec2 pos, Panel* p, std::string op, Value arg = {}) {
    Button& b = element(parent, std::move(name), pos, {200, 100}).addComponent<Button>();
    b.onClick.push_back({p, std::move(op), std::move(arg)});
    return b;
}

// The order of creation matters twice. Bar, Label, Music and Cam become children 0 to 3 of Panel,
// which is how scripts address them, and in the canvas a later sibling lies over an earlier one.
void buildPanelScene(Scene& s) {
    GameObject& holder = s.createObject("Panel");
    Panel* p = &holder.addComponent<Panel>();
    Image& bar = holder.addChild("Bar").addComponent<Image>();
    // 0.5 and 0.25 are exact in binary, so scripts can compare them with == and need no tolerance.
    bar.fillAmount = 0.5f;
    bar.color = Color(0.5f, 0.25f, 0.0f, 1.0f);
    p->label = &holder.addChild("Label").addComponent<Text>();
    p->label->text = "Hi";
    holder.addChild("Music").addComponent<AudioSource>().play();
    p->cam = &holder.addChild("Cam").addComponent<Camera>();
    p->cam->setEnabled(false);

    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>().stretch();
    button(canvas, "Play", {-600, 300}, p, "play");
    // Places the buttons at x = -600, -350 and -100 with the arguments 1, 2 and 3; a tap with 4
    // therefore finds none.
    for (int i = 0; i < 3; ++i) button(canvas, "Level" + std::to_string(i + 1), {-600.0f + 250 * i, 100}, p, "chooseLevel", i + 1);
    Button& hidden = button(canvas, "Hidden", {0, 450}, p, "hiddenOp");
    hidden.gameObject().setActive(false);
    p->hiddenButton = &hidden.gameObject();
    p->locked = &button(canvas, "Locked", {300, 450}, p, "lockedOp");
    p->locked->interactable = false;
    button(canvas, "Blocked", {600, 300}, p, "blockedOp");
    element(canvas, "Cover", {600, 300}, {300, 200});  // drawn later: on top

    // Down and up are operations of their own: press looks for the first, release for a pointer
    // held on the control that has the second.
    auto pedal = [&](std::string name, vec2 pos, std::string down, std::string up) {
        auto& t = element(canvas, std::move(name), pos, {150, 200}).addComponent<EventTrigger>();
        t.add(EventTrigger::EventType::PointerDown, {p, std::move(down)});
        t.add(EventTrigger::EventType::PointerUp, {p, std::move(up)});
    };
    pedal("Race", {600, -300}, "onRaceDown", "onRaceUp");
    pedal("Brake", {300, -300}, "onBrakeDown", "onBrakeUp");

    auto& wheel = element(canvas, "Wheel", {0, 0}, {300, 300}).addComponent<EventTrigger>();
    // The named operation lets pointer down find the wheel, and the callback beside it notes the
    // position. The callback outlives this function, so it keeps p by value.
    wheel.add(EventTrigger::EventType::PointerDown, {p, "wheelDown"}, [p](const PointerEventData& e) {
        p->downX = e.position.x;
        p->downY = e.position.y;
    });
    // Adds up the deltas, so the total is the same whether the drag arrives in one event or
    // several.
    wheel.add(EventTrigger::EventType::Drag, {}, [p](const PointerEventData& e) {
        p->dragX += e.delta.x;
        p->dragY += e.delta.y;
    });
    wheel.add(EventTrigger::EventType::PointerUp, {p, "wheelUp"});

    p->quality = &element(canvas, "Quality", {-600, -300}, {300, 60}).addComponent<Dropdown>();
    p->quality->options = {"Low", "Mid", "High"};
    p->quality->onValueChanged.push_back({p, "setQuality"});
    p->volume = &element(canvas, "Volume", {0, -200}, {400, 40}).addComponent<Slider>();
    p->volume->onValueChanged.push_back({p, "setVolume"});
}

struct PanelScenario : ScenarioFixture {
    PanelScenario() {
        session->engine().setBuildList({{"Panel", buildPanelScene}});
        session->engine().input().setScreenSize({960, 540});  // canvas scale 0.5
    }
};

}  // namespace

TEST(ScenarioControls, PlayerCommandsReachControlsThroughThePointerPath) {
    PanelScenario f;
    // The wheel's numbers: an offset of (0, 100) times the scale of 0.5 puts the press at (480,
    // 320). Drag offsets count from the control's centre and not from the last point, so going to
    // (100, 0) moves the pointer by (100, -100) canvas pixels, that is (50, -50) on the screen.
    // The pointer goes up at the same place and adds nothing.
    EXPECT_EQ(f.run("tap Panel.play\n"
                    "expect Panel.plays == 1\n"
                    "tap Panel.chooseLevel 2\n"  // the button bound with that argument
                    "expect Panel.level == 2\n"
                    "tap Panel.chooseLevel\n"  // without one: the first in the scene's order
                    "expect Panel.level == 1\n"
                    // two pedals held at once, let go one after the other
                    "press Panel.onRaceDown\n"
                    "press Panel.onBrakeDown\n"
                    "expect Panel.raceHeld == true\n"
                    "expect Panel.brakeHeld == true\n"
                    "release Panel.onRaceUp\n"
                    "expect Panel.raceHeld == false\n"
                    "expect Panel.brakeHeld == true\n"
                    "release Panel.onBrakeUp\n"
                    "expect Panel.brakeHeld == false\n"
                    // dropdown and slider as a player works them
                    "choose Panel.quality 2\n"
                    "expect Panel.quality.value == 2\n"
                    "expect Panel.chosen == 2\n"
                    "slide Panel.volume 0.25\n"
                    "expect Panel.volume.value ~= 0.25 ±0.01\n"
                    "expect Panel.volumeSet ~= 0.25 ±0.01\n"
                    // offsets in canvas pixels: the wheel's centre is (480, 270) on this screen
                    "pointer down Panel.wheelDown 0 100\n"
                    "pointer drag 100 0\n"
                    "pointer up 100 0\n"
                    "expect Panel.downX == 480\n"
                    "expect Panel.downY == 320\n"
                    "expect Panel.dragX == 50\n"
                    "expect Panel.dragY == -50\n"
                    "expect Panel.wheelUps == 1\n"
                    "key Space tap\n"
                    "expect Panel.spaceSeen == true\n"
                    "axis Horizontal -0.5\n"
                    "frames 1\n"
                    "expect Panel.axis == -0.5\n"),
              0)
        << f.output;
}

TEST(ScenarioControls, ControlsAPlayerCouldNotUseFailAsExpectations) {
    PanelScenario f;
    // A command that finds its control unusable fails like an expectation, and the script goes on
    // to the next line. The drag and the release after the failed press are counted neither as
    // passed nor as failed: ten lines give 1 passed and 7 failed.
    EXPECT_EQ(f.run("tap Panel.hiddenOp\n"
                    "tap Panel.lockedOp\n"
                    "tap Panel.blockedOp\n"
                    "tap Panel.chooseLevel 4\n"
                    "release Panel.onRaceUp\n"
                    "choose Panel.quality 3\n"
                    "pointer down Panel.hiddenOp 0 0\n"
                    "pointer drag 10 0\n"  // after a failed press: nothing, no error
                    "pointer up 10 0\n"
                    "expect Panel.plays == 0\n"),
              1);
    EXPECT_EQ(f.output,
              "FAIL f.scn:1: tap Panel.hiddenOp (got no visible control bound to it)\n"
              "FAIL f.scn:2: tap Panel.lockedOp (got not interactable)\n"
              "FAIL f.scn:3: tap Panel.blockedOp (got hit \"Canvas/Cover\")\n"
              "FAIL f.scn:4: tap Panel.chooseLevel 4 (got no control bound to it)\n"
              "FAIL f.scn:5: release Panel.onRaceUp (got no pointer held on it)\n"
              "FAIL f.scn:6: choose Panel.quality 3 (got 3 options)\n"
              "FAIL f.scn:7: pointer down Panel.hiddenOp 0 0 (got no visible control bound to it)\n"
              "1 passed, 7 failed\n");
}

TEST(ScenarioControls, MisusedControlCommandsAreScriptErrors) {
    // These are mistakes in the script and not in the state of a control. The run ends with exit
    // code 2, and the error is the whole output, with no line of totals. The first case differs
    // from a drag after a failed press, which is let through.
    const std::pair<const char*, const char*> cases[] = {
        {"pointer drag 1 2", "ERROR f.scn:1: pointer drag: no pointer is down (use pointer down first)"},
        {"choose Panel.volume 1", "ERROR f.scn:1: Panel.volume is not a dropdown"},
        {"slide Panel.quality 1", "ERROR f.scn:1: Panel.quality is not a slider"},
        {"press Panel.nothing", "ERROR f.scn:1: Panel has no operation nothing"},
    };
    for (auto [script, expected] : cases) {
        PanelScenario f;
        EXPECT_EQ(f.run(script), 2) << script;
        EXPECT_EQ(f.output, std::string(expected) + "\n") << script;
    }
}

TEST(ScenarioControls, ObjectPathsAndSuffixes) {
    PanelScenario f;
    // A number after the slash is a child index counted from 0. A field that holds an object leads
    // to the same suffixes, so Panel/1.text and Panel.label.text read the same Text.
    EXPECT_EQ(f.run("expect Panel/0.fill == 0.5\n"
                    "expect Panel/0.color == \"0.5 0.25 0 1\"\n"
                    "expect Panel/1.text == \"Hi\"\n"
                    "expect Panel.label.text == \"Hi\"\n"
                    "expect Panel/2.playing == true\n"
                    "expect Panel.cam.enabled == false\n"
                    "expect Panel/3.enabled == false\n"
                    "expect Panel.locked.interactable == false\n"
                    "expect Panel.quality.value == 0\n"
                    "expect shown Panel/1\n"
                    "expect shown Panel\n"
                    "expect hidden Panel.hiddenButton\n"
                    "expect Panel.enabled == true\n"),
              0)
        << f.output;
    const std::pair<const char*, const char*> errors[] = {
        {"expect Panel/9.text == \"\"", "ERROR f.scn:1: Panel: object \"Panel\" has 4 children, no child 9"},
        {"expect Panel/1.fill == 1", "ERROR f.scn:1: Panel/1.fill: object \"Label\" has no image"},
        {"expect Panel.label == 1", "ERROR f.scn:1: Panel.label names an object: use shown / hidden, or a suffix such as .text"},
    };
    for (auto [script, expected] : errors) {
        PanelScenario g;
        EXPECT_EQ(g.run(script), 2) << script;
        EXPECT_EQ(g.output, std::string(expected) + "\n") << script;
    }
}

TEST(ScenarioControls, ColoursPrintInTheirShortestForm) {
    EXPECT_EQ(app::scenario::formatColor(0, 1, 0, 1), "0 1 0 1");
    EXPECT_EQ(app::scenario::formatColor(0.5f, 0.25f, 0, 1), "0.5 0.25 0 1");
    // Three decimals at most, rounded, with trailing zeros dropped: 0.6666 becomes 0.667, 0.0004
    // becomes 0, and negative zero loses its sign.
    EXPECT_EQ(app::scenario::formatColor(1.0f / 3.0f, 0.6666f, 0.0004f, -0.0f), "0.333 0.667 0 0");
}
