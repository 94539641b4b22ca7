/*
 * Turns the words of a condition into a Condition and later tests it against the running game.
 * Parsing needs no Run, so a script's mistakes can be found before anything is played; evaluation
 * then relies on what parsing has ensured, such as the "pref." prefix and a numeric value for
 * ordering operators. Evaluation resolves the target afresh on each call, so one parsed Condition
 * can be tested frame after frame. The outcome carries the actual value as text whether or not the
 * condition holds.
 */
#include "app/scenario/Condition.h"

#include <cmath>

#include "app/scenario/Targets.h"
#include "engine/core/GameObject.h"
#include "engine/platform/KeyStore.h"

namespace app::scenario {

namespace {

constexpr const char* kOps[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
// Two bytes in UTF-8, so the sign is cut off by the view's size and not as one character.
constexpr std::string_view kPlusMinus = "\xC2\xB1";  // ±

bool isOp(std::string_view s) {
    for (auto o : kOps)
        if (s == o) return true;
    return false;
}

// "±0.1", "+-0.1", or the sign alone with the number as the next word.
double readTolerance(const std::vector<Token>& w, std::size_t i, std::size_t last) {
    std::string_view t = w[i].text;
    std::string number;
    if (!w[i].quoted && t.starts_with(kPlusMinus)) number = std::string(t.substr(kPlusMinus.size()));
    else if (!w[i].quoted && t.starts_with("+-")) number = std::string(t.substr(2));
    else throw ScriptError("expected a tolerance (±T or +-T) after the value, got " + w[i].text);
    std::size_t end = i + 1;
    // The sign stood alone, so the next word is the number and the tolerance ends one word later.
    if (number.empty()) {
        if (i + 1 >= last) throw ScriptError("the tolerance's number is missing after " + w[i].text);
        number = w[i + 1].text;
        end = i + 2;
    }
    // Nothing may follow the tolerance. The end is never past last here, so when they differ
    // w[end] is a word of this condition.
    if (end != last) throw ScriptError("unexpected " + w[end].text + " after the tolerance");
    eng::Value v = literal(Token{number, false});
    if (!isNumber(v) || toDouble(v) < 0) throw ScriptError("the tolerance must be a number of 0 or more, got " + number);
    return toDouble(v);
}

bool equalValues(const eng::Value& actual, const eng::Value& expected) {
    if (isNumber(actual)) {
        // Compare at the precision the game keeps: 0.1 equals a float 0.1.
        if (auto* f = std::get_if<float>(&actual)) return *f == float(toDouble(expected));
        // Two ints are compared as ints; other mixes, such as an int with a decimal, go through
        // double.
        if (std::holds_alternative<int>(actual) && std::holds_alternative<int>(expected))
            return std::get<int>(actual) == std::get<int>(expected);
        return toDouble(actual) == toDouble(expected);
    }
    return actual == expected;
}

}  // namespace

// Reads from left to right with i as the next unread word, and tests it against last before each
// use. The four leading words take one operand; everything else is TARGET, perhaps an argument,
// OP, VALUE and perhaps a tolerance.
Condition parseCondition(const Extensions& ext, const std::vector<Token>& w, std::size_t first, std::size_t last) {
    Condition c;
    if (first >= last) throw ScriptError("a condition is missing (TARGET OP VALUE, shown PATH or hidden PATH)");
    const std::string& head = w[first].text;
    if (!w[first].quoted && (head == "shown" || head == "hidden" || head == "present" || head == "absent")) {
        if (last - first != 2) throw ScriptError("usage: " + head + (head == "shown" || head == "hidden" ? " PATH" : " pref.KEY"));
        c.kind = head == "shown" ? Condition::Kind::Shown
               : head == "hidden" ? Condition::Kind::Hidden
               : head == "present" ? Condition::Kind::Present
                                   : Condition::Kind::Absent;
        c.target = w[first + 1].text;
        if (c.kind == Condition::Kind::Present || c.kind == Condition::Kind::Absent) {
            // A length of 5 is the bare prefix with no key after it.
            if (!c.target.starts_with("pref.") || c.target.size() == 5)
                throw ScriptError(head + " takes a stored key, e.g. " + head + " pref.SceneToLoad");
        } else {
            checkTarget(ext, c.target);
        }
        return c;
    }
    if (w[first].quoted) throw ScriptError("a condition begins with a target, not a quoted value");
    c.target = head;
    checkTarget(ext, c.target);
    std::size_t i = first + 1;
    // The target itself decides whether the next word is its text or already the operator.
    if (takesArgument(c.target)) {
        if (i >= last) throw ScriptError(c.target + " needs the text to count, e.g. " + c.target + " \"Banner shown\"");
        c.hasArgument = true;
        c.argument = w[i++].text;
    }
    if (i >= last) throw ScriptError("an operator (== != < <= > >= ~=) is missing after " + c.target);
    if (w[i].quoted || !isOp(w[i].text)) throw ScriptError("unknown operator " + w[i].text + " (use == != < <= > >= ~=)");
    c.op = w[i++].text;
    if (i >= last) throw ScriptError("a value is missing after " + c.op);
    c.value = literal(w[i++]);
    // Only ~= may have more words after its value. Without them the default tolerance in Condition
    // stays.
    if (i < last) {
        if (c.op != "~=") throw ScriptError("unexpected " + w[i].text + " after the value");
        c.tolerance = readTolerance(w, i, last);
    }
    // The value's type is known already, so an ordering against text fails here; the target's type
    // is known only in evaluate, which tests it there.
    if ((c.op != "==" && c.op != "!=") && !isNumber(c.value))
        throw ScriptError(c.op + " compares numbers; " + formatValue(c.value) + " is " + typeName(c.value));
    return c;
}

Outcome evaluate(Run& run, const Extensions& ext, const Condition& c) {
    switch (c.kind) {
    case Condition::Kind::Shown:
    case Condition::Kind::Hidden: {
        // An object that cannot be found now throws NotReady, so `hidden` does not hold for a
        // missing object; it needs one that is there and inactive.
        bool shown = resolveObject(run, c.target).activeInHierarchy();
        return {shown == (c.kind == Condition::Kind::Shown), shown ? "shown" : "hidden"};
    }
    case Condition::Kind::Present:
    case Condition::Kind::Absent: {
        // Cuts off "pref.", which parseCondition has made sure is there.
        bool present = run.session().store().hasKey(c.target.substr(5));
        return {present == (c.kind == Condition::Kind::Present), present ? "present" : "absent"};
    }
    case Condition::Kind::Compare: break;
    }
    Target t = resolveTarget(run, ext, c.target, c.hasArgument ? &c.argument : nullptr, &c.value);
    const eng::Value actual = t.get();
    Outcome out{false, formatValue(actual)};
    const bool numbers = isNumber(actual) && isNumber(c.value);
    // Numbers of different types may be compared; anything else must hold the same type on both
    // sides. A mismatch is an error in the script, not a failed condition, even for !=.
    if (!numbers && actual.index() != c.value.index())
        throw ScriptError("cannot compare " + c.target + " (" + typeName(actual) + ") with " + formatValue(c.value) +
                          " (" + typeName(c.value) + ")");
    if (c.op == "==") out.holds = equalValues(actual, c.value);
    else if (c.op == "!=") out.holds = !equalValues(actual, c.value);
    else {
        if (!numbers) throw ScriptError(c.op + " compares numbers; " + c.target + " is " + typeName(actual));
        // The small extra in the last case absorbs rounding in doubles: 1.1 against 1.0 with a
        // tolerance of 0.1 differs by 0.10000000000000009, which a bare <= would refuse.
        const double a = toDouble(actual), v = toDouble(c.value);
        if (c.op == "<") out.holds = a < v;
        else if (c.op == "<=") out.holds = a <= v;
        else if (c.op == ">") out.holds = a > v;
        else if (c.op == ">=") out.holds = a >= v;
        else out.holds = std::fabs(a - v) <= c.tolerance + 1e-9;
    }
    return out;
}

}  // namespace app::scenario
