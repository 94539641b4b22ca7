/*
 * Adds a script command that switches the driver bot and a family of values that watch it. The
 * command's check lets just "on" and "off" through, so its run function can take whatever is not
 * "on" as off. Each value resolves to a getter that holds a pointer to the Autopilot system, so it
 * reads the state when called, not when resolved.
 */
#include "app/scenario/AutopilotExtensions.h"

#include "engine/ui/PointerDispatcher.h"
#include "game/autopilot/Autopilot.h"

namespace app::scenario {

void installAutopilotCommands(Extensions& ext) {
    using game::autopilot::Autopilot;
    ext.registerCommand(
        "autopilot",
        [](Run& run, const Command& c) {
            run.engine().system<eng::ui::PointerDispatcher>();
            run.engine().system<Autopilot>().setEnabled(c.arg(0).text == "on");
        },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "autopilot on|off");
            if (c.arg(0).text != "on" && c.arg(0).text != "off")
                throw ScriptError("autopilot: expected on or off, got " + c.arg(0).text);
        });
    ext.registerTarget("autopilot.", [](Run& run, std::string_view name, const eng::Value*) -> Target {
        Autopilot* pilot = &run.engine().system<Autopilot>();
        // The bot is fetched anew at each read because it can be null; the getters then give "off"
        // or 0.
        auto bot = [pilot]() -> const game::autopilot::DriverBot* { return pilot->bot(); };
        // The empty second member is the setter, which makes `set` refuse these names as read
        // only.
        if (name == "autopilot.on") return {[pilot] { return eng::Value(pilot->enabled()); }, {}};
        if (name == "autopilot.handedBack") return {[pilot] { return eng::Value(!pilot->handedBack().empty()); }, {}};
        if (name == "autopilot.status")
            return {[bot] { return eng::Value(bot() ? bot()->status() : std::string("off")); }, {}};
        // The bot counts from 0: index 0 reads as 1, which leaves 0 to mean no bot.
        if (name == "autopilot.objective")
            return {[bot] { return eng::Value(bot() ? bot()->objective() + 1 : 0); }, {}};
        if (name == "autopilot.contacts") return {[bot] { return eng::Value(bot() ? bot()->contacts() : 0); }, {}};
        throw ScriptError("unknown target " + std::string(name) +
                          " (autopilot.on, autopilot.handedBack, autopilot.status, autopilot.objective, "
                          "autopilot.contacts)");
    });
}

}  // namespace app::scenario
