#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdsSettings.h"
#include "game/state/GameSettings.h"

namespace app {

// Everything the settings file can say, with the defaults that stand when
// it says nothing. docs/settings.md lists every key.
struct Settings {
    // [window]
    int windowWidth = 1280;   // window pixels, 320..7680
    int windowHeight = 720;   // 240..4320
    bool fullscreen = false;
    // [audio]
    std::string audioDevice;  // SDL audio driver to use ("pulseaudio", "alsa", "dummy"...); empty: SDL's choice
    // [input]
    std::string inputPath = "touch";  // touch (on-screen controls) | axes (keyboard/gamepad axes)
    // [links]
    game::GameSettings links;
    // [device]
    std::vector<std::string> installedApps;  // store ids the package manager reports as installed
    // [ads]
    game::AdsSettings ads;
};

// Reads settings from TOML text. Every problem (a syntax error, an unknown
// key, a bad value) adds one message "FILE:LINE: KEY: what; what is used
// instead" and the default stands for it; the rest of the file still counts.
Settings parseSettings(std::string_view text, const std::string& fileName, std::vector<std::string>& messages);

// Reads the settings file. A missing file gives the defaults; with
// createIfMissing it is first written with every key, commented out, at its
// default. An existing file is never rewritten.
Settings loadSettingsFile(const std::string& path, bool createIfMissing, std::vector<std::string>& messages);

// The commented default file written on first run.
std::string defaultSettingsText();

// $XDG_CONFIG_HOME/transit-driver/settings.toml, else ~/.config/transit-driver/settings.toml.
std::string defaultSettingsFile();

}  // namespace app
