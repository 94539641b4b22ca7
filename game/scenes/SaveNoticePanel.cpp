// The save notice's card, built once among the objects that outlive loads.
#include "engine/core/Engine.h"
#include "game/scenes/FrontendScenes.h"
#include "game/scenes/FrontendStyle.h"
#include "game/scenes/UiBuild.h"
#include "game/state/SaveNotice.h"

namespace game {

namespace {
// Above every scene's canvases (the HUD, the menus' popups), below nothing
// but the fades.
constexpr int kSortOrder = 50;
}  // namespace

SaveNotice& installSaveNotice(eng::Engine& engine) {
    eng::Scene& scene = engine.persistentScene();
    for (SaveNotice* n : scene.findObjectsOfType<SaveNotice>()) return *n;
    SaveNotice& notice = scene.createObject("SaveNotice").addComponent<SaveNotice>();
    notice.buttonClick = &style::clickSound(scene, "SaveNoticeClick");
    eng::GameObject& canvas = ui::makeCanvas(scene, "SaveNoticeCanvas", kSortOrder);
    eng::GameObject& frame = style::popup(canvas, "Card", "", {1500, 660});
    notice.card = frame.parent();
    notice.title = frame.child(0)->getComponent<eng::ui::Text>();
    notice.title->fontSize = 64;
    notice.message = &ui::makeText(frame, "Message", "", ui::kCenter, {0, 30}, {1340, 260}, 46);
    notice.message->align = eng::ui::Text::Align::Center;
    style::button(frame, "Ok", "OK", &notice, "onClickOk", ui::kBottom, {0, 100}, {320, 120}, "button_green",
                  style::kGreen)
        .back = true;
    return notice;
}

}  // namespace game
