#pragma once

// The UI model: canvases, rectangles with anchors, texts, images, buttons,
// dropdowns, sliders, toggles and pointer-event triggers. Headless state
// only; the renderer draws it and the PointerDispatcher feeds it events.
//
// Coordinates: reference canvas units (1920 x 1080 at the reference size)
// and screen pixels both have their origin at the bottom-left, y up.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Describe.h"
#include "engine/core/Math.h"

namespace eng::ui {

// An axis-aligned rectangle: in canvas units or screen pixels, as said where
// it is used.
struct Rect {
    vec2 min{0.0f}, max{0.0f};
    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The root of a UI tree. Scales its reference resolution to fit the screen:
// the reference height fills a screen wider than it, the reference width
// one narrower, so a control laid out side by side with another never
// overlaps it; anchored corners stay in their corners at any aspect.
//
// A Canvas below another one (an open dropdown list) is laid out as an
// ordinary element of its parent but draws and takes pointers as a layer of
// its own, ordered by its own sortOrder; it keeps the outer canvas's scale.
class Canvas : public Component {
public:
    std::string_view className() const override { return "Canvas"; }
    vec2 referenceResolution{1920.0f, 1080.0f};
    int sortOrder = 0;  // higher draws later, above
    // Drawn above the screen fader's overlay (below the scene fade): what
    // must stay readable while a fade to black runs, a level's end banner.
    bool aboveScreenFader = false;

    float scaleFactor(vec2 screen) const;   // screen pixels per canvas unit
    vec2 canvasSize(vec2 screen) const;     // in canvas units

    ~Canvas() override;
    // Changes whenever any canvas comes, goes, or turns on or off, so that
    // a list of them can be kept instead of searching the scenes each time.
    static std::uint64_t generation() { return generation_; }

protected:
    void activeChanged(bool) override { ++generation_; }

private:
    static inline std::uint64_t generation_ = 0;
};

// Placement of a UI element inside its parent's rectangle, as anchors (0..1
// of the parent), a pivot (0..1 of itself), an offset of the pivot from the
// anchors' reference point and a size added to the anchors' span.
class RectTransform : public Component {
public:
    std::string_view className() const override { return "RectTransform"; }
    vec2 anchorMin{0.5f};
    vec2 anchorMax{0.5f};
    vec2 pivot{0.5f};
    vec2 anchoredPosition{0.0f};
    vec2 sizeDelta{100.0f, 100.0f};

    // Anchored at a point of the parent (both anchors at a), sized.
    void place(vec2 anchor, vec2 position, vec2 size, vec2 pivotAt = vec2(0.5f));
    // Stretched over the parent with margins (left, bottom, right, top).
    void stretch(vec4 margins = vec4(0.0f));

    // The nearest canvas at or above the element (the layer it draws in).
    Canvas* canvas() const;
    // The outermost one, whose reference resolution scales the element.
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit for this element (1 outside any canvas).
    float scaleFactor(vec2 screen) const;
    // The element's rectangle in its parent's own units, before any scale:
    // what the anchors, pivot, position and size say.
    Rect localRect(vec2 screen) const;
    // The element's rectangle in canvas units, before rotation and scale of
    // the element itself (parents' scales apply).
    Rect canvasRect(vec2 screen) const;
    // The same in screen pixels.
    Rect screenRect(vec2 screen) const;
    // Screen-space corners bottom-left, top-left, top-right, bottom-right, as
    // drawn: the element's own scale and rotation about its pivot apply, and
    // so do its parents' rotations.
    void screenCorners(vec2 screen, vec2 out[4]) const;
};

// Something drawn: a colour, and whether pointers can hit it (through its
// object's RectTransform; an object without one is never hit).
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

// A rectangle of UI art (a sprite from data/ui, nine-sliced when its art says
// so) or of plain colour, optionally filled in part (bars, dials) or cut to
// cover its rectangle.
class Image : public Graphic {
public:
    std::string_view className() const override { return "Image"; }
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    std::string sprite;  // art name under data/ui (empty: a plain colour)
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;  // 0..1, clamped when set through setFill
    int fillOrigin = 0;       // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Unsliced art drawn over the whole rectangle in its own shape, what
    // overflows cut off (a backdrop on a screen of another shape); coverKeep
    // is the point of the art, 0..1 from its bottom-left, that stays put.
    bool cover = false;
    vec2 coverKeep{0.5f, 0.5f};
    void setFill(float f);
    void describe(Describer& d) override;
};

// A line or block of text in its rectangle, wrapped to its width; the size
// is in canvas units. Pointers pass through it unless asked otherwise.
class Text : public Graphic {
public:
    std::string_view className() const override { return "Text"; }
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    std::string text;
    float fontSize = 40.0f;  // canvas units
    Align align = Align::Center;
    bool bold = false;
    Text() { raycastTarget = false; }
    void describe(Describer& d) override;
};

// A control's call into a scene script, by the operation's name in the
// script's describe() table, with an optional argument (the level buttons).
struct Binding {
    Binding() = default;
    // {script, "play"} or {script, "chooseLevel", 3}
    Binding(Behaviour* t, std::string operation, Value argument = {})
        : target(t), op(std::move(operation)), arg(std::move(argument)) {}

    Behaviour* target = nullptr;
    std::string op;
    Value arg;
    bool valid() const { return target != nullptr && !op.empty(); }
    // Looks the operation up and calls it with arg; false when it does not
    // exist (reported once per binding to the "ui" log).
    bool invoke() const;
    // Calls it with argument, unless the binding has an arg of its own,
    // which wins (a fixed level number on a value-changed event).
    bool invoke(const Value& argument) const;

    mutable bool reported = false;  // the missing operation was logged
};

// A control. A non-interactable one still catches the pointers that land on
// it (nothing behind it reacts) but does nothing with them.
class Selectable : public Component {
public:
    bool interactable = true;
};

// A control that is clicked: a press and a release on it (or the d-pad's A,
// or a bound key) calls its onClick bindings, then its listeners.
class Button : public Selectable {
public:
    std::string_view className() const override { return "Button"; }
    std::vector<Binding> onClick;
    std::vector<std::function<void()>> listeners;  // code subscriptions
    bool pressed = false;                           // a pointer holds it (pressed look)
    bool back = false;                              // the way back from its screen or panel (Escape, the pad's B)
    // When interactable: every onClick binding, then the listeners.
    void click();
    void describe(Describer& d) override;
};

// A control that is on or off; a click flips it and raises onValueChanged.
class Toggle : public Selectable {
public:
    std::string_view className() const override { return "Toggle"; }
    bool isOn = true;
    std::vector<Binding> onValueChanged;
    std::vector<std::function<void(bool)>> listeners;
    void setIsOn(bool on);  // raises the event when it changes
    void describe(Describer& d) override;
};

// A control that holds a value in minValue..maxValue, moved by dragging its
// handle along it (or the arrows on the focused slider).
class Slider : public Selectable {
public:
    std::string_view className() const override { return "Slider"; }
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::vector<Binding> onValueChanged;
    std::vector<std::function<void(float)>> listeners;
    float value() const { return value_; }
    // Clamps to min..max; raises the event only when the value changes.
    void setValue(float v);
    // Sets without raising the event.
    void setValueWithoutNotify(float v);
    // Where a pointer at this screen point puts the handle.
    float valueAt(vec2 screenPoint, vec2 screen) const;
    void describe(Describer& d) override;

private:
    float value_ = 0.0f;
};

// A list of choices. Clicking it opens the list (a child panel of items
// made on demand); clicking an item chooses it. The list is a child object
// "Dropdown List" hanging below the dropdown, a canvas layer of its own, with
// one child per option: an Image and a Button, and a child Text label.
// Rows are as tall as the dropdown.
class Dropdown : public Selectable {
public:
    std::string_view className() const override { return "Dropdown"; }
    std::vector<std::string> options;
    std::vector<Binding> onValueChanged;
    std::vector<std::function<void(int)>> listeners;

    // How the open list looks; the defaults are a plain light list.
    struct ListStyle {
        std::string sprite;                          // the list's background art (empty: plain)
        Color background{0.95f, 0.95f, 0.95f, 1.0f};
        float padding = 0.0f;                        // the rows' inset from the list's edges
        std::string rowSprite, chosenRowSprite;      // a row's art, the chosen row's
        Color row{1.0f, 1.0f, 1.0f, 1.0f};
        Color chosenRow{0.78f, 0.85f, 1.0f, 1.0f};
        Color text = Color::black();
        Color chosenText = Color::black();
        float fontSize = 0.0f;  // 0: the Text's own default
        bool bold = false;
    } listStyle;

    int value() const { return value_; }
    // Clamps to the entries; raises the event only when the position changes.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    bool expanded() const { return expanded_; }
    void show();  // opens the list
    void hide();
    GameObject* list() const { return list_; }  // the open list, or nullptr
    void describe(Describer& d) override;

    // The open list is a canvas layer of this order, above the game's own.
    static constexpr int kListSortOrder = 30000;

protected:
    // A hidden or destroyed dropdown closes its list.
    void activeChanged(bool activeAndEnabled) override;

private:
    int value_ = 0;
    bool expanded_ = false;
    GameObject* list_ = nullptr;
};

// What an EventTrigger's callback learns of the pointer event.
struct PointerEventData {
    int pointerId = 0;
    vec2 position{0.0f};       // screen pixels
    vec2 delta{0.0f};          // since the previous event of this pointer
    vec2 pressPosition{0.0f};
};

// Forwards pointer events on its object to callbacks, each entry one event.
class EventTrigger : public Component {
public:
    std::string_view className() const override { return "EventTrigger"; }
    enum class EventType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };
    struct Entry {
        EventType eventID;
        // Either a script operation taking no argument, a direct callback, or
        // both (callback runs; binding names it for the scenario runner).
        Binding binding;
        std::function<void(const PointerEventData&)> callback;
    };
    std::vector<Entry> triggers;
    void add(EventType type, Binding binding, std::function<void(const PointerEventData&)> cb = {});
    bool handles(EventType type) const;
    bool handlesDrag() const;  // any of BeginDrag, Drag, EndDrag
    // Runs every entry of the type, in order: its callback if it has one,
    // else its binding.
    void fire(EventType type, const PointerEventData& data);
};

}  // namespace eng::ui
