/*
 * Builds what a level shows over the 3D view: the main HUD, the banner that ends a level and the
 * objective's distance label, each on a canvas of its own. buildLevelHud() fixes the order of the
 * HUD's children, since they are known by index, and checks it with asserts. The small builders
 * above it each add one part, bind its buttons to GamePlay operations by name and start the panels
 * hidden. What must be reached later is handed back as pointers in HudRefs or set on the component
 * that uses it.
 */
#include "game/scenes/HudBuilder.h"

#include <cassert>

#include "game/driving/DrivingKeys.h"
#include "game/level/ControlsHint.h"
#include "game/level/FillBar.h"
#include "game/level/GamePlay.h"
#include "game/level/LevelEndBanner.h"
#include "game/level/FillSound.h"
#include "game/scenes/CameraButton.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/HouseAdPanel.h"
#include "game/content/Sounds.h"
#include "game/scenes/UiBuild.h"

namespace game {

using eng::Color;
using eng::vec2;
using eng::ui::Image;

namespace {

const char* const kControlNames[hud::kDrivingControls] = {
    "SteeringWheel", "RacePedal", "BrakePedal", "GearLever", "EngineButton",
    "HeadLightsButton", "LeftIndicatorButton", "RightIndicatorButton", "SpeedoMeter"};

// A horizontal bar: a dark frame with the filled image as child 0 and a
// caption as child 1; with an icon, the icon as child 2 at its left end.
eng::GameObject& makeFillBar(eng::GameObject& canvas, const char* name, const char* caption, vec2 pos, vec2 size,
                             Color fill, float startFill, const char* icon = nullptr) {
    // The fill is 12 smaller than the frame each way, a border of 6: a 700 by 56 bar holds a 688
    // by 44 fill. Callers fetch the caption as child 1, so the fill must be added before it.
    Image& frame = ui::makeImage(canvas, name, ui::kTop, pos, size, Color(0, 0, 0, 0.6f), "bar_frame");
    Image& f = ui::makeImage(frame.gameObject(), "Fill", ui::kCenter, {0, 0}, size - vec2(12, 12), fill, "bar_fill");
    f.fillMethod = Image::FillMethod::Horizontal;
    f.fillAmount = startFill;
    // Neither the fill nor the frame takes pointer hits, so a bar does not block what lies beneath
    // it.
    f.raycastTarget = false;
    frame.raycastTarget = false;
    ui::makeText(frame.gameObject(), "Caption", caption, ui::kCenter, {0, 0}, size, size.y * 0.55f);
    if (icon) {
        // The icon is larger than the bar and hangs over its left end: for a height of 56 it is 80
        // across and centred 12 outside the edge, reaching from -52 to 28. Coming last, it leaves
        // the fill and caption indices alone.
        const float d = size.y + 24.0f;
        ui::makeImage(frame.gameObject(), "Icon", ui::kLeft, {-d * 0.15f, 0}, {d, d}, Color::white(), icon)
            .raycastTarget = false;
    }
    return frame.gameObject();
}

// Meter: child 0 the filled image, whose child 1 holds the four faces,
// unhappiest first; faces 0-2 start hidden.
eng::GameObject& makeSatisfactionMeter(eng::GameObject& canvas) {
    // Far enough in for the face half over the bar's left end to show whole.
    eng::GameObject& root = ui::makeRect(canvas, "SatisfactionBar", ui::kTopLeft, {320, -150}, {420, 70});
    // The trough the fill shrinks along, so the value at the right end stands on it.
    Image& trough = root.addComponent<Image>();
    // The trough is an Image on the root object itself, not a child, which leaves child 0 to the
    // fill and child 1 to the value.
    style::paint(trough, "bar_back", Color(0, 0, 0, 0.55f));
    trough.raycastTarget = false;
    Image& fill = ui::makeImage(root, "Fill", ui::kCenter, {0, 0}, {420, 70}, Color(0.3f, 0.85f, 0.35f, 1.0f),
                                "satisfaction_fill");
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    // Added before the faces so that they become the fill's child 1.
    ui::makeText(fill.gameObject(), "Caption", "Passengers", ui::kCenter, {-10, 0}, {300, 70}, 34);
    // Centred 50 left of the bar's end. With the root's left edge at 110, a face covers 20 to 100
    // from the canvas edge and stays on screen.
    eng::GameObject& faces = ui::makeRect(fill.gameObject(), "Faces", ui::kLeft, {-50, 0}, {80, 80});
    const char* sprites[4] = {"face_angry", "face_sad", "face_neutral", "face_happy"};
    const Color colors[4] = {Color(0.9f, 0.2f, 0.15f), Color(0.95f, 0.55f, 0.2f), Color(0.95f, 0.85f, 0.25f),
                             Color(0.35f, 0.85f, 0.35f)};
    // All four faces share one spot, so only one should be active at a time; the happiest, index
    // 3, is the one left on. Colours and sprites are matched by index.
    for (int i = 0; i < 4; ++i) {
        Image& face = ui::makeImage(faces, "Face" + std::to_string(i), ui::kCenter, {0, 0}, {80, 80}, colors[i],
                                    sprites[i]);
        face.raycastTarget = false;
        if (i < 3) face.gameObject().setActive(false);
    }
    // Child 1: the value, at the bar's right end (the fill shrinks away under it).
    eng::ui::Text& value = ui::makeText(root, "Value", "120", ui::kRight, {-50, 0}, {100, 70}, 40);
    value.bold = true;
    value.align = eng::ui::Text::Align::Right;
    // The whole meter starts hidden; activating the root brings back the fill, the value and the
    // one visible face together.
    root.setActive(false);
    return root;
}

// Under the objectives card, until put away: the keys and the mouse
// buttons for a player without a touch screen.
void makeControlsHint(eng::GameObject& panel, HudRefs& refs) {
    // A child of the mission panel rather than of its card, so it lies outside the card yet
    // appears and disappears with the panel.
    Image& plate = ui::makeImage(panel, "ControlsHint", ui::kBottom, {0, 92}, {1640, 170}, Color(0, 0, 0, 0.9f),
                                 "hud_plate");
    eng::ui::Text& keys = ui::makeText(plate.gameObject(), "Keys",
                                       "Keyboard:  W / \u2191 drive    S / \u2193 brake    A D / \u2190 \u2192 steer\n"
                                       "E engine    R gear    L lights    Q C indicators    V camera    Esc pause\n"
                                       "Mouse:  hold the right button to drive, turn the wheel with the left",
                                       ui::kLeft, {700, 0}, {1340, 150}, 34);
    // The words span 30 to 1370 of the 1640 wide plate and the button starts at 1385, so longer
    // lines need a wider plate or smaller type.
    keys.align = eng::ui::Text::Align::Left;
    auto& hint = plate.gameObject().addComponent<ControlsHint>();
    // Copies the pointer, so refs.buttonClick must be set before this runs; buildLevelHud() sets
    // it ahead of the panels.
    hint.buttonClick = refs.buttonClick;
    style::button(plate.gameObject(), "GotIt", "GOT IT", &hint, "onClickGotIt", ui::kRight, {-140, 0}, {230, 100},
                  "button_blue", style::kBlue);
}

// Besides returning the panel, it fills levelNo, timeLimitText and missionText in refs. The last
// two start empty and need their words set before the panel is shown.
eng::GameObject& makeMissionPanel(eng::GameObject& canvas, GamePlay& gp, HudRefs& refs) {
    eng::GameObject& panel = ui::makeStretched(canvas, "MissionScreen");
    ui::makeBackdrop(panel, "Backdrop", Color(0, 0, 0, 0.6f));
    Image& card = ui::makeImage(panel, "Card", ui::kCenter, {0, 0}, {1100, 680}, style::kPanel, "panel");
    style::paint(card, "panel", style::kPanel);  // the art as drawn, the plain colour without it
    refs.levelNo =
        &ui::makeText(card.gameObject(), "LevelNo", "Level", ui::kTop, {0, -90}, {900, 110}, 84, style::kGold);
    refs.levelNo->bold = true;
    // The time limit under the title, with the clock of the time bar.
    eng::GameObject& limit = ui::makeRect(card.gameObject(), "TimeLimit", ui::kTop, {0, -185}, {600, 70});
    // The clock spans 70 to 134 and the text beside it starts at 150, in a strip 600 wide.
    ui::makeImage(limit, "Clock", ui::kLeft, {102, 0}, {64, 64}, Color::white(), "icon_clock").raycastTarget = false;
    refs.timeLimitText = &ui::makeText(limit, "Text", "", ui::kLeft, {375, 0}, {450, 70}, 46);
    refs.timeLimitText->align = eng::ui::Text::Align::Left;
    refs.missionText = &ui::makeText(card.gameObject(), "Mission", "", ui::kCenter, {0, -20}, {960, 260}, 40);
    refs.missionText->align = eng::ui::Text::Align::Center;
    style::button(card.gameObject(), "OK", "OK", &gp, "onClickObjectiveok", ui::kBottom, {0, 100}, {360, 120},
                  "button_green", style::kGreen);
    // Added after the backdrop, so it is drawn over the dimming rather than under it.
    makeControlsHint(panel, refs);
    panel.setActive(false);
    return panel;
}

// resume: set to the menu's Resume button.
eng::GameObject& makePauseMenu(eng::GameObject& canvas, GamePlay& gp, eng::ui::Button*& resume) {
    // Stretched over the canvas with its own backdrop, so the dimming and the card are shown and
    // hidden as one.
    eng::GameObject& panel = ui::makeStretched(canvas, "PauseMenu");
    ui::makeBackdrop(panel, "Backdrop", Color(0, 0, 0, 0.65f));
    // A card as the menus have, its buttons in the results screen's colours.
    Image& card = ui::makeImage(panel, "Card", ui::kCenter, {0, 0}, {760, 760});
    style::paint(card, "panel", style::kPanel);
    eng::GameObject& c = card.gameObject();
    ui::makeText(c, "Title", "PAUSED", ui::kTop, {0, -100}, {680, 120}, 84, style::kGold).bold = true;
    // Handed out through the reference parameter because the return value is already the panel.
    // The three buttons are 130 high with centres 160 apart, which leaves gaps of 30.
    resume = &style::button(c, "Resume", "RESUME", &gp, "onClickResume", ui::kCenter, {0, 90}, {520, 130},
                            "button_green", style::kGreen);
    style::button(c, "Restart", "RESTART", &gp, "onClickRestart", ui::kCenter, {0, -70}, {520, 130},
                  "button_orange", style::kOrange);
    style::button(c, "MainMenu", "MAIN MENU", &gp, "onClickMainMenu", ui::kCenter, {0, -230}, {520, 130},
                  "button_blue", style::kBlue);
    panel.setActive(false);
    return panel;
}

// Opaque, unlike the backdrops of the mission and pause panels, so the HUD under it does not show
// through.
eng::GameObject& makeLoadingScreen(eng::GameObject& canvas) {
    eng::GameObject& panel = ui::makeStretched(canvas, "LoadingScreen");
    ui::makeBackdrop(panel, "Backdrop", Color(0.05f, 0.07f, 0.12f, 1.0f)).sprite = "loading";
    ui::makeText(panel, "Text", "Loading...", ui::kBottom, {0, 160}, {900, 110}, 72);
    panel.setActive(false);
    return panel;
}

}  // namespace

// The order of the calls below decides the child indices of the canvas, so a new part cannot
// simply be inserted among them: everything after it would move by one. The GamePlay passed in
// must outlive the buttons bound to it.
HudRefs buildLevelHud(eng::Scene& scene, GamePlay& gp, const DrivingControlsBuilder& drivingControls) {
    HudRefs refs;
    eng::GameObject& canvas = ui::makeCanvas(scene, "HUD");
    refs.canvas = &canvas;
    // Set up before the panels because makeControlsHint() copies this pointer. It is a component
    // on the canvas, not a child, so it does not shift any index.
    refs.buttonClick = &canvas.addComponent<eng::AudioSource>();
    refs.buttonClick->clip = "click";
    refs.buttonClick->playsWhilePaused = true;  // the pause menu's own buttons

    // The controls go in first to take positions 0 to 8. Without a builder, small empty rects hold
    // those places so that the later parts keep their indices.
    if (drivingControls) drivingControls(canvas);
    else
        for (const char* n : kControlNames) ui::makeRect(canvas, n, ui::kBottom, {0, 0}, {10, 10});
    // Catches a builder that adds too many or too few direct children. With NDEBUG defined the
    // check vanishes and the later indices would shift silently.
    assert(canvas.childCount() == std::size_t(hud::kDrivingControls) && "the driving controls are children 0..8");

    // Becomes child 9, right after the controls. It starts full, at 1, whereas the boarding and
    // refuelling bars start at 0.
    eng::GameObject& timeBar =
        makeFillBar(canvas, "TimeBar", "", {0, -64}, {700, 56}, Color(0.95f, 0.75f, 0.2f), 1, "icon_clock");
    refs.timeFilled = fillImageOf(&timeBar);
    // Reuses the bar's empty caption as the clock's text and raises its size from the 30.8 that
    // the bar height gives to 42.
    refs.timeLeftText = timeBar.child(1)->getComponent<eng::ui::Text>();
    refs.timeLeftText->fontSize = 42;
    refs.timeLeftText->bold = true;
    eng::ui::Button& pause =
        ui::makeButton(canvas, "PauseButton", style::iconLabel(scene.engine(), "button_pause", "II"), &gp,
                       "onClickPause", ui::kTopRight, {-90, -90}, {120, 120}, "button_pause");
    // Gets the pause button's object rather than the canvas, whose number of children is checked
    // at the end.
    makeCameraButton(pause.gameObject(), gp);
    // This bar and the refuelling bar have the same place and size, so they would cover each other
    // if both were active; both are switched off below.
    refs.busStopBar = &makeFillBar(canvas, "BusStopBar", "Boarding", {0, -150}, {600, 60},
                                   Color(0.25f, 0.65f, 0.95f), 0);
    refs.gasFillingBar = &makeFillBar(canvas, "GasFillingBar", "Refuelling", {0, -150}, {600, 60},
                                      Color(0.95f, 0.45f, 0.2f), 0);
    {
        // The sound component and its AudioSource sit on the bar's own object. FillSound is
        // pointed at the same Image that shows the progress, so sound and picture work from one
        // value. The clip loops because filling can last longer than it does.
        auto& pump = refs.gasFillingBar->addComponent<FillSound>();
        pump.fill = fillImageOf(refs.gasFillingBar);
        pump.sound = &refs.gasFillingBar->addComponent<eng::AudioSource>();
        pump.sound->clip = sounds::Refuel;
        pump.sound->loop = true;
    }
    refs.busStopBar->setActive(false);
    refs.gasFillingBar->setActive(false);
    refs.satisfactionBar = &makeSatisfactionMeter(canvas);
    // Child 1 of the meter is the value text; child 0 is the fill.
    refs.satisfactionText = refs.satisfactionBar->child(1)->getComponent<eng::ui::Text>();
    refs.missionScreen = &makeMissionPanel(canvas, gp, refs);
    // Filled in by makePauseMenu() and needed further down for the keys.
    eng::ui::Button* resume = nullptr;
    refs.pauseMenu = &makePauseMenu(canvas, gp, resume);
    // Escape works the pause button and the menu's Resume, as a finger would.
    if (auto* keys = canvas.getComponent<DrivingKeys>()) {
        keys->pauseButton = &pause;
        keys->resumeButton = resume;
    }
    refs.loadingScreen = &makeLoadingScreen(canvas);
    refs.localAd = &buildHouseAdPanel(canvas, gp);
    // The house ad has to be the last child, at index kHouseAd. A part added or dropped above
    // without updating the hud constants trips this.
    assert(canvas.childCount() == std::size_t(hud::kHouseAd) + 1);
    return refs;
}

namespace {

// Builds one hidden plate with its words. Both banners use the same spot, so only one should be
// active at a time.
eng::GameObject& endBanner(eng::GameObject& canvas, std::string name, const std::string& words, eng::Color colour) {
    eng::ui::Image& plate = ui::makeImage(canvas, std::move(name), ui::kCenter, {0, 200}, {1000, 220});
    style::paint(plate, "panel", style::kPanel);
    plate.raycastTarget = false;  // the controls under it stay usable
    eng::ui::Text& t = ui::makeText(plate.gameObject(), "Text", words, ui::kCenter, {0, 0}, {920, 180}, 110, colour);
    t.bold = true;
    plate.gameObject().setActive(false);
    return plate.gameObject();
}

}  // namespace

// Uses a canvas of its own, so the banner adds nothing to the HUD's counted children. The
// component gets a plate and a sound for each of the two endings, and both plates start hidden.
LevelEndBanner& buildLevelEndBanner(eng::Scene& scene) {
    eng::GameObject& canvas = ui::makeCanvas(scene, "LevelEnd", -1);
    canvas.getComponent<eng::ui::Canvas>()->aboveScreenFader = true;
    LevelEndBanner& b = canvas.addComponent<LevelEndBanner>();
    b.cleared = &endBanner(canvas, "Cleared", "LEVEL CLEARED!", eng::Color(0.3f, 0.9f, 0.35f, 1.0f));
    // Gives each clip its own child object and source, so the two sounds never have to swap clips.
    // The returned pointer refers to a component on that child and is good only as long as the
    // child exists.
    auto sound = [&canvas](const char* clip) {
        eng::AudioSource& a = canvas.addChild(std::string(clip)).addComponent<eng::AudioSource>();
        a.clip = clip;
        a.playsWhilePaused = true;  // a pause just as it lands does not cut it
        return &a;
    };
    b.clearedSound = sound(sounds::LevelCleared);
    b.timeUpSound = sound(sounds::TimeUp);
    b.timeUp = &endBanner(canvas, "TimeUp", "TIME'S UP!", eng::Color(1.0f, 0.38f, 0.32f, 1.0f));  // kRed is too dark on the plate
    return b;
}

}  // namespace game

namespace game {

// Returns the plate, to show, hide or move, and the text, to write into. It starts hidden and
// empty in the bottom left corner.
ObjectiveLabelRefs buildObjectiveLabel(eng::Scene& scene) {
    eng::GameObject& canvas = ui::makeCanvas(scene, "ObjectiveLabel", -2);
    Image& plate = ui::makeImage(canvas, "Distance", ui::kBottomLeft, {0, 0}, {210, 70}, Color(0, 0, 0, 0.55f),
                                 "hud_plate");
    // Keeps the label from taking touches meant for what lies under it.
    plate.raycastTarget = false;
    eng::ui::Text& t = ui::makeText(plate.gameObject(), "Text", "", ui::kCenter, {0, 0}, {200, 64}, 44, style::kGold);
    t.bold = true;
    plate.gameObject().setActive(false);
    // The order must match the fields of ObjectiveLabelRefs: the object first, then its text.
    return {&plate.gameObject(), &t};
}

}  // namespace game
