/*
 * Feeds arbitrary bytes to the parsers for settings, city, level, bus and scenario script input,
 * to see that they cope with any content. targetNamed picks the function for a kind of input, and
 * each call takes one buffer and drops what was parsed. Where a target catches DataError or
 * ScriptError, that is a normal refusal; other exceptions leave the target. The level and script
 * targets build their surroundings on first use and keep them in statics for later inputs.
 */
#include "fuzz/FuzzTargets.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/Settings.h"
#include "app/scenario/Extensions.h"
#include "app/scenario/Script.h"
#include "game/level/CityData.h"
#include "game/level/DataFile.h"
#include "game/level/LevelData.h"
#include "game/level/BusTuning.h"

#ifndef TD_SOURCE_DATA_DIR
// Must be a string literal, as the city path is joined to it at compile time. The default is
// relative to the working directory.
#define TD_SOURCE_DATA_DIR "data"
#endif

namespace fuzzing {

namespace {

// The runner's commands and targets, made once: a session stands behind the
// game's extensions, in a folder of its own.
struct ScenarioLanguage {
    ScenarioLanguage() {
        // mkdtemp replaces the X's in place, so the template has to be a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "td-fuzz-XXXXXX").string();
        if (char* p = ::mkdtemp(tmpl.data())) dir = p;
        app::SessionConfig config;
        config.dataDir = dir + "/data";
        config.echoLog = false;
        session = std::make_unique<app::GameSession>(config);
        app::scenario::installBuiltInCommands(ext);
        app::scenario::installGameExtensions(ext, *session);
    }
    ~ScenarioLanguage() {
        // The session goes before its folder is deleted. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<app::GameSession> session;
    app::scenario::Extensions ext;
};

// A view without a copy: it is valid only as long as the input buffer and has no terminating zero.
std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// JSON text as the data loaders read it: nullopt when it is refused as no JSON.
std::optional<nlohmann::json> json(const std::uint8_t* data, std::size_t size, const std::string& file) {
    try {
        return game::parseJsonText(textOf(data, size), file);
    } catch (const game::DataError&) {
        return std::nullopt;
    }
}

}  // namespace

void settingsFile(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> messages;
    app::parseSettings(textOf(data, size), "settings.toml", messages);
}

void cityData(const std::uint8_t* data, std::size_t size) {
    auto j = json(data, size, "city.json");
    if (!j) return;
    try {
        game::parseCity(*j, "city.json");
    } catch (const game::DataError&) {
    }
}

void levelData(const std::uint8_t* data, std::size_t size) {
    // Levels are parsed against the real city, read once. This stands outside the try below, so a
    // missing or bad city file is not taken for a refused input.
    static const game::CityData city =
        game::parseCity(game::readJsonFile(TD_SOURCE_DATA_DIR "/city.json", "city.json"), "city.json");
    auto j = json(data, size, "levels.json");
    if (!j) return;
    try {
        game::parseLevels(*j, "levels.json", city);
    } catch (const game::DataError&) {
    }
}

void busData(const std::uint8_t* data, std::size_t size) { game::parseBusTunings(textOf(data, size), "buses.json"); }

void scenarioScript(const std::uint8_t* data, std::size_t size) {
    // Made at the first call and shared by all later inputs, which spares a new session and folder
    // for each.
    static ScenarioLanguage language;
    using namespace app::scenario;
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::vector<Command> commands;
    try {
        commands = parseScript(source);
    } catch (const ScriptError&) {
        return;
    }
    for (const Command& c : commands) {
        // Literals are converted and formatted even when the command's name is unknown.
        for (const Token& t : c.args)
            if (isValue(t)) {
                const eng::Value v = literal(t);
                formatValue(v);
                typeName(v);
                if (isNumber(v)) toDouble(v);
            }
        if (!language.ext.command(c.name)) continue;
        // Only the command's check runs, never the command itself. The catch is inside the loop,
        // so one refused command does not keep the following ones from being checked.
        if (const CommandCheck* check = language.ext.check(c.name)) {
            try {
                (*check)(language.ext, c);
            } catch (const ScriptError&) {
            }
        }
    }
}

// Names must match exactly; the caller has to handle nullptr for an unknown one.
Target targetNamed(std::string_view name) {
    if (name == "scenario") return scenarioScript;
    if (name == "settings") return settingsFile;
    if (name == "city") return cityData;
    if (name == "levels") return levelData;
    if (name == "buses") return busData;
    return nullptr;
}

}  // namespace fuzzing
