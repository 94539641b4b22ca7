#pragma once

// What each fuzz target does with one input. The libFuzzer mains call these,
// and so does the test suite, on every input a fuzzer once crashed with
// (fuzz/regressions/<target>/): each crash stays a test case.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzing {

// A scenario script, as `--script` reads it: split into commands, every
// value read and printed back, every command checked as the runner checks
// it before the first frame. Errors must be ScriptErrors, never crashes.
void scenarioScript(const std::uint8_t* data, std::size_t size);

// The settings file: every problem is a message, the defaults stand.
void settingsFile(const std::uint8_t* data, std::size_t size);

// The designer's data files: JSON text that is refused with a DataError
// (or the bus tuning's error) naming the file and the path, or accepted.
void cityData(const std::uint8_t* data, std::size_t size);
void levelData(const std::uint8_t* data, std::size_t size);  // against the game's own city
void busData(const std::uint8_t* data, std::size_t size);

// The target of a regression folder's name; nullptr for an unknown one.
using Target = void (*)(const std::uint8_t*, std::size_t);
Target targetNamed(std::string_view name);

}  // namespace fuzzing
