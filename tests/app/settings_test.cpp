/*
 * Checks how settings text becomes settings: which values are taken, what is reported for the
 * rest, and what reaches the game. Most tests hand text straight to the parser, which returns the
 * settings and appends its messages to a list, so both sides of one parse can be compared. Others
 * go through the file loader to cover writing the default file, keeping a broken one, and paths
 * that hold no file. One test starts a whole session on a settings file, and another holds the
 * default text against the documentation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameSession.h"
#include "app/Settings.h"
#include "game/state/GameSettings.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::TempFolder;

// "# key = value" lines of the default file hold a key; the others are prose.
std::string keyOf(const std::string& line) {
    // For "# width = 1280" the separator is found at 7, so the key is the 5 characters from
    // position 2: "width".
    const auto eq = line.find(" = ");
    if (line.rfind("# ", 0) != 0 || eq == std::string::npos) return "";
    const std::string key = line.substr(2, eq - 2);
    // A space before the separator means a sentence that happens to contain " = ", not a key.
    return key.find(' ') == std::string::npos ? key : "";
}

// Parses the text for its messages alone and drops the settings; the messages name the file as
// s.toml.
std::vector<std::string> problems(const std::string& text) {
    std::vector<std::string> messages;
    app::parseSettings(text, "s.toml", messages);
    return messages;
}

TEST(Settings, ValuesAreTakenFromTheirSections) {
    std::vector<std::string> messages;
    const app::Settings s = app::parseSettings(R"(
[window]
width = 1600
fullscreen = true
[input]
path = "axes"
[links]
privacy_policy = "https://example.org/privacy"
[device]
installed_apps = ["com.example.one", "com.example.two"]
[ads]
fill = ["admob.banner", "videonet.rewardedVideo"]
internet = "none"
)",
                                               "s.toml", messages);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(s.windowWidth, 1600);
    // The text gives no height, so a section that is only partly filled in keeps the default for
    // the rest. The facebook link below checks the same for [links].
    EXPECT_EQ(s.windowHeight, 720);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.inputPath, "axes");
    EXPECT_EQ(s.links.privacyPolicyUrl, "https://example.org/privacy");
    EXPECT_EQ(s.links.facebookUrl, game::GameSettings{}.facebookUrl);
    EXPECT_EQ(s.installedApps, (std::vector<std::string>{"com.example.one", "com.example.two"}));
    EXPECT_EQ(s.ads.fill, (std::vector<std::string>{"admob.banner", "videonet.rewardedVideo"}));
    EXPECT_EQ(s.ads.internet, "none");
}

TEST(Settings, EachProblemNamesFileLineAndKeyAndTheDefaultStands) {
    struct Case {
        const char* text;
        // The start of the expected message. The case with broken syntax gives just the file and
        // line, which leaves the parser's own wording open.
        const char* message;
    } cases[] = {
        {"[window]\n\nwidth = \"wide\"\n", "s.toml:3: window.width: expected a whole number from 320 to 7680; the default 1280 is used"},
        {"[window]\nheight = 100000\n", "s.toml:2: window.height: expected a whole number from 240 to 4320; the default 720 is used"},
        // A float beyond any whole number once reached an undefined cast in toml++.
        {"[window]\nheight = 1e80\n", "s.toml:2: window.height: expected a whole number from 240 to 4320; the default 720 is used"},
        {"[window]\nwidth = 1280.0\n", "s.toml:2: window.width: expected a whole number from 320 to 7680; the default 1280 is used"},
        {"[window]\nfullscreen = 1\n", "s.toml:2: window.fullscreen: expected true or false; the default false is used"},
        {"[input]\npath = \"joystick\"\n", "s.toml:2: input.path: expected one of touch, axes; the default \"touch\" is used"},
        {"[links]\ntwitter = \"javascript:alert(1)\"\n", "s.toml:2: links.twitter: expected a web address starting with https:// or http://; the default \"https://twitter.com/vorngames\" is used"},
        {"[ads]\nfill = [\"admob.popup\"]\n", "s.toml:2: ads.fill: unknown ad slot \"admob.popup\""},
        {"[ads]\nfill = \"admob.banner\"\n", "s.toml:2: ads.fill: expected a list of texts"},
        {"[window]\ncolour = \"red\"\n", "s.toml:2: window.colour: unknown setting; ignored"},
        {"[sound]\nvolume = 3\n", "s.toml:2: sound.volume: unknown setting; ignored"},
        {"width = 800\n", "s.toml:1: width: unknown setting"},
        {"[window]\nwidth = = 3\n", "s.toml:2:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        const app::Settings s = app::parseSettings(c.text, "s.toml", messages);
        // Exactly one message per case: a bad value must not also be reported as an unknown key,
        // for example. Stopping here also protects the index below.
        ASSERT_EQ(messages.size(), 1u) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        const app::Settings defaults;
        EXPECT_EQ(s.windowWidth, defaults.windowWidth) << c.text;
        EXPECT_EQ(s.windowHeight, defaults.windowHeight) << c.text;
        EXPECT_EQ(s.inputPath, defaults.inputPath) << c.text;
        EXPECT_EQ(s.links.twitterUrl, defaults.links.twitterUrl) << c.text;
        EXPECT_TRUE(s.ads.fill.empty()) << c.text;
    }
}

// The width 12 is below the minimum of 320 and falls back to 1280, while 900 lies within 240 to
// 4320 and is kept.
TEST(Settings, AGoodKeyStillCountsBesideABadOne) {
    std::vector<std::string> messages;
    const app::Settings s = app::parseSettings("[window]\nwidth = 12\nheight = 900\n", "s.toml", messages);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(s.windowWidth, 1280);
    EXPECT_EQ(s.windowHeight, 900);
}

TEST(Settings, TheWrittenDefaultFileReadsBackAsTheDefaultsAndIsNeverRewritten) {
    EXPECT_TRUE(problems(app::defaultSettingsText()).empty());
    // Every key appears uncommented-able: removing the '#' of each key line gives a valid file.
    std::istringstream in(app::defaultSettingsText());
    // Only key lines lose their "# "; prose stays commented out, and section headers pass through
    // unchanged so each key still lands in its section.
    std::string line, uncommented;
    while (std::getline(in, line)) uncommented += (keyOf(line).empty() ? line : line.substr(2)) + "\n";
    EXPECT_TRUE(problems(uncommented).empty()) << problems(uncommented).front();

    TempFolder dir;
    // The test does not create the folders above the file, so the load has to make them before it
    // can write the default text.
    const std::string path = dir.path() + "/config/transit-driver/settings.toml";
    std::vector<std::string> messages;
    app::loadSettingsFile(path, true, messages);
    EXPECT_TRUE(messages.empty());
    std::ifstream written(path);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), app::defaultSettingsText());

    // A broken file is reported and kept as it is.
    { std::ofstream(path) << "[window\n"; }
    // The list is still empty from the first load, so the single message counted below belongs to
    // this one. Passing true again shows that a file which exists is not replaced, even when it
    // cannot be parsed.
    app::loadSettingsFile(path, true, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(path + ":1:"), std::string::npos) << messages[0];
    std::ifstream again(path);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), "[window\n");
}

TEST(Settings, AFolderOrAMissingFileGivesTheDefaultsWithAMessage) {
    TempFolder dir;
    std::vector<std::string> messages;
    // With false, a missing file is reported instead of being written. Both calls append to the
    // same list, so the messages stand in call order.
    app::loadSettingsFile(dir.path(), false, messages);
    app::loadSettingsFile(dir.path() + "/none.toml", false, messages);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("is a folder"), std::string::npos);
    EXPECT_NE(messages[1].find("does not exist"), std::string::npos);
}

TEST(Settings, TheSessionHandsTheFileToTheGame) {
    TempFolder dir;
    const std::string file = dir.path() + "/my.toml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the session reads it.
    std::ofstream(file) << "[links]\nfacebook = \"https://example.org/fb\"\n[device]\ninstalled_apps = [\"com.example.x\"]\n";
    app::SessionConfig config;
    config.dataDir = dir.path() + "/data";
    config.assetsDir = TD_SOURCE_DATA_DIR;
    config.settingsFile = file;
    config.echoLog = false;
    app::GameSession session(config);
    EXPECT_EQ(game::settingsOf(session.engine()).facebookUrl, "https://example.org/fb");
    EXPECT_TRUE(session.packages().hasLaunchIntent("com.example.x"));
    // An app that is not listed must be answered with no; otherwise the check above would also
    // pass if every app counted as installed.
    EXPECT_FALSE(session.packages().hasLaunchIntent("com.example.y"));
}

TEST(Settings, DocsListEveryKey) {
    // If the document cannot be opened, the text stays empty and each key is reported as missing.
    std::ifstream doc(std::string(TD_TESTS_DIR) + "/../docs/settings.md");
    std::stringstream text;
    text << doc.rdbuf();
    std::istringstream in(app::defaultSettingsText());
    std::string line, section;
    while (std::getline(in, line)) {
        // Keys carry no section of their own, so the last header seen is remembered: "[window]"
        // has 8 characters, and the 6 from position 1 give "window".
        if (line.rfind("[", 0) == 0) section = line.substr(1, line.size() - 2);
        else if (!keyOf(line).empty()) {
            const std::string key = section + "." + keyOf(line);
            // The backquotes are part of the search, so a key does not pass because a longer one
            // contains it.
            EXPECT_NE(text.str().find("`" + key + "`"), std::string::npos) << key << " is missing from docs/settings.md";
        }
    }
}

}  // namespace

// A file of garbage gives the first problems and a count of the rest, not a
// log buried in lines.
TEST(Settings, ProblemsOfOneFileAreCappedWithACountOfTheRest) {
    std::string text = "[window]\n";
    for (int i = 0; i < 5000; ++i) text += "nonsense" + std::to_string(i) + " = 1\n";
    const std::vector<std::string> messages = problems(text);
    // Twenty problems and one closing line make 21; the closing line counts the other 5000 - 20 =
    // 4980.
    ASSERT_EQ(messages.size(), 21u);
    EXPECT_EQ(messages[0], "s.toml:2: window.nonsense0: unknown setting; ignored");
    EXPECT_EQ(messages[20], "s.toml: 4980 more problems not shown; each such setting has its default");
    // The text is cut before nonsense20, leaving nonsense0 to nonsense19. With exactly twenty
    // problems there is no closing line.
    EXPECT_EQ(problems(text.substr(0, text.find("nonsense20 "))).size(), 20u) << "twenty are shown whole";
}
