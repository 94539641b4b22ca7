/*
 * Stores commands, targets and class-wide describers in three maps keyed by name. Registering
 * assigns to the map entry, so the last registration of a name wins, which lets a later installer
 * replace an earlier one. Lookups return pointers into the maps, or null when nothing matches, so
 * the registry must outlive their use.
 */
#include "app/scenario/Extensions.h"

namespace app::scenario {

void Extensions::registerCommand(std::string name, CommandHandler handler, CommandCheck check) {
    commands_[std::move(name)] = Entry{std::move(handler), std::move(check)};
}

void Extensions::registerTarget(std::string prefix, TargetResolver resolver) {
    targets_[std::move(prefix)] = std::move(resolver);
}

void Extensions::registerClassWide(std::string className, ClassDescriber describe) {
    classWide_[std::move(className)] = std::move(describe);
}

void Extensions::registerUnavailableCommand(std::string name, std::string what) {
    // The message is built first because the next line moves name away.
    std::string message = name + " is not available (" + what + ")";
    registerCommand(std::move(name), [message](Run&, const Command&) { throw ScriptError(message); });
}

void Extensions::registerUnavailableTarget(std::string prefix, std::string what) {
    registerTarget(std::move(prefix), [what](Run&, std::string_view name, const eng::Value*) -> Target {
        // Thrown while resolving, so no Target comes into being. The message shows the full name
        // asked for, not the prefix.
        throw ScriptError(std::string(name) + " is not available (" + what + ")");
    });
}

const CommandHandler* Extensions::command(std::string_view name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second.handler;
}

const CommandCheck* Extensions::check(std::string_view name) const {
    auto it = commands_.find(name);
    // Null means either an unknown command or one without a check; command() tells the two apart.
    return it == commands_.end() || !it->second.check ? nullptr : &it->second.check;
}

const TargetResolver* Extensions::target(std::string_view name) const {
    if (auto it = targets_.find(name); it != targets_.end()) return &it->second;
    const TargetResolver* best = nullptr;
    // With "ad." and "ad.net." registered, "ad.net.x" matches both and takes the second, as 7
    // characters beat 3.
    std::size_t bestLength = 0;
    for (auto& [prefix, resolver] : targets_)
        if (prefix.ends_with('.') && name.starts_with(prefix) && prefix.size() > bestLength) {
            best = &resolver;
            bestLength = prefix.size();
        }
    return best;
}

const ClassDescriber* Extensions::classWide(std::string_view className) const {
    auto it = classWide_.find(className);
    return it == classWide_.end() ? nullptr : &it->second;
}

}  // namespace app::scenario
