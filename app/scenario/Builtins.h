#pragma once

// The built-in commands, in two files of one shape: the state and time
// commands (Commands.cpp) and the player's input (Controls.cpp).

#include "app/scenario/Extensions.h"

namespace app::scenario {

void installStateCommands(Extensions& ext);
void installControlCommands(Extensions& ext);

// Argument checks shared by both.
// A number (integer or decimal), with what it is for in the message.
double numberArg(const Command& c, std::size_t i, std::string_view what);
// "Class.operation": throws ScriptError when the word is not of that form.
void checkOperationName(const Command& c, std::size_t i);

}  // namespace app::scenario
