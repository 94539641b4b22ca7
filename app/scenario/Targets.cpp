/*
 * Turns a target name from a scenario script into a Target, a getter with an optional setter, or
 * into the object that a path leads to. checkTarget tests a name without a running scene;
 * resolveTarget tries the same kinds of name in the same order, ending with object paths. A path
 * goes through parsePath, which works on the text alone, then locate, which finds the class
 * instance and walks fields and children, then fieldTarget or suffixTarget. Getters keep raw
 * pointers or references into the engine and the session, so a target must not be used after what
 * it points at is gone. NotReady marks a state that may still change with the scene, plain
 * ScriptError a mistake in the script.
 */
#include "app/scenario/Targets.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "engine/ui/Widgets.h"
#include "game/state/GameConstantLocal.h"
#include "game/state/Keys.h"

namespace app::scenario {

namespace {

using eng::FieldRef;
using eng::Value;

constexpr std::array kSuffixes{"text", "fill", "color", "value", "playing", "enabled", "interactable"};
constexpr std::array kBuiltIns{"scene", "scene.index", "time.scale", "audio.volume", "log.count", "log.starting",
                               "log.last"};
// Names starting with one of these must not reach the path parser. Otherwise "scene.foo" would be
// read as a field of a class called scene and end in NotReady, which an `until` waits on, instead
// of a plain error.
constexpr std::array kReservedPrefixes{"scene.", "time.", "audio.", "log.", "GameConstantLocal.", "pref."};

bool isSuffix(std::string_view s) {
    for (auto x : kSuffixes)
        if (s == x) return true;
    return false;
}

bool isBuiltIn(std::string_view s) {
    for (auto x : kBuiltIns)
        if (s == x) return true;
    return false;
}

// Also rejects the empty parts that a leading, trailing or doubled dot leaves behind. The casts
// matter because the ctype functions are undefined for negative char values.
bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return !std::isdigit(static_cast<unsigned char>(s[0]));
}

// Leaves set as an empty function, which is how a target without a setter looks; time.scale and
// audio.volume start from this and fill set in afterwards.
Target readOnly(std::function<Value()> get) { return Target{std::move(get), {}}; }

// A scalar field of a describe() table as a target.
Target fieldTarget(const std::string& label, FieldRef ref) {
    if (!ref.isScalar()) throw ScriptError(label + " names an object: use shown / hidden or a suffix such as .text");
    if (ref.kind == FieldRef::Kind::Vec2 || ref.kind == FieldRef::Kind::Vec3)
        throw ScriptError(label + " is a vector: the language compares numbers, booleans and strings");
    Target t;
    t.get = [ref] { return ref.get(); };
    // Whether the field is read only is tested here and not on resolving, so such a field can
    // still be read and compared. A false result from ref.set becomes an error naming the field's
    // present type and the refused value.
    t.set = [ref, label](const Value& v) {
        if (ref.readOnly) throw ScriptError(label + " is read only");
        if (!ref.set(v))
            throw ScriptError(label + " is " + typeName(ref.get()) + "; it does not take " + formatValue(v));
    };
    return t;
}

// ---------------------------------------------------------------- paths

struct Path {
    std::string cls;
    std::optional<std::string> field;
    // The /N steps in the order they are walked, counted from 0 at each level.
    std::vector<std::size_t> indices;
    std::optional<std::string> suffix;
    bool fieldOrSuffix = false;  // "Class.x": a field of that name, else a suffix of the script's object
};

// Splits at the first slash: the head holds names joined by dots, the tail child indices.
// "Shop.panel/2/0.text" gives cls "Shop", field "panel", indices 2 and 0, suffix "text". Whether
// the class or field exists is left to locate.
Path parsePath(std::string_view name) {
    Path p;
    std::string_view head = name, tail;
    bool hasIndices = false;
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        head = name.substr(0, slash);
        tail = name.substr(slash + 1);
        hasIndices = true;
    }
    auto bad = [&name](const std::string& why) { return ScriptError("unknown target " + std::string(name) + ": " + why); };
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t dot = head.find('.', start);
        parts.push_back(head.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (auto part : parts)
        if (!isIdentifier(part)) throw bad("\"" + std::string(part) + "\" is not a name");
    p.cls = std::string(parts[0]);
    if (hasIndices) {
        if (parts.size() > 2) throw bad("child indices follow Class or Class.field");
        // With child indices this part can only be a field, so fieldOrSuffix stays false:
        // "Shop.text/0" needs a real field named text.
        if (parts.size() == 2) p.field = std::string(parts[1]);
        for (std::size_t start = 0;;) {
            std::size_t slash = tail.find('/', start);
            std::string_view seg = tail.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
            // Only the last segment may carry a suffix. A dot in an earlier one, as in
            // "Shop/1.text/0", stays in the segment and fails the digit test below.
            if (slash == std::string_view::npos) {
                if (auto dot = seg.find('.'); dot != std::string_view::npos) {
                    std::string_view suf = seg.substr(dot + 1);
                    if (!isSuffix(suf)) throw bad("unknown suffix ." + std::string(suf));
                    p.suffix = std::string(suf);
                    seg = seg.substr(0, dot);
                }
            }
            // The digit test and the limit of six characters keep std::stoul from throwing, since
            // the largest value is 999999. A trailing slash gives an empty segment and is refused
            // here too.
            if (seg.empty() || seg.find_first_not_of("0123456789") != std::string_view::npos || seg.size() > 6)
                throw bad("\"/" + std::string(seg) + "\" is not a child index");
            p.indices.push_back(std::stoul(std::string(seg)));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        return p;
    }
    // "Timer.text" is ambiguous until the class's field table can be asked, so the word is kept as
    // the field and flagged. "Timer.left" is not flagged, because left is no suffix, and must be a
    // field.
    if (parts.size() == 2) {
        p.field = std::string(parts[1]);
        p.fieldOrSuffix = isSuffix(parts[1]);
    } else if (parts.size() == 3) {
        if (!isSuffix(parts[2])) throw bad("unknown suffix ." + std::string(parts[2]));
        p.field = std::string(parts[1]);
        p.suffix = std::string(parts[2]);
    } else if (parts.size() > 3) {
        throw bad("too many parts");
    }
    return p;
}

// Returns the one instance a path starts from, or throws NotReady when the choice is not unique.
// Inactive instances are considered only for object paths and only when no active one exists, so a
// hidden object can still be named while an ordinary field is read from an active instance.
eng::Component& theInstance(eng::Engine& engine, const std::string& cls, bool objectPath) {
    auto found = instancesOf(engine, cls, false);
    if (found.empty() && objectPath) {
        found = instancesOf(engine, cls, true);
        // Of several inactive ones, the one hidden itself under an active
        // parent (the selected bus's arrow, not the parked buses' ones).
        if (found.size() > 1) {
            // Roots stay in the list as well, having no parent. With three inactive instances, two
            // under inactive parents and one under an active parent, only the last remains. A
            // single inactive instance skips this filter and is accepted wherever it hangs.
            std::erase_if(found, [](const eng::Component* c) {
                const eng::GameObject* parent = c->gameObject().parent();
                return parent && !parent->activeInHierarchy();
            });
        }
        if (found.size() > 1) throw NotReady("no active instance of " + cls + ", and " + std::to_string(found.size()) + " inactive ones");
        if (found.empty()) throw NotReady("no active instance of " + cls + ", and several inactive ones under inactive objects");
    }
    if (found.empty()) throw NotReady("no active instance of " + cls);
    if (found.size() > 1) throw NotReady(std::to_string(found.size()) + " active instances of " + cls);
    return *found.front();
}

// Where an object path leads: the object, and the component it names when
// it names one (the script, or a component field); or a scalar field.
struct Located {
    eng::GameObject* obj = nullptr;
    // Null after a child index, or when the field references an object rather than a component;
    // .enabled then picks a component itself.
    eng::Component* comp = nullptr;
    // When set, the path ended at a plain value and suffix is empty; obj and comp still point at
    // the instance that owns the field.
    std::optional<FieldRef> scalar;
    std::optional<std::string> suffix;
    std::string label;  // for messages: the path as walked
};

// Finds the instance, applies the field if there is one, then steps down the child indices. On
// return obj is never null: a missing reference or child throws NotReady on the way.
Located locate(Run& run, std::string_view name, const Path& p) {
    Located at;
    at.label = std::string(name);
    // True for "Class" and for "Class.text", where the word may be a suffix. It is settled before
    // the field lookup, because that lookup needs the instance first.
    const bool objectForm = !p.field || p.fieldOrSuffix;
    eng::Component& inst = theInstance(run.engine(), p.cls, objectForm);
    at.obj = &inst.gameObject();
    at.comp = &inst;
    at.suffix = p.suffix;
    std::string walked = p.cls;
    if (p.field) {
        // The class lists its fields through describe(), and the finder keeps the one with the
        // wanted name. A real field therefore wins over a suffix of the same name.
        eng::FieldFinder finder(*p.field);
        inst.describe(finder);
        if (!finder.found) {
            if (!p.fieldOrSuffix)
                throw ScriptError("unknown target " + std::string(name) + ": " + p.cls + " has no field " + *p.field);
            at.suffix = p.field;  // Class.text: the text on the script's own object
        } else if (finder.result.isScalar()) {
            // A flagged word never gets here with indices or a suffix, so this concerns paths such
            // as "Timer.left.text" where left is a plain value.
            if (!p.indices.empty() || p.suffix)
                throw ScriptError(p.cls + "." + *p.field + " is not an object: it takes no child index or suffix");
            at.scalar = finder.result;
            return at;
        } else {
            walked += "." + *p.field;
            // The accessors may be unset for this kind of field, so each is tested before it is
            // called. The reference itself may also be null, which counts as not ready because it
            // can be filled later.
            at.obj = finder.result.object ? finder.result.object() : nullptr;
            at.comp = finder.result.component ? finder.result.component() : nullptr;
            if (!at.obj) throw NotReady(walked + " references no object");
        }
    }
    for (std::size_t i : p.indices) {
        eng::GameObject* child = at.obj->child(i);
        if (!child)
            throw NotReady(walked + ": object \"" + at.obj->name() + "\" has " + std::to_string(at.obj->childCount()) +
                           " children, no child " + std::to_string(i));
        at.obj = child;
        // An index names an object, so the component reached before no longer applies. Keeping it
        // would make "Shop/0.enabled" report on the Shop script instead of the child.
        at.comp = nullptr;
        walked.append("/").append(std::to_string(i));  // not "/" + ...: GCC 12 warns falsely
    }
    at.label = at.suffix ? walked + "." + *at.suffix : walked;
    return at;
}

// Throws a plain ScriptError and not NotReady, so an `until` does not wait for a component the
// object lacks.
template <class T>
T& need(const Located& at, const char* what) {
    T* c = at.obj->getComponent<T>();
    if (!c) throw ScriptError(at.label + ": object \"" + at.obj->name() + "\" has no " + what);
    return *c;
}

// Expects a suffix that isSuffix has accepted; what the branches leave over at the end is
// "enabled". The component is looked up once, here, while its value is read at each call of the
// getter.
Target suffixTarget(const Located& at, const std::string& suffix) {
    eng::GameObject* obj = at.obj;
    eng::Component* comp = at.comp;
    const std::string label = at.label;
    if (suffix == "text") {
        auto* t = &need<eng::ui::Text>(at, "text");
        return readOnly([t] { return Value(t->text); });
    }
    if (suffix == "fill") {
        auto* i = &need<eng::ui::Image>(at, "image");
        return readOnly([i] { return Value(i->fillAmount); });
    }
    if (suffix == "color") {
        // The color becomes one string of four parts, so a script compares it as a quoted string,
        // such as "0.5 0.25 0 1".
        auto* g = &need<eng::ui::Graphic>(at, "image or text");
        return readOnly([g] { return Value(formatColor(g->color.r, g->color.g, g->color.b, g->color.a)); });
    }
    if (suffix == "value") {
        // A slider wins when the object has both controls.
        if (auto* s = obj->getComponent<eng::ui::Slider>()) return readOnly([s] { return Value(s->value()); });
        if (auto* d = obj->getComponent<eng::ui::Dropdown>()) return readOnly([d] { return Value(d->value()); });
        throw ScriptError(label + ": object \"" + obj->name() + "\" has no slider or dropdown");
    }
    if (suffix == "playing") {
        auto* a = &need<eng::AudioSource>(at, "sound source");
        return readOnly([a] { return Value(a->isPlaying()); });
    }
    if (suffix == "interactable") {
        auto* s = &need<eng::ui::Selectable>(at, "control");
        return readOnly([s] { return Value(s->interactable); });
    }
    // enabled: the component the path names, else the object's first one
    // that is not its layout rectangle.
    if (!comp)
        for (auto& c : obj->components())
            if (!dynamic_cast<eng::ui::RectTransform*>(c.get())) {
                comp = c.get();
                break;
            }
    if (!comp) throw ScriptError(label + ": object \"" + obj->name() + "\" has no component");
    return readOnly([comp] { return Value(comp->enabled()); });
}

// ---------------------------------------------------------------- the rest

std::string shortDecimal(double v) {
    char buf[32];
    // Always printing three decimals means there is a point to stop at, so stripping zeros leaves
    // the whole part alone: 100 becomes "100.000", then "100.", then "100", and 0.25 becomes
    // "0.250", then "0.25".
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and strips down to "-0", which would not
    // compare equal to "0".
    if (s == "-0") s = "0";
    return s;
}

// The type decides which getter and setter of the store are used. A key known to keyType has its
// own type; for others the operand's type decides, so comparing with "abc" reads a string and
// comparing with 1.5 a decimal. An integer operand, or none, leaves the integer default.
Target prefTarget(Run& run, std::string_view name, const Value* operand) {
    std::string key(name.substr(5));
    if (key.empty()) throw ScriptError("unknown target pref.: a stored key's name is missing");
    game::keys::KeyType type = game::keys::KeyType::Int;
    if (!game::keys::keyType(key, type) && operand) {
        if (std::holds_alternative<std::string>(*operand)) type = game::keys::KeyType::String;
        else if (std::holds_alternative<double>(*operand)) type = game::keys::KeyType::Float;
        else if (std::holds_alternative<bool>(*operand))
            throw ScriptError("stored keys hold integers, decimals or strings, not " + formatValue(*operand));
    }
    eng::KeyStore* store = &run.session().store();
    const std::string label(name);
    Target t;
    switch (type) {
    case game::keys::KeyType::Int:
        t.get = [store, key] { return Value(store->getInt(key)); };
        t.set = [store, key, label](const Value& v) {
            // No conversion is made: even 3.0 is refused for an integer key.
            if (!std::holds_alternative<int>(v)) throw ScriptError(label + " holds an integer; it does not take " + formatValue(v));
            store->setInt(key, std::get<int>(v));
        };
        break;
    case game::keys::KeyType::Float:
        t.get = [store, key] { return Value(store->getFloat(key)); };
        t.set = [store, key, label](const Value& v) {
            // Integers are accepted for a decimal key, but true and false are refused explicitly.
            if (!isNumber(v) || std::holds_alternative<bool>(v))
                throw ScriptError(label + " holds a decimal; it does not take " + formatValue(v));
            // The value is narrowed to float, so a decimal like 0.1 reads back as the nearest
            // float and not as the double written in the script.
            store->setFloat(key, float(toDouble(v)));
        };
        break;
    case game::keys::KeyType::String:
        t.get = [store, key] { return Value(store->getString(key)); };
        t.set = [store, key, label](const Value& v) {
            if (!std::holds_alternative<std::string>(v)) throw ScriptError(label + " holds a string; it does not take " + formatValue(v));
            store->setString(key, std::get<std::string>(v));
        };
        break;
    }
    return t;
}

// Needs no instance and no scene, which lets checkTarget call it just for its errors. The + 1
// skips the dot after the class name; fieldTarget then refuses objects and vectors.
Target describedTarget(std::string_view name, std::string_view cls, const ClassDescriber& describe) {
    std::string fieldName(name.substr(cls.size() + 1));
    eng::FieldFinder finder(fieldName);
    describe(finder);
    if (!finder.found) throw ScriptError("unknown target " + std::string(name) + ": " + std::string(cls) + " has no " + fieldName);
    return fieldTarget(std::string(name), finder.result);
}

bool hasReservedPrefix(std::string_view name) {
    for (auto p : kReservedPrefixes)
        if (name.starts_with(p)) return true;
    return false;
}

// Returns null when the name has no dot or its first part is not a class-wide table. cls is set to
// a view into name, so it is valid only as long as the text behind name.
const ClassDescriber* classWideFor(const Extensions& ext, std::string_view name, std::string_view& cls) {
    auto dot = name.find('.');
    if (dot == std::string_view::npos) return nullptr;
    cls = name.substr(0, dot);
    if (cls == "GameConstantLocal") {
        // Static because its address is returned and has to outlive the call.
        static const ClassDescriber gameWide = [](eng::Describer& d) { game::GameConstantLocal::describe(d); };
        return &gameWide;
    }
    return ext.classWide(cls);
}

}  // namespace

bool takesArgument(std::string_view name) { return name == "log.count" || name == "log.starting"; }

std::string formatColor(float r, float g, float b, float a) {
    return shortDecimal(r) + " " + shortDecimal(g) + " " + shortDecimal(b) + " " + shortDecimal(a);
}

std::string objectPath(const eng::GameObject& obj) {
    std::string path = obj.name();
    for (const eng::GameObject* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Compares className() exactly and skips objects and components already marked for destruction, so
// something on its way out does not make theInstance see two instances.
std::vector<eng::Component*> instancesOf(eng::Engine& engine, std::string_view cls, bool includeInactive) {
    std::vector<eng::Component*> out;
    auto walk = [&](eng::Scene& scene) {
        for (auto& root : scene.roots())
            root->visit([&](eng::GameObject& o) {
                if (o.destroyPending() || (!includeInactive && !o.activeInHierarchy())) return;
                for (auto& c : o.components())
                    if (!c->destroyPending() && c->className() == cls) out.push_back(c.get());
            });
    };
    // Without an active scene the search still covers the persistent objects.
    if (engine.hasActiveScene()) walk(engine.activeScene());
    walk(engine.persistentScene());
    return out;
}

// Follows the order of resolveTarget, and the two must change together, or a name could pass here
// and fail there. A path is checked for syntax only: a misspelt class passes and shows up as
// NotReady on resolving.
void checkTarget(const Extensions& ext, std::string_view name) {
    if (isBuiltIn(name) || ext.target(name)) return;
    std::string_view cls;
    if (const ClassDescriber* d = classWideFor(ext, name, cls)) {
        describedTarget(name, cls, *d);  // throws for an unknown field
        return;
    }
    // Any key that is not empty is accepted, since prefTarget can also handle keys that have no
    // known type.
    if (name.starts_with("pref.")) {
        if (name.size() == 5) throw ScriptError("unknown target pref.: a stored key's name is missing");
        return;
    }
    if (hasReservedPrefix(name)) throw ScriptError("unknown target " + std::string(name));
    parsePath(name);
}

// The order decides what a name means: exact built-in names, registered targets, class-wide
// tables, stored keys, and only then object paths. The operand matters to stored keys without a
// known type and is handed on to registered resolvers.
Target resolveTarget(Run& run, const Extensions& ext, std::string_view name, const std::string* argument,
                     const Value* operand) {
    eng::Engine& engine = run.engine();
    // The scene is asked for inside the getter, so a target kept across a scene load reports the
    // new scene's name.
    if (name == "scene") return readOnly([&engine] { return Value(engine.activeScene().name()); });
    if (name == "scene.index") return readOnly([&engine] { return Value(engine.activeBuildIndex()); });
    if (name == "time.scale") {
        Target t = readOnly([&engine] { return Value(engine.timeScale()); });
        t.set = [&engine](const Value& v) {
            // Past 100 a frame's game time stops at the engine's bound anyway.
            if (!isNumber(v) || !(toDouble(v) >= 0 && toDouble(v) <= 100))
                throw ScriptError("time.scale takes a number from 0 to 100, not " + formatValue(v));
            engine.setTimeScale(toDouble(v));
        };
        return t;
    }
    if (name == "audio.volume") {
        auto* audio = &engine.system<eng::AudioGlobal>();
        Target t = readOnly([audio] { return Value(audio->volume()); });
        t.set = [audio](const Value& v) {
            if (!isNumber(v) || toDouble(v) < 0 || toDouble(v) > 1)
                throw ScriptError("audio.volume takes a number from 0 to 1, not " + formatValue(v));
            audio->setVolume(float(toDouble(v)));
        };
        return t;
    }
    eng::Log* log = &run.session().log();
    if (name == "log.last") return readOnly([log] { return Value(log->lastPlatformLine()); });
    if (takesArgument(name)) {
        if (!argument) throw ScriptError(std::string(name) + " needs the text to count, e.g. " + std::string(name) + " \"Banner shown\"");
        // Copied, because the getter can outlive the string that argument points to.
        std::string text = *argument;
        if (name == "log.count") return readOnly([log, text] { return Value(log->countEqual(text)); });
        return readOnly([log, text] { return Value(log->countStarting(text)); });
    }
    if (const TargetResolver* r = ext.target(name)) return (*r)(run, name, operand);
    std::string_view cls;
    if (const ClassDescriber* d = classWideFor(ext, name, cls)) return describedTarget(name, cls, *d);
    if (name.starts_with("pref.")) return prefTarget(run, name, operand);
    // Has to stay after the exact names and registered targets, which may share these prefixes,
    // and before parsePath, which would accept the name as a class and field.
    if (hasReservedPrefix(name)) throw ScriptError("unknown target " + std::string(name));

    Path p = parsePath(name);
    Located at = locate(run, name, p);
    if (at.scalar) return fieldTarget(at.label, *at.scalar);
    // Reached by "Shop" or "Shop/2", and by a field that references an object: the path is valid
    // but gives no value to compare.
    if (!at.suffix) throw ScriptError(at.label + " names an object: use shown / hidden, or a suffix such as .text");
    return suffixTarget(at, *at.suffix);
}

// Accepts only paths that end at an object. "Timer.text" is refused whether text turns out to be a
// plain field or a suffix, while "Timer" and "Shop.panel/2" pass.
eng::GameObject& resolveObject(Run& run, std::string_view path) {
    Located at = locate(run, path, parsePath(path));
    if (at.scalar || at.suffix) throw ScriptError(at.label + " names a value, not an object");
    return *at.obj;
}

}  // namespace app::scenario
