/*
 * Adds a scene-loading command and readable targets for the driven bus and the input path to the
 * scenario language. Resolving a bus target only checks its name and returns a getter; the bus
 * itself is looked up again on each read, so a target kept across a scene change holds no stale
 * object. The input path is static state, so its getter and setter need neither the run nor a
 * scene.
 */
#include "app/scenario/DrivingExtensions.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/VehicleController.h"
#include "game/driving/InputPath.h"
#include "game/driving/VehicleManagerLocal.h"
#include "game/scenes/TestGround.h"

namespace app::scenario {

namespace {

// bus.x, bus.y, bus.z (metres), bus.heading (degrees clockwise seen from
// above, 0 along -Z), bus.tilt (degrees off upright) and bus.speed (forward,
// m/s) of the driven bus.
Target busTarget(Run& run, std::string_view name) {
    eng::Engine* engine = &run.engine();
    // Drops the four characters of "bus.", so "bus.speed" leaves "speed" and a bare "bus." leaves
    // an empty name that is rejected below. The getter captures this copy because name is only a
    // view.
    const std::string what(name.substr(4));
    if (what != "x" && what != "y" && what != "z" && what != "heading" && what != "tilt" && what != "speed")
        throw ScriptError("unknown target " + std::string(name) +
                          " (bus.x, bus.y, bus.z, bus.heading, bus.tilt, bus.speed)");
    return {[engine, what]() -> eng::Value {
                auto* controls = engine->findObjectOfType<game::VehicleManagerLocal>();
                eng::GameObject* bus = controls ? controls->bus() : nullptr;
                // The name is valid but has no value at this moment, hence NotReady and not
                // ScriptError.
                if (!bus) throw NotReady("no bus is driven in this scene");
                const eng::Transform& t = bus->transform();
                const eng::vec3 p = t.position();
                if (what == "x") return p.x;
                if (what == "y") return p.y;
                if (what == "z") return p.z;
                if (what == "speed") {
                    auto* vc = bus->getComponent<eng::VehicleController>();
                    return vc ? vc->forwardSpeed() : 0.0f;
                }
                if (what == "heading") {
                    const eng::vec3 f = t.forward();
                    // Forward (0, 0, -1) gives atan2(0, 1) = 0 and forward +X gives atan2(1, 0) =
                    // 90. The result runs from -180 to 180, so -X reads -90, not 270.
                    return glm::degrees(std::atan2(f.x, -f.z));
                }
                const eng::vec3 up = t.rotation() * eng::vec3(0, 1, 0);
                // Rounding can push up.y slightly past 1, where acos returns NaN, hence the clamp.
                // Upright gives 0, lying on a side 90, upside down 180.
                return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
            },
            {}};
}

}  // namespace

void installDrivingScenarioCommands(Extensions& ext) {
    ext.registerCommand(
        "testground", [](Run& run, const Command&) { run.engine().loadSceneNow(game::testGroundScene()); },
        [](const Extensions&, const Command& c) { c.expectArgs(0, "testground"); });

    ext.registerTarget("bus.", [](Run& run, std::string_view name, const eng::Value*) { return busTarget(run, name); });

    ext.registerTarget("driving.input", [](Run&, std::string_view, const eng::Value*) -> Target {
        return {[] { return eng::Value(std::string(game::InputPath::name(game::InputPath::current))); },
                [](const eng::Value& v) {
                    const auto* name = std::get_if<std::string>(&v);
                    // A value that is not a string stops at the first test, so name is
                    // dereferenced only when it is set.
                    if (!name || !game::InputPath::set(*name))
                        throw ScriptError("driving.input takes \"touch\" or \"axes\"");
                }};
    });
}

}  // namespace app::scenario
