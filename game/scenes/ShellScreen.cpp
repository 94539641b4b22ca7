/*
 * Runs a placeholder screen that moves to another scene on a button press or after a delay. Both
 * ways forward go through onClickNext, so the choice of target is made in one place.
 * buildShellScene leaves the targets unset; the caller fills them in through the returned pointer,
 * and they are read when a move happens.
 */
#include "game/scenes/ShellScreen.h"

#include "engine/core/Engine.h"
#include "game/navigation/SceneFlow.h"
#include "game/scenes/UiBuild.h"

namespace game {

void ShellScreen::start() {
    if (autoNextAfter >= 0) startRoutine(autoNext(autoNextAfter));
}

eng::Routine ShellScreen::autoNext(double seconds) {
    co_await eng::wait(seconds);
    onClickNext();
}

void ShellScreen::onClickNext() {
    // A non-zero offset wins over nextScene: 1 loads the scene after this one in build order. With
    // neither set, Next does nothing.
    if (nextIndexOffset != 0) LoadSceneByIndex(engine(), ActiveBuildIndex(engine()) + nextIndexOffset);
    else if (!nextScene.empty()) FadeToScene(engine(), nextScene);
}

void ShellScreen::onClickBack() {
    if (!backScene.empty()) FadeToScene(engine(), backScene);
}

void ShellScreen::describe(eng::Describer& d) {
    d.field("nextScene", nextScene);
    d.field("backScene", backScene);
    // These names match the strings buildShellScene gives its buttons, so rename them in both
    // places.
    d.op("onClickNext", [this] { onClickNext(); });
    d.op("onClickBack", [this] { onClickBack(); });
}

void buildShellScene(eng::Scene& scene, const std::string& title, ShellScreen** out) {
    eng::GameObject& screen = scene.createObject("Shell");
    ShellScreen& shell = screen.addComponent<ShellScreen>();
    if (out) *out = &shell;
    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    ui::makeBackdrop(canvas, "Background", eng::Color(0.08f, 0.12f, 0.2f, 1.0f));
    ui::makeText(canvas, "Title", title, ui::kTop, {0, -160}, {1400, 140}, 96);
    ui::makeButton(canvas, "Next", "Next", &shell, "onClickNext", ui::kBottomRight, {-220, 120}, {320, 120});
    ui::makeButton(canvas, "Back", "Back", &shell, "onClickBack", ui::kBottomLeft, {220, 120}, {320, 120});
}

}  // namespace game
