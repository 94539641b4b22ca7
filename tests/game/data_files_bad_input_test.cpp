// The designer's JSON files given what a fuzzer, a broken editor or a
// mistaken path hands the game: values nested a hundred thousand deep, texts
// of a megabyte, something that is not a file. Each loader refuses the file
// in one short message naming it, and never crashes or blocks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/level/DataFile.h"
#include "game/level/LevelData.h"
#include "game/level/BusTuning.h"
#include "tests/support/TempFolder.h"

using testing::HasSubstr;
using testing::MatchesRegex;
using testing_support::TempFolder;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

namespace fs = std::filesystem;
// The tests only read from this folder; whatever they write goes into a temporary copy of it.
const std::string kData = TD_SOURCE_DATA_DIR;

// Well-formed JSON: nested(3) gives "[[[]]]". The text is twice the depth in bytes, so
// nested(100000) is 200,000 bytes. That is far below the 4 MB limit tested at the end, so it is
// the depth that has to be refused and not the size.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A copy of the shipped data folder in which name holds text.
struct DataCopy {
    TempFolder dir;
    // All three files are copied before one is overwritten, so the other two stay valid and a
    // refusal can only come from the file under test.
    explicit DataCopy(const std::string& name, const std::string& text) {
        for (const char* f : {"city.json", "levels.json", "buses.json"}) fs::copy_file(kData + "/" + f, dir.file(f));
        writeBytes(dir.file(name), text);
    }
};

// The message the real loader of name gives for the folder, or "" when it
// took the file.
std::string refusal(const std::string& name, const std::string& folder) {
    // The loaders report in two ways: this one returns its error in the result, while the level
    // loader throws. Only DataError is caught, so an exception of any other type escapes and fails
    // the test.
    if (name == "buses.json") return game::loadBusTunings(folder + "/buses.json").error;
    try {
        game::loadLevelContent(folder);
    } catch (const game::DataError& e) {
        return e.what();
    }
    // An empty message contains no file name, so a file that was wrongly accepted fails the
    // callers' substring checks.
    return {};
}

}  // namespace

TEST(DataFiles, ValuesNestedDeepAreRefusedInOneShortMessage) {
    struct Case {
        const char* file;
        std::string text;
    };
    const std::string deep = nested(100000);
    // Each file gets the deep value as its whole content and again below a key its loader looks
    // at, so both the parser and the checks on single fields meet it.
    const Case cases[] = {
        {"buses.json", deep},
        {"buses.json", "{\"buses\": " + deep + "}"},
        {"buses.json", "{\"buses\": [{\"name\": " + deep + "}]}"},
        {"city.json", deep},
        {"city.json", "{\"grid\": " + deep + "}"},
        {"levels.json", deep},
        {"levels.json", "{\"levels\": [" + deep + "]}"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 30 characters because the text itself runs to 200,000.
        SCOPED_TRACE(std::string(c.file) + ": " + c.text.substr(0, 30));
        DataCopy data(c.file, c.text);
        const std::string m = refusal(c.file, data.dir.path());
        EXPECT_THAT(m, HasSubstr(c.file));
        // The bound proves that the message doesn't echo the value it refuses.
        EXPECT_LT(m.size(), 400u) << m.substr(0, 400);
    }
}

TEST(DataFiles, HugeTextsAndKeysAreShownCut) {
    struct Case {
        const char* file;
        std::string pointer;  // the value replaced
        std::string value;
        const char* said;
    };
    // 1 << 20 is 1,048,576 characters, a quarter of the 4 MB file limit, so the field checks are
    // reached and the size check is not what answers.
    const std::string mega(1 << 20, 'y');
    // The expected texts give the place in the loaders' own notation: the pointer /buses/2/massKg
    // has to come back as buses[2].massKg. Where a value is quoted, only its first letters are
    // matched, since the rest may be cut.
    const Case cases[] = {
        {"buses.json", "/buses/0/style", "\"" + mega + "\"", "buses[0].style"},
        {"buses.json", "/buses/2/massKg", "\"" + mega + "\"", "buses[2].massKg: expected a number, found \"yyy"},
        {"buses.json", "/buses/1/wheels", "{\"" + mega + "\": [" + nested(200) + "]}", "buses[1].wheels"},
        {"levels.json", "/levels/0/objectives/0/stop", "\"" + mega + "\"", "names the unknown stop \"yyy"},
        {"levels.json", "/levels/0/start/heading", "\"" + mega + "\"", "levels[0].start.heading: is \"yyy"},
        {"city.json", "/" + mega, "1", "is not a known setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.pointer.substr(0, 40));
        nlohmann::json j = nlohmann::json::parse(readBytes(kData + "/" + c.file));
        // The oversized key is added as a new setting; the other cases replace a value at their
        // pointer. Starting from the shipped file keeps everything else valid, so the loader gets
        // as far as the changed spot.
        if (c.pointer == "/" + mega) j[mega] = 1;
        else j[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
        DataCopy data(c.file, j.dump());
        const std::string m = refusal(c.file, data.dir.path());
        EXPECT_THAT(m, HasSubstr(c.said)) << m.substr(0, 400);
        EXPECT_LT(m.size(), 400u) << m.substr(0, 400);
    }
}

TEST(DataFiles, ShownValuesAreShortAndShallow) {
    // Four levels of nesting are shown in full and the fifth shrinks to [...], which bounds the
    // depth of the output whatever the input holds.
    EXPECT_EQ(game::shownValue(nlohmann::json::parse("[1, [2, [3, [4, [5]]]]]")), "[1, [2, [3, [4, [...]]]]]");
    EXPECT_EQ(game::shownValue(nlohmann::json::parse(R"({"a": "b", "c": []})")), R"({"a": "b", "c": []})");
    EXPECT_EQ(game::shownValue(nlohmann::json::parse("3.5")), "3.5");
    const std::string longList = game::shownValue(nlohmann::json(std::vector<int>(100000, 7)));
    EXPECT_LE(longList.size(), 70u) << longList;
    // MatchesRegex has to match the whole string, so this also demands that the cut list ends in
    // three dots.
    EXPECT_THAT(longList, MatchesRegex(R"(\[7, 7, .*\.\.\.)"));
    // Cut inside a character of several bytes: still valid text.
    const std::string cut = game::shownText(std::string(59, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_TRUE(nlohmann::json::accept("\"" + cut.substr(1, cut.size() - 5) + "\"")) << cut;
}

// buses.json says where its syntax breaks, as the other two files do.
TEST(DataFiles, BusesJsonSyntaxErrorsGiveTheLineAndColumn) {
    // The doubled comma stands on the third line of this text, which is the line the message has
    // to name.
    const game::BusTuningLoad load = game::parseBusTunings("{\n  \"buses\": [\n    {\"name\": \"a\",,}\n", "buses.json");
    EXPECT_FALSE(load.ok());
    EXPECT_THAT(load.error, HasSubstr("buses.json: is not valid JSON: parse error at line 3, column "));
    // 9E898 is correct JSON grammar but too large for a double. The JSON library reports that with
    // a different exception from a syntax error, yet the loader must word it the same way.
    const game::BusTuningLoad huge = game::parseBusTunings("{\"buses\": [9E898]}", "buses.json");
    EXPECT_THAT(huge.error, HasSubstr("buses.json: is not valid JSON"));
}

// What is not a regular file of a sane size is refused by name, at once.
TEST(DataFiles, OnlyRegularFilesOfAFewMegabytesAreRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* said;
    };
    // Opening a pipe for reading waits for a writer, and the two devices never reach an end, so a
    // loader has to look at the file's type before it opens or reads it. The links also show that
    // the target's type is what counts.
    const Case cases[] = {
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file (a named pipe)"},
        {"endless zeros", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file (a device)"},
        {"endless noise", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
         "is not a regular file (a device)"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"a loop of links",
         [](const std::string& p) {
             // The first link may point at a name that doesn't exist yet; the second closes the
             // circle, so following either one never arrives at a file.
             fs::create_symlink(p + ".b", p);
             fs::create_symlink(p, p + ".b");
         },
         "is a loop of symbolic links"},
        {"five megabytes", [](const std::string& p) { writeBytes(p, std::string(5 << 20, ' ')); },
         "is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        for (const char* file : {"city.json", "levels.json", "buses.json"}) {
            SCOPED_TRACE(std::string(c.name) + " as " + file);
            DataCopy data(file, "");
            // DataCopy has just put a regular file here, and a pipe, link or folder can't be
            // created over an existing name.
            fs::remove(data.dir.file(file));
            c.make(data.dir.file(file));
            const std::string m = refusal(file, data.dir.path());
            EXPECT_THAT(m, HasSubstr(file));
            EXPECT_THAT(m, HasSubstr(c.said));
        }
    }
}
