// Images, texts, bindings and the controls' values and events.

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace eng::ui {

namespace {

// Runs the bindings with the new value, then the listeners. Those a handler
// adds meanwhile wait for the next event.
template <class T>
void raise(const std::vector<Binding>& bindings, const std::vector<std::function<void(T)>>& listeners, T value) {
    // The count is taken first, so a binding added by a handler is not run this round. The second
    // bound is tested again each time because a handler may also shrink the vector, and indexing
    // survives a reallocation that would break an iterator.
    const std::size_t nb = bindings.size();
    for (std::size_t i = 0; i < nb && i < bindings.size(); ++i) bindings[i].invoke(Value(value));
    auto l = listeners;  // a listener may unsubscribe itself
    for (auto& fn : l)
        if (fn) fn(value);
}

void selectableFields(Describer& d, Selectable& s) { d.field("interactable", s.interactable); }

// Refers to the live field, so a reader gets its current value.
FieldRef readOnly(FieldRef::Kind kind, void* p) {
    FieldRef r{kind, p};
    r.readOnly = true;
    return r;
}

}  // namespace

// ---------------------------------------------------------------- Image, Text

void Image::setFill(float f) {
    fillAmount = f >= 0.0f ? std::min(f, 1.0f) : 0.0f;  // NaN too ends at 0
}

void Image::describe(Describer& d) {
    d.field("fillAmount", fillAmount);
    // A second name for the same float as above.
    d.field("fill", fillAmount);
    d.field("sprite", sprite);
    d.field("raycastTarget", raycastTarget);
}

void Text::describe(Describer& d) {
    d.field("text", text);
    d.field("fontSize", fontSize);
}

// ---------------------------------------------------------------- Binding

bool Binding::invoke() const { return invoke(Value{}); }

bool Binding::invoke(const Value& argument) const {
    if (!valid()) return false;
    // The target's describe() table is walked on every call, so no operation is kept between
    // calls.
    OpFinder finder(op);
    target->describe(finder);
    if (!finder.result) {
        // The flag is mutable so that this const method can set it. Without it, a binding on a
        // slider being dragged would log at every change.
        if (!reported) {
            reported = true;
            target->engine().log().engine(
                "ui", "no operation \"" + op + "\" on " + std::string(target->className()) + " of object \"" +
                          target->gameObject().name() + "\": the control's binding does nothing");
        }
        return false;
    }
    // By value: the operation may grow the vector this binding lives in.
    Value a = std::holds_alternative<std::monostate>(arg) ? argument : arg;
    // Nothing of this binding may be read after the call, since the operation may have moved or
    // removed it. The finder and the argument are locals, so they outlive that.
    finder.result(a);
    return true;
}

// ---------------------------------------------------------------- Button, Toggle

void Button::click() {
    if (!interactable) return;
    const std::size_t n = onClick.size();
    for (std::size_t i = 0; i < n && i < onClick.size(); ++i) onClick[i].invoke();
    // The copy also keeps a closure alive while it runs. A dropdown row needs this: its listener
    // closes the list that holds the row's own button.
    auto l = listeners;  // a listener may unsubscribe itself
    for (auto& fn : l)
        if (fn) fn();
}

void Button::describe(Describer& d) {
    selectableFields(d, *this);
    d.field("pressed", readOnly(FieldRef::Kind::Bool, &pressed));
    d.field("back", readOnly(FieldRef::Kind::Bool, &back));
}

void Toggle::setIsOn(bool on) {
    // Setting the present state raises nothing, so a handler that writes the same value back does
    // not loop.
    if (on == isOn) return;
    isOn = on;
    raise(onValueChanged, listeners, on);
}

void Toggle::describe(Describer& d) {
    selectableFields(d, *this);
    d.field("isOn", isOn);
}

// ---------------------------------------------------------------- Slider

void Slider::setValueWithoutNotify(float v) {
    // NaN would pass through the clamp, since all its comparisons are false, and then differ from
    // every value, so each later set would raise the event.
    if (std::isnan(v)) return;
    // The bounds may be given in either order, as std::clamp needs lo <= hi: a slider from 10 to 0
    // holds 0..10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
    float before = value_;
    setValueWithoutNotify(v);
    // Compares after clamping: at a maximum of 1, setValue(5) raises nothing. The value is passed
    // on by copy, so a handler that sets the slider again does not change what the remaining
    // listeners of this round receive.
    if (value_ != before) raise(onValueChanged, listeners, value_);
}

// Maps the pointer's x linearly over the rectangle and ignores y. With a rectangle from x 100 to
// 300 and a range of 0 to 10, x 150 gives t 0.25 and the value 2.5. Points outside end at the
// nearer bound, a rectangle without width gives minValue, and a slider without a RectTransform
// keeps its value.
float Slider::valueAt(vec2 screenPoint, vec2 screen) const {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return value_;
    Rect r = rt->screenRect(screen);
    float w = r.size().x;
    float t = w > 0.0f ? std::clamp((screenPoint.x - r.min.x) / w, 0.0f, 1.0f) : 0.0f;
    return minValue + t * (maxValue - minValue);
}

void Slider::describe(Describer& d) {
    selectableFields(d, *this);
    // Read only: a write would skip the clamp and the event.
    d.field("value", readOnly(FieldRef::Kind::Float, &value_));
    d.field("minValue", minValue);
    d.field("maxValue", maxValue);
}

// ---------------------------------------------------------------- Dropdown

void Dropdown::setValueWithoutNotify(int v) {
    // The size is cast before the subtraction, so an empty list gives -1, raised to 0, rather than
    // a huge unsigned number. Three options give a last index of 2.
    int last = std::max(0, int(options.size()) - 1);
    value_ = std::clamp(v, 0, last);
}

void Dropdown::setValue(int v) {
    int before = value_;
    setValueWithoutNotify(v);
    if (value_ != before) raise(onValueChanged, listeners, value_);
}

void Dropdown::show() {
    if (expanded_) return;
    expanded_ = true;
    GameObject& self = gameObject();
    auto* selfRect = self.getComponent<RectTransform>();
    float itemHeight = 60.0f;
    if (selfRect) {
        // The unscaled height is used because the list is laid out in the same units as the
        // dropdown. The default above stands when there is no rectangle or its height is not
        // positive.
        float h = selfRect->localRect(engine().input().screenSize()).size().y;
        if (h > 0.0f) itemHeight = h;
    }

    // Hangs below the dropdown, as wide as it, one row per option.
    const ListStyle& st = listStyle;
    GameObject& list = self.addChild("Dropdown List");
    auto& listRect = list.addComponent<RectTransform>();
    // Both anchors lie on the dropdown's bottom edge and the pivot is the list's top edge, so the
    // list grows downwards. Three rows of 50 with a padding of 4 make it 158 high.
    listRect.anchorMin = {0.0f, 0.0f};
    listRect.anchorMax = {1.0f, 0.0f};
    listRect.pivot = {0.5f, 1.0f};
    listRect.anchoredPosition = {0.0f, 0.0f};
    listRect.sizeDelta = {0.0f, itemHeight * float(options.size()) + 2.0f * st.padding};
    list.addComponent<Canvas>().sortOrder = kListSortOrder;
    Image& back = list.addComponent<Image>();
    back.color = st.background;
    back.sprite = st.sprite;

    for (std::size_t i = 0; i < options.size(); ++i) {
        // Text and look of a row are fixed here, while the list is built; a later change of
        // options or value shows at the next opening.
        const bool chosen = int(i) == value_;
        GameObject& item = list.addChild("Item " + std::to_string(i) + ": " + options[i]);
        auto& r = item.addComponent<RectTransform>();
        r.anchorMin = {0.0f, 1.0f};
        r.anchorMax = {1.0f, 1.0f};
        r.pivot = {0.5f, 1.0f};
        // Offsets run down from the list's top edge. With a padding of 4 and rows of 50, row 2
        // starts at -104 and ends at -154, leaving the padding free at the bottom of 158.
        r.anchoredPosition = {0.0f, -st.padding - itemHeight * float(i)};
        r.sizeDelta = {-2.0f * st.padding, itemHeight};
        Image& rowImage = item.addComponent<Image>();
        rowImage.color = chosen ? st.chosenRow : st.row;
        rowImage.sprite = chosen ? st.chosenRowSprite : st.rowSprite;
        int index = int(i);
        // The value is set before the list closes. If a change handler has already closed it,
        // hide() returns at once. Choosing the present row raises no event but still closes the
        // list.
        item.addComponent<Button>().listeners.push_back([this, index] {
            setValue(index);
            hide();
        });

        GameObject& label = item.addChild("Item Label");
        // The margins are left, bottom, right, top, so the padding is added on the left only.
        label.addComponent<RectTransform>().stretch({10.0f + st.padding, 0.0f, 10.0f, 0.0f});
        Text& t = label.addComponent<Text>();
        t.text = options[i];
        t.align = Text::Align::Left;
        t.color = chosen ? st.chosenText : st.text;
        if (st.fontSize > 0.0f) t.fontSize = st.fontSize;
        t.bold = st.bold;
    }
    list_ = &list;
}

void Dropdown::hide() {
    if (!expanded_) return;
    // Cleared before the list is destroyed, so a nested hide() does nothing.
    expanded_ = false;
    if (list_) list_->destroy();
    list_ = nullptr;
}

void Dropdown::activeChanged(bool activeAndEnabled) {
    if (!activeAndEnabled) hide();
}

void Dropdown::describe(Describer& d) {
    selectableFields(d, *this);
    d.field("value", readOnly(FieldRef::Kind::Int, &value_));
    d.field("expanded", readOnly(FieldRef::Kind::Bool, &expanded_));
}

// ---------------------------------------------------------------- EventTrigger

void EventTrigger::add(EventType type, Binding binding, std::function<void(const PointerEventData&)> cb) {
    triggers.push_back({type, std::move(binding), std::move(cb)});
}

bool EventTrigger::handles(EventType type) const {
    return std::any_of(triggers.begin(), triggers.end(), [type](const Entry& e) { return e.eventID == type; });
}

bool EventTrigger::handlesDrag() const {
    return handles(EventType::BeginDrag) || handles(EventType::Drag) || handles(EventType::EndDrag);
}

void EventTrigger::fire(EventType type, const PointerEventData& data) {
    const std::size_t n = triggers.size();  // entries added meanwhile wait
    // Indexed, with the size tested again, because a callback or operation may add or remove
    // entries.
    for (std::size_t i = 0; i < n && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        if (triggers[i].callback) {
            auto cb = triggers[i].callback;  // may grow the list it lives in
            cb(data);
        } else {
            // The event's data does not reach the operation; it gets the binding's own arg, or an
            // empty value.
            triggers[i].binding.invoke();
        }
    }
}

}  // namespace eng::ui
