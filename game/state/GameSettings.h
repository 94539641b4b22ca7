#pragma once

#include <string>

namespace eng {
class Engine;
}

namespace game {

// Configuration the scripts read: links of the studio and of this game.
// The settings file fills it (the app provides it as an engine service);
// the defaults stand when it says nothing.
struct GameSettings {
    std::string facebookUrl = "https://www.facebook.com/vorngames";
    std::string twitterUrl = "https://twitter.com/vorngames";
    std::string privacyPolicyUrl = "https://www.vorngames.com/privacy-policy";
};

// The settings the engine was given, or the defaults.
const GameSettings& settingsOf(const eng::Engine& engine);

}  // namespace game
