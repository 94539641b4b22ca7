// Links reach the desktop's handler as one argument, through SDL's opener
// (which starts xdg-open directly), or not at all: shell metacharacters in
// a link from the settings file run nothing.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Settings.h"
#include "engine/backend/DesktopUrlOpener.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Puts a stand-in for xdg-open first on PATH: it writes its arguments, one
// per line after their count, to a file.
class FakeHandler {
public:
    FakeHandler() {
        const std::string bin = folder.file("bin");
        fs::create_directories(bin);
        writeBytes(bin + "/xdg-open",
                   "#!/bin/sh\n"
                   "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$TD_FAKE_RECORD.tmp\"\n"
                   "mv \"$TD_FAKE_RECORD.tmp\" \"$TD_FAKE_RECORD\"\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
        ::setenv("TD_FAKE_RECORD", record().c_str(), 1);
    }
    ~FakeHandler() {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("TD_FAKE_RECORD");
    }
    std::string record() const { return folder.file("record"); }
    // What the handler was given; empty when it has not run (within the guard).
    std::string received() {
        for (int i = 0; i < 1000 && !fs::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string r = readBytes(record());
        fs::remove(record());
        return r;
    }

    TempFolder folder;
    std::string savedPath;
};

}  // namespace

TEST(Links, ShellMetacharactersReachTheHandlerAsOneArgumentOrNothingRuns) {
    FakeHandler handler;
    EngineFixture f;
    f.addScene("MainMenu");
    f.engine.loadSceneNow(0);
    eng::DesktopUrlOpener opener(f.engine);  // SDL's launcher, the real one
    const std::string marker = handler.folder.file("pwned");
    struct Case {
        std::string link;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/?q=$(touch%20" + marker + ")&a=1;touch%20" + marker, true},
        {"https://example.org/a;touch$IFS" + marker + "&&touch$IFS" + marker, true},
        {"https://example.org/`touch " + marker + "`", false},
        {"https://example.org/a|touch " + marker, false},
        {"https://example.org/'; touch " + marker + "; '", false},
        {"https://example.org/\"$(touch " + marker + ")\"", false},
        {"https://example.org/a\ntouch " + marker, false},
        {"file://" + marker, false},
        {"javascript:touch(" + marker + ")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(opener.open(c.link), c.opens);
        if (c.opens) {
            EXPECT_EQ(handler.received(), "1\n" + c.link + "\n");
        }
        EXPECT_FALSE(fs::exists(marker)) << "a shell ran the link";
    }
    // Nothing refused ever reached the handler.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(handler.record()));
}

TEST(Links, ALinkFromTheSettingsFileWithShellMetacharactersRunsNoShell) {
    FakeHandler handler;
    EngineFixture f;
    f.addScene("MainMenu");
    f.engine.loadSceneNow(0);
    eng::DesktopUrlOpener opener(f.engine);
    const std::string marker = handler.folder.file("pwned");
    const std::string link = "https://example.org/?q=$(touch%20" + marker + ");touch%20" + marker + "&&id";
    std::vector<std::string> messages;
    const app::Settings s = app::parseSettings("[links]\nfacebook = \"" + link + "\"\n", "s.toml", messages);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(s.links.facebookUrl, link);
    EXPECT_TRUE(opener.open(s.links.facebookUrl));
    EXPECT_EQ(handler.received(), "1\n" + link + "\n");
    EXPECT_FALSE(fs::exists(marker)) << "a shell ran the link";
}
