// load, wait, frames, until, expect, set, unset, echo, dump, screenshot.

#include <cmath>

#include "app/scenario/Builtins.h"
#include "app/scenario/Condition.h"
#include "app/scenario/Runner.h"
#include "app/scenario/Targets.h"
#include "engine/core/Engine.h"

namespace app::scenario {

namespace {

constexpr double kFramesPerSecond = 60.0;
constexpr double kDefaultUntil = 30.0;  // seconds
// The longest wait a script may ask for, as the longest headless run:
// anything beyond is a typo, and beyond an int of frames it would run none.
constexpr double kLongestWait = 1e6;  // seconds

// Rounds to the nearest frame: 0.5 seconds are 30 frames, 0.01 becomes 1 and 0.005 becomes 0. The
// cast to int relies on the limit above, which caps the result at 60 million.
int framesFor(double seconds) { return int(std::llround(seconds * kFramesPerSecond)); }

// A time of a command, in seconds: 0 to kLongestWait.
double secondsArg(const Command& c, std::size_t i, std::string_view what) {
    const double s = numberArg(c, i, what);
    if (s < 0) throw ScriptError(c.name + ": " + std::string(what) + " must not be negative");
    // Negated so that NaN, which passes the test for negative numbers, is refused here.
    if (!(s <= kLongestWait))
        throw ScriptError(c.name + ": " + formatValue(eng::Value(s)) + " seconds is longer than a script may wait (" +
                          std::to_string(int(kLongestWait)) + ")");
    return s;
}

// `until COND within S`: where the condition ends and the limit.
std::size_t conditionEnd(const Command& c, double& limit) {
    limit = kDefaultUntil;
    std::size_t n = c.argc();
    // Only an unquoted within in the second to last place starts a limit; a quoted one stays part
    // of the condition. With six arguments ending in `within 5` this sets the limit to 5 and
    // returns 4.
    if (n >= 2 && !c.arg(n - 2).quoted && c.arg(n - 2).text == "within") {
        limit = secondsArg(c, n - 1, "the time limit");
        return n - 2;
    }
    return n;
}

void load(Run& run, const Command& c) {
    eng::Engine& engine = run.engine();
    const std::string& what = c.arg(0).text;
    const int count = int(engine.buildList().size());
    // An unquoted #3 means build index 3, while a quoted "#3" is looked up as a scene name. The
    // range is tested when the command runs, since the list comes from the engine and the argument
    // checker is given none.
    if (!c.arg(0).quoted && what.starts_with('#')) {
        eng::Value v = literal(Token{what.substr(1), false});
        if (!std::holds_alternative<int>(v) || std::get<int>(v) < 0 || std::get<int>(v) >= count)
            throw ScriptError("no scene at build index " + what.substr(1) + " (the build list has " +
                              std::to_string(count) + ")");
        engine.loadSceneNow(std::get<int>(v));
        return;
    }
    if (engine.buildIndexOf(what) < 0) {
        std::string names;
        for (auto& s : engine.buildList()) names += (names.empty() ? "" : ", ") + ("\"" + s.name + "\"");
        throw ScriptError("no scene named \"" + what + "\" in the build list (" + names + ")");
    }
    engine.loadSceneNow(what);
}

void until(Run& run, const Command& c) {
    double limit = 0;
    std::size_t end = conditionEnd(c, limit);
    Condition cond = parseCondition(run.extensions(), c.args, 0, end);
    // At least one frame runs even with a limit of 0, and the condition is tested after each
    // frame, never on the state the command found. `within 2` allows 120 tries.
    const int frames = std::max(1, framesFor(limit));
    std::string actual;
    for (int i = 0; i < frames; ++i) {
        run.frames(1);
        try {
            Outcome o = evaluate(run, run.extensions(), cond);
            if (o.holds) {
                run.expectation(true, {});
                return;
            }
            actual = o.actual;
        } catch (const NotReady& e) {
            actual = e.what();  // not there yet: keep waiting
        }
    }
    // Reports the value or the not-ready message of the last try, then stops the run.
    run.expectation(false, actual);
    run.stop();
}

// Judges the present state once, without running a frame. NotReady is not caught here, so a target
// that is not there yet is not waited for as in until.
void expect(Run& run, const Command& c) {
    Condition cond = parseCondition(run.extensions(), c.args, 0, c.argc());
    Outcome o = evaluate(run, run.extensions(), cond);
    run.expectation(o.holds, o.actual);
}

void set(Run& run, const Command& c) {
    // Parsed before the target is resolved, because resolveTarget() is given the new value as
    // well.
    const eng::Value value = literal(c.arg(1));
    Target t = resolveTarget(run, run.extensions(), c.arg(0).text, nullptr, &value);
    // An empty setter marks a read-only target, such as quit below.
    if (!t.set) throw ScriptError(c.arg(0).text + " is read only");
    t.set(value);
}

void echo(Run& run, const Command& c) {
    std::string line;
    for (std::size_t i = 0; i < c.argc(); ++i) line += (i ? " " : "") + c.arg(i).text;
    run.out() << line << std::endl;
}

}  // namespace

double numberArg(const Command& c, std::size_t i, std::string_view what) {
    // Tests the index itself, so a caller may ask for an argument that was not given and get a
    // message naming it.
    if (i >= c.argc()) throw ScriptError(c.name + ": " + std::string(what) + " is missing");
    eng::Value v = literal(c.arg(i));
    if (!isNumber(v)) throw ScriptError(c.name + ": " + std::string(what) + " must be a number, got " + formatValue(v));
    return toDouble(v);
}

void checkOperationName(const Command& c, std::size_t i) {
    const std::string& w = c.word(i, "Class.operation");
    auto dot = w.find('.');
    if (c.arg(i).quoted || dot == std::string::npos || dot == 0 || dot + 1 == w.size() ||
        w.find_first_of("./", dot + 1) != std::string::npos)
        throw ScriptError(c.name + " takes Class.operation, got " + w);
}

// Each command but echo comes with a checker that sees the extensions and the arguments but no
// run, so it can judge a script without an engine. The functions that run the commands rely on it
// and do not count their arguments again; loosening a checker means adding the test there.
void installStateCommands(Extensions& ext) {
    ext.registerCommand("load", load, [](const Extensions&, const Command& c) { c.expectArgs(1, "load NAME | load #INDEX"); });
    // The run side reads the plain number, as the checker has already refused negative and
    // overlong times.
    ext.registerCommand(
        "wait", [](Run& run, const Command& c) { run.frames(framesFor(numberArg(c, 0, "the time"))); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "wait SECONDS");
            secondsArg(c, 0, "the time");
        });
    // std::get<int> throws on any other type; the checker lets only whole numbers of 0 or more
    // through.
    ext.registerCommand(
        "frames", [](Run& run, const Command& c) { run.frames(std::get<int>(literal(c.arg(0)))); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "frames N");
            eng::Value v = literal(c.arg(0));
            if (!std::holds_alternative<int>(v) || std::get<int>(v) < 0)
                throw ScriptError("frames: N must be a whole number of 0 or more, got " + c.arg(0).text);
        });
    ext.registerCommand("until", until, [](const Extensions& e, const Command& c) {
        double limit = 0;
        // Parsed here only for the errors it raises; the result is dropped and until() parses
        // again when it runs.
        parseCondition(e, c.args, 0, conditionEnd(c, limit));
    });
    ext.registerCommand("expect", expect,
                        [](const Extensions& e, const Command& c) { parseCondition(e, c.args, 0, c.argc()); });
    ext.registerCommand("set", set, [](const Extensions& e, const Command& c) {
        c.expectArgs(2, "set TARGET VALUE");
        checkTarget(e, c.arg(0).text);
        literal(c.arg(1));
    });
    ext.registerCommand(
        "unset",
        [](Run& run, const Command& c) { run.session().store().deleteKey(c.arg(0).text.substr(5)); },
        [](const Extensions&, const Command& c) {
            c.expectArgs(1, "unset pref.KEY");
            // The prefix is five characters long, the same five that substr(5) strips above, so
            // pref.CurrentCash deletes CurrentCash. A bare prefix would leave an empty key and is
            // refused.
            if (!c.arg(0).text.starts_with("pref.") || c.arg(0).text.size() == 5)
                throw ScriptError("unset takes a stored key, e.g. unset pref.CurrentCash");
        });
    ext.registerCommand("echo", echo);
    ext.registerCommand(
        "dump", [](Run& run, const Command&) { run.out() << dumpState(run) << std::endl; },
        [](const Extensions&, const Command& c) { c.expectArgs(0, "dump"); });
    ext.registerCommand(
        "screenshot",
        [](Run& run, const Command& c) {
            if (!run.driver().screenshot(c.arg(0).text)) throw ScriptError(run.driver().screenshotProblem());
        },
        [](const Extensions&, const Command& c) { c.expectArgs(1, "screenshot FILE"); });
    ext.registerTarget("quit", [](Run& run, std::string_view, const eng::Value*) {
        // The getter keeps a pointer and asks the engine at each read, so the target must not
        // outlive that engine.
        eng::Engine* engine = &run.engine();
        return Target{[engine] { return eng::Value(engine->quitRequested()); }, {}};
    });
}

void installBuiltInCommands(Extensions& ext) {
    installStateCommands(ext);
    installControlCommands(ext);
}

}  // namespace app::scenario
