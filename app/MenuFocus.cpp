#include "app/MenuFocus.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"

namespace app {

namespace {
// The pointer the focus presses with (mouse is 0, fingers from 1).
constexpr int kFocusPointer = 900;
}  // namespace

MenuFocus::MenuFocus(eng::Engine& engine) : engine_(engine) {
    sceneListener_ = engine_.addSceneLoadedListener([this](eng::Scene&) {
        focus_ = pressed_ = returnTo_ = nullptr;
    });
}

MenuFocus::~MenuFocus() { engine_.removeSceneLoadedListener(sceneListener_); }

// Controls that a finger could work now (buttons, toggles, dropdowns and
// sliders: active, interactable, on top), in drawing order, with their
// centres.
std::vector<std::pair<eng::GameObject*, eng::vec2>> MenuFocus::pressable() const {
    std::vector<std::pair<eng::GameObject*, eng::vec2>> found;
    auto* dispatcher = engine_.findSystem<eng::ui::PointerDispatcher>();
    if (!dispatcher) return found;
    const eng::vec2 screen{float(w_), float(h_)};
    std::vector<eng::GameObject*> order;
    for (eng::ui::Canvas* c : dispatcher->canvases()) {
        order.clear();
        eng::ui::collectDrawOrder(c->gameObject(), order);
        for (eng::GameObject* g : order) {
            auto* b = g->getComponent<eng::ui::Selectable>();
            auto* rt = g->getComponent<eng::ui::RectTransform>();
            if (!b || !rt || !b->interactable || !b->isActiveAndEnabled()) continue;
            if (!dispatcher->reachable(*g, screen)) continue;
            found.emplace_back(g, rt->screenRect(screen).center());
        }
    }
    return found;
}

bool MenuFocus::pressBack() {
    if (pressed_) return false;
    eng::GameObject* back = nullptr;
    for (auto& [g, c] : pressable())
        if (auto* b = g->getComponent<eng::ui::Button>(); b && b->back) back = g;  // the last drawn is on top
    if (!back) return false;
    focus_ = back;
    press();
    return true;
}

void MenuFocus::move(int dx, int dy) {
    // Left and right move a focused slider's handle, a tenth at a time.
    if (auto* s = focus_ ? focus_->getComponent<eng::ui::Slider>() : nullptr;
        s && dx != 0 && s->interactable && s->isActiveAndEnabled()) {
        s->setValue(s->value() + float(dx) * (s->maxValue - s->minValue) * 0.1f);
        return;
    }
    const eng::vec2 screen{float(w_), float(h_)};
    const auto candidates = pressable();
    if (candidates.empty()) {
        focus_ = nullptr;
        return;
    }
    eng::vec2 from = screen * 0.5f;
    bool had = false;
    for (auto& [g, c] : candidates)
        if (g == focus_) from = c, had = true;
    if (!had) {
        // First press: the control nearest the middle of the screen, but not
        // a picture that fills it (the house ad's, which a stray A would
        // open in the store) while there are real controls.
        auto area = [&](eng::GameObject* g) {
            const eng::vec2 size = g->getComponent<eng::ui::RectTransform>()->screenRect(screen).size();
            return size.x * size.y;
        };
        const float big = 0.25f * screen.x * screen.y;
        auto best = candidates.end();
        for (bool allowBig : {false, true}) {
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (!allowBig && area(it->first) > big) continue;
                if (best == candidates.end() || glm::length(it->second - from) < glm::length(best->second - from))
                    best = it;
            }
            if (best != candidates.end()) break;
        }
        focus_ = best->first;
        return;
    }
    eng::vec2 dir{float(dx), float(dy)};
    // Within 45 degrees of the pressed way first: "right" from PLAY is the
    // button beside it, not one in the row below that happens to be nearer.
    for (bool cone : {true, false}) {
        eng::GameObject* best = nullptr;
        float bestScore = 1e30f;
        for (auto& [g, c] : candidates) {
            if (g == focus_) continue;
            eng::vec2 d = c - from;
            float along = glm::dot(d, dir);
            if (along <= 1.0f) continue;
            float across = std::abs(d.x * dir.y - d.y * dir.x);
            if (cone && across > along) continue;
            float score = along + 2.0f * across;
            if (score < bestScore) bestScore = score, best = g;
        }
        if (best) {
            focus_ = best;
            return;
        }
    }
}

void MenuFocus::press() {
    if (!focus_ || pressed_) return;
    // A press on a slider's middle would set it to half: its handle moves
    // with left and right instead.
    if (focus_->getComponent<eng::ui::Slider>()) return;
    const eng::vec2 screen{float(w_), float(h_)};
    auto* rt = focus_->getComponent<eng::ui::RectTransform>();
    pressedAt_ = rt ? rt->screenRect(screen).center() : screen * 0.5f;
    // An item of an open dropdown's list closes the list: the focus will go
    // back to the dropdown.
    returnTo_ = nullptr;
    if (focus_->parent())
        if (auto* dd = focus_->parent()->getComponentInParent<eng::ui::Dropdown>()) returnTo_ = &dd->gameObject();
    engine_.input().queuePointer({kFocusPointer, eng::PointerAction::Down, pressedAt_, false});
    pressed_ = focus_;
}

// Where it was pressed: the pressed control may be gone by now (a list
// closed by the mouse meanwhile), and is not looked at again.
void MenuFocus::release() {
    if (!pressed_) return;
    engine_.input().queuePointer({kFocusPointer, eng::PointerAction::Up, pressedAt_, false});
    pressed_ = nullptr;
    if (returnTo_) focus_ = returnTo_;
    returnTo_ = nullptr;
}

}  // namespace app
