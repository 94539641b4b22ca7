// `dump`: the state of the run as one JSON line.

#include <nlohmann/json.hpp>

#include "app/scenario/Runner.h"
#include "app/scenario/Targets.h"
#include "engine/core/Engine.h"
#include "engine/platform/KeyStore.h"
#include "game/state/GameConstantLocal.h"

namespace app::scenario {

namespace {

using json = nlohmann::ordered_json;

// A float as the short decimal it prints as (0.8, not 0.800000011920929).
double shortDouble(float f) { return std::stod(eng::valueToString(eng::Value(f))); }

// Tries the value's alternatives in turn. A float goes through shortDouble so that it doesn't
// print its widening error; a value that matches no case becomes JSON null.
json toJson(const eng::Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return shortDouble(*f);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

// The scalar fields of a describe() table.
struct ScalarFields : eng::Describer {
    json out = json::object();
    void field(std::string_view name, eng::FieldRef ref) override {
        // Vectors are left out explicitly, because toJson has no case for them.
        if (!ref.isScalar() || ref.kind == eng::FieldRef::Kind::Vec2 || ref.kind == eng::FieldRef::Kind::Vec3) return;
        out[std::string(name)] = toJson(ref.get());
    }
    // Operations carry no value to print, so they are dropped.
    void op(std::string_view, std::function<void(const eng::Value&)>) override {}
    using eng::Describer::field;
    using eng::Describer::op;
};

// Collects the enabled behaviours of the active scene, then those of the persistent scene. Each
// behaviour gets its own ScalarFields, so fields of one never leak into the next.
json scripts(eng::Engine& engine) {
    json list = json::array();
    auto walk = [&](eng::Scene& s) {
        for (auto& root : s.roots())
            root->visit([&](eng::GameObject& o) {
                // This return leaves only the callback for the current object; the loop over the
                // roots goes on.
                if (!o.activeInHierarchy() || o.destroyPending()) return;
                for (auto& c : o.components()) {
                    // Components that aren't behaviours give null here and are skipped.
                    auto* b = dynamic_cast<eng::Behaviour*>(c.get());
                    if (!b || !b->isActiveAndEnabled()) continue;
                    ScalarFields f;
                    b->describe(f);
                    list.push_back({{"class", std::string(b->className())}, {"object", objectPath(o)}, {"fields", f.out}});
                }
            });
    };
    // Without an active scene the list still holds the persistent scripts.
    if (engine.hasActiveScene()) walk(engine.activeScene());
    walk(engine.persistentScene());
    return list;
}

}  // namespace

std::string dumpState(Run& run) {
    eng::Engine& engine = run.engine();
    // The ordered JSON type keeps insertion order, so the order of the assignments below is the
    // order in the output.
    json j;
    j["scene"] = engine.hasActiveScene() ? engine.activeScene().name() : "";
    j["sceneIndex"] = engine.activeBuildIndex();
    j["timeScale"] = engine.timeScale();
    ScalarFields gameWide;
    game::GameConstantLocal::describe(gameWide);
    j["GameConstantLocal"] = gameWide.out;
    // These names share the top level with the fixed keys, so a class registered as "scene" would
    // overwrite the scene name.
    for (auto& [name, describe] : run.extensions().classWides()) {
        ScalarFields f;
        describe(f);
        j[name] = f.out;
    }
    json keys = json::object();
    for (auto& entry : run.session().store().entries()) {
        const std::string& key = entry.first;  // clang captures no structured bindings
        // The branch is picked at compile time for each stored type, so shortDouble is called for
        // floats only and the others are written as they are.
        std::visit([&keys, &key](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) keys[key] = shortDouble(v);
            else keys[key] = v;
        }, entry.second);
    }
    j["keys"] = keys;
    j["scripts"] = scripts(engine);
    // Without an indent argument dump() writes a single line, and line breaks inside strings come
    // out escaped.
    return j.dump();
}

}  // namespace app::scenario
