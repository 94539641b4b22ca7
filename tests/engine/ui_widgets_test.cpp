/*
 * Exercises the controls mostly by calling their methods directly: buttons, value controls, image
 * fill and event triggers. Results are observed through the fixture's Script, whose operations
 * count plays and record chosen levels, and through listeners that append to local vectors. Those
 * vectors show both which events were raised and in what order. Fields are also read by name
 * through describe, the same route by which Script publishes the operations that bindings call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui_support.h"

using namespace ui_test;

namespace {

// Lets the component describe itself to a finder that looks for one name; an unknown name yields
// an empty Value, so a comparison with a real value fails instead of reading a missing field.
Value read(Component& c, std::string_view name) {
    FieldFinder f(name);
    c.describe(f);
    return f.found ? f.result.get() : Value{};
}

// Keeps only the "ui" subsystem's records, so that messages from other parts of the engine can't
// disturb a count of lines.
void collectUiLines(Log& log, std::vector<std::string>& into) {
    log.addSink([&into](const LogRecord& r) {
        if (r.subsystem == "ui") into.emplace_back(r.text);
    });
}

}  // namespace

TEST(UiWidgets, ButtonRunsBindingsByNameThenListeners) {
    UiFixture f;
    Button* button = nullptr;
    f.load([&](GameObject& c) { button = &element(c, "b", {0.5f, 0.5f}, {0, 0}, {100, 100}).addComponent<Button>(); });
    std::vector<std::string> order;
    // The third member is the argument handed to an operation that takes an int, here 7 for
    // chooseLevel.
    button->onClick = {{f.script, "play"}, {f.script, "chooseLevel", 7}};
    // The listener notes the play count at the moment it runs; "sees 1" proves the bindings had
    // already run.
    button->listeners.push_back([&] { order.push_back("listener sees " + std::to_string(f.script->plays)); });

    button->click();
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(f.script->levels, std::vector<int>{7});
    EXPECT_EQ(order, std::vector<std::string>{"listener sees 1"});

    button->interactable = false;
    // click() itself checks interactable, so a call from code is refused just as a pointer press
    // would be.
    button->click();
    EXPECT_EQ(f.script->plays, 1);
    EXPECT_EQ(order.size(), 1u);
}

// A binding to an operation the script does not have is a content mistake:
// reported once, the other bindings still run, nothing crashes.
TEST(UiWidgets, UnknownOperationIsReportedOnce) {
    std::vector<std::string> lines;  // outlives the log that writes into it
    UiFixture f;
    collectUiLines(f.log, lines);
    Button* button = nullptr;
    f.load([&](GameObject& c) { button = &element(c, "b", {0.5f, 0.5f}, {0, 0}, {100, 100}).addComponent<Button>(); });
    button->onClick = {{f.script, "playy"}, {f.script, "play"}};

    // This first failure and the two clicks below make three failed calls, yet only one line may
    // be logged. The valid second binding runs on each click, which gives the two plays.
    EXPECT_FALSE(button->onClick[0].invoke());
    f.click(f.centerOf(button->gameObject()));
    f.click(f.centerOf(button->gameObject()));
    EXPECT_EQ(f.script->plays, 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"playy\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Script"), std::string::npos) << lines[0];

    EXPECT_FALSE(Binding{}.invoke());
    EXPECT_FALSE((Binding{f.script, ""}.invoke()));
}

// Each value control clamps and raises its event (bindings with the new
// value, then listeners) only when the value really changes.
TEST(UiWidgets, ValueControlsClampAndNotifyOnlyOnChange) {
    UiFixture f;
    Dropdown* dd = nullptr;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
    f.load([&](GameObject& c) {
        dd = &element(c, "dd", {0.5f, 0.5f}, {0, 0}, {300, 60}).addComponent<Dropdown>();
        slider = &element(c, "slider", {0.5f, 0.2f}, {0, 0}, {400, 40}).addComponent<Slider>();
        toggle = &element(c, "toggle", {0.5f, 0.8f}, {0, 0}, {60, 60}).addComponent<Toggle>();
    });
    // The options come before the values, because the last option's index is the upper bound: with
    // three of them, 5 becomes 2.
    dd->options = {"Low", "Medium", "High"};
    dd->onValueChanged.push_back({f.script, "chooseLevel"});
    std::vector<int> ddSeen;
    dd->listeners.push_back([&](int v) { ddSeen.push_back(v); });
    // Setting 2 again and 0 again changes nothing, so five calls raise three events: 2, 0 and 1.
    for (auto [set, want] : {std::pair{5, 2}, {2, 2}, {-3, 0}, {0, 0}, {1, 1}}) {
        dd->setValue(set);
        EXPECT_EQ(dd->value(), want) << "set " << set;
    }
    EXPECT_EQ(ddSeen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(f.script->levels, (std::vector<int>{2, 0, 1}));
    // The silent setter still clamps: 9 moves the value from 1 to 2, while the listener's count
    // stays at 3.
    dd->setValueWithoutNotify(9);
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(ddSeen.size(), 3u);

    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> slSeen;
    slider->listeners.push_back([&](float v) { slSeen.push_back(v); });
    // 15 is clamped to 10, so the 10 after it is no change. NaN must never reach a listener; it
    // equals nothing, itself included, and would break the comparison below.
    for (float v : {15.0f, 10.0f, std::nanf(""), -1.0f, 2.5f}) slider->setValue(v);
    EXPECT_EQ(slSeen, (std::vector<float>{10, 0, 2.5f}));
    EXPECT_EQ(slider->value(), 2.5f);

    std::vector<bool> tgSeen;
    toggle->listeners.push_back([&](bool on) { tgSeen.push_back(on); });
    // A toggle starts on, so the first true raises no event; only the first false and the last
    // true do.
    for (bool on : {true, false, false, true}) toggle->setIsOn(on);
    EXPECT_EQ(tgSeen, (std::vector<bool>{false, true}));
}

TEST(UiWidgets, ImageFillClampsAndFieldsReadThroughDescribe) {
    UiFixture f;
    GameObject* o = nullptr;
    f.load([&](GameObject& c) { o = &element(c, "o", {0.5f, 0.5f}, {0, 0}, {100, 100}); });
    Image& img = *o->getComponent<Image>();
    // NaN has to end as 0: its comparisons are all false, so a clamp built from plain comparisons
    // could let it through.
    for (auto [set, want] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
        img.setFill(set);
        EXPECT_EQ(img.fillAmount, want) << set;
    }
    // 0.75, like the slider's 0.5 below, is exact in binary, so the values read back can be
    // compared for equality.
    img.setFill(0.75f);
    img.sprite = "fuel";
    Text& text = o->addChild("t").addComponent<Text>();
    text.text = "Level 3";
    Slider& s = o->addComponent<Slider>();
    s.setValue(0.5f);
    Dropdown& d = o->addComponent<Dropdown>();
    d.options = {"a", "b"};
    d.setValue(1);
    Toggle& t = o->addComponent<Toggle>();
    Button& b = o->addComponent<Button>();
    b.interactable = false;

    EXPECT_EQ(read(img, "fillAmount"), Value(0.75f));
    EXPECT_EQ(read(img, "sprite"), Value(std::string("fuel")));
    EXPECT_EQ(read(text, "text"), Value(std::string("Level 3")));
    EXPECT_EQ(read(s, "value"), Value(0.5f));
    EXPECT_EQ(read(d, "value"), Value(1));
    EXPECT_EQ(read(t, "isOn"), Value(true));
    EXPECT_EQ(read(b, "interactable"), Value(false));

    // A write would skip the clamp and the event: refused.
    FieldFinder sv("value");
    // Uses a finder of its own because read() returns just the value, while a write needs the
    // field the finder holds.
    s.describe(sv);
    EXPECT_FALSE(sv.result.set(Value(7.0f)));
    EXPECT_EQ(s.value(), 0.5f);
}

TEST(UiWidgets, EventTriggerRunsEveryEntryOfTheType) {
    UiFixture f;
    EventTrigger* trig = nullptr;
    f.load([&](GameObject& c) { trig = &element(c, "t", {0.5f, 0.5f}, {0, 0}, {100, 100}).addComponent<EventTrigger>(); });
    using ET = EventTrigger::EventType;
    std::vector<std::string> seen;
    trig->add(ET::PointerDown, {f.script, "play"});
    trig->add(ET::PointerDown, {f.script, "play"}, [&](const PointerEventData& d) { seen.push_back("down " + std::to_string(d.pointerId)); });
    // An entry of another type, there to show that firing PointerDown leaves it alone: had it run,
    // plays would be 2.
    trig->add(ET::PointerUp, {f.script, "play"});
    EXPECT_TRUE(trig->handles(ET::PointerUp));
    EXPECT_FALSE(trig->handles(ET::Drag));

    PointerEventData data;
    data.pointerId = 4;
    trig->fire(ET::PointerDown, data);
    EXPECT_EQ(f.script->plays, 1);  // the second entry's callback ran instead of its binding
    EXPECT_EQ(seen, std::vector<std::string>{"down 4"});
    // Firing a type without entries does nothing, so the count stays at 1.
    trig->fire(ET::Drag, data);
    EXPECT_EQ(f.script->plays, 1);
}
