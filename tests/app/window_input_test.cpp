// Devices in a real window: a gamepad plugged in while the game runs works
// the driving keys and axes, and unplugging it lets go of everything; the
// d-pad and the arrow keys walk the menus' buttons; Escape and B go back.
#include <SDL2/SDL.h>

#include "app/InputDevices.h"
#include "game/autopilot/Autopilot.h"
#include "engine/backend/DesktopWindow.h"
#include "engine/ui/Widgets.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/frontend/MainMenu.h"
#include "game/level/GamePlay.h"
#include "game/scenes/HudBuilder.h"
#include "game/state/GameConstantLocal.h"
#include "tests/app/window_support.h"

namespace window_test {
namespace {

class WindowInput : public WindowFixture {
protected:
    // A virtual pad with the standard buttons and axes (SDL maps them in
    // the controller's own order).
    int plugPad() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return -1;
        joystick = SDL_JoystickOpen(index);
        return index;
    }
    void unplugPad(int index) {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(index);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        frames(1);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick, a, v);
        frames(1);
    }
    void key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        SDL_PushEvent(&e);
        frames(1);
    }
    void tap(SDL_Keycode k) {
        key(k, true);
        key(k, false);
    }
    // The main menu with consent given, so no panel lies over it.
    void toMainMenu() {
        session->store().setInt("PolicyStatus", 1);
        ASSERT_TRUE(engine().loadSceneNow("MainMenu"));
        frames(3);
    }
    SDL_Joystick* joystick = nullptr;
};

// The function keys are the host's tools: a screenshot or the inspector
// taken while the driver bot plays leaves it playing; a driving key is the
// player taking over.
TEST_F(WindowInput, FunctionKeysLeaveTheDriverBotDrivingADrivingKeyTakesOver) {
    open(640, 360);
    session->start();
    frames(2);
    auto& pilot = engine().system<game::autopilot::Autopilot>();
    pilot.setEnabled(true);
    frames(2);
    for (SDL_Keycode k : {SDLK_F12, SDLK_F1, SDLK_F1}) {
        key(k, true);
        key(k, false);
        EXPECT_TRUE(pilot.enabled()) << SDL_GetKeyName(k);
    }
    EXPECT_TRUE(pilot.handedBack().empty());
    key(SDLK_UP, true);
    EXPECT_FALSE(pilot.enabled());
    EXPECT_EQ(pilot.handedBack(), "the player took the controls");
    key(SDLK_UP, false);
}

TEST_F(WindowInput, APadPluggedInWhilePlayingDrivesAndUnpluggingLetsGo) {
    open(640, 360);
    session->start();
    frames(2);
    ASSERT_EQ(window->input().gamepadCount(), 0);
    int pad = plugPad();
    if (pad < 0) GTEST_SKIP() << "SDL cannot make a virtual gamepad here: " << SDL_GetError();
    frames(2);
    ASSERT_EQ(window->input().gamepadCount(), 1);
    auto& in = engine().input();

    // Face buttons are the driving buttons' keys; a press is one key-down.
    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(in.getKey("E"));
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(in.getKey("E"));
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_TRUE(in.getKey("G"));
    button(SDL_CONTROLLER_BUTTON_Y, false);

    // The right trigger is the race pedal, the left stick the wheel.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    EXPECT_TRUE(in.getKey("Up"));
    EXPECT_GT(in.getAxis("Vertical"), 0.8f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32000);
    EXPECT_TRUE(in.getKey("Left"));
    EXPECT_LT(in.getAxis("Horizontal"), -0.9f);
    // The shoulder turns the wheel too.
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_TRUE(in.getKey("Right"));

    // Pulled out mid-drive: nothing stays held.
    unplugPad(pad);
    frames(2);
    EXPECT_EQ(window->input().gamepadCount(), 0);
    EXPECT_FALSE(in.getKey("Up"));
    EXPECT_FALSE(in.getKey("Left"));
    EXPECT_FALSE(in.getKey("Right"));
    frames(30);
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.0f);

    // Plugged in again, it works again.
    pad = plugPad();
    ASSERT_GE(pad, 0);
    frames(2);
    EXPECT_EQ(window->input().gamepadCount(), 1);
    button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(in.getKey("L"));
    button(SDL_CONTROLLER_BUTTON_X, false);
    unplugPad(pad);
    frames(1);
}

// With a pad alone the menus are worked by the d-pad and A: the first press
// takes the button nearest the middle, the d-pad walks to the neighbour on
// that side, and A presses the focused one as a finger would.
// The mouse alone drives: its right button is a held key the race pedal
// answers to ("Mouse Right"), while the left stays the pointer.
TEST_F(WindowInput, TheRightMouseButtonIsAHeldKeyTheLeftStaysThePointer) {
    open(640, 360);
    session->start();
    frames(2);
    auto& in = engine().input();
    auto mouse = [this](Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 100;
        e.button.y = 100;
        SDL_PushEvent(&e);
        frames(1);
    };
    mouse(SDL_BUTTON_RIGHT, true);
    EXPECT_TRUE(in.getKey("Mouse Right"));
    mouse(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(in.getKey("Mouse Right")) << "the left button does not let go of the right";
    mouse(SDL_BUTTON_LEFT, false);
    mouse(SDL_BUTTON_RIGHT, false);
    EXPECT_FALSE(in.getKey("Mouse Right"));
    // A window left with the button down lets go of it.
    mouse(SDL_BUTTON_RIGHT, true);
    window->input().releaseAll();
    EXPECT_FALSE(in.getKey("Mouse Right"));
}

TEST_F(WindowInput, TheDpadWalksTheMenuButtonsAndAPressesTheFocusedOne) {
    open(1280, 720);
    int pad = plugPad();
    if (pad < 0) GTEST_SKIP() << "SDL cannot make a virtual gamepad here: " << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    app::InputDevices& in = window->input();
    auto press = [&](SDL_GameControllerButton b) {
        button(b, true);
        button(b, false);
    };
    EXPECT_EQ(in.focus(), nullptr);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(in.focus(), nullptr);
    EXPECT_EQ(in.focus()->name(), "Play") << "A with nothing chosen shows where the highlight starts";
    frames(30);
    EXPECT_EQ(engine().activeScene().name(), "MainMenu") << "and presses nothing";
    keep("menu_focus");
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(in.focus()->name(), "RewardedVideo") << "beside it, not the nearer one a row below";
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(in.focus()->name(), "Play");
    // The left stick walks the same way, a step a push.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(in.focus()->name(), "RewardedVideo") << "one step while held";
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(in.focus()->name(), "Play");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(in.focus()->name(), "Twitter") << "the one under it";
    keep("menu_focus_small");
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(in.focus()->name(), "Facebook") << "along the row";
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(in.focus()->name(), "Play");

    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the pointer hides while the pad plays";
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 10;
    SDL_PushEvent(&move);
    frames(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "and comes back with the mouse";

    press(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 180 && engine().activeScene().name() == "MainMenu"; ++i) frames(1);
    EXPECT_NE(engine().activeScene().name(), "MainMenu") << "A pressed PLAY";
    unplugPad(pad);
    frames(1);
}

// The keyboard works the menus as the d-pad does, except in a running level,
// where the arrows drive; on the objectives card and paused, they walk its
// buttons.
TEST_F(WindowInput, TheArrowKeysWalkTheMenusAndDriveInARunningLevel) {
    open(1280, 720);
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    app::InputDevices& in = window->input();
    tap(SDLK_UP);
    ASSERT_NE(in.focus(), nullptr);
    EXPECT_EQ(in.focus()->name(), "Play");
    tap(SDLK_RIGHT);
    EXPECT_EQ(in.focus()->name(), "RewardedVideo");
    tap(SDLK_LEFT);
    EXPECT_EQ(in.focus()->name(), "Play");
    tap(SDLK_RETURN);
    for (int i = 0; i < 180 && engine().activeScene().name() == "MainMenu"; ++i) frames(1);
    EXPECT_NE(engine().activeScene().name(), "MainMenu") << "Enter pressed PLAY";
    if (std::getenv("TD_SCREENSHOT_DIR") && engine().activeScene().name() == "LevelSelection") {
        frames(120);  // the fade clears
        tap(SDLK_DOWN);
        keep("levels_focus");
    }

    ASSERT_TRUE(engine().loadSceneNow("Level"));
    frames(3);
    auto* gp = engine().findObjectOfType<game::GamePlay>();
    ASSERT_TRUE(gp);
    ASSERT_TRUE(gp->missionScreen->activeInHierarchy());
    auto* bus = engine().findObjectOfType<game::VehicleManagerLocal>();
    ASSERT_TRUE(bus);
    tap(SDLK_e);
    EXPECT_FALSE(bus->engineStart) << "the card covers the engine button: E works it as a finger would";
    tap(SDLK_DOWN);  // the objectives card: its OK is the one button
    ASSERT_NE(in.focus(), nullptr);
    key(SDLK_RETURN, true);
    // Enter is also the bus's reset key on the axes path.
    EXPECT_FALSE(engine().input().getKey("Return")) << "a key that presses a button is not a game key as well";
    key(SDLK_RETURN, false);
    EXPECT_FALSE(gp->missionScreen->activeInHierarchy()) << "Enter pressed OK";
    frames(2);
    tap(SDLK_e);
    EXPECT_TRUE(bus->engineStart) << "E starts the engine once the card is gone";
    key(SDLK_UP, true);
    EXPECT_EQ(in.focus(), nullptr) << "driving, the arrows choose no button";
    EXPECT_TRUE(engine().input().getKey("Up"));
    key(SDLK_UP, false);
    tap(SDLK_ESCAPE);
    ASSERT_EQ(engine().timeScale(), 0.0);
    tap(SDLK_DOWN);
    ASSERT_NE(in.focus(), nullptr) << "paused, they walk the pause menu";
    EXPECT_EQ(in.focus()->parent()->name(), "Card") << in.focus()->name() << ": only the menu's buttons are free";
}

// Escape and the pad's B press a screen's way back, as a finger on it
// would: BACK, a popup's NO or close. Where there is none they do nothing,
// and the main menu, whose only way out quits the game, has none.
TEST_F(WindowInput, EscapeAndPadBGoBackWhereAScreenHasAWayBack) {
    open(1280, 720);
    int pad = plugPad();
    auto waitFor = [&](const char* scene) {
        for (int i = 0; i < 240 && engine().activeScene().name() != scene; ++i) frames(1);
        frames(2);
        return engine().activeScene().name() == scene;
    };
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    ASSERT_TRUE(engine().loadSceneNow("LevelSelection"));
    frames(3);
    tap(SDLK_ESCAPE);
    EXPECT_TRUE(waitFor("MainMenu")) << "Escape pressed BACK";

    auto* menu = engine().findObjectOfType<game::MainMenu>();
    ASSERT_TRUE(menu);
    eng::GameObject* settings = menu->settingScreen;
    engine().find("Settings")->getComponent<eng::ui::Button>()->click();
    frames(2);
    ASSERT_TRUE(settings->activeInHierarchy());
    tap(SDLK_ESCAPE);
    EXPECT_FALSE(settings->activeInHierarchy()) << "Escape closed the settings";
    tap(SDLK_ESCAPE);
    frames(30);
    EXPECT_EQ(engine().activeScene().name(), "MainMenu") << "no way back from the main menu";
    EXPECT_FALSE(engine().quitRequested()) << "Escape never quits";

    if (pad >= 0) {
        ASSERT_TRUE(engine().loadSceneNow("VehicleSelection"));
        frames(3);
        button(SDL_CONTROLLER_BUTTON_B, true);
        button(SDL_CONTROLLER_BUTTON_B, false);
        EXPECT_TRUE(waitFor("LevelSelection")) << "B pressed BACK";
    }

    // The house ad as the level is left: Escape closes it (on to the
    // results), and does not pause the level beneath it.
    ASSERT_TRUE(engine().loadSceneNow("Level"));
    frames(3);
    auto* gp = engine().findObjectOfType<game::GamePlay>();
    ASSERT_TRUE(gp);
    gp->onClickObjectiveok();
    frames(2);
    game::GameConstantLocal::showLocalAd = true;
    game::GameConstantLocal::LevelCleared = true;
    for (int i = 0; i < 240 && !gp->localAd->activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(gp->localAd->activeInHierarchy());
    tap(SDLK_DOWN);
    ASSERT_NE(window->input().focus(), nullptr);
    EXPECT_EQ(window->input().focus()->name(), "Install") << "the first press skips the picture, which opens the store";
    tap(SDLK_ESCAPE);
    EXPECT_NE(engine().timeScale(), 0.0) << "the level beneath was paused";
    EXPECT_TRUE(waitFor("Game Over")) << "Escape closed the house ad";
    if (pad >= 0) unplugPad(pad);
    frames(1);
}

// Looking away from a level being driven pauses it, as the pause button
// would; on the objectives card there is nothing to pause.
TEST_F(WindowInput, LosingFocusPausesALevelBeingDriven) {
    pauseOnFocusLoss = true;
    open(640, 360);
    auto loseFocus = [&] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(window->desktop().sdlWindow());
        SDL_PushEvent(&e);
        frames(1);
    };
    ASSERT_TRUE(engine().loadSceneNow("Level"));
    frames(3);
    auto* gp = engine().findObjectOfType<game::GamePlay>();
    ASSERT_TRUE(gp);
    loseFocus();
    EXPECT_FALSE(gp->pauseMenu->activeInHierarchy()) << "the objectives card is up";
    gp->onClickObjectiveok();
    frames(2);
    ASSERT_NE(engine().timeScale(), 0.0);
    eng::GameObject* pauseButton = gp->pauseMenu->parent()->child(std::size_t(game::hud::kPauseButton));
    ASSERT_EQ(pauseButton->name(), "PauseButton");
    pauseButton->setActive(false);  // as a stop's cut-scene hides it
    loseFocus();
    EXPECT_FALSE(gp->pauseMenu->activeInHierarchy()) << "no pause where the button is hidden";
    pauseButton->setActive(true);
    loseFocus();
    EXPECT_EQ(engine().timeScale(), 0.0);
    EXPECT_TRUE(gp->pauseMenu->activeInHierarchy());
    loseFocus();
    EXPECT_TRUE(gp->pauseMenu->activeInHierarchy()) << "paused it stays paused";
}

// The keys reach the settings' controls too: Enter opens the graphics list
// and chooses in it; left and right move the volume's handle, and Enter on
// it leaves it where it is.
TEST_F(WindowInput, TheKeysWorkTheSettingsListAndSlider) {
    open(1280, 720);
    ASSERT_NO_FATAL_FAILURE(toMainMenu());
    app::InputDevices& in = window->input();
    auto* menu = engine().findObjectOfType<game::MainMenu>();
    ASSERT_TRUE(menu && menu->graphicLevel && menu->masterVolume);
    engine().find("Settings")->getComponent<eng::ui::Button>()->click();
    frames(2);
    tap(SDLK_RETURN);
    ASSERT_NE(in.focus(), nullptr) << "Enter with nothing chosen shows where the highlight starts";
    EXPECT_TRUE(menu->settingScreen->activeInHierarchy()) << "and presses nothing";
    eng::ui::Dropdown& list = *menu->graphicLevel;
    eng::ui::Slider& volume = *menu->masterVolume;
    for (int i = 0; i < 6 && in.focus() != &list.gameObject(); ++i) tap(SDLK_UP);
    ASSERT_EQ(in.focus(), &list.gameObject()) << "Up reaches the graphics list";
    const int before = list.value();
    tap(SDLK_RETURN);
    ASSERT_TRUE(list.expanded()) << "Enter opened the list";
    tap(SDLK_DOWN);
    keep("settings_list_focus");
    // The list closed some other way while Enter holds a row down: letting
    // go touches nothing that is gone, and the focus is back on the list.
    key(SDLK_RETURN, true);
    list.hide();
    frames(2);
    key(SDLK_RETURN, false);
    EXPECT_EQ(list.value(), before);
    EXPECT_EQ(in.focus(), &list.gameObject());
    tap(SDLK_RETURN);
    ASSERT_TRUE(list.expanded()) << "Enter opened the list again";
    const int wanted = before == 0 ? 1 : 0;
    for (int i = 0; i < 8 && (!in.focus() || in.focus()->name().find("Item " + std::to_string(wanted)) != 0); ++i)
        tap(SDLK_DOWN);  // the list hangs below
    ASSERT_TRUE(in.focus());
    EXPECT_EQ(in.focus()->name().find("Item " + std::to_string(wanted)), 0u) << in.focus()->name() << " " << in.focus()->parent()->name();
    tap(SDLK_RETURN);
    EXPECT_FALSE(list.expanded());
    EXPECT_EQ(list.value(), wanted) << "Enter chose the item";
    EXPECT_EQ(in.focus(), &list.gameObject()) << "the focus went back to the list's own control";

    tap(SDLK_DOWN);
    ASSERT_EQ(in.focus(), &volume.gameObject()) << "Down reaches the volume";
    keep("settings_volume_focus");
    volume.setValue(0.5f);
    tap(SDLK_LEFT);
    EXPECT_NEAR(volume.value(), 0.4f, 1e-4f);
    EXPECT_EQ(in.focus(), &volume.gameObject()) << "the focus stays on the slider";
    tap(SDLK_RIGHT);
    tap(SDLK_RIGHT);
    EXPECT_NEAR(volume.value(), 0.6f, 1e-4f);
    tap(SDLK_RETURN);
    EXPECT_NEAR(volume.value(), 0.6f, 1e-4f) << "Enter does not set it to its middle";
    tap(SDLK_DOWN);
    EXPECT_NE(in.focus(), &volume.gameObject()) << "up and down leave it";
}

}  // namespace
}  // namespace window_test
