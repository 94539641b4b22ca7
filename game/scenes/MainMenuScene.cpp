// The main menu: the hub with Play, the settings panel, the reward popup,
// the house ad and the privacy-consent panel.
#include "game/frontend/MainMenu.h"
#include "game/frontend/Policy.h"
#include "game/frontend/SensorNote.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/HouseAdPanel.h"
#include "game/scenes/OtherGamesButton.h"

namespace game {

using namespace eng::ui;
using style::button;

namespace {

// Builds the main menu around one MainMenu component and one Policy component, which the buttons
// call by method name. The hub is laid out first, then the settings, reward and house-ad panels,
// and the consent panels last so that they lie on top. The helpers store the widgets the
// components need in their fields or return them. Positions and child order carry meaning: control
// faces and consent panels are told apart by index.
void buildSettingsPanel(eng::GameObject& canvas, MainMenu& menu) {
    eng::GameObject& frame = style::popup(canvas, "SettingScreen", "SETTINGS", {1240, 840});
    // The popup call returns the inner frame, which takes the rows; its parent is the whole
    // screen, and that is what the menu keeps so that the frame is shown and hidden with it.
    menu.settingScreen = frame.parent();

    // Puts each row's label in the same left-hand column at x = -330; only the height differs, and
    // it has to match the y of the row's widget.
    auto rowLabel = [&frame](std::string name, std::string text, float y) {
        Text& t = ui::makeText(frame, std::move(name), std::move(text), ui::kCenter, {-330, y}, {420, 90}, 50);
        t.align = Text::Align::Left;
    };

    rowLabel("GraphicsLabel", "Graphics", 200);
    Image& ddImage = ui::makeImage(frame, "GraphicLevel", ui::kCenter, {220, 200}, {560, 96});
    style::paint(ddImage, "dropdown", eng::Color(0.93f, 0.94f, 0.97f, 1.0f));
    Dropdown& dd = ddImage.gameObject().addComponent<Dropdown>();
    // Position d selects quality level 4 - d: the best first.
    dd.options = {"Very High", "High", "Medium", "Low", "Very Low"};
    style::dropdownList(dd);
    menu.graphicLevel = &dd;

    rowLabel("VolumeLabel", "Volume", 60);
    Image& track = ui::makeImage(frame, "MasterVolume", ui::kCenter, {220, 60}, {560, 60});
    style::paint(track, "slider_track", eng::Color(0.05f, 0.07f, 0.12f, 1.0f));
    Slider& slider = track.gameObject().addComponent<Slider>();
    // The range is 0 to 1, so the slider's value is a fraction of full volume.
    slider.minValue = 0.0f;
    slider.maxValue = 1.0f;
    menu.masterVolume = &slider;

    rowLabel("SoundLabel", "Sound", -90);
    Button& sound =
        button(frame, "Sound", "", &menu, "onClickSound", ui::kCenter, {-40, -90}, {130, 130}, "button_round", style::kBlue);
    Image& speaker = ui::makeImage(sound.gameObject(), "Speaker", ui::kCenter, {0, 0}, {84, 84});
    style::paint(speaker, "icon_sound", eng::Color::white());
    // The icons lie over the button, so they let taps through to it.
    speaker.raycastTarget = false;
    Image& off = ui::makeImage(sound.gameObject(), "SoundOff", ui::kCenter, {0, 0}, {110, 110});
    style::paint(off, "icon_sound_off", eng::Color(0.9f, 0.1f, 0.1f, 0.85f));
    off.raycastTarget = false;
    off.gameObject().setActive(false);
    // Despite its name this field holds the crossed-out overlay, not the button: activating it
    // marks the sound as off, and the speaker stays visible underneath.
    menu.soundButton = &off.gameObject();

    ui::makeText(frame, "ControlLabel", "Controls", ui::kCenter, {150, -90}, {220, 90}, 44);
    // The button is given an empty label, as the faces added below carry their own.
    Button& control = button(frame, "ControlType", "", &menu, "onClickControlType", ui::kCenter, {420, -90},
                             {300, 130}, "button_blue", style::kBlue);
    // Face n is control type n: 0 the wheel (the default), 1 the buttons, 2 tilt.
    const char* faces[][2] = {{"control_wheel", "WHEEL"}, {"control_buttons", "BUTTONS"}, {"control_tilt", "TILT"}};
    // The faces are created in table order and the control type is their index, so the rows of the
    // table must not be swapped.
    for (auto& [sprite, label] : faces) {
        Image& face = ui::makeImage(control.gameObject(), std::string("Face ") + label, ui::kCenter, {0, 0},
                                    {300, 130});
        style::paint(face, sprite, eng::Color(0, 0, 0, 0));
        face.raycastTarget = false;
        // Under the button: the face's icons fill it from end to end.
        ui::makeText(face.gameObject(), "Label", label, ui::kCenter, {0, -95}, {300, 50}, 34).bold = true;
        // The label is a char pointer, so it is turned into a string to compare the text and not
        // the addresses.
        if (std::string(label) == "TILT") {
            // Tilt needs a motion sensor: without one the level steers with the buttons.
            Text& note = ui::makeText(face.gameObject(), "NoSensor", "No motion sensor: steers with buttons",
                                      ui::kCenter, {-60, -140}, {560, 40}, 30, eng::Color(1.0f, 0.8f, 0.45f, 1.0f));
            // The component sits on the tilt face, so the note can show only while that face is
            // active.
            face.gameObject().addComponent<SensorNote>().note = &note.gameObject();
        }
        // Every face starts hidden; the menu reaches them through controlButton to show the one
        // for the current type.
        face.gameObject().setActive(false);
    }
    menu.controlButton = &control.gameObject();

    button(frame, "Back", "BACK", &menu, "onClickBack", ui::kBottom, {0, 95}, {340, 120}, "button_red", style::kRed)
        .back = true;
}

// Builds both consent panels under one stretched root that carries the Policy component. The
// request has to be made before the confirmation, since their child indices are 0 and 1. The
// Policy is returned so that the caller can bind the hub's privacy button to it.
Policy& buildConsentPanels(eng::GameObject& canvas) {
    eng::GameObject& root = ui::makeStretched(canvas, "Policy");
    Policy& policy = root.addComponent<Policy>();

    // Child 0: the consent request.
    eng::GameObject& ask = style::popup(root, "ConsentRequest", "Your Privacy", {1300, 800});
    ui::makeText(ask, "Body",
                 "We use your data to show you ads and to improve the game. Please accept our privacy policy to go on.",
                 ui::kCenter, {0, 110}, {1120, 220}, 42);
    Image& tick = ui::makeImage(ask, "Toggle", ui::kCenter, {-420, -40}, {80, 80});
    style::paint(tick, "toggle_box", eng::Color(0.93f, 0.94f, 0.97f, 1.0f));
    Toggle& toggle = tick.gameObject().addComponent<Toggle>();
    // A change of the tick is reported to the Policy, which also holds the toggle and the accept
    // button and so can work on both.
    toggle.onValueChanged.push_back(Binding{&policy, "OnClickToggle"});
    policy.toggleButton = &toggle;
    Text& agree = ui::makeText(ask, "ToggleLabel", "I am over 16 and I agree", ui::kCenter, {60, -40}, {800, 80}, 42);
    agree.align = Text::Align::Left;
    // With no sprite and a fully transparent colour, the button shows as bare text and reads like
    // a link.
    button(ask, "PolicyLink", "Read the privacy policy", &policy, "onPrivacyPolicy", ui::kCenter, {0, -150},
           {620, 80}, "", eng::Color(0, 0, 0, 0));
    policy.acceptButton =
        &button(ask, "Accept", "ACCEPT", &policy, "OnClickAccept", ui::kBottom, {220, 100}, {360, 120}, "button_green",
                style::kGreen);
    button(ask, "Later", "LATER", &policy, "OnClickLater", ui::kBottom, {-220, 100}, {360, 120}, "button_grey",
           style::kGrey);

    // Child 1: the consent given.
    eng::GameObject& given = style::popup(root, "ConsentGiven", "Your Privacy", {1300, 800});
    ui::makeText(given, "Body", "You have accepted our privacy policy. You can withdraw your consent at any time.",
                 ui::kCenter, {0, 110}, {1120, 220}, 42);
    button(given, "PolicyLink", "Read the privacy policy", &policy, "onPrivacyPolicy", ui::kCenter, {0, -60},
           {620, 80}, "", eng::Color(0, 0, 0, 0));
    button(given, "Ok", "OK", &policy, "OnClickOk", ui::kBottom, {220, 100}, {360, 120}, "button_green", style::kGreen);
    button(given, "Optout", "OPT OUT", &policy, "OnClickOptout", ui::kBottom, {-220, 100}, {360, 120}, "button_red",
           style::kRed);
    return policy;
}

}  // namespace

void buildMainMenuScene(eng::Scene& scene, const MainMenuSceneSettings& settings) {
    // The component is created first because each button below is bound to it as it is made.
    MainMenu& menu = scene.createObject("MainMenu").addComponent<MainMenu>();
    menu.applyExpensiveGraphicChanges = settings.applyExpensiveGraphicChanges;
    // Set before the other-games button is built, since that call is handed this sound.
    menu.ButtonSound = &style::clickSound(scene, "ButtonSound");

    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    style::paint(ui::makeBackdrop(canvas, "Background", style::kBackground), "menu_background", style::kBackground);
    Text& title = ui::makeText(canvas, "Title", "TRANSIT DRIVER", ui::kTop, {0, -170}, {1500, 170}, 130, style::kGold);
    title.bold = true;
    ui::makeText(canvas, "Subtitle", "City Coach Bus", ui::kTop, {0, -285}, {1000, 80}, 56);

    button(canvas, "Play", "PLAY", &menu, "OnClickPlay", ui::kCenter, {0, -20}, {560, 200}, "button_green",
           style::kGreen);
    // The amount offered comes from MainMenu's own constant, so the button does not carry a second
    // copy of the number.
    style::offerButton(canvas, "RewardedVideo", MainMenu::kRewardedCash, &menu, ui::kRight, {-330, 160}, {560, 120});
    button(canvas, "Settings", "SETTINGS", &menu, "onClickSettings", ui::kBottomLeft, {200, 100}, {320, 120},
           "button_blue", style::kBlue);
    button(canvas, "Exit", "EXIT", &menu, "onClickExit", ui::kBottomRight, {-200, 100}, {320, 120}, "button_red",
           style::kRed);
    // The four middle buttons of the bottom row are placed by their centres: this one spans -585
    // to -255, the next -225 to -95, then -65 to 65, and Privacy 100 to 400, which leaves gaps of
    // 30, 30 and 35. Widening one means moving its neighbours.
    button(canvas, "MoreGames", "MORE GAMES", &menu, "OnClickMoreGames", ui::kBottom, {-420, 100}, {330, 110},
           "button_blue", style::kBlue);
    button(canvas, "Facebook", "", &menu, "onClickFacebook", ui::kBottom, {-160, 100}, {130, 110}, "button_facebook",
           eng::Color(0.23f, 0.35f, 0.6f, 1.0f));
    button(canvas, "Twitter", "", &menu, "onClickTweeter", ui::kBottom, {0, 100}, {130, 110}, "button_twitter",
           eng::Color(0.11f, 0.63f, 0.95f, 1.0f));

    // The way back to the consent panel; bound once the panel exists.
    Button& review = button(canvas, "Privacy", "PRIVACY", nullptr, "", ui::kBottom, {250, 100}, {300, 110},
                            "button_grey", style::kGrey);

    // Left of Play, clear of the settings button below it.
    buildOtherGamesButton(canvas, menu.ButtonSound, ui::kLeft, {190, -20}, 220);

    // The panels come after the hub's buttons so that an open one covers them.
    buildSettingsPanel(canvas, menu);
    menu.reward = &style::rewardPopup(canvas, menu);
    menu.localAd = &buildHouseAdPanel(canvas, menu);
    // Last, above everything: it asks before anything else can be used.
    Policy& policy = buildConsentPanels(canvas);
    // Possible only now, as the binding needs the address of the Policy that was just built.
    review.onClick.push_back(Binding{&policy, "ReviewPolicy"});
}

// The plain entry point, which builds the menu with default settings.
void buildMainMenuScene(eng::Scene& scene) { buildMainMenuScene(scene, MainMenuSceneSettings{}); }

}  // namespace game
