// The results screen: the three outcome panels, the score breakdown with
// the satisfaction faces, the rate-us and reward popups, the rewarded-video
// offer, the links and the loading screen.
#include "game/frontend/GameOVer.h"
#include "game/frontend/LevelCaption.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendStyle.h"

namespace game {

using namespace eng::ui;
using style::button;

namespace {

// An outcome panel: a frame with its title, the level, a line, and its
// buttons: the way on as one large button, the others in a row under it.
eng::GameObject& outcomePanel(eng::GameObject& canvas, std::string name, const std::string& title,
                              eng::Color titleColour, const std::string& line) {
    // The three outcome panels share this place and size, so each starts hidden and only one
    // should be active at a time.
    Image& frame = ui::makeImage(canvas, std::move(name), ui::kCenter, {0, 20}, {1240, 660});
    style::paint(frame, "panel", style::kPanel);
    Text& t = ui::makeText(frame.gameObject(), "Title", title, ui::kTop, {0, -90}, {1100, 130}, 92, titleColour);
    t.bold = true;
    Text& level = ui::makeText(frame.gameObject(), "Level", "Level", ui::kTop, {0, -180}, {1100, 60}, 46, style::kGold);
    // LevelCaption goes on the same object as the Text it belongs with.
    level.gameObject().addComponent<LevelCaption>();
    ui::makeText(frame.gameObject(), "Line", line, ui::kTop, {0, -248}, {1100, 70}, 42);
    frame.gameObject().setActive(false);
    return frame.gameObject();
}

// Chooses the set of buttons outcomeButtons() lays out; it is not stored anywhere.
enum class Outcome { TimeUp, Cleared, AllCleared };

// The large button spans y 25 to -125 and the row -165 to -285, which leaves 40 between them and
// stays inside the 660 high frame, whose lower edge is at -330.
void outcomeButtons(eng::GameObject& panel, GameOVer& results, Outcome outcome) {
    constexpr float kMainY = -50.0f, kRowY = -225.0f;
    // Captures by reference, which is fine because it is only called inside this function. Buttons
    // are 340 wide, so centres 380 apart leave gaps of 40: three sit at -380, 0 and 380, two at
    // -190 and 190.
    auto row = [&](const char* name, const char* label, const char* op, float x, const char* sprite, eng::Color c) {
        button(panel, name, label, &results, op, ui::kCenter, {x, kRowY}, {340, 120}, sprite, c);
    };
    // There is no default, so an outcome added to the enum needs its own case here or its panel
    // gets no buttons.
    switch (outcome) {
    case Outcome::Cleared:
        button(panel, "Next", "NEXT LEVEL", &results, "OnClickNext", ui::kCenter, {0, kMainY}, {560, 150},
               "button_green", style::kGreen);
        // Ops are passed as strings, so renaming one of the GameOVer operations means changing it
        // here too.
        row("Restart", "RESTART", "OnClickRestart", -380, "button_orange", style::kOrange);
        row("SelectBus", "GARAGE", "OnClickSelectBus", 0, "button_blue", style::kBlue);
        row("MainMenu", "MAIN MENU", "OnClickMainMenu", 380, "button_blue", style::kBlue);
        break;
    case Outcome::TimeUp:
        // Another go is what a player wants most here.
        button(panel, "Restart", "TRY AGAIN", &results, "OnClickRestart", ui::kCenter, {0, kMainY}, {560, 150},
               "button_green", style::kGreen);
        row("SelectBus", "GARAGE", "OnClickSelectBus", -190, "button_blue", style::kBlue);
        row("MainMenu", "MAIN MENU", "OnClickMainMenu", 190, "button_blue", style::kBlue);
        break;
    case Outcome::AllCleared:
        // No level after the last: the way on is the menu.
        button(panel, "MainMenu", "MAIN MENU", &results, "OnClickMainMenu", ui::kCenter, {0, kMainY}, {560, 150},
               "button_green", style::kGreen);
        // Same operation as RESTART on the other panels; only the words differ.
        row("Restart", "PLAY AGAIN", "OnClickRestart", -190, "button_orange", style::kOrange);
        row("SelectBus", "GARAGE", "OnClickSelectBus", 190, "button_blue", style::kBlue);
        break;
    }
}

// Adds a label and a value on one line and returns the value, the part that changes. The given
// name goes to the value's object, while the label's object is named after its words. The label
// spans x -480 to 140 and the value 230 to 530, and the gap between them is wide enough for a
// face.
Text& scoreRow(eng::GameObject& frame, const std::string& label, float y, std::string name) {
    Text& l = ui::makeText(frame, label + " Label", label, ui::kCenter, {-170, y}, {620, 70}, 44);
    l.align = Text::Align::Left;
    Text& v = ui::makeText(frame, std::move(name), "0", ui::kCenter, {380, y}, {300, 70}, 48);
    v.align = Text::Align::Right;
    v.bold = true;
    return v;
}

}  // namespace

// Creates the GameOVer component first, because the buttons are bound to it as they are made, then
// fills its scene fields as the objects appear. Later children of the canvas draw over earlier
// ones, so the order runs from the background through the panels, offer and links to the popups
// and the loading screen.
void buildGameOverScene(eng::Scene& scene) {
    GameOVer& results = scene.createObject("GameOVer").addComponent<GameOVer>();
    results.buttonClick = &style::clickSound(scene, "ButtonClick");

    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    style::paint(ui::makeBackdrop(canvas, "Background", style::kBackground), "results_background",
                 style::kBackground);
    // GameOVer keeps the balance Text itself and can rewrite it without looking it up.
    results.currentCash = &style::coinBalance(canvas, ui::kTopLeft, {260, -90});

    eng::GameObject& up = outcomePanel(canvas, "TimesUp", "TIME'S UP!", style::kRed,
                                       "The countdown ran out before the last stop.");
    outcomeButtons(up, results, Outcome::TimeUp);
    results.timesUp = &up;
    eng::GameObject& cleared =
        outcomePanel(canvas, "LevelCleared", "LEVEL CLEARED!", eng::Color(0.3f, 0.9f, 0.35f, 1.0f),
                     "Every passenger got where they were going.");
    outcomeButtons(cleared, results, Outcome::Cleared);
    results.levelCleared = &cleared;
    eng::GameObject& all = outcomePanel(canvas, "AllLevelsCleared", "ALL LEVELS CLEARED!", style::kGold,
                                        "You have driven every route in the city.");
    outcomeButtons(all, results, Outcome::AllCleared);
    results.AllLevelsCleared = &all;

    // The rewarded-video offer and its shadow (drawn first, beneath it):
    // it says what it offers, a video for coins.
    const eng::vec2 offerAt{-330, -100}, offerSize{600, 130};
    // Offset 8 right and 8 down from the offer, and the same size. It is a sibling of the button,
    // not its child, because it has to lie beneath it.
    Image& shadow = ui::makeImage(canvas, "RewardedVideoShadow", ui::kTopRight, offerAt + eng::vec2(8, -8), offerSize,
                                  eng::Color(0, 0, 0, 0.45f), "");
    style::paint(shadow, "button_shadow", eng::Color(0, 0, 0, 0.45f));
    shadow.raycastTarget = false;
    // Hiding the button does not hide its shadow, since they are siblings, so GameOVer is given
    // both objects.
    results.rewardedVideoButtonShadow = &shadow.gameObject();
    // The amount in the label comes from GameOVer's own constant, so a change to it there changes
    // the words too.
    results.rewardedVideoButton = &style::offerButton(canvas, "RewardedVideo", GameOVer::kRewardedCash, &results,
                                                      ui::kTopRight, offerAt, offerSize)
                                       .gameObject();

    // The links along the bottom.
    button(canvas, "MoreGames", "MORE GAMES", &results, "OnClickMoreGames", ui::kBottom, {-480, 90}, {330, 110},
           "button_blue", style::kBlue);
    // The two network buttons have no words: their art carries the sign, and the colours given are
    // used only when that art is absent.
    button(canvas, "Facebook", "", &results, "OnFaceBook", ui::kBottom, {-220, 90}, {130, 110}, "button_facebook",
           eng::Color(0.23f, 0.35f, 0.6f, 1.0f));
    button(canvas, "Twitter", "", &results, "OnTweeter", ui::kBottom, {-60, 90}, {130, 110}, "button_twitter",
           eng::Color(0.11f, 0.63f, 0.95f, 1.0f));
    button(canvas, "RateUs", "RATE US", &results, "OnClickRateUS", ui::kBottom, {200, 90}, {330, 110},
           "button_green", style::kGreen);

    // The score breakdown.
    eng::GameObject& mission = style::popup(canvas, "MissionScreen", "MISSION REPORT", {1240, 900});
    // Rows step down by 110, from 230 to -100. The rule at -165 then sets off the total at -230.
    results.missionColpletion = &scoreRow(mission, "Mission Completion", 230, "MissionColpletion");
    results.passengerSatisfaction = &scoreRow(mission, "Passenger Satisfaction", 120, "PassengerSatisfaction");
    results.coachBonus = &scoreRow(mission, "Coach Bonus", 10, "CoachBonus");
    results.timeBonus = &scoreRow(mission, "Time Bonus", -100, "TimeBonus");
    Image& rule = ui::makeImage(mission, "Rule", ui::kCenter, {0, -165}, {1000, 6}, eng::Color(1, 1, 1, 0.5f));
    rule.raycastTarget = false;
    results.total = &scoreRow(mission, "Total", -230, "Total");
    // Overrides the size and colour scoreRow() gave, for the value only; the label "Total" keeps
    // the common look.
    results.total->fontSize = 60;
    results.total->color = style::kGold;
    // Lies on the Passenger Satisfaction row at y 120 and spans x 145 to 225, inside the gap
    // between that row's label and value.
    eng::GameObject& faces = ui::makeRect(mission, "Faces", ui::kCenter, {185, 120}, {80, 80});
    const eng::Color faceColours[] = {{0.85f, 0.2f, 0.2f, 1}, {0.95f, 0.5f, 0.2f, 1}, {0.95f, 0.85f, 0.3f, 1},
                                      {0.3f, 0.85f, 0.35f, 1}};
    // The four faces are stacked in one spot and all start hidden. The child index is the mood, 0
    // the unhappiest and 3 the happiest, so the colours, the art names and the children must keep
    // the same order.
    for (int i = 0; i < 4; ++i) {
        Image& face = ui::makeImage(faces, "Face " + std::to_string(i), ui::kCenter, {0, 0}, {80, 80});
        static const char* const kFaceArt[] = {"face_angry", "face_sad", "face_neutral", "face_happy"};
        style::paint(face, kFaceArt[i], faceColours[i]);
        face.raycastTarget = false;
        face.gameObject().setActive(false);
    }
    results.faces = &faces;
    // The "X" appears only when the cross art is missing; otherwise the label is empty.
    button(mission, "Cross", style::iconLabel(scene.engine(), "button_close", "X"), &results, "onClickMissionCross",
           ui::kTopRight, {-70, -70}, {100, 100}, "button_close", style::kRed)
        .back = true;
    // popup() returned the frame, so the panel that shows or hides the whole report is its parent.
    results.missionScreen = mission.parent();

    eng::GameObject& rate = style::popup(canvas, "RateUsScreen", "ENJOYING THE RIDE?", {1100, 600});
    ui::makeText(rate, "Message", "Rate Transit Driver on the store and help us make it better!", ui::kCenter,
                 {0, 30}, {960, 160}, 46);
    // The two answers sit 210 either side of the middle and are 360 wide, which leaves 60 between
    // them.
    button(rate, "Yes", "RATE NOW", &results, "onClickRateUsYes", ui::kBottom, {210, 100}, {360, 120},
           "button_green", style::kGreen);
    button(rate, "Later", "LATER", &results, "onClickRateUsLater", ui::kBottom, {-210, 100}, {360, 120},
           "button_grey", style::kGrey)
        .back = true;
    results.rateUsScreen = rate.parent();

    // No parent() here: rewardPopup() already returns the panel.
    results.reward = &style::rewardPopup(canvas, results);

    // Made last so that it covers everything else on the canvas, popups included, once it is
    // activated.
    eng::GameObject& loading = ui::makeStretched(canvas, "LoadingScreen");
    style::paint(loading.addComponent<Image>(), "loading_background", style::kBackground);
    ui::makeText(loading, "Text", "LOADING...", ui::kCenter, {0, 0}, {1000, 160}, 96, style::kGold).bold = true;
    loading.setActive(false);
    results.loadingScreen = &loading;
}

}  // namespace game
