#pragma once

// What commands and targets of the scenario language see of a run, and the
// registry through which subsystems add their own. A subsystem that wants
// commands or targets (ads, the vehicle, the driver bot) adds an installer
// to installGameExtensions() in GameExtensions.cpp.

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "app/scenario/FrameDriver.h"
#include "app/scenario/Script.h"

namespace app::scenario {

class Extensions;

// One scenario run, as a command sees it.
class Run {
public:
    virtual ~Run() = default;
    virtual GameSession& session() = 0;
    eng::Engine& engine() { return session().engine(); }
    virtual FrameDriver& driver() = 0;
    // Runs n frames (1/60 s each).
    virtual void frames(int n) = 0;
    // Counts an expectation of the current command; a failed one prints
    // "FAIL FILE:LINE: COMMAND (got ACTUAL)" with actual as given.
    virtual void expectation(bool ok, const std::string& actual) = 0;
    // Ends the script after the current command (a failed `until`).
    virtual void stop() = 0;
    // Where the scenario's own output goes (stdout).
    virtual std::ostream& out() = 0;
    virtual const Extensions& extensions() const = 0;
};

// A target, resolved at the moment it is used. get() returns one of the
// kinds of eng::Value; set() is empty for a read-only target and throws a
// ScriptError for a value it does not take.
struct Target {
    std::function<eng::Value()> get;
    std::function<void(const eng::Value&)> set;
};

// Runs a command. Throws ScriptError for a mistake in its use, NotReady
// never (a command acts now).
using CommandHandler = std::function<void(Run&, const Command&)>;
// Checks a command's arguments before the script runs (optional): throws
// ScriptError for a mistake, so the script stops before its first frame.
using CommandCheck = std::function<void(const Extensions&, const Command&)>;
// Resolves a target name that begins with the registered prefix. operand
// is the value it is compared with or set to (nullptr when none), for
// targets whose type follows the value. Throws ScriptError for an unknown
// name, NotReady for one that cannot be read now.
using TargetResolver = std::function<Target(Run&, std::string_view name, const eng::Value* operand)>;
// The class-wide fields of a class whose state is static (AdsManagerVN).
using ClassDescriber = std::function<void(eng::Describer&)>;

class Extensions {
public:
    // Adds or replaces a command.
    void registerCommand(std::string name, CommandHandler handler, CommandCheck check = {});
    // Adds or replaces a target: a prefix ending in '.' takes every name
    // that begins with it ("ad." takes "ad.showing"); any other prefix only
    // that exact name.
    void registerTarget(std::string prefix, TargetResolver resolver);
    // Makes CLASS.FIELD address the class-wide fields listed by describe;
    // dump lists them under the class name.
    void registerClassWide(std::string className, ClassDescriber describe);
    // A command or target that needs a subsystem not built yet: using it is
    // the script error "NAME is not available (what)".
    void registerUnavailableCommand(std::string name, std::string what);
    void registerUnavailableTarget(std::string prefix, std::string what);

    const CommandHandler* command(std::string_view name) const;
    const CommandCheck* check(std::string_view name) const;
    // The resolver for a name: an exact entry first, else the longest
    // matching '.' prefix; nullptr when none.
    const TargetResolver* target(std::string_view name) const;
    const ClassDescriber* classWide(std::string_view className) const;
    const std::map<std::string, ClassDescriber, std::less<>>& classWides() const { return classWide_; }

private:
    struct Entry {
        CommandHandler handler;
        CommandCheck check;
    };
    std::map<std::string, Entry, std::less<>> commands_;
    std::map<std::string, TargetResolver, std::less<>> targets_;
    std::map<std::string, ClassDescriber, std::less<>> classWide_;
};

// The built-in commands of the language (load, wait, expect, tap ...).
void installBuiltInCommands(Extensions& ext);
// Everything of the game's subsystems: what is built, and "not available"
// stand-ins for what is not yet.
void installGameExtensions(Extensions& ext, GameSession& session);
// `teleport` in the level scene.
void installLevelCommands(Extensions& ext);
// `ads`, `ad close`, `network` and the `ad.*` targets (AdCommands.cpp).
void installAdScenarioCommands(Extensions& ext);

}  // namespace app::scenario
