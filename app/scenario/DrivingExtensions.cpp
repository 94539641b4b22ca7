/*
 * Adds commands and targets for the driven bus, the motion sensor and the input path to the
 * scenario language. The installer registers handlers that act when a command runs, and argument
 * checks that use no run at all. A bus target has its name validated when it is resolved, but the
 * bus itself is looked up again at each read, so no bus pointer is kept from one read to the next.
 */
#include "app/scenario/DrivingExtensions.h"

#include <cmath>
#include <cstdlib>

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
    // Drops the four characters of "bus."; the resolver is registered under that prefix, so name
    // is at least that long.
    const std::string what(name.substr(4));
    if (what != "x" && what != "y" && what != "z" && what != "heading" && what != "tilt" && what != "speed")
        throw ScriptError("unknown target " + std::string(name) +
                          " (bus.x, bus.y, bus.z, bus.heading, bus.tilt, bus.speed)");
    return {[engine, what]() -> eng::Value {
                auto* controls = engine->findObjectOfType<game::VehicleManagerLocal>();
                eng::GameObject* bus = controls ? controls->bus() : nullptr;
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
                    // Facing -Z gives 0 and facing +X gives atan2(1, 0) = 90. The result runs from
                    // -180 to 180, so facing -X reads -90, not 270.
                    return glm::degrees(std::atan2(f.x, -f.z));
                }
                const eng::vec3 up = t.rotation() * eng::vec3(0, 1, 0);
                // Rounding can carry up.y slightly past 1, where acos would return NaN.
                return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
            },
            {}};
}

// "tilt none", or a lean in degrees (positive: the right side down).
bool tiltArg(const Command& c, float& degrees) {
    c.expectArgs(1, "tilt DEGREES|none");
    const std::string& w = c.arg(0).text;
    // degrees stays untouched here, so a caller must look at the result before using it.
    if (w == "none") return false;
    char* end = nullptr;
    degrees = std::strtof(w.c_str(), &end);
    // The end test refuses trailing text such as 10x; isfinite is needed because a NaN would pass
    // the comparison with 90.
    if (w.empty() || end != w.c_str() + w.size() || !std::isfinite(degrees) || std::abs(degrees) > 90.0f)
        throw ScriptError("tilt " + w + ": expected a lean of -90 to 90 degrees, or none");
    return true;
}

}  // namespace

void installDrivingScenarioCommands(Extensions& ext) {
    // The device's motion sensor: a lean held from now on, or no sensor.
    ext.registerCommand(
        "tilt",
        [](Run& run, const Command& c) {
            float deg = 0.0f;
            if (!tiltArg(c, deg)) {
                run.engine().input().setMotion(std::nullopt);
                return;
            }
            const float a = glm::radians(deg), g = 9.81f;
            // A lean of 30 gives about (-4.9, 8.5, 0); the length stays 9.81 whatever the lean.
            run.engine().input().setMotion(eng::vec3(-std::sin(a) * g, std::cos(a) * g, 0.0f));
        },
        [](const Extensions&, const Command& c) {
            float deg = 0.0f;
            tiltArg(c, deg);
        });

    ext.registerCommand(
        "testground", [](Run& run, const Command&) { run.engine().loadSceneNow(game::testGroundScene()); },
        [](const Extensions&, const Command& c) { c.expectArgs(0, "testground"); });

    ext.registerTarget("bus.", [](Run& run, std::string_view name, const eng::Value*) { return busTarget(run, name); });

    ext.registerTarget("driving.input", [](Run&, std::string_view, const eng::Value*) -> Target {
        return {[] { return eng::Value(std::string(game::InputPath::name(game::InputPath::current))); },
                [](const eng::Value& v) {
                    // A value that is not a string leaves name null and is refused before set() is
                    // tried.
                    const auto* name = std::get_if<std::string>(&v);
                    if (!name || !game::InputPath::set(*name))
                        throw ScriptError("driving.input takes \"touch\" or \"axes\"");
                }};
    });
}

}  // namespace app::scenario
