/*
 * Turns script text into commands and words into typed values. parseScript cuts the source at
 * newlines, splitLine breaks each line into words with quotes, escapes and comments resolved, and
 * the first word becomes the command name. literal gives a word its type, while formatValue and
 * typeName turn values back into text. Mistakes inside a line are thrown as ScriptError;
 * parseScript adds the line number and rethrows them as ReadError.
 */
#include "app/scenario/Script.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Numbers.h"

namespace app::scenario {

namespace {

// Counts '\r' as space, so lines of a CRLF file, which are cut at '\n' only, carry no stray
// character into their last word.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits line; end receives the position just past the last word.
std::vector<Token> split(std::string_view line, std::size_t& end) {
    std::vector<Token> words;
    end = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) break;
        // After the first word, a # followed by a digit belongs to a word: "tap #2" has one
        // argument, while "wait 2 # note" ends at the #. At the start of a line, # opens a comment
        // whatever follows.
        if (line[i] == '#' && (words.empty() || i + 1 >= n || !isDigit(line[i + 1]))) break;  // a comment
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    // A backslash as the last character leaves closed false, so it is reported as
                    // an unterminated value.
                    if (i + 1 >= n) break;
                    char e = line[i + 1];
                    if (e != '"' && e != '\\')
                        throw ScriptError(std::string("unknown escape \\") + e +
                                          " in a quoted value (only \\\" and \\\\ escape)");
                    t.text += e;
                    i += 2;
                    continue;
                }
                t.text += c;
                ++i;
            }
            if (!closed) throw ScriptError("unterminated quoted value: a closing \" is missing");
            if (i < n && !isSpace(line[i]))
                throw ScriptError("text right after a closing quote: separate the words with a space");
        } else {
            while (i < n && !isSpace(line[i])) {
                if (line[i] == '"') throw ScriptError("a quote inside a word: put the whole value in quotes");
                t.text += line[i++];
            }
        }
        // Moves only after a complete word, so trailing spaces and comments lie beyond end.
        end = i;
        words.push_back(std::move(t));
    }
    return words;
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

}  // namespace

std::vector<Token> splitLine(std::string_view line) {
    std::size_t end = 0;
    return split(line, end);
}

std::string commandText(std::string_view line) {
    std::size_t end = 0;
    std::vector<Token> words;
    try {
        words = split(line, end);
    } catch (const ScriptError&) {
        // A line that cannot be split is kept whole, comment included.
        end = line.size();
    }
    std::size_t start = 0;
    while (start < end && isSpace(line[start])) ++start;
    while (end > start && isSpace(line[end - 1])) --end;
    return std::string(line.substr(start, end - start));
}

const std::string& Command::word(std::size_t i, std::string_view what) const {
    if (i >= args.size()) throw ScriptError(name + ": " + std::string(what) + " is missing");
    return args[i].text;
}

void Command::expectArgs(std::size_t n, std::string_view usage) const { expectArgs(n, n, usage); }

void Command::expectArgs(std::size_t min, std::size_t max, std::string_view usage) const {
    if (args.size() < min || args.size() > max) throw ScriptError("usage: " + std::string(usage));
}

std::vector<Command> parseScript(std::string_view source) {
    // Some editors begin a UTF-8 file with a byte-order mark; it belongs to
    // no command.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    std::vector<Command> commands;
    int number = 0;
    std::size_t pos = 0;
    // The <= gives an empty source, or the empty piece after a final newline, one harmless pass;
    // the break below ends the loop at the last line.
    while (pos <= source.size()) {
        std::size_t eol = source.find('\n', pos);
        if (eol == std::string_view::npos) eol = source.size();
        std::string_view line = source.substr(pos, eol - pos);
        ++number;
        std::vector<Token> words;
        try {
            words = splitLine(line);
        } catch (const ScriptError& e) {
            throw ReadError(number, e.what());
        }
        if (!words.empty()) {
            Command c;
            c.line = number;
            // Taken from line, not from words, so quotes and inner spacing survive in the FAIL
            // line.
            c.text = commandText(line);
            if (words[0].quoted) throw ReadError(number, "a line begins with a command, not a quoted value");
            c.name = std::move(words[0].text);
            c.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
            commands.push_back(std::move(c));
        }
        if (eol == source.size()) break;
        pos = eol + 1;
    }
    return commands;
}

bool isValue(const Token& t) {
    try {
        literal(t);
        return true;
    } catch (const ScriptError&) {
        return false;
    }
}

eng::Value literal(const Token& t) {
    // Quotes force a string: "5" and "true" are not converted.
    if (t.quoted) return t.text;
    const std::string& s = t.text;
    if (s == "true") return true;
    if (s == "false") return false;
    std::string_view body = s;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
    // from_chars accepts a leading minus but no plus, so for +5 reading starts at the 5.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const char* last = s.data() + s.size();
    if (allDigits(body)) {
        long long v = 0;
        auto [p, ec] = std::from_chars(first, last, v);
        // Parsed wide, then narrowed: 2147483648 fits v but not int, and a number too long even
        // for long long sets ec. Both are errors; neither turns into a decimal.
        if (ec != std::errc() || p != last || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw ScriptError("the integer " + s + " is out of range");
        return int(v);
    }
    std::size_t dot = body.find('.');
    if (dot != std::string_view::npos && body.find('.', dot + 1) == std::string_view::npos) {
        std::string_view ip = body.substr(0, dot), fp = body.substr(dot + 1);
        // Digits may be missing on one side of the dot but not on both: .5 and 5. pass, a lone dot
        // does not. An exponent fails too, as allDigits refuses the e.
        if ((allDigits(ip) || ip.empty()) && (allDigits(fp) || fp.empty()) && !(ip.empty() && fp.empty())) {
            double v = 0;
            if (eng::parseDecimal(std::string_view(first, std::size_t(last - first)), v)) return v;
        }
    }
    throw ScriptError("expected a value (an integer, a decimal, true, false or a quoted string), got " + s);
}

bool isNumber(const eng::Value& v) {
    return std::holds_alternative<int>(v) || std::holds_alternative<float>(v) || std::holds_alternative<double>(v);
}

// Strings and the empty value give 0, so a caller that must tell them from a real 0 has to test
// the type first.
double toDouble(const eng::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return 0.0;
}

std::string formatValue(const eng::Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) {
        std::string out = "\"";
        for (char c : *s) {
            // Escapes the two characters that split() unescapes, mirroring how a quoted value is
            // written in a script.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    return eng::valueToString(v);
}

std::string typeName(const eng::Value& v) {
    // The numbers follow the order of the alternatives in eng::Value; reordering them there would
    // give wrong names without a compile error.
    switch (v.index()) {
    case 1: return "a boolean";
    case 2: return "an integer";
    case 3:
    case 4: return "a decimal";
    case 5: return "a string";
    default: return "nothing";
    }
}

}  // namespace app::scenario
