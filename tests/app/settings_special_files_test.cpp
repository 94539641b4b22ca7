// --settings pointing at what is not a settings file: a named pipe, an
// endless device, a folder, a loop of links, a file of many megabytes. The
// game starts at once on the defaults and says what the path was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/RunGame.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
using namespace testing_support;
namespace fs = std::filesystem;

// Each case puts one kind of thing at the settings path, runs the real game binary on it in a
// process of its own, and looks for the reason in the printed line.
TEST(SettingsSpecialFiles, TheGameStartsOnTheDefaultsAndNamesWhatThePathIs) {
    struct Case {
        const char* name;
        // Receives a path where nothing exists yet and has to create the thing there, or leave it
        // missing.
        std::function<void(const std::string& path)> make;
        const char* said;
    };
    const Case cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file (a named pipe)"},
        {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file (a device)"},
        {"/dev/urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
         "is not a regular file (a device)"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"a loop of links",
         [](const std::string& p) {
             // The first link may point at a name that is not there yet; the second then points
             // back, so following either one never reaches a file.
             fs::create_symlink(p + ".other", p);
             fs::create_symlink(p, p + ".other");
         },
         "is a loop of symbolic links"},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
         "is a symbolic link to a file that does not exist"},
        {"ten megabytes", [](const std::string& p) { writeBytes(p, "# " + std::string(10 << 20, 'x') + "\n"); },
         "is larger than 4 MB"},
        {"missing", [](const std::string&) {}, "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps the leftovers of one, such as the pipe or the second link,
        // away from the next.
        TempFolder dir;
        const std::string settings = dir.file("settings.toml"), data = dir.file("data");
        c.make(settings);
        // Opening a pipe that nobody writes to, or reading an endless device to its end, would
        // hang. The timeout ends such a run after 60 seconds with a non-zero exit code, so it
        // shows up as a failure below.
        GameRun run = runShell("timeout 60 " + shellQuoted(TD_GAME_BINARY) + " --headless --seconds 0.5 --data-dir " +
                               shellQuoted(data) + " --settings " + shellQuoted(settings));
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        const auto said = run.lines("[settings] settings file " + settings);
        // The check has to stop the test here, since the next lines read the first element.
        ASSERT_EQ(said.size(), 1u) << run.output.substr(0, 2000);
        EXPECT_THAT(said[0], HasSubstr(c.said));
        EXPECT_THAT(said[0], HasSubstr("every setting has its default"));
        EXPECT_FALSE(fs::exists(settings + ".gone")) << "nothing is written through a link";
    }
}
