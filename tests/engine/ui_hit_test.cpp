#include <gtest/gtest.h>

#include "tests/engine/ui_support.h"

using namespace ui_test;

// Sort order first, then the persistent scene above the active one, then
// hierarchy order; inactive objects, disabled graphics and graphics that are
// no raycast targets let the pointer through.
TEST(UiHitTest, TopmostTargetAcrossCanvases) {
    UiFixture f;
    f.load([](GameObject& c) {
        Scene& s = c.scene();
        GameObject& upper = s.createObject("upper");
        upper.addComponent<Canvas>().sortOrder = 1;
        element(upper, "upper.box", {0, 0}, {100, 100}, {100, 100});
        // Made after the main canvas but of a lower order: order beats hierarchy.
        GameObject& lower = s.createObject("lower");
        lower.addComponent<Canvas>().sortOrder = -1;
        element(lower, "lower.box", {0, 0}, {1700, 100}, {100, 100});

        element(c, "back", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        GameObject& front = element(c, "front", {0, 0}, {300, 100}, {100, 100});
        element(front, "front.child", {0.5f, 0.5f}, {0, 0}, {20, 20});
        element(c, "hidden", {0, 0}, {500, 100}, {100, 100}).setActive(false);
        element(c, "clickThrough", {0, 0}, {700, 100}, {100, 100}).getComponent<Image>()->raycastTarget = false;
        element(c, "disabled", {0, 0}, {900, 100}, {100, 100}).getComponent<Image>()->setEnabled(false);
        GameObject& label = c.addChild("label");
        label.addComponent<RectTransform>().place({0, 0}, {1100, 100}, {100, 100});
        label.addComponent<Text>().text = "a label is no target";
        // Above "back" at the same order (0), made later, in another canvas.
        element(c, "subLayer", {0, 0}, {1300, 100}, {100, 100}).addComponent<Canvas>();
        // Its first graphic lets the pointer through, its second does not.
        GameObject& twice = element(c, "secondGraphic", {0, 0}, {100, 300}, {100, 100});
        twice.getComponent<Image>()->raycastTarget = false;
        twice.addComponent<Text>().raycastTarget = true;
        // A rectangle that gets its image after a first look.
        c.addChild("late").addComponent<RectTransform>().place({0, 0}, {300, 300}, {100, 100});
    });
    // The persistent scene's canvas of the same order sits above the active one's.
    GameObject& pc = f.engine.activeScene().createObject("persistentCanvas");
    pc.addComponent<Canvas>();
    element(pc, "persistent.box", {0, 0}, {1500, 100}, {100, 100});
    f.engine.dontDestroyOnLoad(pc);
    // The upper layer's box also covers (100, 100); the persistent canvas is at order 0.
    element(pc, "persistent.under", {0, 0}, {100, 100}, {300, 300});

    struct Case {
        vec2 at;
        const char* want;
    } cases[] = {
        {{100, 100}, "upper.box"},     {{300, 100}, "front.child"}, {{340, 100}, "front"},
        {{500, 100}, "back"},          {{700, 100}, "back"},        {{900, 100}, "back"},
        {{1100, 100}, "back"},         {{1300, 100}, "subLayer"},   {{1500, 100}, "persistent.box"},
        {{200, 200}, "persistent.under"}, {{1700, 100}, "back"},  {{960, 540}, "back"},
        {{100, 300}, "secondGraphic"},    {{300, 300}, "back"},
    };
    for (const Case& c : cases) {
        GameObject* hit = f.ui().hitTest(c.at);
        EXPECT_EQ(hit ? hit->name() : std::string("nothing"), c.want) << "at " << c.at.x << "," << c.at.y;
    }
    f.engine.activeScene().find("late")->addComponent<Image>();
    EXPECT_EQ(f.ui().hitTest({300, 300})->name(), "late");
    std::vector<std::string> order;
    for (Canvas* c : f.ui().canvases()) order.push_back(c->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"lower", "Canvas", "subLayer", "persistentCanvas", "upper"}));
}

// The press goes to the nearest control or trigger at or above the hit; a
// control that is not interactable swallows it.
TEST(UiHitTest, PressTargetWalksUpToTheHandler) {
    UiFixture f;
    GameObject *button = nullptr, *icon = nullptr, *dead = nullptr, *bare = nullptr, *area = nullptr;
    int parentClicks = 0;
    f.load([&](GameObject& c) {
        button = &element(c, "button", {0.5f, 0.5f}, {0, 0}, {200, 100});
        button->addComponent<Button>().onClick.push_back({f.script, "play"});
        icon = &element(*button, "icon", {0.5f, 0.5f}, {0, 0}, {40, 40});

        area = &element(c, "area", {0, 0}, {200, 200}, {300, 300});
        area->addComponent<EventTrigger>().add(EventTrigger::EventType::PointerClick, {},
                                              [&parentClicks](const PointerEventData&) { ++parentClicks; });
        dead = &element(*area, "dead", {0.5f, 0.5f}, {0, 0}, {100, 100});
        Button& b = dead->addComponent<Button>();
        b.interactable = false;
        b.onClick.push_back({f.script, "play"});
        bare = &element(c, "bare", {1, 1}, {-100, -100}, {100, 100});
    });
    EXPECT_EQ(f.ui().hitTest(f.centerOf(*icon)), icon);
    EXPECT_EQ(f.ui().pressTargetAt(f.centerOf(*icon)), button);
    EXPECT_EQ(f.ui().pressTargetAt(f.centerOf(*bare)), nullptr);
    EXPECT_TRUE(f.ui().reachable(*button, f.screen())) << "its own icon is no cover";
    EXPECT_FALSE(f.ui().reachable(*area, f.screen())) << "the dead button on its middle swallows the press";

    f.click(f.centerOf(*icon));
    EXPECT_EQ(f.script->plays, 1);
    f.click(f.centerOf(*dead));
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(parentClicks, 0);
    f.click({60, 60});  // the area outside the dead button
    EXPECT_EQ(parentClicks, 1);
}
