// The splash scene: the studio's intro, the ad manager's creation, and the
// house ad for the sibling game.
#include "engine/audio/AudioSource.h"
#include "game/ads/AdsManagerVN.h"
#include "game/ads/VornGameScript.h"
#include "game/navigation/DefaultScreenFader.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/HouseAdPanel.h"
#include "game/scenes/UiBuild.h"

namespace game {

void buildSplashScene(eng::Scene& scene) {
    VornGameScript& script = scene.createObject("VornGameScript").addComponent<VornGameScript>();

    // The menu music, kept across scene loads once it starts.
    eng::AudioSource& music = scene.createObject("MenuSound").addComponent<eng::AudioSource>();
    music.clip = "menu_music";
    music.loop = true;
    music.playsWhilePaused = true;

    eng::GameObject& canvas = ui::makeCanvas(scene, "Canvas");
    ui::makeBackdrop(canvas, "Background", eng::Color::black());
    ui::makeText(canvas, "Title", "Transit Driver", ui::kCenter, {0, 40}, {1400, 160}, 110);
    ui::makeText(canvas, "Studio", "VORN GAMES", ui::kBottom, {0, 120}, {800, 70}, 44,
                 eng::Color(0.95f, 0.65f, 0.09f, 1.0f));
    eng::GameObject& houseAd = buildHouseAdPanel(canvas, script);

    eng::GameObject& dsf = scene.createObject("dsf");
    dsf.addComponent<DefaultScreenFader>().opacity = 0.0f;

    script.menuSound = &music;
    script.AdsMan = instantiateAdsManager;
    script.localAd = &houseAd;
    script.dsf = &dsf;
}

}  // namespace game
