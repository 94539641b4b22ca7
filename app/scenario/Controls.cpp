// The player's hands: tap, press, release, pointer, key, axis, choose and
// slide. Pointers go through the engine's input queue and the UI's pointer
// dispatcher, as a finger's would; controls are found by the script
// operation their events are bound to, never by their class.

#include <map>
#include <memory>
#include <optional>

#include "app/scenario/Builtins.h"
#include "app/scenario/Targets.h"
#include "engine/core/Engine.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Widgets.h"

namespace app::scenario {

namespace {

using eng::vec2;
using eng::ui::Binding;
using eng::ui::EventTrigger;
using ET = EventTrigger::EventType;

// Pointers the script holds, each with its own id, and the one explicit
// pointer of `pointer down/drag/up`.
struct Hands {
    // Each new press takes the next number and none is used again, so a late event cannot be taken
    // for another pointer's.
    int nextId = 100;  // the mouse is 0; fingers and scripted pointers count up from here
    // Filled by `press` and emptied by `release`. Being ordered by id, it offers the oldest press
    // first.
    std::map<int, vec2> held;  // press / release pointers and where they are
    // State that lasts from one `pointer` command to the next. Origin and scale are fixed at the
    // press, so later offsets do not shift if the control moves meanwhile.
    struct Explicit {
        int id = 0;
        vec2 origin{0.0f};  // the control's centre at the press
        float scale = 1.0f; // screen pixels per canvas unit
        bool down = false;
        bool failed = false;  // the press found no control: drags and release do nothing
    } pointer;
};

// The kind of event a binding must hang on. A Button's onClick counts for Click and Any, never for
// Down or Up.
enum class Via { Click, Down, Up, Any };

bool argMatches(const eng::Value& bound, const eng::Value& wanted) {
    // Numbers match across types, so a script's 1 finds a control bound with 1.0. Other values
    // must agree in type too.
    if (isNumber(bound) && isNumber(wanted)) return toDouble(bound) == toDouble(wanted);
    return bound == wanted;
}

bool matches(const Binding& b, std::string_view cls, std::string_view op, const eng::Value* arg) {
    // A binding without a target matches nothing; the null test must stay ahead of className. A
    // null arg accepts whatever argument is bound.
    return b.target && b.target->className() == cls && b.op == op && (!arg || argMatches(b.arg, *arg));
}

// Looks in both places an object can hold bindings: its Button's click list and its EventTrigger's
// entries. One match is enough.
bool bound(const eng::GameObject& o, std::string_view cls, std::string_view op, Via via, const eng::Value* arg) {
    if (via == Via::Click || via == Via::Any)
        if (auto* b = o.getComponent<eng::ui::Button>())
            for (const Binding& x : b->onClick)
                if (matches(x, cls, op, arg)) return true;
    if (auto* t = o.getComponent<EventTrigger>())
        for (const EventTrigger::Entry& e : t->triggers) {
            // Any takes every trigger entry whatever its event; the other kinds accept just the
            // one event type that belongs to them.
            bool kind = via == Via::Any || (via == Via::Click && e.eventID == ET::PointerClick) ||
                        (via == Via::Down && e.eventID == ET::PointerDown) ||
                        (via == Via::Up && e.eventID == ET::PointerUp);
            if (kind && matches(e.binding, cls, op, arg)) return true;
        }
    return false;
}

// Every object bound to cls.op, in the scene's order (the active scene,
// then the objects that survive loads), shown or not.
std::vector<eng::GameObject*> boundObjects(eng::Engine& engine, std::string_view cls, std::string_view op, Via via,
                                           const eng::Value* arg) {
    std::vector<eng::GameObject*> out;
    auto walk = [&](eng::Scene& s) {
        for (auto& root : s.roots())
            root->visit([&](eng::GameObject& o) {
                // An object marked for destruction can still be in the tree, but a script must not
                // pick it.
                if (!o.destroyPending() && bound(o, cls, op, via, arg)) out.push_back(&o);
            });
    };
    // There may be no active scene, so this is asked before activeScene is used. The persistent
    // scene comes last, which makes the active scene's controls win in findControl.
    if (engine.hasActiveScene()) walk(engine.activeScene());
    walk(engine.persistentScene());
    return out;
}

vec2 screenOf(Run& run) { return run.engine().input().screenSize(); }

eng::ui::RectTransform* rectOf(const eng::GameObject& o) { return o.getComponent<eng::ui::RectTransform>(); }

// Dereferences the RectTransform without a test, so the object must have one. visible tests for it
// before coming here.
vec2 centreOf(Run& run, const eng::GameObject& o) { return rectOf(o)->screenRect(screenOf(run)).center(); }

// On screen for a player: active, with an enabled control or trigger, its
// centre on the screen.
bool visible(Run& run, const eng::GameObject& o) {
    if (!o.activeInHierarchy() || !rectOf(o)) return false;
    auto* sel = o.getComponent<eng::ui::Selectable>();
    auto* trig = o.getComponent<EventTrigger>();
    // Either one is enough: an object with a disabled Selectable still counts if its EventTrigger
    // is enabled.
    if (!(sel && sel->isActiveAndEnabled()) && !(trig && trig->isActiveAndEnabled())) return false;
    const vec2 c = centreOf(run, o), s = screenOf(run);
    // Only the centre matters, and the edges count as on the screen. A control that is half
    // outside fails once its centre is.
    return c.x >= 0 && c.y >= 0 && c.x <= s.x && c.y <= s.y;
}

bool interactable(const eng::GameObject& o) {
    auto* sel = o.getComponent<eng::ui::Selectable>();
    // An object with no Selectable, such as one with just an EventTrigger, has nothing to switch
    // it off and counts as interactable.
    return !sel || sel->interactable;
}

// Cuts at the first dot: Shop.buy gives Shop and buy. The word must have passed
// checkOperationName, since without a dot both halves would be the whole word.
std::pair<std::string, std::string> splitOperation(const std::string& w) {
    auto dot = w.find('.');
    return {w.substr(0, dot), w.substr(dot + 1)};
}

// An operation name the class does not have is a mistake in the script,
// as long as an instance is there to ask.
void requireOperation(Run& run, const std::string& cls, const std::string& op) {
    auto found = instancesOf(run.engine(), cls, true);
    // With no instance there is nothing to ask, so the name is let through and the caller goes on
    // to look for bound controls.
    if (found.empty()) return;
    // One instance that describes the operation settles it; only when none does is the name called
    // wrong.
    for (eng::Component* c : found) {
        eng::OpFinder f(op);
        c->describe(f);
        if (f.result) return;
    }
    throw ScriptError(cls + " has no operation " + op);
}

// The control a player would use for cls.op: visible, interactable, the
// first in the scene's order. nullptr after reporting the failure.
eng::GameObject* findControl(Run& run, const std::string& word, Via via, const eng::Value* arg) {
    auto [cls, op] = splitOperation(word);
    requireOperation(run, cls, op);
    auto all = boundObjects(run.engine(), cls, op, via, arg);
    if (all.empty()) {
        run.expectation(false, "no control bound to it");
        return nullptr;
    }
    std::vector<eng::GameObject*> shown;
    for (auto* o : all)
        if (visible(run, *o)) shown.push_back(o);
    if (shown.empty()) {
        run.expectation(false, "no visible control bound to it");
        return nullptr;
    }
    // Passes over controls that are visible but not interactable, so a greyed-out one earlier in
    // the scene does not hide a usable one.
    for (auto* o : shown)
        if (interactable(*o)) return o;
    run.expectation(false, "not interactable");
    return nullptr;
}

// The press at point would reach target (nothing lies on top of it).
bool reaches(Run& run, vec2 point, eng::GameObject& target) {
    auto& ui = run.engine().system<eng::ui::PointerDispatcher>();
    eng::GameObject* handler = ui.pressTargetAt(point);
    if (handler == &target) return true;
    // Name what is in the way: another control, or whatever catches the press.
    eng::GameObject* hit = handler ? handler : ui.hitTest(point);
    run.expectation(false, hit ? "hit \"" + objectPath(*hit) + "\"" : "hit nothing");
    return false;
}

// Only puts the event in the input queue. It is acted on when frames run, which is why presses and
// releases are followed by run.frames.
void queue(Run& run, int id, eng::PointerAction a, vec2 p) { run.engine().input().queuePointer({id, a, p, true}); }

// Down, a frame, up, a frame: a finger's tap.
void tapAt(Run& run, Hands& hands, vec2 p) {
    // A fresh id for each tap keeps it apart from pointers that are still held. The frame between
    // Down and Up lets the UI handle the press before the release arrives.
    int id = hands.nextId++;
    queue(run, id, eng::PointerAction::Down, p);
    run.frames(1);
    queue(run, id, eng::PointerAction::Up, p);
    run.frames(1);
}

float scaleOf(Run& run, const eng::GameObject& o) { return rectOf(o)->scaleFactor(screenOf(run)); }

// The object a Class.field path names, for choose and slide; nullptr after
// reporting a failure when it is not there now.
eng::GameObject* controlAt(Run& run, const std::string& path) {
    try {
        return &resolveObject(run, path);
    } catch (const NotReady& e) {
        // Only NotReady becomes a failed expectation; a ScriptError passes on to the caller.
        run.expectation(false, e.what());
        return nullptr;
    }
}

// The point is given apart from the object because `slide` presses at the handle, which need not
// be the centre. Visibility is tested first, as an object that is not shown cannot be reached
// either and deserves the plainer message.
bool usable(Run& run, eng::GameObject& o, vec2 point) {
    if (!visible(run, o)) {
        run.expectation(false, "not visible");
        return false;
    }
    if (!interactable(o)) {
        run.expectation(false, "not interactable");
        return false;
    }
    return reaches(run, point, o);
}

// ---------------------------------------------------------------- commands

void tap(Run& run, Hands& hands, const Command& c) {
    // Stays empty when the script gives no argument, and the null pointer passed on then accepts a
    // binding with any argument.
    std::optional<eng::Value> arg;
    if (c.argc() == 2) arg = literal(c.arg(1));
    eng::GameObject* o = findControl(run, c.arg(0).text, Via::Click, arg ? &*arg : nullptr);
    if (!o) return;
    const vec2 p = centreOf(run, *o);
    // Tested before anything is queued, so a covered control does not lead to a tap on whatever
    // lies over it.
    if (!reaches(run, p, *o)) return;
    tapAt(run, hands, p);
    run.expectation(true, {});
}

void press(Run& run, Hands& hands, const Command& c) {
    // Needs a PointerDown binding, unlike `tap`, which looks for click bindings. The pointer stays
    // down until a `release` finds it.
    eng::GameObject* o = findControl(run, c.arg(0).text, Via::Down, nullptr);
    if (!o) return;
    const vec2 p = centreOf(run, *o);
    if (!reaches(run, p, *o)) return;
    int id = hands.nextId++;
    // Remembers where the press was made, since `release` lifts the pointer at that same point.
    hands.held[id] = p;
    queue(run, id, eng::PointerAction::Down, p);
    run.frames(1);
    run.expectation(true, {});
}

// Looks for a pointer made by `press` whose pressed object has a PointerUp binding to the
// operation. The two commands may name different operations, as long as one control carries both.
// Visibility is not asked, so a control that was hidden while held can still be let go.
void release(Run& run, Hands& hands, const Command& c) {
    auto [cls, op] = splitOperation(c.arg(0).text);
    requireOperation(run, cls, op);
    auto targets = boundObjects(run.engine(), cls, op, Via::Up, nullptr);
    const auto& held = run.engine().system<eng::ui::PointerDispatcher>().held();
    for (auto it = hands.held.begin(); it != hands.held.end(); ++it) {
        auto h = held.find(it->first);
        // Skips a pointer the dispatcher no longer holds, or one that pressed no object.
        if (h == held.end() || !h->second.pressed) continue;
        for (eng::GameObject* t : targets)
            if (t == h->second.pressed) {
                queue(run, it->first, eng::PointerAction::Up, it->second);
                // Erasing ends the iterator's life, so the event is queued from it first and the
                // loop is left right after.
                hands.held.erase(it);
                run.frames(1);
                run.expectation(true, {});
                return;
            }
    }
    run.expectation(false, targets.empty() ? "no control bound to it" : "no pointer held on it");
}

// Works the one explicit pointer: `down` finds and presses a control, `drag` and `up` act on it by
// offsets. Only `down` records an expectation; the other two just send their event and run a
// frame.
void pointer(Run& run, Hands& hands, const Command& c) {
    const std::string& action = c.arg(0).text;
    Hands::Explicit& p = hands.pointer;
    if (action == "down") {
        const double dx = numberArg(c, 2, "DX"), dy = numberArg(c, 3, "DY");
        // A second `down` first lifts the pointer still held, at its control's centre. No frame is
        // run here, so the Up waits in the queue for the next one.
        if (p.down) {
            queue(run, p.id, eng::PointerAction::Up, p.origin);
            p.down = false;
        }
        // Set ahead of the search so that both early returns below leave it standing; a press that
        // succeeds clears it.
        p.failed = true;
        eng::GameObject* o = findControl(run, c.arg(1).text, Via::Any, nullptr);
        if (!o) return;
        p.origin = centreOf(run, *o);
        p.scale = scaleOf(run, *o);
        // Offsets are in canvas units: with a scale of 2, an offset of 10 0 lands 20 pixels to the
        // right of the centre.
        const vec2 at = p.origin + vec2(float(dx), float(dy)) * p.scale;
        if (!reaches(run, at, *o)) return;
        p.id = hands.nextId++;
        p.down = true;
        p.failed = false;
        queue(run, p.id, eng::PointerAction::Down, at);
        run.frames(1);
        run.expectation(true, {});
        return;
    }
    const double dx = numberArg(c, 1, "DX"), dy = numberArg(c, 2, "DY");
    if (!p.down) {
        // The failure was recorded at the press, so the drags and the release that follow add no
        // more. Without any earlier press it is a mistake in the script.
        if (p.failed) return;  // its press already failed
        throw ScriptError("pointer " + action + ": no pointer is down (use pointer down first)");
    }
    // Measured from the origin, not from the last position: `drag 10 0` and then `drag 20 0` ends
    // at 20 units, not 30.
    const vec2 at = p.origin + vec2(float(dx), float(dy)) * p.scale;
    queue(run, p.id, action == "drag" ? eng::PointerAction::Move : eng::PointerAction::Up, at);
    if (action == "up") p.down = false;
    run.frames(1);
}

void key(Run& run, const Command& c) {
    const std::string& name = c.arg(0).text;
    const std::string& how = c.arg(1).text;
    eng::Input& in = run.engine().input();
    // A tap goes through both blocks: key on, a frame, key off, a frame. A plain `down` leaves the
    // key set until a later `up` or `tap`.
    if (how == "down" || how == "tap") {
        in.setKey(name, true);
        run.frames(1);
    }
    if (how == "up" || how == "tap") {
        in.setKey(name, false);
        run.frames(1);
    }
}

void choose(Run& run, Hands& hands, const Command& c) {
    // The command's check has ensured a whole number of 0 or more, so std::get cannot throw here.
    const int index = std::get<int>(literal(c.arg(1)));
    eng::GameObject* o = controlAt(run, c.arg(0).text);
    if (!o) return;
    auto* dd = o->getComponent<eng::ui::Dropdown>();
    if (!dd) throw ScriptError(c.arg(0).text + " is not a dropdown");
    // The upper bound depends on the options there are now, so it is tested here and not in the
    // check. With 3 options, 2 is the last index allowed.
    if (index >= int(dd->options.size())) {
        run.expectation(false, std::to_string(dd->options.size()) + " options");
        return;
    }
    // A list that is already open needs no first tap. Otherwise the tap runs two frames, in which
    // the list can open.
    if (!dd->expanded()) {
        const vec2 p = centreOf(run, *o);
        if (!usable(run, *o, p)) return;
        tapAt(run, hands, p);
    }
    // Takes the list's child at the index as the option's item. The pointer stays null when there
    // is no list.
    eng::GameObject* item = dd->list() ? dd->list()->child(std::size_t(index)) : nullptr;
    if (!item) {
        run.expectation(false, "the list did not open");
        return;
    }
    const vec2 p = centreOf(run, *item);
    if (!reaches(run, p, *item)) return;
    tapAt(run, hands, p);
    run.expectation(true, {});
}

void slide(Run& run, Hands& hands, const Command& c) {
    const double value = numberArg(c, 1, "VALUE");
    eng::GameObject* o = controlAt(run, c.arg(0).text);
    if (!o) return;
    auto* s = o->getComponent<eng::ui::Slider>();
    if (!s) throw ScriptError(c.arg(0).text + " is not a slider");
    const eng::ui::Rect r = rectOf(*o)->screenRect(screenOf(run));
    const float span = s->maxValue - s->minValue;
    // Maps a value to a screen x along the slider's rectangle. With a range of 0 to 10 and a
    // rectangle 200 wide from x 100, the value 2.5 gives t 0.25 and x 150. Values outside the
    // range end at the nearer edge, and a range of zero width gives the left edge instead of a
    // division by zero.
    auto xFor = [&](double v) {
        float t = span != 0.0f ? float((v - s->minValue) / span) : 0.0f;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return r.min.x + t * r.size().x;
    };
    // Take the handle where it stands, drag it, let go.
    const vec2 from{xFor(s->value()), r.center().y};
    const vec2 to{xFor(value), r.center().y};
    // Tested where the handle stands, because that is where the press will land.
    if (!usable(run, *o, from)) return;
    int id = hands.nextId++;
    // Down, Move and Up each get a frame of their own, so the UI meets them as separate steps. The
    // same id ties them into one drag.
    queue(run, id, eng::PointerAction::Down, from);
    run.frames(1);
    queue(run, id, eng::PointerAction::Move, to);
    run.frames(1);
    queue(run, id, eng::PointerAction::Up, to);
    run.frames(1);
    run.expectation(true, {});
}

void checkPath(const Extensions& e, const Command& c) {
    // A quoted word is refused before the path is checked, since it would be a value and not a
    // path.
    if (c.arg(0).quoted) throw ScriptError(c.name + " takes Class.field, not a quoted value");
    checkTarget(e, c.arg(0).text);
}

}  // namespace

void installControlCommands(Extensions& ext) {
    // Held by each command that needs it, so `release` finds what `press` left and all draw ids
    // from one counter. The state lives as long as one of these commands does, and a second call
    // of this function would start with its own.
    auto hands = std::make_shared<Hands>();
    ext.registerCommand(
        "tap", [hands](Run& r, const Command& c) { tap(r, *hands, c); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, 2, "tap Class.operation [ARG]");
            checkOperationName(c, 0);
            if (c.argc() == 2) literal(c.arg(1));
        });
    ext.registerCommand(
        "press", [hands](Run& r, const Command& c) { press(r, *hands, c); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "press Class.operation");
            checkOperationName(c, 0);
        });
    ext.registerCommand(
        "release", [hands](Run& r, const Command& c) { release(r, *hands, c); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "release Class.operation");
            checkOperationName(c, 0);
        });
    ext.registerCommand(
        "pointer", [hands](Run& r, const Command& c) { pointer(r, *hands, c); },
        [](const Extensions&, const Command& c) {
            const std::string usage = "pointer down Class.operation DX DY | pointer drag DX DY | pointer up DX DY";
            // The count is tested first because the first word decides the rest: `down` takes 4
            // words, `drag` and `up` take 3.
            if (c.argc() == 0) throw ScriptError("usage: " + usage);
            const std::string& a = c.arg(0).text;
            if (a == "down") {
                c.expectArgs(4, usage);
                checkOperationName(c, 1);
                numberArg(c, 2, "DX");
                numberArg(c, 3, "DY");
            } else if (a == "drag" || a == "up") {
                c.expectArgs(3, usage);
                numberArg(c, 1, "DX");
                numberArg(c, 2, "DY");
            } else {
                throw ScriptError("usage: " + usage);
            }
        });
    ext.registerCommand("key", key, [](const Extensions&, const Command& c) {
        c.expectArgs(2, "key NAME down|up|tap");
        const std::string& how = c.arg(1).text;
        if (how != "down" && how != "up" && how != "tap")
            throw ScriptError("key " + c.arg(0).text + ": expected down, up or tap, got " + how);
    });
    // Sets the axis and runs no frame, so the game first sees it when a later command advances
    // time. The value stays until it is set again.
    ext.registerCommand(
        "axis",
        [](Run& r, const Command& c) { r.engine().input().setAxis(c.arg(0).text, float(numberArg(c, 1, "VALUE"))); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(2, "axis NAME VALUE");
            numberArg(c, 1, "VALUE");
        });
    ext.registerCommand(
        "choose", [hands](Run& r, const Command& c) { choose(r, *hands, c); },
        [](const Extensions& e, const Command& c) {
            c.expectArgs(2, "choose Class.field INDEX");
            checkPath(e, c);
            eng::Value v = literal(c.arg(1));
            if (!std::holds_alternative<int>(v) || std::get<int>(v) < 0)
                throw ScriptError("choose: INDEX must be a whole number of 0 or more, got " + c.arg(1).text);
        });
    // VALUE is checked only for being a number. The slider's range is known once the object is
    // found, and `slide` then keeps the drag within it.
    ext.registerCommand(
        "slide", [hands](Run& r, const Command& c) { slide(r, *hands, c); },
        [](const Extensions& e, const Command& c) {
            c.expectArgs(2, "slide Class.field VALUE");
            checkPath(e, c);
            numberArg(c, 1, "VALUE");
        });
}

}  // namespace app::scenario
