/*
 * Loads JSON text and hands out its values through JsonNode, which checks kind and range and
 * carries the path walked so far. Steps such as ["stops"][2]["id"] build the path stops[2].id, and
 * a refusal throws DataError with the file name and that path. Nodes point into the parsed
 * document without owning it, so the document must outlive them. Values quoted in messages are
 * shortened first by shownValue or shownText.
 */
#include "game/level/DataFile.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/SmallFile.h"

namespace game {

namespace {

constexpr std::size_t kShownChars = 60;
constexpr int kShownDepth = 4;

// Appends to one shared string, so the length check in the loop counts what outer levels wrote
// too. Lists and objects at depth 0 to 3 are opened; a non-empty one at depth 4 becomes [...] or
// {...}, which bounds the recursion.
void show(const nlohmann::json& v, int depth, std::string& out) {
    using T = nlohmann::json::value_t;
    const bool isArray = v.type() == T::array;
    if (!isArray && v.type() != T::object) {
        // Texts go through shownText because a plain dump throws on invalid UTF-8.
        out += v.is_string() ? shownText(v.get_ref<const std::string&>()) : v.dump();
        return;
    }
    if (v.empty() || depth >= kShownDepth) {
        out += v.empty() ? (isArray ? "[]" : "{}") : (isArray ? "[...]" : "{...}");
        return;
    }
    out += isArray ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        // Stop once the line is long enough: the rest is never visited.
        if (out.size() > kShownChars) {
            out += "...";
            break;
        }
        if (!isArray) out += shownText(it.key()) + ": ";
        show(*it, depth + 1, out);
    }
    out += isArray ? ']' : '}';
}

std::string cut(std::string s) {
    // The 3 spare characters are the room the dots would take: 63 characters stay whole, 64 become
    // 60 plus dots, so the result never exceeds 63.
    if (s.size() <= kShownChars + 3) return s;
    s.resize(kShownChars);
    return s + "...";
}

}  // namespace

std::string shownValue(const nlohmann::json& value) {
    std::string out;
    show(value, 0, out);
    return cut(std::move(out));
}

// Taking 64 bytes keeps the work small for a huge text, yet with the quotes that makes at least
// 66, so cut still sees it as too long and adds the dots.
std::string shownText(std::string_view text) {
    // A cut may fall inside a character: the dump replaces what is left of it.
    const nlohmann::json j = std::string(text.substr(0, kShownChars + 4));
    return cut(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

nlohmann::json readJsonFile(const std::string& filePath, const std::string& shownName) {
    eng::SmallFile f = eng::readSmallFile(filePath);
    // The empty path makes the message concern the file as a whole.
    if (f.missing) throw DataError(shownName, {}, "cannot be read (missing or not allowed); it belongs in the data folder");
    if (!f.ok()) throw DataError(shownName, {}, f.error + "; the data folder needs the game's own file in its place");
    return parseJsonText(f.text, shownName);
}

// Library exceptions are turned into DataError, so callers have one type to catch.
nlohmann::json parseJsonText(std::string_view text, const std::string& shownName) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers too large for a double (out_of_range).
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw DataError(shownName, {}, "is not valid JSON: " + what);
    }
}

namespace {
std::string kindOf(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "a list";
    case nlohmann::json::value_t::string: return "a text";
    case nlohmann::json::value_t::boolean: return "true/false";
    default: return "a number";
    }
}

// Stream output drops trailing zeros: 200.0 shows as 200, where std::to_string would give
// 200.000000.
std::string shortNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Always throws, so the checks below need no return after it.
void JsonNode::fail(const std::string& problem) const { throw DataError(file_, path_, problem); }

// A member set to null counts as present, so the fallback readers refuse it instead of using the
// default.
bool JsonNode::has(std::string_view key) const { return j_->is_object() && j_->contains(key); }

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!j_->is_object()) fail("should be an object, is " + kindOf(*j_));
    // Built before the lookup so that a missing member is reported under its own path; at the root
    // there is no leading dot.
    std::string p = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    auto it = j_->find(key);
    if (it == j_->end()) throw DataError(file_, p, "is missing");
    return JsonNode(*it, file_, std::move(p));
}

JsonNode JsonNode::operator[](std::size_t i) const {
    if (!j_->is_array()) fail("should be a list, is " + kindOf(*j_));
    std::string p = path_ + "[" + std::to_string(i) + "]";
    if (i >= j_->size()) throw DataError(file_, p, "is missing");
    return JsonNode((*j_)[i], file_, std::move(p));
}

std::size_t JsonNode::size() const {
    if (!j_->is_array()) fail("should be a list, is " + kindOf(*j_));
    return j_->size();
}

// Stops at the first unknown key and lists the accepted ones in the message.
void JsonNode::onlyKeys(std::initializer_list<std::string_view> known) const {
    if (!j_->is_object()) fail("should be an object, is " + kindOf(*j_));
    for (auto it = j_->begin(); it != j_->end(); ++it) {
        bool ok = false;
        for (std::string_view k : known) ok = ok || it.key() == k;
        if (!ok) {
            std::string list;
            for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            const std::string key = it.key().size() <= 40 ? it.key() : shownText(it.key());
            throw DataError(file_, path_.empty() ? key : path_ + "." + key,
                            "is not a known setting (known here: " + list + ")");
        }
    }
}

double JsonNode::number(double min, double max) const {
    if (!j_->is_number()) fail("should be a number, is " + kindOf(*j_));
    const double v = j_->get<double>();
    // Both limits are allowed values. The finite test is needed because NaN passes both
    // comparisons.
    if (!std::isfinite(v) || v < min || v > max)
        fail("is " + shortNumber(v) + ", should be from " + shortNumber(min) + " to " + shortNumber(max));
    return v;
}

// The fallback is returned unchecked, so callers must pass one that fits the range.
double JsonNode::number(std::string_view key, double min, double max, double fallback) const {
    return has(key) ? (*this)[key].number(min, max) : fallback;
}

int JsonNode::integer(int min, int max) const {
    if (!j_->is_number()) fail("should be a whole number, is " + kindOf(*j_));
    // Read as a double so that 3.0 is accepted as 3 while 3.5 is refused. The range test must come
    // before the cast, since converting a double that does not fit an int is undefined.
    const double v = j_->get<double>();
    if (v != std::floor(v)) fail("is " + shortNumber(v) + ", should be a whole number");
    if (v < min || v > max)
        fail("is " + shortNumber(v) + ", should be from " + std::to_string(min) + " to " + std::to_string(max));
    return int(v);
}

int JsonNode::integer(std::string_view key, int min, int max, int fallback) const {
    return has(key) ? (*this)[key].integer(min, max) : fallback;
}

std::string JsonNode::string() const {
    if (!j_->is_string()) fail("should be a text, is " + kindOf(*j_));
    return j_->get<std::string>();
}

// The match is exact, including case. The list of choices grows along the way and is used only
// when none matched.
std::string JsonNode::word(std::initializer_list<std::string_view> words) const {
    std::string s = string();
    std::string list;
    for (std::string_view w : words) {
        if (s == w) return s;
        list += (list.empty() ? "\"" : ", \"") + std::string(w) + "\"";
    }
    fail("is " + shownText(s) + ", should be one of " + list);
}

}  // namespace game
