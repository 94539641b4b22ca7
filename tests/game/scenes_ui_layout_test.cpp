// Every picture and text of every scene lies on the screen, whatever its
// shape: a control half off the edge cannot be read or pressed. Hidden
// ones count too (panels, faces, hints shown later).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "tests/game/frontend_support.h"

using frontend_test::Game;
namespace ui = eng::ui;

namespace {

// Where c's rectangle leaves the screen, or "" when it does not.
template <class T>
std::string offScreen(T& c, eng::vec2 screen) {
    auto* rt = c.gameObject().template getComponent<ui::RectTransform>();
    if (!rt) return "";
    const ui::Rect r = rt->screenRect(screen);
    constexpr float slack = 1.0f;  // rounding of stretched backdrops
    if (r.min.x >= -slack && r.min.y >= -slack && r.max.x <= screen.x + slack && r.max.y <= screen.y + slack)
        return "";
    std::string path = c.gameObject().name();
    for (auto* p = c.gameObject().parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path + " spans (" + std::to_string(int(r.min.x)) + ", " + std::to_string(int(r.min.y)) + ")-(" +
           std::to_string(int(r.max.x)) + ", " + std::to_string(int(r.max.y)) + ")";
}

}  // namespace

TEST(SceneLayout, EveryPictureAndTextLiesOnTheScreenAtEveryShape) {
    const eng::vec2 screens[] = {{1920, 1080}, {1440, 1080}, {2400, 1080}, {1280, 1024}};
    for (const char* name : {"Splash", "MainMenu", "LevelSelection", "VehicleSelection", "Level", "Game Over"}) {
        SCOPED_TRACE(name);
        Game g;
        g.store.setInt("PolicyStatus", 1);
        g.load(name);
        const auto images = g.engine.activeScene().findObjectsOfType<ui::Image>(true);
        const auto texts = g.engine.activeScene().findObjectsOfType<ui::Text>(true);
        ASSERT_FALSE(images.empty());
        for (eng::vec2 s : screens) {
            SCOPED_TRACE(std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
            for (ui::Image* i : images) EXPECT_EQ(offScreen(*i, s), "");
            for (ui::Text* t : texts) EXPECT_EQ(offScreen(*t, s), "");
        }
    }
}
