#pragma once

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Widgets.h"

namespace eng::ui {

// Turns the frame's pointer events into UI events (frame step 1): the
// topmost active raycast target under a pointer takes the press; the press
// target gets the drags and the release; a release over the object that was
// pressed is a click. Each pointer (mouse, every touch finger, every
// scripted pointer) is tracked on its own, so several can be held at once.
//
// Held targets are forgotten when their objects are destroyed or their
// scene unloads, so a release after that reaches nothing.
class PointerDispatcher : public EngineSystem {
public:
    explicit PointerDispatcher(Engine& engine) : engine_(engine) {}

    void processInput() override;
    void sceneLoaded(Scene&) override;

    // The topmost active raycast target at a screen point, across the
    // persistent and active scenes' canvases; nullptr when none.
    GameObject* hitTest(vec2 screenPoint) const;
    // The object that would handle a press at the point (the hit target or
    // the nearest parent with a control or trigger); nullptr when none.
    GameObject* pressTargetAt(vec2 screenPoint) const;
    // Whether a finger on the middle of this control would press it now
    // (nothing lies on top of it there), on a screen of this size.
    bool reachable(const GameObject& control, vec2 screen) const;

    // Every canvas of the two scenes, in draw order (lowest first).
    std::vector<Canvas*> canvases() const;

    // Pointer ids currently held, and what each pressed (nullptr: nothing,
    // or a target that has gone since).
    struct Held {
        GameObject* pressed = nullptr;
        GameObject* dragTarget = nullptr;
        vec2 position{0.0f};
        vec2 pressPosition{0.0f};
        bool dragging = false;   // BeginDrag was sent
        Scene* scene = nullptr;  // where the targets live
    };
    const std::map<int, Held>& held() const { return held_; }

    // Called by the scenes' target watchers; not for scripts.
    void forgetObject(const GameObject& obj);
    void forgetScene(const Scene& scene);

private:
    void down(const PointerEvent& e);
    void move(const PointerEvent& e);
    void up(const PointerEvent& e);
    void release(int pointerId, vec2 position, bool mayClick);
    bool pressedByAnother(int pointerId, const GameObject* obj) const;
    PointerEventData eventData(int pointerId, const Held& h, vec2 delta) const;

    Engine& engine_;
    std::map<int, Held> held_;
    // Every canvas of both scenes in scene order, as of a canvas generation:
    // a city scene has thousands of objects to search otherwise.
    mutable std::vector<std::pair<Canvas*, int>> known_;  // canvas, scene rank
    mutable std::uint64_t knownGeneration_ = ~std::uint64_t(0);
    mutable const Scene* knownActive_ = nullptr;
};

// Draw order of a canvas: its object and the objects under it, depth first,
// parents before children; active ones only. A canvas nested below is left
// out: it is a layer of its own.
void collectDrawOrder(GameObject& root, std::vector<GameObject*>& out);

}  // namespace eng::ui
