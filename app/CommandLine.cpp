// The only file that includes CLI11: it is slow to compile.
#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "app/Options.h"

#ifndef TD_VERSION
// Must be a string literal: the version flag below joins it to the program's name at compile time.
#define TD_VERSION "0"
#endif

namespace app {

namespace {

// Whole numbers: 7 -> "7"; others in their shortest form.
std::string plain(double v) {
    // The default stream format drops trailing zeros and a bare point, so 7.0 gives "7" and 0.5
    // gives "0.5". From 1e15 on, 15 digits no longer suffice and it switches to an exponent.
    std::ostringstream out;
    out.precision(15);
    out << v;
    return out.str();
}

// A number from lo to hi, said in plain numbers when it is not: CLI11's own
// ranges print a double's bounds with all their digits, and let a NaN
// through (it compares false with both ends).
CLI::Validator plainRange(double lo, double hi, bool whole) {
    // Built once and captured by value with the bounds, because the validator is called during the
    // parse, long after this function has returned.
    const std::string range = "from " + plain(lo) + " to " + plain(hi);
    return CLI::Validator(
        [lo, hi, whole, range](std::string& input) -> std::string {
            const std::string wanted = (whole ? "a whole number " : "a number ") + range;
            double v = 0;
            std::size_t used = 0;
            try {
                // stod stops at the first character it cannot use and leaves the count in used:
                // "10s" gives 10 with used at 2 of 3 characters, which the test below refuses.
                v = std::stod(input, &used);
            } catch (const std::exception&) {
                // stod throws on text without a number ("abc") and on one too large for a double
                // ("1e999"); a zero here marks both as refused.
                used = 0;
            }
            // The test for zero also catches empty input, where used and the size are both 0 and
            // would otherwise match. isfinite is needed because stod reads "nan" and "inf" as
            // numbers. With whole set, 2.5 fails as its floor is 2.
            if (used == 0 || used != input.size() || !std::isfinite(v) || v < lo || v > hi ||
                (whole && v != std::floor(v)))
                return "'" + input.substr(0, 40) + "' is not " + wanted;
            // To CLI11 an empty string from a validator means the value is accepted; other text is
            // the error message.
            return {};
        },
        std::string(whole ? "INT" : "FLOAT") + " in [" + plain(lo) + " - " + plain(hi) + "]");
}

}  // namespace

// Returns no options when the process should end at once, with exitCode set to what it should
// return: after help, the version or a mistake. Otherwise exitCode is 0.
std::optional<Options> parseCommandLine(int argc, char** argv, int& exitCode) {
    // The options below are bound to these fields by reference and the parse writes straight into
    // them, so o is declared before cli and outlives it.
    Options o;
    CLI::App cli{"Transit Driver: drive a coach bus through the city.", "transit-driver"};
    cli.set_version_flag("--version", "transit-driver " TD_VERSION);
    cli.footer("Examples:\n"
               "  transit-driver                         play in a window\n"
               "  transit-driver --headless --script tests/scenarios/walk_the_chain_by_taps.scn\n"
               "  transit-driver --headless --monkey 7 --events 200000\n"
               "  transit-driver --autoplay --all-levels --headless   the bot plays every level\n");

    const std::string game = "Game";
    cli.add_option("--data-dir", o.dataDir, "Folder of saves, logs and screenshots (e.g. --data-dir /tmp/td)")
        ->group(game);
    cli.add_option("--settings", o.settingsFile, "Settings file to read (e.g. --settings my.toml)")->group(game);
    cli.add_option("--assets-dir", o.assetsDir, "Folder of the game's data files (e.g. --assets-dir /usr/share/transit-driver)")
        ->group(game);
    // The check applies only to a value that is given. run() takes an empty input as no choice and
    // uses the path from the settings.
    cli.add_option("--input", o.input, "Driving input path: touch (on-screen controls) or axes (e.g. --input axes)")
        ->check(CLI::IsMember({"touch", "axes"}))
        ->group(game);

    const std::string window = "Window";
    cli.add_flag("--fullscreen", o.fullscreen, "Start fullscreen; F11 toggles it (e.g. --fullscreen)")->group(window);
    // Both ends of the range are accepted. A 0 cannot be typed, which leaves it free to mean "use
    // the settings" in run().
    cli.add_option("--width", o.windowWidth, "Window width in pixels (e.g. --width 1600)")
        ->check(CLI::Range(320, 7680))
        ->group(window);
    cli.add_option("--height", o.windowHeight, "Window height in pixels (e.g. --height 900)")
        ->check(CLI::Range(240, 4320))
        ->group(window);

    const std::string testing = "Testing";
    cli.add_flag("--headless", o.headless, "Run without a window: fixed 1/60 s frames, no rendering (e.g. --headless --seconds 10)")->group(testing);
    cli.add_option("--script", o.script, "Play a scenario script (e.g. --script walk.scn)")->group(testing);
    // 0 is allowed: runHeadless then has no time limit and goes on until the game quits or a
    // signal comes.
    cli.add_option("--seconds", o.seconds, "Headless run length in seconds without a script (e.g. --seconds 5)")
        ->check(plainRange(0, kMaxSeconds, false))
        ->group(testing);
    cli.add_flag("--inspector", o.inspector, "Show the read-only debug overlay from the start; F1 toggles it (e.g. --inspector)")
        ->group(testing);
    cli.add_flag("--test-ground", o.testGround, "Start on the driving test ground: a flat lot, the six buses, the controls (e.g. --test-ground)")
        ->group(testing);
    cli.add_flag("--walk", o.walk, "Load every scene of the build list in turn and print what it shows (e.g. --walk)")->group(testing);
    // get_option throws for a name not yet added, so --headless must be registered above. The
    // pointer is kept for the options that need --monkey and for the count after the parse.
    auto* monkey = cli.add_option("--monkey", o.monkeySeed,
                                  "Seeded random play with checks after every frame (e.g. --headless --monkey 7)")
                       ->needs(cli.get_option("--headless"))
                       ->group(testing);
    cli.add_option("--events", o.monkeyEvents, "Events of a monkey run, default 10000 (e.g. --events 200000)")
        ->check(plainRange(1, kMaxEvents, true))
        ->needs(monkey)
        ->group(testing);
    cli.add_flag("--trace", o.trace, "Print each monkey event as it is sent (e.g. --monkey 7 --trace)")->needs(monkey)->group(testing);

    const std::string demo = "Demo";
    auto* autoplay = cli.add_flag("--autoplay", o.autoplay,
                 "The driver bot plays the levels through the on-screen controls and prints a line per level; in a "
                 "window any input of yours takes the controls back (e.g. --autoplay --all-levels --headless)")
        ->group(demo);
    auto* level = cli.add_option("--level", o.level, "With --autoplay: play this level only (e.g. --level 3)")
                      ->check(CLI::Range(1, 15))
                      ->needs(autoplay)
                      ->group(demo);
    // Given together with --level it is an error. runAutoplay already plays the whole range when
    // no level is chosen, so the flag only spells out the default.
    cli.add_flag("--all-levels", o.allLevels, "With --autoplay: play levels 1 to 15 in turn, the default (e.g. --autoplay --all-levels)")
        ->excludes(level)
        ->needs(autoplay)
        ->group(demo);
    cli.add_option("--bus", o.bus, "With --autoplay: the garage slot to drive, 0 to 5 (e.g. --bus 2)")
        ->check(CLI::Range(0, 5))
        ->needs(autoplay)
        ->group(demo);
    cli.add_option("--seed", o.seed, "With --autoplay: vary the bot's driving, the same way for the same seed (e.g. --seed 7)")
        ->needs(autoplay)
        ->group(demo);

    // Help and version arrive as exceptions derived from ParseError, so they must be caught before
    // it; otherwise --help would be reported as a mistake with exit code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // exit() prints the help text and returns 0 for it; the version below goes the same way.
        exitCode = cli.exit(e);
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        exitCode = cli.exit(e);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::cerr << "transit-driver: " << e.what() << "\n"
                  << "usage: transit-driver [--headless] [--script FILE] [--data-dir DIR] [--settings FILE] ...\n"
                  << "Run 'transit-driver --help' for every option.\n";
        // Keeps a mistyped command line apart from the 1 that run() returns when no window can be
        // had.
        exitCode = 2;
        return std::nullopt;
    }
    // Taken from the count, not from the seed's value, so that --monkey 0 is a run as well.
    o.monkey = monkey->count() > 0;
    exitCode = 0;
    return o;
}

}  // namespace app
