#pragma once

// A scene with one canvas, a pointer dispatcher, and a script whose
// operations the controls bind to by name.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

using namespace eng;
using namespace eng::ui;

struct Script : Behaviour {
    std::string_view className() const override { return "Script"; }
    int plays = 0;
    std::vector<int> levels;
    void describe(Describer& d) override {
        d.field("plays", plays);
        d.op("play", [this] { ++plays; });
        d.opInt("chooseLevel", [this](int i) { levels.push_back(i); });
    }
};

// An element with a rectangle anchored at one point of its parent, and an
// image pointers can hit.
inline GameObject& element(GameObject& parent, std::string name, vec2 anchor, vec2 pos, vec2 size,
                           vec2 pivot = vec2(0.5f)) {
    GameObject& o = parent.addChild(std::move(name));
    o.addComponent<RectTransform>().place(anchor, pos, size, pivot);
    o.addComponent<Image>();
    return o;
}

class UiFixture : public testing_support::EngineFixture {
public:
    UiFixture() { engine.system<PointerDispatcher>(); }

    // Loads a scene holding a canvas "Canvas" and a "Script" object; build
    // adds the elements under the canvas.
    void load(const std::function<void(GameObject& canvas)>& build, vec2 screenSize = {1920, 1080}) {
        engine.input().setScreenSize(screenSize);
        addScene("UI", [this, build](Scene& s) {
            script = &s.createObject("Script").addComponent<Script>();
            canvas = &s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            build(*canvas);
        });
        engine.loadSceneNow(int(scenes.size()) - 1);
    }

    PointerDispatcher& ui() { return engine.system<PointerDispatcher>(); }
    vec2 screen() { return engine.input().screenSize(); }
    Rect rectOf(const GameObject& o) { return o.getComponent<RectTransform>()->screenRect(screen()); }
    vec2 centerOf(const GameObject& o) { return rectOf(o).center(); }

    void pointer(int id, PointerAction a, vec2 p) { engine.input().queuePointer({id, a, p, id != 0}); }
    void press(vec2 p, int id = 0) { pointer(id, PointerAction::Down, p); frames(1); }
    void drag(vec2 p, int id = 0) { pointer(id, PointerAction::Move, p); frames(1); }
    void release(vec2 p, int id = 0) { pointer(id, PointerAction::Up, p); frames(1); }
    void click(vec2 p, int id = 0) {
        pointer(id, PointerAction::Down, p);
        pointer(id, PointerAction::Up, p);
        frames(1);
    }

    Script* script = nullptr;
    GameObject* canvas = nullptr;
};

}  // namespace ui_test
