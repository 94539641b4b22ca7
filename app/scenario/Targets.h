#pragma once

// Names of state in the scenario language and how they resolve:
//   GameConstantLocal.VAR, pref.KEY, CLASSWIDE.FIELD (registered), scene,
//   scene.index, time.scale, audio.volume, log.count "T", log.starting "T",
//   log.last, the registered prefixes (ad., opened.), and object paths:
//   Class.field, Class, followed by /N child indices and a suffix
//   (.text .fill .color .value .playing .enabled .interactable).

#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/Extensions.h"

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace app::scenario {

// Targets that take a quoted argument right after them (log.count "TEXT").
bool takesArgument(std::string_view name);

// Throws ScriptError for a name that cannot be a target whatever the scene
// (unknown game-wide variable, bad path syntax, unknown suffix).
void checkTarget(const Extensions& ext, std::string_view name);

// Resolves a target now. argument: the quoted argument of log.count and
// log.starting. operand: the value it is compared with or set to.
Target resolveTarget(Run& run, const Extensions& ext, std::string_view name, const std::string* argument,
                     const eng::Value* operand);

// The object an object path names (for shown / hidden, tap, choose...).
eng::GameObject& resolveObject(Run& run, std::string_view path);

// The components whose className() is cls, on objects active in the
// hierarchy (or every loaded object when includeInactive), active scene
// first, then the objects that survive loads.
std::vector<eng::Component*> instancesOf(eng::Engine& engine, std::string_view cls, bool includeInactive);

// "Canvas/Panel/Next": the object's names from its root.
std::string objectPath(const eng::GameObject& obj);

// "0 1 0 1", "0.5 0.25 0 1": each part in its shortest form, at most 3 decimals.
std::string formatColor(float r, float g, float b, float a);

}  // namespace app::scenario
