/*
 * Checks a whole scenario script, then plays it command by command against a game session.
 * runScenario fills the registry, parses the file and runs the argument checks; only then does it
 * make sure a scene is active and hand the commands to the run object. Handlers call back into
 * that object to step frames, count expectations or ask for a stop, and its failure count decides
 * between exit codes 0 and 1.
 */
#include "app/scenario/Runner.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/platform/SmallFile.h"
#include "engine/ui/PointerDispatcher.h"

namespace app::scenario {

namespace {

// The failed `until` ends the script here.
struct StopRequested {};

class ScenarioRun : public Run {
public:
    ScenarioRun(GameSession& s, FrameDriver& d, std::ostream& o, const Extensions& e, std::string file)
        : session_(s), driver_(d), out_(o), ext_(e), file_(std::move(file)) {}

    GameSession& session() override { return session_; }
    FrameDriver& driver() override { return driver_; }
    void frames(int n) override {
        for (int i = 0; i < n; ++i) driver_.frame();
    }
    // Needs current_, which play() sets before each handler runs. A failure is counted and printed
    // but does not end the script.
    void expectation(bool ok, const std::string& actual) override {
        if (ok) {
            ++passed_;
            return;
        }
        ++failed_;
        out_ << "FAIL " << file_ << ':' << current_->line << ": " << current_->text << " (got " << actual << ")"
             << std::endl;
    }
    // Sets a flag that play() looks at once the handler has returned, so the rest of that command
    // still runs.
    void stop() override { stopRequested_ = true; }
    std::ostream& out() override { return out_; }
    const Extensions& extensions() const override { return ext_; }

    int error(int line, const std::string& message) {
        out_ << "ERROR " << file_ << ':' << line << ": " << message << std::endl;
        return 2;
    }

    int play(const std::vector<Command>& commands) {
        for (const Command& c : commands) {
            // Points into the caller's vector, which must not change while the script plays.
            current_ = &c;
            try {
                (*ext_.command(c.name))(*this, c);
            } catch (const ScriptError& e) {
                return error(c.line, e.what());
            } catch (const StopSignalled&) {
                session_.log().engine("app", "asked to quit by a signal");
                out_ << "stopped by a signal at " << file_ << ':' << c.line << ": " << passed_ << " passed, "
                     << failed_ << " failed" << std::endl;
                // A run cut short by a signal still reports its failures: 0 only if none came
                // before.
                return failed_ == 0 ? 0 : 1;
            }
            if (stopRequested_) break;
        }
        out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
        return failed_ == 0 ? 0 : 1;
    }

private:
    GameSession& session_;
    FrameDriver& driver_;
    std::ostream& out_;
    const Extensions& ext_;
    std::string file_;
    const Command* current_ = nullptr;
    int passed_ = 0;
    int failed_ = 0;
    bool stopRequested_ = false;
};

}  // namespace

int runScenario(GameSession& session, const std::string& file, FrameDriver& driver) {
    return runScenario(session, file, driver, std::cout);
}

int runScenario(GameSession& session, const std::string& file, FrameDriver& driver, std::ostream& out,
                const std::function<void(Extensions&)>& extend) {
    Extensions ext;
    installBuiltInCommands(ext);
    installGameExtensions(ext, session);
    // Runs last, so its entries replace built-in or game ones of the same name.
    if (extend) extend(ext);
    ScenarioRun run(session, driver, out, ext, file);

    eng::SmallFile script = eng::readSmallFile(file);
    if (script.missing) return run.error(0, "cannot read the script");
    if (!script.ok()) return run.error(0, "the script " + script.error);

    // The whole script is checked before the game's first frame: a typo on
    // the last line costs no run.
    std::vector<Command> commands;
    try {
        commands = parseScript(script.text);
    } catch (const ReadError& e) {
        return run.error(e.line, e.what());
    }
    for (const Command& c : commands) {
        // play() dereferences the handler without a test, so unknown names must be caught here.
        if (!ext.command(c.name)) return run.error(c.line, "unknown command " + c.name);
        if (const CommandCheck* check = ext.check(c.name)) {
            try {
                (*check)(ext, c);
            } catch (const ScriptError& e) {
                return run.error(c.line, e.what());
            }
        }
    }

    session.engine().system<eng::ui::PointerDispatcher>();
    if (!session.engine().hasActiveScene()) session.start();
    return run.play(commands);
}

}  // namespace app::scenario
