#include <gtest/gtest.h>

#include "tests/engine/ui_support.h"

using namespace ui_test;

namespace {

using ET = EventTrigger::EventType;

// A trigger that writes "name.event#pointer" (and the delta of drags) into a journal.
EventTrigger& journaling(GameObject& o, std::vector<std::string>& journal) {
    auto& t = o.addComponent<EventTrigger>();
    const std::pair<ET, const char*> events[] = {{ET::PointerDown, "down"}, {ET::PointerUp, "up"},
                                                 {ET::PointerClick, "click"}, {ET::BeginDrag, "begin"},
                                                 {ET::Drag, "drag"},         {ET::EndDrag, "end"}};
    for (auto [type, label] : events) {
        std::string prefix = o.name() + "." + label;
        bool withDelta = type == ET::Drag;
        t.add(type, {}, [&journal, prefix, withDelta](const PointerEventData& d) {
            std::string line = prefix + "#" + std::to_string(d.pointerId);
            if (withDelta) line += " " + std::to_string(int(d.delta.x)) + "," + std::to_string(int(d.delta.y));
            journal.push_back(line);
        });
    }
    return t;
}

}  // namespace

// Time scale 0 (the pause menu) does not stop the UI.
TEST(UiPointer, ClickReachesTheBoundOperationOnlyWhenReleasedOverThePressedButton) {
    UiFixture f;
    GameObject *play = nullptr, *level = nullptr;
    f.load([&](GameObject& c) {
        play = &element(c, "play", {0.5f, 0.5f}, {-200, 0}, {200, 100});
        play->addComponent<Button>().onClick.push_back({f.script, "play"});
        level = &element(c, "level3", {0.5f, 0.5f}, {200, 0}, {200, 100});
        level->addComponent<Button>().onClick.push_back({f.script, "chooseLevel", 3});
    });
    f.engine.setTimeScale(0);
    Button& playButton = *play->getComponent<Button>();

    f.click(f.centerOf(*play));
    f.click(f.centerOf(*level));
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(f.script->levels, std::vector<int>{3});

    f.press(f.centerOf(*play));
    EXPECT_TRUE(playButton.pressed);
    f.drag(f.centerOf(*level));
    f.release(f.centerOf(*level));  // pressed on one, released on another
    EXPECT_FALSE(playButton.pressed);
    f.press({100, 100});
    f.release(f.centerOf(*play));  // pressed on nothing
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(f.script->levels, std::vector<int>{3});
    EXPECT_TRUE(f.ui().held().empty());
}

TEST(UiPointer, ReleaseOutsideEverythingStillSendsPointerUp) {
    UiFixture f;
    std::vector<std::string> j;
    GameObject* pad = nullptr;
    f.load([&](GameObject& c) { pad = &element(c, "pad", {0.5f, 0.5f}, {0, 0}, {200, 200}); });
    journaling(*pad, j);
    f.press(f.centerOf(*pad));
    f.release({5, 5});
    EXPECT_EQ(j, (std::vector<std::string>{"pad.down#0", "pad.up#0"}));
}

// The accelerator held by one finger while another steers: each pointer
// keeps its own target, drags and release.
TEST(UiPointer, TwoPointersHeldAtOnceEachKeepTheirOwnTarget) {
    UiFixture f;
    std::vector<std::string> j;
    GameObject *a = nullptr, *b = nullptr;
    f.load([&](GameObject& c) {
        a = &element(c, "A", {0, 0}, {200, 200}, {200, 200});
        b = &element(c, "B", {1, 0}, {-200, 200}, {200, 200});
    });
    journaling(*a, j);
    journaling(*b, j);
    const vec2 pa = f.centerOf(*a), pb = f.centerOf(*b);

    f.pointer(1, PointerAction::Down, pa);
    f.pointer(2, PointerAction::Down, pb);
    f.frames(1);
    EXPECT_EQ(f.ui().held().size(), 2u);
    f.pointer(1, PointerAction::Move, pa + vec2(10, 0));
    f.pointer(2, PointerAction::Move, pb + vec2(0, 5));
    f.pointer(1, PointerAction::Move, pa + vec2(30, 0));
    f.frames(1);
    f.release(pb + vec2(0, 5), 2);  // finger 2 lifts where it is: a click on B
    EXPECT_EQ(f.ui().held().size(), 1u);
    f.release(pb, 1);  // finger 1 slides over to B and lifts: A's release, no click
    EXPECT_EQ(j, (std::vector<std::string>{
                     "A.down#1", "B.down#2",                               //
                     "A.begin#1", "A.drag#1 10,0",                         //
                     "B.begin#2", "B.drag#2 0,5",                          //
                     "A.drag#1 20,0",                                      //
                     "B.up#2", "B.click#2", "B.end#2",                     //
                     "A.up#1", "A.end#1"}));
    EXPECT_TRUE(f.ui().held().empty());
}

// The open list lies above every canvas of the game, including one drawn
// above the dropdown itself, and its items choose by pointer.
TEST(UiPointer, DropdownListOpensOnTopAndAnItemClickChooses) {
    UiFixture f;
    GameObject *ddObj = nullptr, *behind = nullptr;
    f.load([&](GameObject& c) {
        ddObj = &element(c, "quality", {0.5f, 0.5f}, {0, 100}, {300, 60});
        Dropdown& dd = ddObj->addComponent<Dropdown>();
        dd.options = {"Low", "Medium", "High"};
        dd.onValueChanged.push_back({f.script, "chooseLevel"});
        GameObject& overlay = c.scene().createObject("overlay");
        overlay.addComponent<Canvas>().sortOrder = 100;
        behind = &element(overlay, "behind", {0.5f, 0.5f}, {0, -100}, {600, 300});  // below the dropdown
        behind->addComponent<Button>().onClick.push_back({f.script, "play"});
    });
    Dropdown& dd = *ddObj->getComponent<Dropdown>();

    f.click(f.centerOf(*ddObj));
    ASSERT_TRUE(dd.expanded());
    ASSERT_NE(dd.list(), nullptr);
    ASSERT_EQ(dd.list()->childCount(), 3u);
    GameObject& high = *dd.list()->child(2);
    // Rows as tall as the dropdown, hanging below it, as wide as it.
    Rect row = f.rectOf(high);
    EXPECT_NEAR(row.max.y, f.rectOf(*ddObj).min.y - 120, 1e-3f);
    EXPECT_NEAR(row.size().x, 300, 1e-3f);
    EXPECT_NEAR(row.size().y, 60, 1e-3f);
    EXPECT_TRUE(f.rectOf(*behind).contains(row.center()));

    f.click(row.center());
    EXPECT_EQ(dd.value(), 2);
    EXPECT_EQ(f.script->levels, std::vector<int>{2});
    EXPECT_EQ(f.script->plays, 0);
    EXPECT_FALSE(dd.expanded());
    EXPECT_EQ(f.engine.find("Dropdown List"), nullptr);

    // The dropdown itself opens and closes it; with the list closed the
    // pointer reaches what lies below.
    f.click(f.centerOf(*ddObj));
    EXPECT_TRUE(dd.expanded());
    f.click(f.centerOf(*ddObj));
    EXPECT_FALSE(dd.expanded());
    f.click(row.center());
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(dd.value(), 2);
}

TEST(UiPointer, SliderFollowsThePointerWhileHeld) {
    UiFixture f;
    Slider* slider = nullptr;
    f.load([&](GameObject& c) {
        slider = &element(c, "volume", {0.5f, 0.5f}, {0, 0}, {400, 40}).addComponent<Slider>();  // x 760..1160
    });
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->listeners.push_back([&](float v) { seen.push_back(v); });

    f.press({860, 540});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    f.drag({1300, 700});  // beyond the end, and off it: still held
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    f.drag({960, 540});
    f.release({960, 540});
    f.drag({1100, 540});  // no longer held
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10.0f, 5.0f}));

    slider->interactable = false;
    f.press({800, 540});
    f.drag({1000, 540});
    f.release({1000, 540});
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
}

// A held pointer whose target is destroyed or unloaded reaches nothing on
// release (the sanitizers would see a stale pointer); one held on a
// persistent object survives the load.
TEST(UiPointer, HeldTargetsThatGoAreForgotten) {
    UiFixture f;
    std::vector<std::string> j;
    GameObject *doomed = nullptr, *unloaded = nullptr;
    f.load([&](GameObject& c) {
        doomed = &element(c, "doomed", {0, 0}, {200, 200}, {200, 200});
        unloaded = &element(c, "unloaded", {1, 0}, {-200, 200}, {200, 200});
    });
    journaling(*doomed, j);
    journaling(*unloaded, j);
    GameObject& pc = f.engine.activeScene().createObject("hud");
    pc.addComponent<Canvas>();
    GameObject& kept = element(pc, "kept", {0.5f, 1}, {0, -200}, {200, 200});
    journaling(kept, j);
    f.engine.dontDestroyOnLoad(pc);
    const vec2 pd = f.centerOf(*doomed), pu = f.centerOf(*unloaded), pk = f.centerOf(kept);

    f.press(pd, 1);
    doomed->destroy();
    f.frames(1);
    f.release(pd, 1);

    f.pointer(2, PointerAction::Down, pu);
    f.pointer(3, PointerAction::Down, pk);
    f.frames(1);
    f.addScene("Other");
    ASSERT_TRUE(f.engine.loadSceneNow("Other"));
    EXPECT_EQ(f.ui().held().size(), 1u);
    f.drag(pu + vec2(5, 0), 2);
    f.release(pu, 2);
    f.release(pk, 3);
    EXPECT_EQ(j, (std::vector<std::string>{"doomed.down#1", "unloaded.down#2", "kept.down#3", "kept.up#3",
                                           "kept.click#3"}));
}
