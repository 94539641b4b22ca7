#pragma once

// Conditions of `expect` and `until`:
//   TARGET OP VALUE          OP: == != < <= > >= ~=
//   TARGET ~= VALUE ±T       (or +-T; without it, within 0.001)
//   shown PATH / hidden PATH the object is (not) active in the hierarchy
//   present pref.KEY / absent pref.KEY   the stored key exists (or not)

#include <string>
#include <vector>

#include "app/scenario/Extensions.h"

namespace app::scenario {

struct Condition {
    enum class Kind { Compare, Shown, Hidden, Present, Absent };
    Kind kind = Kind::Compare;
    std::string target;    // or the path / key
    bool hasArgument = false;
    std::string argument;  // log.count "TEXT"
    std::string op;
    eng::Value value;
    double tolerance = 0.001;
};

// Reads a condition from words [first, last). Throws ScriptError.
Condition parseCondition(const Extensions& ext, const std::vector<Token>& words, std::size_t first, std::size_t last);

struct Outcome {
    bool holds = false;
    std::string actual;  // for the FAIL line
};

// Throws ScriptError for a comparison that makes no sense (a string with a
// number), NotReady for a target that cannot be read now.
Outcome evaluate(Run& run, const Extensions& ext, const Condition& c);

}  // namespace app::scenario
