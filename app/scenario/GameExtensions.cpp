// The game's subsystems in the scenario language. Each subsystem adds its
// commands and targets here (or in its own file, called from here); what
// is not built yet stands as "not available" until its installer replaces
// it.

#include "app/scenario/AutopilotExtensions.h"
#include "app/scenario/DrivingExtensions.h"
#include "app/scenario/Extensions.h"
#include "game/ads/AdsManagerVN.h"
#include "game/frontend/Policy.h"

namespace app::scenario {

namespace {

// `installed STOREID yes|no|fail`: what the package manager says of an app.
void installPackageManager(Extensions& ext) {
    ext.registerCommand(
        "installed",
        [](Run& run, const Command& c) {
            const std::string& how = c.arg(1).text;
            using A = eng::ListPackageManager::Answer;
            run.session().packages().set(c.arg(0).text, how == "yes" ? A::Yes : how == "no" ? A::No : A::Fail);
        },
        [](const Extensions&, const Command& c) {
            c.expectArgs(2, "installed STOREID yes|no|fail");
            const std::string& how = c.arg(1).text;
            if (how != "yes" && how != "no" && how != "fail")
                throw ScriptError("installed " + c.arg(0).text + ": expected yes, no or fail, got " + how);
        });
}

// opened.last, opened.count: what the URL opener was handed.
void installUrlOpener(Extensions& ext) {
    ext.registerTarget("opened.", [](Run& run, std::string_view name, const eng::Value*) -> Target {
        eng::UrlOpener* opener = &run.session().urlOpener();
        if (name == "opened.last")
            return {[opener] { return eng::Value(opener->opened().empty() ? std::string() : opener->opened().back()); }, {}};
        if (name == "opened.count") return {[opener] { return eng::Value(int(opener->opened().size())); }, {}};
        throw ScriptError("unknown target " + std::string(name) + " (opened.last, opened.count)");
    });
}

}  // namespace

void installGameExtensions(Extensions& ext, GameSession&) {
    ext.registerClassWide("AdsManagerVN", game::AdsManagerVN::describeStatics);
    ext.registerClassWide("Policy", game::Policy::describeStatics);
    installPackageManager(ext);
    installUrlOpener(ext);
    installDrivingScenarioCommands(ext);
    installAutopilotCommands(ext);
    installLevelCommands(ext);

    installAdScenarioCommands(ext);
}

}  // namespace app::scenario
