#pragma once

// Reading the designer's JSON files with errors that say which file, which
// value (as a path such as levels[3].objectives[1].stop) and what is wrong.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace game {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, const std::string& problem)
        : std::runtime_error(file + ": " + (path.empty() ? std::string() : path + ": ") + problem),
          file_(std::move(file)), path_(std::move(path)) {}
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_;
    std::string path_;
};

// How every message about a data file shows a value from it: as JSON, at
// most a few levels deep ("[[[[...]]]]") and about 60 characters long, so a
// huge or deeply nested value costs a short line, never the game.
std::string shownValue(const nlohmann::json& value);
// A text from the file (a name, a key) in quotes, cut the same way.
std::string shownText(std::string_view text);

// Reads and parses a file; throws DataError when it is missing or not JSON.
nlohmann::json readJsonFile(const std::string& filePath, const std::string& shownName);
// Parses text of the file shownName; throws DataError when it is not JSON
// (a syntax error, or a number beyond any double: 9E898).
nlohmann::json parseJsonText(std::string_view text, const std::string& shownName);

// A value of a parsed file together with where it sits. Every accessor
// throws DataError naming the file and the path when the value is absent
// or of the wrong kind or range.
class JsonNode {
public:
    JsonNode(const nlohmann::json& value, std::string file, std::string path = {})
        : j_(&value), file_(std::move(file)), path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    const nlohmann::json& raw() const { return *j_; }

    bool has(std::string_view key) const;
    JsonNode operator[](std::string_view key) const;  // required member
    JsonNode operator[](std::size_t i) const;         // array element
    std::size_t size() const;                          // of an array
    // An object's members must all be among the known ones (a misspelt key
    // would otherwise be ignored silently).
    void onlyKeys(std::initializer_list<std::string_view> known) const;

    double number(double min, double max) const;
    double number(std::string_view key, double min, double max, double fallback) const;
    int integer(int min, int max) const;
    int integer(std::string_view key, int min, int max, int fallback) const;
    std::string string() const;
    // One of the words, as given.
    std::string word(std::initializer_list<std::string_view> words) const;

    [[noreturn]] void fail(const std::string& problem) const;

private:
    const nlohmann::json* j_;
    std::string file_;
    std::string path_;
};

}  // namespace game
