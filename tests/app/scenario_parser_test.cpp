/*
 * Pins down the scenario scripts' language, from single words to whole runs. The lexer tests call
 * splitLine and literal directly; the runner tests hand script text to a ScenarioFixture and
 * compare its exit code and its exact output. The exit code tells the kinds of result apart: 0
 * when everything held, 1 when an expectation failed, 2 when the script itself is wrong. A script
 * is checked as a whole before it plays, so some errors come before any frame and others only when
 * their line runs. Fixtures are mostly made anew for each script, as a session keeps its state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/scenario/Script.h"
#include "engine/platform/Device.h"
#include "tests/app/scenario_support.h"

using namespace app::scenario;
using scenario_test::ScenarioFixture;

namespace {

// Joins a line's tokens with | and puts quoted ones in angle brackets, so a test sees both where
// words split and which were quoted: echo "" gives echo|<>, where an empty quoted value would
// otherwise leave no trace.
std::string words(std::string_view line) {
    std::string out;
    for (const Token& t : splitLine(line)) out += (out.empty() ? "" : "|") + (t.quoted ? "<" + t.text + ">" : t.text);
    return out;
}

// Gives the message of the error splitLine throws. A line that is wrongly accepted yields "no
// error", which equals none of the expected messages, so the comparison fails.
std::string splitError(std::string_view line) {
    try {
        splitLine(line);
    } catch (const ScriptError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

// A # starts a comment only at the start of a word, so a#b stays whole, and so does one inside
// quotes. Followed by a digit it is a scene index, as in load #4, unless it opens the line: there
// it is a comment too. The carriage return of a Windows line end is dropped and does not become
// part of the last word.
TEST(ScenarioLexer, SplitsWordsQuotesEscapesAndComments) {
    const std::pair<const char*, const char*> cases[] = {
        {"set pref.Note \"two words\"", "set|pref.Note|<two words>"},
        {"  echo \t a   b  ", "echo|a|b"},
        {R"(echo "say \"hi\" \\ ok")", R"(echo|<say "hi" \ ok>)"},
        {"echo \"\"", "echo|<>"},
        {"load #4 # the level", "load|#4"},
        {"expect scene == \"a # b\"  # not the comment's", "expect|scene|==|<a # b>"},
        {"# a whole line", ""},
        {"   #4 at the start is a comment too", ""},
        {"echo a#b", "echo|a#b"},
        {"", ""},
        {"wait 1\r", "wait|1"},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(words(line), expected) << line;
}

TEST(ScenarioLexer, RejectsBrokenQuotes) {
    // In the second row the backslash is the last character, so it has nothing to escape and the
    // line counts as unterminated. The raw string in the third row holds a backslash and an n as
    // two characters, not a line break.
    const std::pair<const char*, const char*> cases[] = {
        {"echo \"open", "unterminated quoted value: a closing \" is missing"},
        {"echo \"ends in \\", "unterminated quoted value: a closing \" is missing"},
        {R"(echo "a\nb")", R"(unknown escape \n in a quoted value (only \" and \\ escape))"},
        {"echo \"a\"b", "text right after a closing quote: separate the words with a space"},
        {"echo a\"b\"", "a quote inside a word: put the whole value in quotes"},
    };
    for (auto [line, expected] : cases) EXPECT_EQ(splitError(line), expected) << line;
}

// An unquoted value gets its type from its spelling alone: digits with an optional sign make an
// integer, a decimal point makes a decimal even with digits on one side only (.5 and 1.), and true
// and false are booleans.
TEST(ScenarioLexer, TypesValuesByTheirForm) {
    struct Case {
        Token token;
        eng::Value expected;
    };
    const Case cases[] = {
        {{"5", false}, 5},          {{"-3", false}, -3},         {{"+7", false}, 7},
        {{"2.5", false}, 2.5},      {{".5", false}, 0.5},        {{"1.", false}, 1.0},
        {{"-0.25", false}, -0.25},  {{"true", false}, true},     {{"false", false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(literal(c.token), c.expected) << c.token.text;
    // Quoted, a value is text whatever it looks like.
    for (const char* quoted : {"7", "true"}) EXPECT_EQ(literal(Token{quoted, true}), eng::Value(std::string(quoted)));
    // isValue and literal have to agree: what the first refuses, the second throws on. Exponents,
    // hexadecimal and decimal commas are not part of the language.
    for (const char* bad : {"abc", "1.2.3", ".", "1e5", "--1", "0x10", "1,5"}) {
        EXPECT_FALSE(isValue(Token{bad, false})) << bad;
        EXPECT_THROW(literal(Token{bad, false}), ScriptError) << bad;
    }
    // This one has the form of an integer but does not fit in 32 bits, so the message speaks of
    // its range and not of its form.
    try {
        literal(Token{"99999999999", false});
        ADD_FAILURE() << "out of range accepted";
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "the integer 99999999999 is out of range");
    }
}

TEST(ScenarioRunner, ScriptErrorsNameTheLineAndExitWith2) {
    // The rows above the "Found when the line runs" remark are wrong in their wording alone. Those
    // below it need the session: its build list, the type a key holds, or which objects are
    // active. Both kinds exit with 2.
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\nfly away\n", "ERROR f.scn:2: unknown command fly"},
        {"\n\n  expect GameConstantLocal.Nope == 1\n",
         "ERROR f.scn:3: unknown target GameConstantLocal.Nope: GameConstantLocal has no Nope"},
        {"expect scene.name == \"x\"", "ERROR f.scn:1: unknown target scene.name"},
        {"expect AdsManagerVN.nope == true", "ERROR f.scn:1: unknown target AdsManagerVN.nope: AdsManagerVN has no nope"},
        {"expect Foo.bar/x == 1", "ERROR f.scn:1: unknown target Foo.bar/x: \"/x\" is not a child index"},
        {"expect Foo/0.shine == 1", "ERROR f.scn:1: unknown target Foo/0.shine: unknown suffix .shine"},
        {"expect scene = \"x\"", "ERROR f.scn:1: unknown operator = (use == != < <= > >= ~=)"},
        {"expect scene ==", "ERROR f.scn:1: a value is missing after =="},
        {"expect scene == Splash", "ERROR f.scn:1: expected a value (an integer, a decimal, true, false or a quoted string), got Splash"},
        {"expect scene.index < \"a\"", "ERROR f.scn:1: < compares numbers; \"a\" is a string"},
        {"expect time.scale ~= 1 ±", "ERROR f.scn:1: the tolerance's number is missing after ±"},
        {"expect scene == \"x\" +-1", "ERROR f.scn:1: unexpected +-1 after the value"},
        {"echo ok\necho \"open\n", "ERROR f.scn:2: unterminated quoted value: a closing \" is missing"},
        {"wait", "ERROR f.scn:1: usage: wait SECONDS"},
        {"wait -1", "ERROR f.scn:1: wait: the time must not be negative"},
        {"frames 1.5", "ERROR f.scn:1: frames: N must be a whole number of 0 or more, got 1.5"},
        {"until scene == \"x\" within soon", "ERROR f.scn:1: expected a value (an integer, a decimal, true, false or a quoted string), got soon"},
        {"tap onClickNext", "ERROR f.scn:1: tap takes Class.operation, got onClickNext"},
        {"key Up sideways", "ERROR f.scn:1: key Up: expected down, up or tap, got sideways"},
        {"pointer drag 1", "ERROR f.scn:1: usage: pointer down Class.operation DX DY | pointer drag DX DY | pointer up DX DY"},
        {"unset CurrentCash", "ERROR f.scn:1: unset takes a stored key, e.g. unset pref.CurrentCash"},
        // Found when the line runs:
        {"load Nowhere",
         "ERROR f.scn:1: no scene named \"Nowhere\" in the build list (\"Splash\", \"MainMenu\", \"LevelSelection\", "
         "\"VehicleSelection\", \"Level\", \"Game Over\")"},
        {"load #6", "ERROR f.scn:1: no scene at build index 6 (the build list has 6)"},
        {"set pref.CurrentCash 1.5", "ERROR f.scn:1: pref.CurrentCash holds an integer; it does not take 1.5"},
        {"set pref.Flag true", "ERROR f.scn:1: stored keys hold integers, decimals or strings, not true"},
        {"set GameConstantLocal.LevelId \"2\"", "ERROR f.scn:1: GameConstantLocal.LevelId is an integer; it does not take \"2\""},
        {"set scene \"MainMenu\"", "ERROR f.scn:1: scene is read only"},
        {"set time.scale -1", "ERROR f.scn:1: time.scale takes a number from 0 to 100, not -1"},
        {"expect scene == 1", "ERROR f.scn:1: cannot compare scene (a string) with 1 (an integer)"},
        {"expect Nobody.field == 1", "ERROR f.scn:1: no active instance of Nobody"},
        {"expect VornGameScript.nope == 1", "ERROR f.scn:1: unknown target VornGameScript.nope: VornGameScript has no field nope"},
        {"expect VornGameScript/0.text == \"\"", "ERROR f.scn:1: VornGameScript: object \"VornGameScript\" has 0 children, no child 0"},
        {"expect DefaultScreenFader.opacity.text == \"\"",
         "ERROR f.scn:1: DefaultScreenFader.opacity is not an object: it takes no child index or suffix"},
        {"expect hidden DefaultScreenFader.opacity", "ERROR f.scn:1: DefaultScreenFader.opacity names a value, not an object"},
        {"tap VornGameScript.onClickNope", "ERROR f.scn:1: VornGameScript has no operation onClickNope"},
        {"ads admob popup on",
         "ERROR f.scn:1: ads admob: unknown kind popup (admob banner|static|video, adcolony skippable|rewarded, "
         "videonet video|rewardedVideo)"},
        {"ads videonet result watched", "ERROR f.scn:1: ads videonet result: expected finished, skipped or failed, got watched"},
        {"ad open", "ERROR f.scn:1: ad: expected close, got open"},
        {"network moon", "ERROR f.scn:1: network: expected none, wifi or carrier, got moon"},
        {"expect ad.nope == 0", "ERROR f.scn:1: unknown target ad.nope (ad.showing, ad.shown, ad.last, ad.banner)"},
        {"teleport objective", "ERROR f.scn:1: teleport needs the level scene (no GamePlay is active)"},
        {"teleport home", "ERROR f.scn:1: teleport home: expected objective, start or obstacle"},
        {"screenshot shot.png", "ERROR f.scn:1: screenshot is not available without a window"},
    };
    for (auto [script, expected] : cases) {
        ScenarioFixture f;
        EXPECT_EQ(f.run(script), 2) << script;
        // Whole output, not a part of it: a script error prints its one line and no "passed,
        // failed" count. For the script that begins with echo ok it also shows that nothing ran,
        // since no "ok" is printed.
        EXPECT_EQ(f.output, std::string(expected) + "\n") << script;
    }
}

// Numbers far beyond anything a script can mean are refused on their line,
// before they reach a cast or a loop that would hang the run.
TEST(ScenarioRunner, AbsurdTimesAndTimeScalesAreScriptErrors) {
    // The rows sit on both sides of the limits as well as far beyond them: 100.5 is just over the
    // largest time scale and 1000000.5 just over the longest wait. Integers and decimals are both
    // tried, as they are typed differently.
    const std::pair<const char*, const char*> cases[] = {
        {"set time.scale 100000000", "ERROR f.scn:1: time.scale takes a number from 0 to 100, not 100000000"},
        {"set time.scale 10000000000000000000000000000000000000000.0",
         "ERROR f.scn:1: time.scale takes a number from 0 to 100, not 1e+40"},
        {"set time.scale 100.5", "ERROR f.scn:1: time.scale takes a number from 0 to 100, not 100.5"},
        {"wait 100000000000000000000.0",
         "ERROR f.scn:1: wait: 1e+20 seconds is longer than a script may wait (1000000)"},
        {"wait 1000000.5", "ERROR f.scn:1: wait: 1000000.5 seconds is longer than a script may wait (1000000)"},
        {"until scene == \"x\" within 40000000",
         "ERROR f.scn:1: until: 40000000 seconds is longer than a script may wait (1000000)"},
        {"until scene == \"x\" within -1", "ERROR f.scn:1: until: the time limit must not be negative"},
    };
    for (auto [script, expected] : cases) {
        ScenarioFixture f;
        EXPECT_EQ(f.run(script), 2) << script;
        EXPECT_EQ(f.output, std::string(expected) + "\n") << script;
        EXPECT_EQ(f.session->engine().frameCount(), 0u) << script;
    }
    // The limit itself is allowed, and a wait at that scale still comes to its end.
    ScenarioFixture f;
    EXPECT_EQ(f.run("set time.scale 100\nexpect time.scale == 100\nwait 0.5\n"), 0) << f.output;
}

// An editor's byte-order mark before the first command is not part of it.
TEST(ScenarioRunner, AByteOrderMarkBeginsNoCommand) {
    ScenarioFixture f;
    // The literal is split after the mark because a \x escape takes every hex digit that follows,
    // and the e of expect is one.
    EXPECT_EQ(f.run("\xEF\xBB\xBF" "expect scene.index >= 0\n"), 0) << f.output;
    EXPECT_EQ(f.output, "1 passed, 0 failed\n");
    ScenarioFixture g;
    // On a later line the mark is part of the word, which then matches no command.
    EXPECT_EQ(g.run("echo a\n\xEF\xBB\xBF" "wait 1\n"), 2) << "only at the start of the file";
}

// The mistake is on the last line, behind an expectation that would fail at the start and a wait
// of 5 seconds. Neither leaves a trace: the output is the error alone and no frame was played.
TEST(ScenarioRunner, ChecksTheWholeScriptBeforeTheFirstFrame) {
    ScenarioFixture f;
    EXPECT_EQ(f.run("expect scene == \"MainMenu\"\nwait 5\nexpect scene.index = 1\n"), 2);
    EXPECT_EQ(f.output, "ERROR f.scn:3: unknown operator = (use == != < <= > >= ~=)\n");
    EXPECT_FALSE(f.session->engine().hasActiveScene()) << "the game did not start";
    EXPECT_EQ(f.session->engine().frameCount(), 0u);
}

TEST(ScenarioRunner, MissingFileIsAScriptError) {
    ScenarioFixture f;
    app::scenario::HeadlessDriver driver(*f.session);
    std::ostringstream out;
    EXPECT_EQ(runScenario(*f.session, "/nonexistent/x.scn", driver, out), 2);
    EXPECT_EQ(out.str(), "ERROR /nonexistent/x.scn:0: cannot read the script\n");
}

// A failed expectation is reported and the script goes on, so one run lists all four failures. The
// command is printed without its indentation and its comment, but with its quotes and escapes as
// typed.
TEST(ScenarioRunner, FailedExpectationsPrintTheCommandAsWrittenAndWhatWasThere) {
    ScenarioFixture f;
    // The time scale is 1 here. Against 1.5 it is off by 0.5, more than the tolerance of 0.25;
    // against 1.2 it is off by 0.2 and passes. The tolerance may be written +- or ±.
    EXPECT_EQ(f.run("expect scene == \"MainMenu\"\n"
                    "expect GameConstantLocal.LevelId == 3\n"
                    "   expect scene.index >= 1   # from the splash on\n"
                    "expect time.scale ~= 1.5 +-0.25\n"
                    "expect time.scale ~= 1.2 ±0.25\n"
                    "expect pref.SceneToLoad == \"say \\\"x\\\"\"\n"),
              1);
    EXPECT_EQ(f.output,
              "FAIL f.scn:1: expect scene == \"MainMenu\" (got \"Splash\")\n"
              "FAIL f.scn:3: expect scene.index >= 1 (got 0)\n"
              "FAIL f.scn:4: expect time.scale ~= 1.5 +-0.25 (got 1)\n"
              "FAIL f.scn:6: expect pref.SceneToLoad == \"say \\\"x\\\"\" (got \"\")\n"
              "2 passed, 4 failed\n");
}

TEST(ScenarioRunner, ExitCodeIs0WhenNothingFailedAndEmptyScriptsPass) {
    ScenarioFixture f;
    EXPECT_EQ(f.run("# nothing but a comment\n\n"), 0);
    EXPECT_EQ(f.output, "0 passed, 0 failed\n");
    ScenarioFixture g;
    // An until that comes true counts as a passed expectation, hence 2 passed for one until and
    // one expect.
    EXPECT_EQ(g.run("until scene == \"MainMenu\" within 2\nexpect scene.index == 1\n"), 0);
    EXPECT_EQ(g.output, "2 passed, 0 failed\n");
}

// Unlike a failed expect, a failed until stops the script, so the echo after it prints nothing.
// The counts are still printed and the exit code is 1, not 2.
TEST(ScenarioRunner, FailedUntilCountsAsAFailureAndEndsTheScript) {
    ScenarioFixture f;
    EXPECT_EQ(f.run("expect scene.index == 0\nuntil scene == \"Level\" within 0.5\necho never printed\n"), 1);
    EXPECT_EQ(f.output,
              "FAIL f.scn:2: until scene == \"Level\" within 0.5 (got \"Splash\")\n"
              "1 passed, 1 failed\n");
    EXPECT_EQ(f.session->engine().frameCount(), 30u) << "0.5 s of 1/60 s frames";
}

TEST(ScenarioRunner, UntilWaitsForAnInstanceThatExpectRequires) {
    // The scene-fade overlay exists only once the splash starts its fade.
    ScenarioFixture f;
    // For expect a missing instance is an error in the script, exit 2. For until it only means
    // "not yet": the second script sees the fader appear in time, and the third runs out of time
    // and fails with exit 1, giving the missing instance as what it got.
    EXPECT_EQ(f.run("expect SceneFader.opacity == 0\n"), 2);
    EXPECT_EQ(f.output, "ERROR f.scn:1: no active instance of SceneFader\n");
    ScenarioFixture g;
    EXPECT_EQ(g.run("until SceneFader.opacity > 0.5 within 1\n"), 0) << g.output;
    ScenarioFixture h;
    EXPECT_EQ(h.run("until Nobody.x == 1 within 0.1\n"), 1);
    EXPECT_EQ(h.output, "FAIL f.scn:1: until Nobody.x == 1 within 0.1 (got no active instance of Nobody)\n0 passed, 1 failed\n");
}

// OnClickSelect is an operation the class has, so tapping it with an argument no control carries
// is a failed expectation and the script goes on. An operation the class lacks is a script error
// instead. A tap that finds its control counts as passed.
TEST(ScenarioRunner, TapFailsAsAnExpectationWhenNoControlMatches) {
    ScenarioFixture f;
    EXPECT_EQ(f.run("load #3\n"
                    "frames 1\n"
                    "tap VehicleSelection.OnClickSelect 3\n"  // no control is bound with that argument
                    "tap VehicleSelection.OnClickBack\n"
                    "echo after\n"),
              1);
    EXPECT_EQ(f.output,
              "FAIL f.scn:3: tap VehicleSelection.OnClickSelect 3 (got no control bound to it)\n"
              "after\n"
              "1 passed, 1 failed\n");
}

TEST(ScenarioRunner, ExtensionsAddCommandsTargetsAndClassWideState) {
    ScenarioFixture f;
    static bool flag = false;
    // A static keeps its value if the test is repeated in one process, so it is cleared before
    // each use. Being static also lets the lambdas below use it without capturing it.
    flag = false;
    auto extend = [](Extensions& ext) {
        // A command may come with a second function that checks its arguments before the run. The
        // "open" command further down is registered without one.
        ext.registerCommand(
            "say", [](app::scenario::Run& run, const Command& c) { run.session().log().platform(c.arg(0).text); },
            [](const Extensions&, const Command& c) { c.expectArgs(1, "say TEXT"); });
        // The function is asked for every name that begins with "test." and has to throw a
        // ScriptError for one it does not know; that error then gets the script's name and line in
        // front.
        ext.registerTarget("test.", [](app::scenario::Run&, std::string_view name, const eng::Value*) -> Target {
            if (name != "test.answer") throw ScriptError("unknown target " + std::string(name));
            return {[] { return eng::Value(42); }, {}};
        });
        // The describer works on the variable itself, so "set Flags.flag true" in the script below
        // changes the flag that the test reads afterwards.
        ext.registerClassWide("Flags", [](eng::Describer& d) { d.field("flag", flag); });
        ext.registerCommand("open", [](app::scenario::Run& run, const Command& c) { run.session().urlOpener().open(c.arg(0).text); });
    };
    EXPECT_EQ(f.run("echo ok\nsay\n", extend), 2);
    EXPECT_EQ(f.output, "ERROR f.scn:2: usage: say TEXT\n") << "checked before the run";
    EXPECT_EQ(f.run("expect test.question == 1\n", extend), 2);
    EXPECT_EQ(f.output, "ERROR f.scn:1: unknown target test.question\n");

    ScenarioFixture g;
    // log.count counts the lines equal to the text and log.starting those that begin with it: of
    // the three lines said, two are "Banner shown" and all three begin with "Banner". The zero
    // counts at the top show that the later numbers come from the script's own commands.
    EXPECT_EQ(g.run("expect log.count \"Banner shown\" == 0\n"
                    "expect opened.count == 0\n"
                    "say \"Banner shown\"\nsay \"Banner hidden\"\nsay \"Banner shown\"\n"
                    "expect log.count \"Banner shown\" == 2\n"
                    "expect log.starting \"Banner\" == 3\n"
                    "expect log.last == \"Banner shown\"\n"
                    "expect test.answer == 42\n"
                    "set Flags.flag true\n"
                    "expect Flags.flag == true\n"
                    "open \"market://details?id=x\"\n"
                    "expect opened.count == 1\n"
                    "expect opened.last == \"market://details?id=x\"\n"
                    "installed com.some.game yes\n"
                    "installed com.other.game fail\n",
                    extend),
              0)
        << g.output;
    EXPECT_TRUE(flag);
    EXPECT_TRUE(g.session->packages().hasLaunchIntent("com.some.game"));
    // A package set to fail makes the query throw, so a script can play a failing platform call
    // and not just a missing app.
    EXPECT_THROW(g.session->packages().hasLaunchIntent("com.other.game"), std::runtime_error);
}

// The set commands give the dump known values to show, an integer, a decimal and a class-wide
// field, so the checks below do not rest on defaults alone.
TEST(ScenarioRunner, DumpPrintsTheStateAsOneJsonLine) {
    ScenarioFixture f;
    ASSERT_EQ(f.run("set pref.CurrentCash 20000\nset pref.MasterVolume 0.8\nset GameConstantLocal.LevelId 9\n"
                    "echo before\ndump\n"),
              0);
    const std::string prefix = "before\n";
    ASSERT_EQ(f.output.substr(0, prefix.size()), prefix);
    // Takes just the line after "before": the count of passed and failed follows the dump and
    // would make the JSON invalid.
    std::string line = f.output.substr(prefix.size(), f.output.find('\n', prefix.size()) - prefix.size());
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["scene"], "Splash");
    EXPECT_EQ(j["sceneIndex"], 0);
    EXPECT_EQ(j["timeScale"], 1.0);
    EXPECT_EQ(j["GameConstantLocal"]["LevelId"], 9);
    EXPECT_EQ(j["keys"]["CurrentCash"], 20000);
    // The nearest 32-bit float to 0.8, widened to a double, is about 0.800000012 and would not
    // equal 0.8, so the dump has to write the short form.
    EXPECT_EQ(j["keys"]["MasterVolume"], 0.8) << "floats in their short form";
    EXPECT_EQ(j["AdsManagerVN"]["rewardedVideoAvailability"], false);
    // Stops the test here if the list is empty, as the next check reads its first element.
    ASSERT_FALSE(j["scripts"].empty());
    EXPECT_EQ(j["scripts"][0]["class"], "VornGameScript");
}
