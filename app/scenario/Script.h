#pragma once

// The scenario language, read into commands: one command per line, words
// separated by spaces, values in double quotes may hold spaces (a backslash
// escapes a quote or a backslash), `#` at the start of a word begins a
// comment (except `#` directly followed by a digit: a build index, `load #4`).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Describe.h"

namespace app::scenario {

// A mistake in the script (syntax, unknown command or target, a command
// that is not available): the run stops with exit code 2.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A target that exists in the language but cannot be read at this moment
// (no active instance of the class, a child index past the end). An
// `expect` reports it as a script error; an `until` keeps waiting.
struct NotReady : ScriptError {
    using ScriptError::ScriptError;
};

struct Token {
    std::string text;     // unescaped for quoted values
    bool quoted = false;
};

struct Command {
    int line = 0;
    std::string text;       // as written, trimmed, without its comment
    std::string name;       // the first word
    std::vector<Token> args;

    std::size_t argc() const { return args.size(); }
    const Token& arg(std::size_t i) const { return args.at(i); }
    // The argument as a word (a bare one or a quoted one), throwing a
    // ScriptError naming `what` when it is missing.
    const std::string& word(std::size_t i, std::string_view what) const;
    // Exactly n arguments, or a ScriptError with the usage.
    void expectArgs(std::size_t n, std::string_view usage) const;
    void expectArgs(std::size_t min, std::size_t max, std::string_view usage) const;
};

// Splits one line into words; an empty vector for a blank or comment line.
// Throws ScriptError for an unterminated quote, an unknown escape or text
// glued to a closing quote.
std::vector<Token> splitLine(std::string_view line);

// The line trimmed and without its comment (for FAIL lines).
std::string commandText(std::string_view line);

// Every command of a script. Throws ScriptError, with the line number in
// `line`, for a line that cannot be split.
struct ReadError : ScriptError {
    ReadError(int l, const std::string& message) : ScriptError(message), line(l) {}
    int line;
};
std::vector<Command> parseScript(std::string_view source);

// Values: integers (int), decimals (double), true / false (bool) and quoted
// strings. A bare word that is none of these is not a value.
bool isValue(const Token& t);
eng::Value literal(const Token& t);  // throws ScriptError for a bare word that is no value
bool isNumber(const eng::Value& v);
double toDouble(const eng::Value& v);  // numbers and bools

// How values print in FAIL lines and messages: strings quoted (with \" and
// \\ escaped), numbers in their shortest form.
std::string formatValue(const eng::Value& v);
std::string typeName(const eng::Value& v);  // "an integer", "a string" ...

}  // namespace app::scenario
