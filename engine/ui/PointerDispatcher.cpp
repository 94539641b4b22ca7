// Hit testing across the canvases and the press / drag / release / click of
// each pointer.

#include "engine/ui/PointerDispatcher.h"

#include <algorithm>

namespace eng::ui {

namespace {

using ET = EventTrigger::EventType;

// Tells the dispatcher when a held target goes: destroyed in its scene, or
// the whole scene unloaded (the watcher dies with the scene's systems).
class TargetWatcher : public SceneSystem {
public:
    explicit TargetWatcher(Scene& scene) : scene_(scene) {}
    ~TargetWatcher() override {
        if (auto* d = scene_.engine().findSystem<PointerDispatcher>()) d->forgetScene(scene_);
    }
    void componentDestroyed(Component& c) override {
        // The object goes with all its components; a lone component leaves
        // the object, and the handler is looked up again when used.
        if (!c.gameObject().destroyPending()) return;
        if (auto* d = scene_.engine().findSystem<PointerDispatcher>()) d->forgetObject(c.gameObject());
    }

private:
    Scene& scene_;
};

template <class T>
T* live(const GameObject* o) {
    if (!o) return nullptr;
    T* c = o->getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool isHandler(const GameObject& o) {
    return live<EventTrigger>(&o) || live<Selectable>(&o);
}

bool isDragHandler(const GameObject& o) {
    auto* t = live<EventTrigger>(&o);
    return (t && t->handlesDrag()) || live<Slider>(&o);
}

bool hittable(const GameObject& o, vec2 point, vec2 screen) {
    // The object's remembered lookups answer first: most objects of a
    // canvas have no graphic, and only a target's rectangle is worked out.
    if (!o.getComponent<Graphic>()) return false;
    RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) return false;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->isActiveAndEnabled())
            return rt->screenRect(screen).contains(point);
    return false;
}

// Depth first, later objects on top: the last hit found wins. Nested canvases
// (the layers' own objects) are layers of their own.
void hitIn(GameObject& o, bool isRoot, vec2 point, vec2 screen, const std::vector<const GameObject*>& layers,
           GameObject*& best) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (!isRoot && std::find(layers.begin(), layers.end(), &o) != layers.end()) return;
    if (hittable(o, point, screen)) best = &o;
    for (auto& ch : o.children()) hitIn(*ch, false, point, screen, layers, best);
}

void drawOrder(GameObject& o, bool isRoot, std::vector<GameObject*>& out) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (!isRoot && live<Canvas>(&o)) return;
    out.push_back(&o);
    for (auto& ch : o.children()) drawOrder(*ch, false, out);
}

}  // namespace

void collectDrawOrder(GameObject& root, std::vector<GameObject*>& out) { drawOrder(root, true, out); }

// ---------------------------------------------------------------- lookup

std::vector<Canvas*> PointerDispatcher::canvases() const {
    struct Entry {
        Canvas* canvas;
        int sceneRank;  // persistent above active at equal order
    };
    const Scene* active = engine_.hasActiveScene() ? &engine_.activeScene() : nullptr;
    if (knownGeneration_ != Canvas::generation() || knownActive_ != active) {
        known_.clear();
        auto gather = [this](const Scene& s, int rank) {
            for (Canvas* c : s.findObjectsOfType<Canvas>(false)) known_.emplace_back(c, rank);
        };
        if (active) gather(*active, 0);
        gather(engine_.persistentScene(), 1);
        knownGeneration_ = Canvas::generation();
        knownActive_ = active;
    }
    std::vector<Entry> all;
    for (auto [c, rank] : known_)
        if (c->isActiveAndEnabled()) all.push_back({c, rank});
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.sceneRank < b.sceneRank;
    });
    std::vector<Canvas*> out;
    out.reserve(all.size());
    for (auto& e : all) out.push_back(e.canvas);
    return out;
}

GameObject* PointerDispatcher::hitTest(vec2 screenPoint) const {
    const vec2 screen = engine_.input().screenSize();
    auto layers = canvases();
    std::vector<const GameObject*> layerObjects;
    for (Canvas* c : layers) layerObjects.push_back(&c->gameObject());
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        GameObject* best = nullptr;
        hitIn((*it)->gameObject(), true, screenPoint, screen, layerObjects, best);
        if (best) return best;
    }
    return nullptr;
}

namespace {
GameObject* handlerFrom(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (isHandler(*o)) return o;
    return nullptr;
}
GameObject* dragHandlerFrom(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent())
        if (isDragHandler(*o)) return o;
    return nullptr;
}
}  // namespace

GameObject* PointerDispatcher::pressTargetAt(vec2 screenPoint) const { return handlerFrom(hitTest(screenPoint)); }

bool PointerDispatcher::reachable(const GameObject& control, vec2 screen) const {
    auto* rt = control.getComponent<RectTransform>();
    return rt && pressTargetAt(rt->screenRect(screen).center()) == &control;
}

// ---------------------------------------------------------------- forgetting

void PointerDispatcher::forgetObject(const GameObject& obj) {
    for (auto& [id, h] : held_) {
        if (h.pressed == &obj) h.pressed = nullptr;
        if (h.dragTarget == &obj) h.dragTarget = nullptr;
    }
}

void PointerDispatcher::forgetScene(const Scene& scene) {
    for (auto& [id, h] : held_)
        if (h.scene == &scene) {
            h.pressed = h.dragTarget = nullptr;
            h.scene = nullptr;
        }
}

void PointerDispatcher::sceneLoaded(Scene&) {
    // The unloaded scene's watcher has already dropped its targets; pointers
    // left holding nothing are done with.
    std::erase_if(held_, [](const auto& kv) { return !kv.second.pressed && !kv.second.dragTarget; });
}

// ---------------------------------------------------------------- dispatch

void PointerDispatcher::processInput() {
    for (const PointerEvent& e : engine_.input().takePointerEvents()) {
        switch (e.action) {
        case PointerAction::Down: down(e); break;
        case PointerAction::Move: move(e); break;
        case PointerAction::Up: up(e); break;
        }
    }
}

PointerEventData PointerDispatcher::eventData(int pointerId, const Held& h, vec2 delta) const {
    PointerEventData d;
    d.pointerId = pointerId;
    d.position = h.position;
    d.delta = delta;
    d.pressPosition = h.pressPosition;
    return d;
}

bool PointerDispatcher::pressedByAnother(int pointerId, const GameObject* obj) const {
    for (auto& [id, h] : held_)
        if (id != pointerId && h.pressed == obj) return true;
    return false;
}

// Handlers run in the middle of these: each step looks its target up again
// in held_, which forgetObject/forgetScene keep honest.
void PointerDispatcher::down(const PointerEvent& e) {
    const int id = e.pointerId;
    // A second press without a release (a lost event): end the first.
    if (held_.contains(id)) release(id, held_[id].position, false);

    GameObject* hit = hitTest(e.position);
    Held h;
    h.pressed = handlerFrom(hit);
    h.dragTarget = dragHandlerFrom(hit);
    h.position = h.pressPosition = e.position;
    if (h.pressed || h.dragTarget) {
        h.scene = &(h.pressed ? h.pressed : h.dragTarget)->scene();
        // Both scenes: a held object may move to the persistent one.
        engine_.persistentScene().system<TargetWatcher>();
        if (engine_.hasActiveScene()) engine_.activeScene().system<TargetWatcher>();
    }
    held_[id] = h;
    const PointerEventData data = eventData(id, h, vec2(0.0f));

    if (auto* t = live<EventTrigger>(held_[id].pressed)) t->fire(ET::PointerDown, data);
    const vec2 screen = engine_.input().screenSize();
    if (auto* b = live<Button>(held_[id].pressed); b && b->interactable) b->pressed = true;
    if (auto* s = live<Slider>(held_[id].pressed); s && s->interactable) s->setValue(s->valueAt(e.position, screen));
}

void PointerDispatcher::move(const PointerEvent& e) {
    auto it = held_.find(e.pointerId);
    if (it == held_.end()) return;  // hovering: nothing listens to that
    const int id = e.pointerId;
    const vec2 delta = e.position - it->second.position;
    it->second.position = e.position;
    if (!it->second.dragTarget) return;

    if (!it->second.dragging) {
        it->second.dragging = true;
        if (auto* t = live<EventTrigger>(it->second.dragTarget)) t->fire(ET::BeginDrag, eventData(id, it->second, delta));
    }
    it = held_.find(id);
    if (it == held_.end()) return;
    if (auto* t = live<EventTrigger>(it->second.dragTarget)) t->fire(ET::Drag, eventData(id, it->second, delta));
    it = held_.find(id);
    if (it == held_.end()) return;
    if (auto* s = live<Slider>(it->second.dragTarget); s && s->interactable)
        s->setValue(s->valueAt(e.position, engine_.input().screenSize()));
}

void PointerDispatcher::up(const PointerEvent& e) {
    auto it = held_.find(e.pointerId);
    if (it == held_.end()) return;  // released without a press we saw
    release(e.pointerId, e.position, true);
}

void PointerDispatcher::release(int id, vec2 position, bool mayClick) {
    auto it = held_.find(id);
    const vec2 delta = position - it->second.position;
    it->second.position = position;
    const PointerEventData data = eventData(id, it->second, delta);

    // Everything below reads the entry again: a handler may have made its
    // target go.
    auto target = [this, id]() -> GameObject* {
        auto f = held_.find(id);
        return f == held_.end() ? nullptr : f->second.pressed;
    };
    if (auto* t = live<EventTrigger>(target())) t->fire(ET::PointerUp, data);
    // Even when it went inactive meanwhile: no pressed look left behind.
    if (GameObject* t = target())
        if (auto* b = t->getComponent<Button>(); b && !pressedByAnother(id, t)) b->pressed = false;

    GameObject* pressed = target();
    if (mayClick && pressed && pressTargetAt(position) == pressed) {
        if (auto* b = live<Button>(target())) b->click();  // click() checks interactable
        if (auto* tg = live<Toggle>(target()); tg && tg->interactable) tg->setIsOn(!tg->isOn);
        if (auto* dd = live<Dropdown>(target()); dd && dd->interactable) {
            if (dd->expanded()) dd->hide();
            else dd->show();
        }
        if (auto* t = live<EventTrigger>(target())) t->fire(ET::PointerClick, data);
    }

    it = held_.find(id);
    if (it != held_.end() && it->second.dragging)
        if (auto* t = live<EventTrigger>(it->second.dragTarget)) t->fire(ET::EndDrag, data);
    held_.erase(id);
}

}  // namespace eng::ui
