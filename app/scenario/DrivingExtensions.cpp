#include "app/scenario/DrivingExtensions.h"

#include <cmath>

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/InputPath.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/TestGround.h"
#include "game/state/GameConstantLocal.h"

namespace app::scenario {

namespace {

// bus.x, bus.y, bus.z (metres), bus.heading (degrees clockwise seen from
// above, 0 along -Z) and bus.tilt (degrees off upright) of the driven bus.
Target busTarget(Run& run, std::string_view name) {
    eng::Engine* engine = &run.engine();
    const std::string what(name.substr(4));
    if (what != "x" && what != "y" && what != "z" && what != "heading" && what != "tilt")
        throw ScriptError("unknown target " + std::string(name) + " (bus.x, bus.y, bus.z, bus.heading, bus.tilt)");
    return {[engine, what]() -> eng::Value {
                auto* controls = engine->findObjectOfType<game::VehicleManagerLocal>();
                eng::GameObject* bus = controls ? controls->bus() : nullptr;
                if (!bus) throw NotReady("no bus is driven in this scene");
                const eng::Transform& t = bus->transform();
                const eng::vec3 p = t.position();
                if (what == "x") return p.x;
                if (what == "y") return p.y;
                if (what == "z") return p.z;
                if (what == "heading") {
                    const eng::vec3 f = t.forward();
                    return glm::degrees(std::atan2(f.x, -f.z));
                }
                const eng::vec3 up = t.rotation() * eng::vec3(0, 1, 0);
                return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
            },
            {}};
}

eng::GameObject& drivenBus(Run& run, const char* what) {
    auto* controls = run.engine().findObjectOfType<game::VehicleManagerLocal>();
    eng::GameObject* bus = controls ? controls->bus() : nullptr;
    if (!bus || !bus->getComponent<eng::VehicleController>())
        throw ScriptError(std::string(what) + ": no bus is driven in this scene");
    return *bus;
}

bool within(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// How far a collider reaches from its object's origin along a horizontal
// direction (axis-aligned shapes; anything else counts as 1 m).
float reach(const eng::Collider& c, eng::vec3 dir) {
    const eng::vec3 s = c.gameObject().transform().lossyScale();
    if (auto* b = dynamic_cast<const eng::BoxCollider*>(&c))
        return 0.5f * (std::abs(dir.x) * b->size.x * s.x + std::abs(dir.z) * b->size.z * s.z);
    if (auto* sp = dynamic_cast<const eng::SphereCollider*>(&c)) return sp->radius * s.x;
    if (auto* cap = dynamic_cast<const eng::CapsuleCollider*>(&c)) return cap->radius * s.x;
    return 1.0f;
}

void teleport(Run& run, const Command& c) {
    eng::GameObject& bus = drivenBus(run, "teleport");
    const std::string& where = c.arg(0).text;
    eng::Transform& t = bus.transform();
    if (where == "start") {
        eng::GameObject* starts = run.engine().find("StartPoints");
        if (!starts || starts->childCount() == 0) throw ScriptError("teleport start: this scene has no \"StartPoints\"");
        const std::size_t i = std::size_t(std::clamp(game::GameConstantLocal::LevelId - 1, 0, int(starts->childCount()) - 1));
        const eng::Transform& at = starts->child(i)->transform();
        t.setPosition(at.position());
        t.setRotation(at.rotation());
    } else {
        // The nearest tagged solid that is not part of the bus.
        const eng::vec3 from = t.position();
        const eng::Collider* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (eng::Collider* col : run.engine().activeScene().findObjectsOfType<eng::Collider>()) {
            if (col->isTrigger || col->gameObject().compareTag("Untagged") || within(col->gameObject(), bus)) continue;
            eng::vec3 d = col->gameObject().transform().position() - from;
            d.y = 0;
            if (glm::length(d) < bestDistance) {
                bestDistance = glm::length(d);
                best = col;
            }
        }
        if (!best) throw ScriptError("teleport obstacle: no tagged obstacle in this scene");
        const eng::vec3 target = best->gameObject().transform().position();
        eng::vec3 away = from - target;
        away.y = 0;
        away = glm::length(away) > 1e-3f ? glm::normalize(away) : eng::vec3(0, 0, 1);
        const auto* chassis = bus.getComponent<eng::BoxCollider>();
        const float halfLength = chassis ? chassis->size.z * 0.5f : 6.0f;
        // Facing it, 0.3 m short of its face.
        t.setPosition(eng::vec3(target.x, from.y, target.z) + away * (reach(*best, away) + halfLength + 0.3f));
        t.setRotation(glm::angleAxis(std::atan2(away.x, away.z), eng::vec3(0, 1, 0)));
    }
    bus.getComponent<eng::VehicleController>()->reset();
    run.frames(1);
}

}  // namespace

void installDrivingScenarioCommands(Extensions& ext) {
    ext.registerCommand(
        "testground", [](Run& run, const Command&) { run.engine().loadSceneNow(game::testGroundScene()); },
        [](const Extensions&, const Command& c) { c.expectArgs(0, "testground"); });

    ext.registerCommand("teleport", teleport, [](const Extensions&, const Command& c) {
        c.expectArgs(1, "teleport objective|start|obstacle");
        const std::string& where = c.arg(0).text;
        if (where == "objective")
            throw ScriptError("teleport objective is not available (the level's objectives are not built yet)");
        if (where != "start" && where != "obstacle")
            throw ScriptError("teleport: expected objective, start or obstacle, got " + where);
    });

    ext.registerTarget("bus.", [](Run& run, std::string_view name, const eng::Value*) { return busTarget(run, name); });

    ext.registerTarget("driving.input", [](Run&, std::string_view, const eng::Value*) -> Target {
        return {[] { return eng::Value(std::string(game::InputPath::name(game::InputPath::current))); },
                [](const eng::Value& v) {
                    const auto* name = std::get_if<std::string>(&v);
                    if (!name || !game::InputPath::set(*name))
                        throw ScriptError("driving.input takes \"touch\" or \"axes\"");
                }};
    });
}

}  // namespace app::scenario
