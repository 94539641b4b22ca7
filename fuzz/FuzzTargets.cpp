#include "fuzz/FuzzTargets.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/scenario/Extensions.h"
#include "app/scenario/Script.h"

namespace fuzzing {

namespace {

// The runner's commands and targets, made once: a session stands behind the
// game's extensions, in a folder of its own.
struct ScenarioLanguage {
    ScenarioLanguage() {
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
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<app::GameSession> session;
    app::scenario::Extensions ext;
};

}  // namespace

void scenarioScript(const std::uint8_t* data, std::size_t size) {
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
        for (const Token& t : c.args)
            if (isValue(t)) {
                const eng::Value v = literal(t);
                formatValue(v);
                typeName(v);
                if (isNumber(v)) toDouble(v);
            }
        if (!language.ext.command(c.name)) continue;
        if (const CommandCheck* check = language.ext.check(c.name)) {
            try {
                (*check)(language.ext, c);
            } catch (const ScriptError&) {
            }
        }
    }
}

Target targetNamed(std::string_view name) {
    if (name == "scenario") return scenarioScript;
    return nullptr;
}

}  // namespace fuzzing
